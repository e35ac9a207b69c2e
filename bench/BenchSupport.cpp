/*
 * Builds shows of a chosen size for the benchmarks and holds the small tools that evaluate their
 * runs. showProject lays out the sections and slides; addPhotos then changes such a project in
 * place, so it has to come second. PaintCounter is installed as an event filter on the objects to
 * watch and tallies their paints until it is reset.
 */
#include "BenchSupport.h"

#include "Services/ProjectTemplates.h"

#include <QEvent>
#include <QRandomGenerator>

#include <algorithm>

using namespace Qt::StringLiterals;

double median(QList<double> values)
{
    // The list is this function's own copy, so the caller's samples keep their order.
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

void PaintCounter::reset()
{
    counts.clear();
    total = 0;
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        ++counts[watched];
        ++total;
    }
    // The base filter returns false, so the paint still reaches the widget after being counted.
    return QObject::eventFilter(watched, event);
}

VorlaProject showProject(int sections, int slidesPerSection)
{
    VorlaProject project = ProjectTemplates::newBlankProject();
    const QList<SlideTemplate>& templates = ProjectTemplates::templates();
    for (int section = 0; section < sections; ++section) {
        ServiceItem item{newUUIDString(), u"Section %1"_s.arg(section + 1), ServiceItemType::song, section,
                         std::nullopt, {}};
        for (int n = 0; n < slidesPerSection; ++n) {
            // The running slide number picks the design, so the cycle continues across sections:
            // with 20 slides each, section 1 starts at number 20.
            const QString templateID = templates.at((section * slidesPerSection + n) % templates.size()).id;
            item.slides.append(ProjectTemplates::slide(u"Slide %1"_s.arg(n + 1),
                                                       u"Line one of %1\nLine two"_s.arg(n + 1), n, templateID,
                                                       u"Footer"_s));
        }
        project.serviceItems.append(item);
    }
    return project;
}

void addPhotos(VorlaProject& project, int count)
{
    qsizetype slideCount = 0;
    for (const ServiceItem& item : std::as_const(project.serviceItems))
        slideCount += item.slides.size();
    if (count <= 0 || slideCount == 0)
        return;
    // 4000 slides and 20 photos give 200: slides 0, 200 and so on up to 3800. With more photos
    // than slides the spacing stays 1, and each slide gets one photo.
    const qsizetype spacing = std::max<qsizetype>(1, slideCount / count);
    // The fixed seed makes the bytes the same in every run.
    QRandomGenerator random(42);
    qsizetype index = 0;
    int added = 0;
    for (ServiceItem& item : project.serviceItems) {
        for (Slide& slide : item.slides) {
            // The count check stops the surplus from rounding down: 3 photos on 10 slides give
            // spacing 3, which would otherwise also pick slide 9.
            if (added < count && index++ % spacing == 0) {
                QByteArray bytes(2 * 1024 * 1024, Qt::Uninitialized);
                random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
                const SlideMedia photo{u"data:image/png;base64,"_s + QString::fromLatin1(bytes.toBase64()),
                                       u"photo-%1.png"_s.arg(added), u"image/png"_s};
                slide.image = photo;
                slide.design.background.kind = SlideBackgroundKind::image;
                slide.design.background.image = photo;
                ++added;
            }
        }
    }
}
