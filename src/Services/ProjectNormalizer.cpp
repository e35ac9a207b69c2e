#include "Services/ProjectNormalizer.h"

#include "Services/ProjectTemplates.h"

#include <algorithm>

namespace {

// Fields are written only when they differ, so an already normalized slide stays shared with
// its input (undo snapshots rely on that). Returns nothing when the slide needs no change.
std::optional<Slide> normalizedSlide(const Slide& slide, qint64 orderIndex, ServiceItemType itemType)
{
    std::optional<Slide> changed;
    auto edit = [&]() -> Slide& {
        if (!changed)
            changed = slide;
        return *changed;
    };

    if (slide.orderIndex != orderIndex)
        edit().orderIndex = orderIndex;
    if (slide.design.elements.isEmpty())
        edit().design = ProjectTemplates::design(ProjectTemplates::defaultTemplate(itemType), slide.title,
                                                 slide.body, slide.footer, slide.image);

    const Slide& current = changed ? *changed : slide;
    QString body = ProjectNormalizer::compatibilityBody(current);
    if (body != current.body)
        edit().body = std::move(body);

    const Slide& withBody = changed ? *changed : slide;
    if (!withBody.image && withBody.design.background.image)
        edit().image = withBody.design.background.image;
    return changed;
}

std::optional<ServiceItem> normalizedItem(const ServiceItem& item, qint64 orderIndex)
{
    std::optional<ServiceItem> changed;
    if (item.orderIndex != orderIndex) {
        changed = item;
        changed->orderIndex = orderIndex;
    }
    for (qsizetype index = 0; index < item.slides.size(); ++index) {
        std::optional<Slide> slide = normalizedSlide(item.slides.at(index), index, item.type);
        if (!slide)
            continue;
        if (!changed)
            changed = item;
        changed->slides[index] = std::move(*slide);
    }
    return changed;
}

// Nothing left once trimmed of white space and line breaks (the set QString::trimmed() removes).
bool isBlank(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isSpace(); });
}

} // namespace

namespace ProjectNormalizer {

VorlaProject normalized(const VorlaProject& project)
{
    VorlaProject result = project;
    if (result.schemaVersion < 2)
        result.schemaVersion = 2;
    for (qsizetype index = 0; index < project.serviceItems.size(); ++index) {
        std::optional<ServiceItem> item = normalizedItem(project.serviceItems.at(index), index);
        if (item)
            result.serviceItems[index] = std::move(*item);
    }
    return result;
}

VorlaProject normalizedForSave(const VorlaProject& project)
{
    VorlaProject result = normalized(project);
    result.updatedAt = QDateTime::currentDateTimeUtc();
    return result;
}

QString compatibilityBody(const Slide& slide)
{
    QList<const SlideElement*> visible;
    for (const SlideElement& element : slide.design.elements) {
        if (element.visible)
            visible.append(&element);
    }
    std::stable_sort(visible.begin(), visible.end(),
                     [](const SlideElement* a, const SlideElement* b) { return a->zIndex < b->zIndex; });

    for (const SlideElement* element : std::as_const(visible)) {
        if (element->text) {
            QString trimmed = element->text->text.trimmed();
            if (!trimmed.isEmpty())
                return trimmed;
        }
        if (element->lowerThird) {
            // A lower third always counts, even with both lines blank.
            QStringList lines;
            if (!isBlank(element->lowerThird->title))
                lines.append(element->lowerThird->title);
            if (!isBlank(element->lowerThird->subtitle))
                lines.append(element->lowerThird->subtitle);
            return lines.join(u'\n');
        }
    }
    return slide.body;
}

} // namespace ProjectNormalizer
