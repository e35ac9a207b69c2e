// Frame times of the slide renderer at the Display's size (1920 x 1080) and the transport
// thumbnails' (178 x 100): the first paint of a slide (nothing of it seen before) and a repeated
// paint of the same slide at the same size. Prints the median of each in milliseconds.
// Run: QT_QPA_PLATFORM=offscreen bench_renderer [rounds] [part of a slide name]

#include "Platform/FontSubstitutes.h"
#include "Services/ProjectTemplates.h"
#include "Rendering/SlideRendererView.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double frameBudget = 16;
constexpr double repeatBudget = 1;

// A 4000 x 3000 photo-like JPEG at quality 90 as a data URL; the variant moves a few shapes, so
// each variant is a different picture and nothing of an earlier one can be reused.
SlideMedia photoMedia(int variant)
{
    QImage picture(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor(20, 30, 90));
    gradient.setColorAt(1, QColor(210, 130, 50));
    painter.fillRect(picture.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 60; ++i) {
        QRadialGradient glow(QPointF((i * 397 + variant * 131) % 4000, (i * 241 + variant * 71) % 3000), 300);
        glow.setColorAt(0, QColor::fromHsv((i * 37) % 360, 120, 255, 120));
        glow.setColorAt(1, Qt::transparent);
        painter.fillRect(picture.rect(), glow);
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(picture);
    return SlideMedia{QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64()),
                      QStringLiteral("photo.jpg"), QStringLiteral("image/jpeg")};
}

Slide imageSlide(const SlideMedia& media)
{
    Slide slide = ProjectTemplates::slide(QStringLiteral("Image"),
                                          QStringLiteral("Amazing grace, how sweet the sound\nthat saved a wretch like me"),
                                          0, QStringLiteral("imageBackgroundLyric"), std::nullopt, media);
    slide.design.background.kind = SlideBackgroundKind::image;
    slide.design.background.image = media;
    slide.design.background.blurAmount = 20;
    return slide;
}

// The same slide with every text new to the renderer, so that no layout or layer of it is kept.
Slide freshVariant(Slide slide, int round)
{
    for (SlideElement& element : slide.design.elements) {
        if (element.text)
            element.text->text += QString::number(round);
        if (element.lowerThird)
            element.lowerThird->title += QString::number(round);
    }
    return slide;
}

double paintMilliseconds(const Slide& slide, QImage& target)
{
    QElapsedTimer timer;
    timer.start();
    QPainter painter(&target);
    SlideRendererView::paint(painter, QRectF(QPointF(), QSizeF(target.size())), slide);
    painter.end();
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Case
{
    QString name;
    // The slide to paint first in the given round; rounds never repeat a slide.
    std::function<Slide(int round)> fresh;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    registerFontSubstitutes();
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QList<Case> cases;
    const VorlaProject demo = ProjectTemplates::demoProject();
    for (const ServiceItem& item : demo.serviceItems) {
        for (const Slide& slide : item.slides)
            cases.append({item.title + u" / "_qs + slide.title, [slide](int round) { return freshVariant(slide, round); }});
    }
    const QString photoCase = QStringLiteral("4000x3000 JPEG, blur 20");
    std::vector<SlideMedia> photos;
    if (photoCase.contains(filter)) {
        for (int i = 0; i < 2 * rounds; ++i)
            photos.push_back(photoMedia(i));
        std::printf("photo data URL: %.1f MB\n", double(photos.front().dataUrl.size()) / 1e6);
        cases.append({photoCase, [&photos](int round) {
                          return freshVariant(imageSlide(photos[size_t(round) % photos.size()]), round);
                      }});
    }

    const QList<QSize> sizes{QSize(1920, 1080), QSize(178, 100)};
    int round = 0;
    std::printf("%-44s %-10s %10s %10s\n", "slide", "size", "first ms", "repeat ms");
    double worstFirst = 0;
    double worstRepeat = 0;
    for (const Case& testCase : std::as_const(cases)) {
        if (!testCase.name.contains(filter))
            continue;
        for (const QSize& size : sizes) {
            QImage target(size, QImage::Format_ARGB32_Premultiplied);
            std::vector<double> first;
            std::vector<double> repeat;
            for (int r = 0; r < rounds; ++r) {
                const Slide slide = testCase.fresh(++round);
                first.push_back(paintMilliseconds(slide, target));
                for (int k = 0; k < 5; ++k)
                    repeat.push_back(paintMilliseconds(slide, target));
            }
            const double f = median(first);
            const double p = median(repeat);
            if (size == QSize(1920, 1080))
                worstFirst = std::max(worstFirst, f);
            worstRepeat = std::max(worstRepeat, p);
            std::printf("%-44s %4dx%-5d %10.2f %10.3f\n", qPrintable(testCase.name.left(44)), size.width(),
                        size.height(), f, p);
        }
    }
    std::printf("worst first paint at 1920x1080: %.2f ms (target %.0f); worst repeated paint: %.3f ms (target %.0f)\n",
                worstFirst, frameBudget, worstRepeat, repeatBudget);
    return 0;
}
