// Frame times of the slide renderer at the sizes it runs at: the Display window (1920 x 1080),
// the design canvas (960 x 540) and the transport thumbnails (178 x 100).
// Run: QT_QPA_PLATFORM=offscreen bench_renderer [-iterations N]

#include "Platform/FontSubstitutes.h"
#include "Services/ProjectTemplates.h"
#include "Views/SlideRendererView.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

namespace {

QList<Slide> demoSlides()
{
    QList<Slide> slides;
    for (const ServiceItem& item : ProjectTemplates::demoProject().serviceItems)
        slides.append(item.slides);
    return slides;
}

// A 4:3 photo-like picture of 1600 x 1200 embedded as a PNG data URL, blurred by 24 canvas units;
// the variant changes one pixel, so that each variant is a picture of its own.
Slide blurredImageSlide(int variant = 0)
{
    QImage picture(1600, 1200, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 1600, 1200);
    gradient.setColorAt(0, QColor(20, 30, 90));
    gradient.setColorAt(1, QColor(210, 130, 50));
    painter.fillRect(picture.rect(), gradient);
    for (int i = 0; i < 40; ++i)
        painter.fillRect(QRect((i * 97) % 1600, (i * 53) % 1200, 120, 80), QColor(255, 255, 255, 40 + i));
    painter.end();
    picture.setPixel(0, 0, qRgb(variant % 256, variant / 256, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const SlideMedia media{QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64()),
                           QStringLiteral("photo.png"), QStringLiteral("image/png")};
    Slide slide = ProjectTemplates::slide(QStringLiteral("Image"), QStringLiteral("Amazing grace, how sweet the sound\nthat saved a wretch like me"),
                                          0, QStringLiteral("imageBackgroundLyric"), std::nullopt, media);
    slide.design.background.kind = SlideBackgroundKind::image;
    slide.design.background.image = media;
    slide.design.background.blurAmount = 24;
    return slide;
}

} // namespace

class BenchRenderer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerFontSubstitutes(); }

    void demoProject_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("display 1920x1080") << QSize(1920, 1080);
        QTest::newRow("canvas 960x540") << QSize(960, 540);
        QTest::newRow("thumbnail 178x100") << QSize(178, 100);
    }

    // One frame per demo slide and iteration; divide by the slide count for ms per frame.
    void demoProject()
    {
        QFETCH(QSize, size);
        const QList<Slide> slides = demoSlides();
        QImage target(size, QImage::Format_ARGB32_Premultiplied);
        QBENCHMARK {
            for (const Slide& slide : slides) {
                QPainter painter(&target);
                SlideRendererView::paint(painter, QRectF(QPointF(), QSizeF(size)), slide);
            }
        }
        qInfo("%lld demo slides per iteration", qint64(slides.size()));
    }

    // The first draw of each slide: every text is new to the renderer (a counter is appended).
    void demoProjectFirstDraw_data() { demoProject_data(); }

    void demoProjectFirstDraw()
    {
        QFETCH(QSize, size);
        const QList<Slide> slides = demoSlides();
        QImage target(size, QImage::Format_ARGB32_Premultiplied);
        int round = 0;
        QBENCHMARK {
            ++round;
            for (Slide slide : slides) {
                for (SlideElement& element : slide.design.elements) {
                    if (element.text)
                        element.text->text += QString::number(round);
                }
                QPainter painter(&target);
                SlideRendererView::paint(painter, QRectF(QPointF(), QSizeF(size)), slide);
            }
        }
    }

    void blurredImageBackground_data() { demoProject_data(); }

    void blurredImageBackground()
    {
        QFETCH(QSize, size);
        const Slide slide = blurredImageSlide();
        QImage target(size, QImage::Format_ARGB32_Premultiplied);
        QBENCHMARK {
            QPainter painter(&target);
            SlideRendererView::paint(painter, QRectF(QPointF(), QSizeF(size)), slide);
        }
    }

    // The first draw of a picture background: decoding and blurring, nothing reused.
    void blurredImageBackgroundFirstDraw_data() { demoProject_data(); }

    void blurredImageBackgroundFirstDraw()
    {
        QFETCH(QSize, size);
        QList<Slide> slides;
        for (int variant = 0; variant < 16; ++variant)
            slides.append(blurredImageSlide(variant + 1));
        QImage target(size, QImage::Format_ARGB32_Premultiplied);
        qsizetype next = 0;
        QBENCHMARK {
            QPainter painter(&target);
            SlideRendererView::paint(painter, QRectF(QPointF(), QSizeF(size)), slides[next++ % slides.size()]);
        }
    }
};

QTEST_MAIN(BenchRenderer)
#include "bench_renderer.moc"
