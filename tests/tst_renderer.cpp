/*
 * Draws test slides into images and checks chosen pixels, sizes and counters against values worked
 * out from the geometry. The helpers at the top build slides with frames in canvas units, encode
 * pictures as PNG data URLs and measure lit pixels; the tests pass these to the renderer and read
 * back what it drew. An unbounded text layout serves as the yardstick for the renderer's own.
 * Tests about kept frames share one static frame cache, which outlives a single test, so they
 * clear it or compare its counter before and after a step. Tests that count paints or grab the
 * screen first wait until the window is exposed.
 */
#include "Platform/FontSubstitutes.h"
#include "Platform/QtFilePanels.h"
#include "Services/ProjectTemplates.h"
#include "Theme/VorlaTheme.h"
#include "Rendering/ElementRenderViews.h"
#include "Rendering/RenderText.h"
#include "Rendering/SlideRendererView.h"
#include "Rendering/VorlaImageLoader.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRegularExpression>
#include <QScreen>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Colour channels come in as 0 to 255 and are stored as fractions, so 200 becomes about 0.784;
// alpha is passed through and must already lie between 0 and 1.
RGBAColor rgb(int r, int g, int b, double alpha = 1)
{
    return {r / 255.0, g / 255.0, b / 255.0, alpha};
}

// Tests for other backgrounds start from this one, change the kind and fill in the matching
// record. The solid colour stays in place, so a fallback to it shows up as a known colour.
SlideBackground solid(RGBAColor color)
{
    return {SlideBackgroundKind::solid, color, std::nullopt, std::nullopt, std::nullopt, 0, 0};
}

// Every slide gets the same id, so two slides from here differ by their design alone. The canvas
// size is left at its default, which the pixel positions in the tests take to be 1920 x 1080.
Slide slideWith(SlideBackground background, QList<SlideElement> elements = {})
{
    Slide slide;
    slide.id = u"S"_s;
    slide.design.background = std::move(background);
    slide.design.elements = std::move(elements);
    return slide;
}

// The frame is in canvas units: on an image 960 pixels wide, x 400 lands on pixel 200. The shape
// has no stroke and square corners until a test sets them.
SlideElement shape(const QString& id, CanvasFrame frame, RGBAColor fill, qint64 z = 0,
                   ShapeKind kind = ShapeKind::rectangle)
{
    SlideElement element;
    element.id = id;
    element.kind = SlideElementKind::shape;
    element.frame = frame;
    element.zIndex = z;
    element.shape = ShapeProperties{kind, fill, std::nullopt, 0, 0};
    return element;
}

// Line height 1 adds no gap between lines, and padding and character spacing are 0, so a test that
// sets one of them sees its effect alone. All elements made here share the id "T".
SlideElement textElement(const QString& text, CanvasFrame frame)
{
    SlideElement element;
    element.id = u"T"_s;
    element.kind = SlideElementKind::text;
    element.frame = frame;
    element.text = TextElementProperties{text, u"Avenir Next"_s, 120, TextFontWeight::bold, rgb(255, 255, 255),
                                         TextAlignmentValue::center, 1, 0, false, std::nullopt, std::nullopt,
                                         std::nullopt, 0};
    return element;
}

// PNG loses nothing, so the decoded picture has exactly the colours it was filled with and tests
// can compare them closely.
QString pngDataUrl(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return u"data:image/png;base64,"_s + QString::fromLatin1(bytes.toBase64());
}

QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Channel-wise closeness; antialiasing and gradient dithering differ by a level or two.
bool near(QRgb actual, QColor expected, int tolerance = 3)
{
    // Each channel is judged alone and alpha is left out: with tolerance 3, grey 127 passes for an
    // expected 128, while one channel off by 4 fails the pixel.
    return qAbs(qRed(actual) - expected.red()) <= tolerance && qAbs(qGreen(actual) - expected.green()) <= tolerance
        && qAbs(qBlue(actual) - expected.blue()) <= tolerance;
}

// A macro rather than a function, because QVERIFY2 returns from the function it stands in: here it
// ends the test itself. The image argument appears more than once in the expansion, so an
// expression such as a render call may run again.
#define QVERIFY_PIXEL(image, x, y, color)                                                                       \
    QVERIFY2(near((image).pixel((x), (y)), (color)),                                                             \
             qPrintable(u"pixel (%1, %2) is %3, expected %4"_s.arg(x).arg(y)                                     \
                            .arg(QColor((image).pixel((x), (y))).name(), QColor(color).name())))

// The pixels brighter than half in red inside area: where the text's ink lies.
QRect inkBounds(const QImage& image, const QRect& area)
{
    // Starts as a null rectangle, and uniting a null rectangle with a pixel gives just that pixel.
    // If nothing is lit the result stays null. QRect edges are inclusive, so the first row below
    // the ink is bottom() + 1.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qRed(image.pixel(x, y)) > 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The renderer's text layout without any bound on the work: every line laid out at every size
// tried, the whole text upper-cased; what the bounded layout must give for any text.
RenderText::Outlines unboundedOutlines(const TextElementProperties& text, const QSizeF& box)
{
    // Tries full size first, then 45 %. If even 45 % does not fit, the text is cut at that size;
    // if it does, a bisection looks for the largest fitting size in between. The bounded layout is
    // compared with this glyph by glyph, so a change to the steps or limits on one side must be
    // made on the other.
    const QString shown = text.displayText();
    // Padding applies on both sides: a box 1500 wide with padding 40 leaves 1420 for the lines.
    const double width = box.width() - 2 * text.padding;
    const double height = box.height() - 2 * text.padding;
    // Font size, letter spacing and line gap all shrink by the same factor, so the text keeps its
    // proportions at every size tried.
    auto build = [&](double factor, bool cut) {
        QFont font = RenderText::font(text.fontFamily, text.fontSize * factor, fontWeight(text.weight));
        font.setLetterSpacing(QFont::AbsoluteSpacing, text.characterSpacing * factor);
        // Line height is a multiple of the font size, and what exceeds 1 becomes extra space: 1.2
        // at size 100 and factor 0.5 gives 10. Values below 1 would be negative and count as 0, so
        // lines never move closer than the font's own spacing.
        const double spacing = std::max((text.lineHeight - 1) * text.fontSize * factor, 0.0);
        // The height is passed on for the cut layout; the other layouts get -1 and are measured
        // afterwards by fits.
        return RenderText::layout(shown, font, width, textAlignment(text.alignment), spacing, cut,
                                  cut ? height : -1);
    };
    // The tiny allowance keeps a block that is exactly as high as the box from being refused
    // through floating-point rounding.
    auto fits = [&](const RenderText::Block& block) { return block.fits && block.size.height() <= height + 1e-6; };
    RenderText::Block block = build(1, false);
    if (!fits(block)) {
        // The smallest size is tested before the search, so the search starts with a block known
        // to fit. If no larger size fits, this block is the result.
        block = build(0.45, false);
        if (!fits(block)) {
            block = build(0.45, true);
        } else {
            double low = 0.45;
            double high = 1;
            // Eight halvings narrow the range of 0.55 to about 0.002. The first try is 0.725; if
            // it fits the next is 0.8625, otherwise 0.5875. Another number of steps would end on
            // another size and move every glyph.
            for (int step = 0; step < 8; ++step) {
                const double middle = (low + high) / 2;
                RenderText::Block candidate = build(middle, false);
                if (fits(candidate)) {
                    // The block is replaced together with the lower bound, so it holds the layout
                    // of the largest size found to fit so far.
                    low = middle;
                    block = std::move(candidate);
                } else {
                    high = middle;
                }
            }
        }
    }
    // Spare width is shared out by the alignment's factor. Vertically, half the spare height goes
    // above the lines, and linesHeight is used rather than the block's full height, which is what
    // the fit test uses.
    const double factor = RenderText::horizontalFactor(frameAlignment(text.alignment));
    return RenderText::outline(block).translated(text.padding + (width - block.size.width()) * factor,
                                                 text.padding + (height - block.linesHeight) / 2);
}

// Counts the paint events a widget receives.
class PaintCount : public QObject
{
public:
    // Goes up by one for each paint event that reaches the filter. A test installs the filter
    // after the first paints are done, so the count starts from zero there.
    int count = 0;

protected:
    // Sees events before the watched widget does, so paints can be counted without subclassing the
    // renderer.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False passes the event on; returning true would swallow the paint and the widget would
        // show nothing new.
        return false;
    }
};

const QColor black(0, 0, 0);
const QColor white(255, 255, 255);

} // namespace

// QTest runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the test of the same name, which then runs once per row and reads its columns by name
// and type with QFETCH.
class TstRenderer : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this once before the other slots, so the substitutes are registered before any
    // text is laid out.
    void initTestCase() { registerFontSubstitutes(); }

    // A 1000 x 1000 box takes the full width: the height is 1000 * 9 / 16 = 562.5 and the bars are
    // (1000 - 562.5) / 2 = 218.75 each. A 2000 x 500 box takes the full height: the width is 500 *
    // 16 / 9 = 888.9 and the left edge is 1000 - 444.4 = 555.6. A container with no area gives a
    // null rectangle.
    void fittedRect_data()
    {
        QTest::addColumn<QSizeF>("container");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("square box, bars above and below") << QSizeF(1000, 1000) << QRectF(0, 218.75, 1000, 562.5);
        QTest::newRow("wide box, height-limited") << QSizeF(2000, 500) << QRectF(2000 / 2.0 - 500 * 16 / 18.0, 0, 1000 * 16 / 18.0, 500);
        QTest::newRow("exact ratio is width-limited") << QSizeF(1600, 900) << QRectF(0, 0, 1600, 900);
        QTest::newRow("zero width") << QSizeF(0, 500) << QRectF();
        QTest::newRow("negative height") << QSizeF(500, -1) << QRectF();
    }

    void fittedRect()
    {
        QFETCH(QSizeF, container);
        QFETCH(QRectF, expected);
        const QRectF fitted = SlideRendererView::fittedRect(container, 1920.0 / 1080.0);
        // Checked first, so a null rectangle cannot pass for a real one; the positions after it
        // are compared with an allowance because the ratio 16:9 has no exact binary value.
        QCOMPARE(fitted.isNull(), expected.isNull());
        QVERIFY(qAbs(fitted.x() - expected.x()) < 0.01);
        QVERIFY(qAbs(fitted.y() - expected.y()) < 0.01);
        QVERIFY(qAbs(fitted.width() - expected.width()) < 0.01);
        QVERIFY(qAbs(fitted.height() - expected.height()) < 0.01);
    }

    // In the square image the canvas spans rows 218.75 to 781.25, so 220 and 779 lie just inside
    // and avoid the partly covered rows. In the wide one it spans columns 555.6 to 1444.4, with
    // 560 and 1440 just inside.
    void letterboxBarsAreBlack()
    {
        const Slide slide = slideWith(solid(rgb(255, 255, 255)));
        const QImage square = SlideRendererView::render(slide, QSize(1000, 1000));
        QVERIFY_PIXEL(square, 500, 100, black);
        QVERIFY_PIXEL(square, 500, 220, white);
        QVERIFY_PIXEL(square, 500, 779, white);
        QVERIFY_PIXEL(square, 500, 900, black);
        const QImage wide = SlideRendererView::render(slide, QSize(2000, 500));
        QVERIFY_PIXEL(wide, 500, 250, black);
        QVERIFY_PIXEL(wide, 560, 250, white);
        QVERIFY_PIXEL(wide, 1440, 250, white);
        QVERIFY_PIXEL(wide, 1500, 250, black);
    }

    void nothingToDrawGivesBlack_data()
    {
        QTest::addColumn<std::optional<Slide>>("slide");
        QTest::newRow("no slide") << std::optional<Slide>();
        // The background is white, so black pixels show that the slide was not drawn at all, and
        // not that it was drawn dark.
        Slide empty = slideWith(solid(rgb(255, 255, 255)));
        empty.design.canvasSize = {0, 0};
        QTest::newRow("canvas without area") << std::optional<Slide>(empty);
    }

    void nothingToDrawGivesBlack()
    {
        QFETCH(std::optional<Slide>, slide);
        const QImage image = SlideRendererView::render(slide, QSize(320, 180));
        // Looks at the first pixel, the middle and the last pixel, since the whole image must be
        // filled and not just a canvas area inside it.
        for (const QPoint point : {QPoint(0, 0), QPoint(160, 90), QPoint(319, 179)})
            QVERIFY_PIXEL(image, point.x(), point.y(), black);
    }

    // Half-opaque white over the black backdrop gives 0.5 * 255 = 127.5, which is 128 within the
    // tolerance.
    void translucentSolidShowsBackdrop()
    {
        const QImage image = SlideRendererView::render(slideWith(solid(rgb(255, 255, 255, 0.5))), QSize(192, 108));
        QVERIFY_PIXEL(image, 96, 54, QColor(128, 128, 128));
    }

    // The points are the first and last pixels along the gradient. A pixel's centre lies half a
    // pixel from the end: over 108 rows that is 0.5 / 108 * 255, about 1.2 levels, still inside
    // the tolerance of 3.
    void gradientEnds_data()
    {
        QTest::addColumn<GradientDirection>("direction");
        QTest::addColumn<QPoint>("startPoint");
        QTest::addColumn<QPoint>("endPoint");
        QTest::newRow("vertical") << GradientDirection::vertical << QPoint(96, 0) << QPoint(96, 107);
        QTest::newRow("horizontal") << GradientDirection::horizontal << QPoint(0, 54) << QPoint(191, 54);
        QTest::newRow("diagonal") << GradientDirection::diagonal << QPoint(0, 0) << QPoint(191, 107);
    }

    void gradientEnds()
    {
        QFETCH(GradientDirection, direction);
        QFETCH(QPoint, startPoint);
        QFETCH(QPoint, endPoint);
        // Green is neither end of the gradient, so a fall back to the solid colour cannot be
        // mistaken for a drawn gradient.
        SlideBackground background = solid(rgb(0, 255, 0));
        background.kind = SlideBackgroundKind::gradient;
        background.gradient = GradientBackground{rgb(255, 0, 0), rgb(0, 0, 255), direction};
        const QImage image = SlideRendererView::render(slideWith(background), QSize(192, 108));
        QVERIFY_PIXEL(image, startPoint.x(), startPoint.y(), QColor(255, 0, 0));
        QVERIFY_PIXEL(image, endPoint.x(), endPoint.y(), QColor(0, 0, 255));
    }

    // The second colour sits in the middle and the first in the corners, so the radial kind runs
    // from the end colour outwards to the start colour.
    void radialGradientGlowsWithEndColour()
    {
        SlideBackground background = solid(rgb(0, 255, 0));
        background.kind = SlideBackgroundKind::gradient;
        background.gradient = GradientBackground{RGBAColor::fromHex(u"#111723"_s), RGBAColor::fromHex(u"#2b2114"_s),
                                                 GradientDirection::radialHint};
        const QImage image = SlideRendererView::render(slideWith(background), QSize(480, 270));
        QVERIFY_PIXEL(image, 240, 135, colorFromHex(u"#2b2114"_s));
        QVERIFY_PIXEL(image, 0, 0, colorFromHex(u"#111723"_s));
        QVERIFY_PIXEL(image, 479, 269, colorFromHex(u"#111723"_s));
    }

    // The kind says gradient but the record is empty: the solid colour is drawn instead of
    // nothing.
    void gradientWithoutRecordDrawsSolid()
    {
        SlideBackground background = solid(rgb(10, 200, 30));
        background.kind = SlideBackgroundKind::gradient;
        const QImage image = SlideRendererView::render(slideWith(background), QSize(192, 108));
        QVERIFY_PIXEL(image, 96, 54, QColor(10, 200, 30));
    }

    // Each row that cannot be decoded expects red, the solid colour underneath; green can come
    // from the picture alone.
    void imageBackground_data()
    {
        const QString valid = pngDataUrl(filled(QSize(40, 30), QColor(0, 200, 0)));
        QTest::addColumn<QString>("dataUrl");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("valid png") << valid << QColor(0, 200, 0);
        QString broken = valid;
        // One line feed in the middle of the base64 part is enough to refuse the whole picture:
        // decoding is strict and does not skip characters outside the alphabet.
        broken.insert(valid.size() / 2, u'\n');
        QTest::newRow("line break in the base64") << broken << QColor(200, 0, 0);
        QTest::newRow("no comma") << u"data:image/png;base64"_s << QColor(200, 0, 0);
        QTest::newRow("not an image") << u"data:text/plain;base64,aGVsbG8="_s << QColor(200, 0, 0);
    }

    void imageBackground()
    {
        QFETCH(QString, dataUrl);
        QFETCH(QColor, expected);
        SlideBackground background = solid(rgb(200, 0, 0));
        background.kind = SlideBackgroundKind::image;
        background.image = SlideMedia{dataUrl, u"picture.png"_s, u"image/png"_s};
        const QImage image = SlideRendererView::render(slideWith(background), QSize(192, 108));
        QVERIFY_PIXEL(image, 96, 54, expected);
        // A point near the corner as well as the middle, since the picture has to cover the whole
        // canvas and leave no border.
        QVERIFY_PIXEL(image, 2, 2, expected);
    }

    // A 4:3 picture covers a 16:9 canvas by its width: blurring softens only the left and right
    // borders, where the picture ends; at the top and bottom it continues past the cut.
    void blurSoftensOnlyWherePictureEnds()
    {
        // Scaled to the canvas width, the 400 x 300 picture becomes 480 x 360 and overhangs the
        // 270 rows by 45 above and below. The blur of 40 units is 10 pixels here, so at the top
        // and bottom edges it still finds white on both sides.
        SlideBackground background = solid(rgb(200, 0, 0));
        background.kind = SlideBackgroundKind::image;
        background.image = SlideMedia{pngDataUrl(filled(QSize(400, 300), white)), u"p.png"_s, u"image/png"_s};
        background.blurAmount = 40;
        const QImage blurred = SlideRendererView::render(slideWith(background), QSize(480, 270));
        QVERIFY_PIXEL(blurred, 240, 135, white);
        QVERIFY_PIXEL(blurred, 240, 0, white);
        QVERIFY_PIXEL(blurred, 240, 269, white);
        // Half of the blurred edge pixel comes from beyond the picture, leaving about 128 over
        // black. Over the solid red of 200 it would be about 228, so the limit also shows that the
        // solid colour is not drawn beneath a blurred picture.
        QVERIFY(qRed(blurred.pixel(0, 135)) < 200);
        QVERIFY(qRed(blurred.pixel(479, 135)) < 200);
        // Without blur the edge column must be fully white, so the softness seen above comes from
        // the blur and not from scaling.
        background.blurAmount = 0;
        const QImage sharp = SlideRendererView::render(slideWith(background), QSize(480, 270));
        QVERIFY_PIXEL(sharp, 0, 135, white);
    }

    // Dimming lays black over the background by the given amount: 0.5 leaves 127.5 of 255. An
    // amount above 1 counts as 1, so 3.0 gives plain black.
    void dimDarkensEveryBase_data()
    {
        QTest::addColumn<double>("dim");
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << 0.0 << 255;
        QTest::newRow("half") << 0.5 << 128;
        QTest::newRow("saturates") << 3.0 << 0;
    }

    void dimDarkensEveryBase()
    {
        QFETCH(double, dim);
        QFETCH(int, expected);
        SlideBackground background = solid(rgb(255, 255, 255));
        background.dimAmount = dim;
        const QImage image = SlideRendererView::render(slideWith(background), QSize(192, 108));
        QVERIFY_PIXEL(image, 96, 54, QColor(expected, expected, expected));
    }

    // The middle row is searched for its brightest pixel because the exact place of a letter
    // stroke depends on the font. White at 0.38 over black is 0.38 * 255 = 97, hence the upper
    // limit of 100; a fully inked pixel lies well above 80.
    void videoPlaceholderText()
    {
        SlideBackground background = solid(rgb(0, 0, 0));
        background.kind = SlideBackgroundKind::video;
        const QImage image = SlideRendererView::render(slideWith(background), QSize(960, 540));
        int brightest = 0;
        for (int x = 300; x < 660; ++x)
            brightest = std::max(brightest, qRed(image.pixel(x, 270)));
        // White at opacity 0.38 over black, and nothing else drawn.
        QVERIFY(brightest > 80 && brightest <= 100);
        QVERIFY_PIXEL(image, 100, 270, black);
    }

    // A and C share zIndex 5, so their array order must decide, and a sort that does not keep the
    // order of equals could put A on top. C covers columns 0 to 95 of the image, so x 40 tests the
    // tie and x 150 shows A above B.
    void stackingOrderIsStable()
    {
        // zIndex 5, 1, 5 in array order draws the second, then the first, then the third.
        const Slide slide = slideWith(solid(rgb(0, 0, 0)),
                                      {shape(u"A"_s, {0, 0, 1920, 1080}, rgb(255, 0, 0), 5),
                                       shape(u"B"_s, {0, 0, 1920, 1080}, rgb(0, 255, 0), 1),
                                       shape(u"C"_s, {0, 0, 960, 1080}, rgb(0, 0, 255), 5)});
        const QImage image = SlideRendererView::render(slide, QSize(192, 108));
        QVERIFY_PIXEL(image, 40, 54, QColor(0, 0, 255));
        QVERIFY_PIXEL(image, 150, 54, QColor(255, 0, 0));
    }

    // The hidden element is also the selected one, which makes sure that selection does not bring
    // back its outline.
    void hiddenElementIsNeitherDrawnNorOutlined()
    {
        SlideElement hidden = shape(u"H"_s, {400, 300, 800, 400}, rgb(255, 255, 255));
        hidden.visible = false;
        const QImage image = SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {hidden}), QSize(960, 540),
                                                       false, u"H"_s);
        QVERIFY_PIXEL(image, 400, 250, black);
        // The outline is dashed, so a single point could fall into a gap; a run of 20 pixels along
        // the frame's top edge, at row 150, has to stay black.
        for (int x = 200; x < 220; ++x)
            QVERIFY_PIXEL(image, x, 150, black);
    }

    // Opacity fades the element's fill to half but must not reach the outline, which is checked in
    // its full colour.
    void fadedSelectionKeepsFullOutline()
    {
        SlideElement element = shape(u"E"_s, {400, 300, 800, 400}, rgb(255, 255, 255));
        element.opacity = 0.5;
        const QImage image =
            SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {element}), QSize(960, 540), false, u"E"_s);
        QVERIFY_PIXEL(image, 400, 250, QColor(128, 128, 128));
        // The outline's first dash starts at the frame's top-left corner (200, 150), 2 points wide.
        QVERIFY_PIXEL(image, 202, 150, colorFromHex(u"#e0a134"_s));
    }

    // The frame spans x 760 to 1160 and y 490 to 590 around the centre (960, 540). Turned by 90
    // degrees the shape covers x 910 to 1010 and y 340 to 740, so (960, 390) is inside it, while
    // (1110, 540) lies in the unturned frame and must be black.
    void rotationTurnsAboutCentre()
    {
        SlideElement element = shape(u"R"_s, {760, 490, 400, 100}, rgb(255, 255, 255));
        element.rotation = 90;
        const QImage image =
            SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {element}), QSize(1920, 1080), false, u"R"_s);
        QVERIFY_PIXEL(image, 960, 540 - 150, white);
        QVERIFY_PIXEL(image, 960 + 150, 540, black);
        // The outline stays on the unrotated frame.
        QVERIFY_PIXEL(image, 762, 490, colorFromHex(u"#e0a134"_s));
    }

    // The shape reaches from 1800 to 2400, past the canvas width of 1920. Uncut, it would run on
    // to about x 1667 at this scale, so x 1450, just beyond the canvas edge at 1444.4, shows that
    // it is clipped there.
    void elementsAreCutAtCanvasEdge()
    {
        const Slide slide = slideWith(solid(rgb(0, 0, 0)), {shape(u"W"_s, {1800, 400, 600, 200}, rgb(255, 255, 255))});
        // Height-limited: the canvas spans x 555.6 ... 1444.4, bars left and right.
        const QImage image = SlideRendererView::render(slide, QSize(2000, 500));
        QVERIFY_PIXEL(image, 1440, 230, white);
        QVERIFY_PIXEL(image, 1450, 230, black);
        QVERIFY_PIXEL(image, 1700, 230, black);
    }

    void safeAreaGuide()
    {
        Slide slide = slideWith(solid(rgb(0, 0, 0)));
        // At scale 0.5 the guide runs 45 and 37.5 points in from the corners: its top edge covers row 37.
        const QImage guided = SlideRendererView::render(slide, QSize(960, 540), true);
        // A line one point wide centred on 37.5 fills row 37 exactly, so rows 36 and 38 stay
        // black. The brightness is compared with a low limit because the guide is drawn faintly.
        QVERIFY(qRed(guided.pixel(48, 37)) > 60);
        QVERIFY_PIXEL(guided, 48, 36, black);
        QVERIFY_PIXEL(guided, 48, 38, black);
        // The right edge lies at 960 - 45 = 915, on the border between two columns: the line
        // covers half of column 914 and half of 915, so each is dimmer than row 37 and the limit
        // is lower.
        QVERIFY(qRed(guided.pixel(914, 50)) > 20 && qRed(guided.pixel(915, 50)) > 20);
        QVERIFY_PIXEL(guided, 917, 50, black);
        // The guide needs both the slide's own flag and the caller's argument; the next two
        // renders switch off one of them each.
        slide.design.safeAreaEnabled = false;
        const QImage disabled = SlideRendererView::render(slide, QSize(960, 540), true);
        QVERIFY_PIXEL(disabled, 48, 37, black);
        slide.design.safeAreaEnabled = true;
        const QImage hidden = SlideRendererView::render(slide, QSize(960, 540), false);
        QVERIFY_PIXEL(hidden, 48, 37, black);
    }

    // Compares with a slide whose text was typed in capitals, so letters, size and position must
    // all agree. The last check makes sure that capitals are made for display and the stored text
    // keeps its case.
    void uppercaseShowsCapitals()
    {
        SlideElement lower = textElement(u"Grace"_s, {200, 300, 1500, 400});
        lower.text->uppercase = true;
        SlideElement upper = textElement(u"GRACE"_s, {200, 300, 1500, 400});
        const QImage shown = SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {lower}), QSize(480, 270));
        const QImage capitals = SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {upper}), QSize(480, 270));
        QCOMPARE(shown, capitals);
        QCOMPARE(lower.text->text, u"Grace"_s);
    }

    // Laid-out text is reused between draws: every property that shapes the text must show on redraw.
    void editedTextRedraws_data()
    {
        // The row's index selects the case of the same number in the test, so the names, the
        // loop's limit of 10 and the switch have to be changed together.
        QTest::addColumn<int>("edit");
        const char* names[] = {"text", "family", "weight", "size", "alignment", "line height", "spacing",
                               "uppercase", "padding", "frame width"};
        for (int i = 0; i < 10; ++i)
            QTest::newRow(names[i]) << i;
    }

    void editedTextRedraws()
    {
        QFETCH(int, edit);
        SlideElement element = textElement(u"Amazing grace\nhow sweet"_s, {300, 200, 1300, 700});
        // Equal padding on both sides can leave centred text where it was; aligned left, the
        // padding and alignment edits move it.
        element.text->alignment = TextAlignmentValue::left;
        const QImage before = SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {element}), QSize(480, 270));
        TextElementProperties& text = *element.text;
        switch (edit) {
        // One letter changes and the length stays the same, so reuse has to depend on the
        // characters themselves and not on their number.
        case 0: text.text = u"Amazing grace\nhow sweat"_s; break;
        case 1: text.fontFamily = u"Georgia"_s; break;
        case 2: text.weight = TextFontWeight::regular; break;
        case 3: text.fontSize = 110; break;
        case 4: text.alignment = TextAlignmentValue::right; break;
        case 5: text.lineHeight = 1.6; break;
        case 6: text.characterSpacing = 6; break;
        case 7: text.uppercase = true; break;
        case 8: text.padding = 60; break;
        case 9: element.frame.width = 600; break;
        }
        // The id and background are the same as before the edit, so a difference in the image can
        // come only from the one property changed.
        const QImage after = SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {element}), QSize(480, 270));
        QVERIFY(before != after);
    }

    // Text never leaves its box, however long it is.
    void longTextStaysInsideBox()
    {
        // The box spans x 600 to 1099 and y 400 to 599. At scale 1 these are pixel positions, and
        // any red above 0 outside them, even a faint antialiased edge, fails the test.
        const SlideElement element =
            textElement(u"A very long paragraph of text that cannot possibly fit into this small box, "
                        "even at less than half of its size, so it has to be cut off somewhere"_s,
                        {600, 400, 500, 200});
        const QImage image = SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {element}), QSize(1920, 1080));
        bool inside = false;
        for (int y = 0; y < 1080; ++y) {
            for (int x = 0; x < 1920; ++x) {
                const bool lit = qRed(image.pixel(x, y)) > 0;
                if (lit && (x < 600 || x >= 1100 || y < 400 || y >= 600))
                    QFAIL(qPrintable(u"text drawn outside its box at (%1, %2)"_s.arg(x).arg(y)));
                inside = inside || lit;
            }
        }
        // An empty image would pass the loop above, so some text must also have been drawn inside
        // the box.
        QVERIFY(inside);
    }

    // The frame ends at 200 + 1500 = 1700 and the padding takes 40, so ink may reach up to but not
    // including x 1660. The 20 pixels allowed on the inner side leave room for the blank margin a
    // font keeps beside a letter.
    void rightAlignmentHugsRightEdge()
    {
        SlideElement element = textElement(u"Hi"_s, {200, 300, 1500, 400});
        element.text->alignment = TextAlignmentValue::right;
        element.text->padding = 40;
        const QImage image = SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {element}), QSize(1920, 1080));
        int right = -1;
        // Columns are the outer loop and run upwards, so the last value stored is the rightmost
        // lit column.
        for (int x = 0; x < 1920; ++x) {
            for (int y = 300; y < 700; ++y) {
                if (qRed(image.pixel(x, y)) > 128)
                    right = x;
            }
        }
        QVERIFY2(right > 1700 - 40 - 20 && right < 1700 - 40, qPrintable(QString::number(right)));
    }

    // The laid-out lines are centred in the frame: the leading below the last line is not part of them.
    void linesAreCentredInTheFrame_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("lineHeight");
        QTest::newRow("one line") << u"Avenir Next"_s << u"H"_s << 1.0;
        QTest::newRow("three lines, spaced") << u"Avenir Next"_s << u"H\nH\nH"_s << 1.2;
        QTest::newRow("serif") << u"Georgia"_s << u"H\nH"_s << 1.0;
    }

    void linesAreCentredInTheFrame()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        QFETCH(double, lineHeight);
        SlideElement element = textElement(text, {200, 240, 1500, 600});
        element.text->fontFamily = family;
        element.text->fontSize = 100;
        element.text->lineHeight = lineHeight;
        const QImage image = SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {element}), QSize(1920, 1080));
        const QRect ink = inkBounds(image, QRect(200, 240, 1500, 600));
        // Same family, size and weight as the element. The image is drawn at scale 1, so these
        // metrics can be compared with pixel rows directly.
        const QFontMetricsF metrics(RenderText::font(family, 100, QFont::Bold));
        const qsizetype lines = text.count(u'\n') + 1;
        // Distance from one baseline to the next: the font's own line spacing plus the extra from
        // the line height, which for 1.2 at size 100 is 20.
        const double step = metrics.height() + metrics.leading() + (lineHeight - 1) * 100;
        // From the first line's top to the last line's descent, centred on the frame's middle (540).
        const double linesHeight = (lines - 1) * step + metrics.ascent() + metrics.descent();
        // The lines begin half their height above 540, and a capital's top lies below that by the
        // ascent less the capital height. With an ascent of 100, a descent of 30 and a capital
        // height of 70, one line is 130 high, starts at 475, and has its capital top at 505 and
        // its baseline at 575.
        const double capTop = 540 - linesHeight / 2 + metrics.ascent() - metrics.capHeight();
        const double baseline = 540 + linesHeight / 2 - metrics.descent();
        qInfo("%s: cap top %d px (centred lines: %.1f), last baseline %d px (%.1f), leading %.1f px", QTest::currentDataTag(),
              ink.top(), capTop, ink.bottom() + 1, baseline, metrics.leading());
        QVERIFY2(qAbs(ink.top() - capTop) <= 1.5, qPrintable(QString::number(ink.top())));
        // QRect's bottom is the last inked row, while the baseline is the edge beneath it, hence
        // the added 1.
        QVERIFY2(qAbs(ink.bottom() + 1 - baseline) <= 1.5, qPrintable(QString::number(ink.bottom() + 1)));
    }

    // Character spacing goes between characters: aligned text keeps its edge or centre whatever the spacing.
    void characterSpacingOnlyBetweenCharacters_data()
    {
        QTest::addColumn<TextAlignmentValue>("alignment");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<double>("scale");
        QTest::newRow("centred, 20") << TextAlignmentValue::center << 20.0 << 1.0;
        QTest::newRow("right, 30") << TextAlignmentValue::right << 30.0 << 1.0;
        QTest::newRow("left, 30") << TextAlignmentValue::left << 30.0 << 1.0;
        QTest::newRow("right, -10") << TextAlignmentValue::right << -10.0 << 1.0;
        QTest::newRow("right, 30, two lines at half size") << TextAlignmentValue::right << 30.0 << 0.5;
    }

    void characterSpacingOnlyBetweenCharacters()
    {
        QFETCH(TextAlignmentValue, alignment);
        QFETCH(double, spacing);
        QFETCH(double, scale);
        // At scale 0.5 the image is 960 x 540, so the same layout is drawn at half size and the
        // spacing has to shrink with it.
        const QSize size(qRound(1920 * scale), qRound(1080 * scale));
        auto inkOf = [&](double characterSpacing) {
            // The half-size row adds a shorter second line. HIH stays the wider of the two, so it
            // still decides the width of the ink.
            SlideElement element = textElement(scale < 1 ? u"HIH\nHH"_s : u"HIH"_s, {200, 300, 1500, 400});
            element.text->alignment = alignment;
            element.text->padding = 40;
            element.text->characterSpacing = characterSpacing;
            const QImage image = SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {element}), size);
            return inkBounds(image, QRect(QPoint(), size));
        };
        const QRect plain = inkOf(0);
        const QRect spaced = inkOf(spacing);
        // Two gaps between three letters.
        QVERIFY2(qAbs(spaced.width() - plain.width() - 2 * spacing * scale) <= 1.5,
                 qPrintable(u"%1 -> %2"_s.arg(plain.width()).arg(spaced.width())));
        // The part of the width that must stay in place: 0 is the left edge, 0.5 the centre and 1
        // the right edge. Left plus this share of the width gives the point compared with and
        // without spacing.
        const double anchor = alignment == TextAlignmentValue::left ? 0 : alignment == TextAlignmentValue::center ? 0.5 : 1;
        const double plainAt = plain.left() + anchor * plain.width();
        const double spacedAt = spaced.left() + anchor * spaced.width();
        qInfo("%s: ink %s at %.1f px without spacing, at %.1f px with it", QTest::currentDataTag(),
              anchor == 0.5 ? "centre" : "edge", plainAt, spacedAt);
        QVERIFY2(qAbs(spacedAt - plainAt) <= 1, qPrintable(u"%1 vs %2"_s.arg(spacedAt).arg(plainAt)));
    }

    // Text cut at 45 % in a later paragraph keeps each line that shows in its own place, once.
    void cutTextDrawsEachLineOnce()
    {
        // Eight verses of two lines make sixteen lines, too many for a box 360 high even at the
        // smallest size, so the layout is cut.
        const QString verses = u"Amazing grace how sweet the sound\nthat saved a wretch like me\n"_s.repeated(8);
        const RenderText::Outlines& glyphs =
            TextElementRenderView::outlines(TextElementProperties::lyric(verses), QSizeF(1480, 360));
        // Makes sure there is enough text for the pairwise comparison below to mean something.
        QVERIFY(glyphs.glyphs.size() > 100);
        for (qsizetype i = 0; i < glyphs.glyphs.size(); ++i) {
            const QRectF one = glyphs.glyphs[i].boundingRect();
            QVERIFY(QRectF(0, 0, 1480, 360).contains(one));
            for (qsizetype j = i + 1; j < glyphs.glyphs.size(); ++j) {
                const QRectF both = one & glyphs.glyphs[j].boundingRect();
                // Neighbouring letters may touch or overlap a little, but a line drawn twice or on
                // top of another would cover far more than 30 % of a glyph's rectangle. A glyph
                // without area would fail as well, since 0 is not less than 0.
                QVERIFY2(both.width() * both.height() < 0.3 * one.width() * one.height(),
                         qPrintable(u"glyphs %1 and %2 overlap"_s.arg(i).arg(j)));
            }
        }
    }

    // Only what the box can show is laid out: for every kind of text the outlines are those of the
    // whole text laid out at every size tried.
    void boundedLayoutMatchesWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CanvasFrame>("frame");
        QTest::addColumn<bool>("uppercase");
        const QString verse = u"Amazing grace, how sweet the sound\nthat saved a wretch like me\n"_s;
        const QString words = u"and grace my fears relieved "_s;
        QTest::newRow("two lines") << u"Amazing grace\nhow sweet the sound"_s << CanvasFrame{220, 340, 1480, 360} << false;
        // Rows from here on cover the different ways a layout can end: shrunk to a size between 45
        // % and 100 %, broken inside a word, or cut at 45 % with most of the text left out.
        QTest::newRow("shrinks to fit") << verse.repeated(2) << CanvasFrame{220, 340, 1480, 360} << false;
        QTest::newRow("unbreakable word") << u"Hallelujahhallelujahhallelujah"_s << CanvasFrame{600, 400, 400, 300} << false;
        QTest::newRow("cut, unbreakable words") << u"Hallelujahhallelujahhallelujah "_s.repeated(2000)
                                                << CanvasFrame{600, 400, 400, 300} << false;
        // Line feeds at the end make empty lines that still take up height, so they influence the
        // size although nothing is drawn for them.
        QTest::newRow("trailing line feeds") << u"Grace\n\n\n"_s << CanvasFrame{220, 340, 1480, 360} << false;
        QTest::newRow("cut, short") << verse.repeated(8) << CanvasFrame{220, 340, 1480, 360} << false;
        QTest::newRow("cut, many verses") << verse.repeated(800) << CanvasFrame{220, 340, 1480, 360} << false;
        QTest::newRow("cut, one paragraph") << words.repeated(1500) << CanvasFrame{220, 340, 1480, 360} << false;
        // The sharp s turns into two letters in capitals, so the shown text is longer than the
        // stored one and positions in the two do not match.
        QTest::newRow("cut, upper-cased sharp s") << u"Stra\u00dfe gro\u00df "_s.repeated(3000) << CanvasFrame{220, 100, 1480, 900} << true;
        // Blank lines use up height without any width: a bound reckoned from characters per line
        // would judge this text wrongly.
        QTest::newRow("cut, blank lines") << u"Grace"_s + u"\n"_s.repeated(20000) + u"Grace"_s << CanvasFrame{220, 340, 1480, 360} << false;
        // Twenty thousand combining accents sit on the first letter and take no width. The visible
        // words come after them, so a fixed number of characters from the start would not reach
        // what the box shows.
        QTest::newRow("cut, after zero-width marks") << u"a"_s + QString(20000, QChar(0x0301)) + words.repeated(400)
                                                     << CanvasFrame{220, 340, 1480, 360} << false;
        // Each emoji takes two UTF-16 units, and stopping between them would leave half a
        // character.
        QTest::newRow("cut, emoji") << u"\U0001F54A peace \U0001F64F "_s.repeated(4000) << CanvasFrame{220, 340, 1480, 360} << false;
        QTest::newRow("cut, right to left") << u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05DC\u05D9\u05DB\u05DD "_s.repeated(4000)
                                            << CanvasFrame{220, 340, 1480, 360} << false;
    }

    void boundedLayoutMatchesWholeText()
    {
        QFETCH(QString, text);
        QFETCH(CanvasFrame, frame);
        QFETCH(bool, uppercase);
        TextElementProperties properties = TextElementProperties::lyric(text);
        properties.uppercase = uppercase;
        // Spacing has to shrink with the font in both layouts; a value other than 0 brings that
        // into the comparison.
        properties.characterSpacing = 2;
        const QSizeF box(frame.width, frame.height);
        const RenderText::Outlines& bounded = TextElementRenderView::outlines(properties, box);
        const RenderText::Outlines whole = unboundedOutlines(properties, box);
        // Two empty results would be equal, so the reference has to contain glyphs.
        QVERIFY(!whole.isEmpty());
        // Equal counts come first, so the same index is valid in both lists in the loop that
        // follows.
        QCOMPARE(bounded.glyphs.size(), whole.glyphs.size());
        for (qsizetype i = 0; i < whole.glyphs.size(); ++i)
            QVERIFY2(bounded.glyphs[i] == whole.glyphs[i], qPrintable(u"glyph %1 differs"_s.arg(i)));
    }

    // The outline is one copy shifted to the right, not a stroke around the glyphs.
    void outlineIsRightwardCopy()
    {
        SlideElement element = textElement(u"I"_s, {660, 240, 600, 600});
        element.text->outline = TextOutline{rgb(255, 0, 0), 12};
        const QImage image = SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {element}), QSize(1920, 1080));
        int left = -1;
        int right = -1;
        // Left is the first pure white column and right the last; mixed pixels at the stem's sides
        // are not counted.
        for (int x = 660; x < 1260; ++x) {
            if (image.pixel(x, 540) == qRgb(255, 255, 255)) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        QVERIFY(left > 0);
        QVERIFY_PIXEL(image, right + 6, 540, QColor(255, 0, 0));
        QVERIFY_PIXEL(image, left - 6, 540, black);
    }

    // The fill covers the whole frame and not just the area inside the padding: (420, 302) and
    // (1180, 698) both lie within the 40-unit margin, and far enough from the corners to miss the
    // rounding.
    void textBackgroundFillCoversBox()
    {
        SlideElement element = textElement(u"x"_s, {400, 300, 800, 400});
        element.text->backgroundFill = rgb(0, 0, 255);
        element.text->padding = 40;
        const QImage image = SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {element}), QSize(1920, 1080));
        QVERIFY_PIXEL(image, 420, 302, QColor(0, 0, 255));
        QVERIFY_PIXEL(image, 1180, 698, QColor(0, 0, 255));
        // Corners are rounded with radius 10.
        QVERIFY_PIXEL(image, 400, 300, black);
        QVERIFY_PIXEL(image, 399, 500, black);
    }

    // An image element without a picture shows a translucent placeholder: white under black at
    // 0.32 leaves 0.68 * 255 = 173. The 30 x 90 picture scaled to its box of 96 x 108 becomes 96 x
    // 288, so green reaches both the top and the bottom rows.
    void imageElementPlaceholderAndPicture()
    {
        SlideElement placeholder;
        placeholder.id = u"I"_s;
        placeholder.kind = SlideElementKind::image;
        placeholder.frame = {0, 0, 960, 1080};
        SlideElement picture = placeholder;
        picture.id = u"P"_s;
        picture.frame = {960, 0, 960, 1080};
        // A portrait picture in a landscape-ish box fills its width and is cut at top and bottom.
        picture.image = SlideMedia{pngDataUrl(filled(QSize(30, 90), QColor(0, 200, 0))), u"p"_s, u"image/png"_s};
        const QImage image = SlideRendererView::render(slideWith(solid(rgb(255, 255, 255)), {placeholder, picture}),
                                                       QSize(192, 108));
        // Black at 0.32 over white.
        QVERIFY_PIXEL(image, 40, 30, QColor(173, 173, 173));
        QVERIFY_PIXEL(image, 150, 2, QColor(0, 200, 0));
        QVERIFY_PIXEL(image, 150, 105, QColor(0, 200, 0));
    }

    // Stroke width and corner radius are in points of the image, not canvas units. The stroke of 6
    // covers rows 97 to 102 around the edge at 100; scaled down it would be 1.5 wide and reach
    // neither row 98 nor row 101.
    void shapeStrokeAndRadiusIgnoreScale()
    {
        SlideElement element = shape(u"S"_s, {400, 400, 800, 400}, rgb(0, 0, 255));
        element.shape->stroke = rgb(255, 0, 0);
        element.shape->strokeWidth = 6;
        element.shape->cornerRadius = 24;
        // Scale 0.25: the box is 200 x 100 at (100, 100), the stroke straddles its edge by 3 points.
        const QImage image = SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {element}), QSize(480, 270));
        QVERIFY_PIXEL(image, 200, 101, QColor(255, 0, 0));
        QVERIFY_PIXEL(image, 200, 98, QColor(255, 0, 0));
        QVERIFY_PIXEL(image, 200, 105, QColor(0, 0, 255));
        // A radius of 24 leaves this pixel outside the rounded corner and its stroke. Scaled to 6
        // the corner would cover it.
        QVERIFY_PIXEL(image, 102, 102, black);
    }

    // A line is drawn as its filled frame, from row 400 to 439. A stroke of 8 around it would
    // colour rows 396 to 403 red, so row 398 must be black and row 401 blue.
    void lineShapeIgnoresStroke()
    {
        SlideElement element = shape(u"L"_s, {400, 400, 800, 40}, rgb(0, 0, 255), 0, ShapeKind::line);
        element.shape->stroke = rgb(255, 0, 0);
        element.shape->strokeWidth = 8;
        const QImage image = SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {element}), QSize(1920, 1080));
        QVERIFY_PIXEL(image, 800, 401, QColor(0, 0, 255));
        QVERIFY_PIXEL(image, 800, 398, black);
        QVERIFY_PIXEL(image, 401, 420, QColor(0, 0, 255));
    }

    // At scale 0.5 the box covers rows 400 to 499. The padding and the bar keep their size: the
    // bar lies in columns 14 to 17, whereas scaled it would lie at 7 to 8. Rows 401 and 498 show
    // that it runs the full height.
    void lowerThirdAtHalfScale()
    {
        SlideElement element;
        element.id = u"LT"_s;
        element.kind = SlideElementKind::lowerThird;
        element.frame = {0, 800, 1920, 200};
        element.lowerThird = LowerThirdProperties{u"Title"_s, u"Subtitle"_s, rgb(0, 0, 255), rgb(255, 0, 0)};
        const QImage image = SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {element}), QSize(960, 540));
        // Padding 14, then the bar 4 points wide, the full height of the box.
        QVERIFY_PIXEL(image, 12, 450, QColor(0, 0, 255));
        QVERIFY_PIXEL(image, 15, 401, QColor(255, 0, 0));
        QVERIFY_PIXEL(image, 17, 498, QColor(255, 0, 0));
        QVERIFY_PIXEL(image, 19, 401, QColor(0, 0, 255));
    }

    // The kind decides which record is read. A lyric element without a text record leaves the
    // right half black, and a shape that also carries text draws the shape alone, so the whole
    // left half of row 54 is plain blue.
    void missingPropertiesDrawNothing()
    {
        SlideElement lyric;
        lyric.id = u"L"_s;
        lyric.kind = SlideElementKind::songLyricText;
        lyric.frame = {0, 0, 1920, 1080};
        SlideElement shapeWithText = shape(u"S"_s, {0, 0, 960, 1080}, rgb(0, 0, 255));
        shapeWithText.text = textElement(u"IGNORED"_s, {}).text;
        const QImage image =
            SlideRendererView::render(slideWith(solid(rgb(0, 0, 0)), {lyric, shapeWithText}), QSize(192, 108));
        QVERIFY_PIXEL(image, 150, 54, black);
        for (int x = 0; x < 96; ++x)
            QVERIFY_PIXEL(image, x, 54, QColor(0, 0, 255));
    }

    void loaderSources()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(u"picture.png"_s);
        QVERIFY(filled(QSize(4, 3), QColor(0, 0, 255)).save(path));
        const QString fifo = folder.filePath(u"pipe.png"_s);
        // Opening a named pipe for reading waits until something writes to it. The loader has to
        // turn it down without such an open, or the test would hang here. A result of 0 means the
        // pipe was created.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

        // A file URL and a plain path both lead to the picture; a web address, a folder, a pipe, a
        // missing file and an empty string all give no image.
        QVERIFY(VorlaImageLoader::image(QUrl::fromLocalFile(path).toString()).has_value());
        QCOMPARE(VorlaImageLoader::image(path)->size(), QSize(4, 3));
        QVERIFY(!VorlaImageLoader::image(u"https://example.org/picture.png"_s));
        QVERIFY(!VorlaImageLoader::image(folder.path()));
        QVERIFY(!VorlaImageLoader::image(fifo));
        QVERIFY(!VorlaImageLoader::image(folder.filePath(u"missing.png"_s)));
        QVERIFY(!VorlaImageLoader::image(QString()));
    }

    // A repaint from the kept frame is the image a first paint gives, and every input of the frame
    // (the slide, the size, the guide, the selection) draws anew when it changes.
    void keptFrameMatchesFreshPaint_data()
    {
        // The numbers pick the cases of the switch in the test. The first three edit the slide,
        // and the last two change the arguments of the render call.
        QTest::addColumn<int>("edit");
        QTest::newRow("background colour") << 0;
        QTest::newRow("element moved") << 1;
        QTest::newRow("text edited") << 2;
        QTest::newRow("selection") << 3;
        QTest::newRow("safe area") << 4;
    }

    void keptFrameMatchesFreshPaint()
    {
        QFETCH(int, edit);
        SlideElement element = textElement(u"Kept frame"_s, {300, 200, 1300, 700});
        element.id = u"T"_s;
        Slide slide = slideWith(solid(rgb(10, 40, 90)), {element});
        // The slide allows the guide from the start, so passing safeArea as true is enough to draw
        // it in the last case.
        slide.design.safeAreaEnabled = true;
        const QImage first = SlideRendererView::render(slide, QSize(480, 270));
        QCOMPARE(SlideRendererView::render(slide, QSize(480, 270)), first);
        bool safeArea = false;
        std::optional<QString> selected;
        Slide edited = slide;
        switch (edit) {
        // Blue goes from 90 to 91, a single level, and the images are compared exactly: even that
        // must not be served from the earlier frame.
        case 0: edited.design.background.solidColor = rgb(10, 40, 91); break;
        // 40 canvas units are 10 pixels at this scale of 0.25.
        case 1: edited.design.elements[0].frame.x += 40; break;
        case 2: edited.design.elements[0].text->text = u"Kept frames"_s; break;
        case 3: selected = u"T"_s; break;
        case 4: safeArea = true; break;
        }
        const QImage changed = SlideRendererView::render(edited, QSize(480, 270), safeArea, selected);
        QVERIFY(changed != first);
        // Another slide in between, then the first again: the kept frame, identical to the first paint.
        QCOMPARE(SlideRendererView::render(slide, QSize(480, 270)), first);
        // Both frames are asked for a second time in turn, so neither may replace or alter the
        // other.
        QCOMPARE(SlideRendererView::render(edited, QSize(480, 270), safeArea, selected), changed);
        // Painted at an offset and on a painter of another target: the same pixels.
        QImage window(QSize(600, 400), QImage::Format_ARGB32_Premultiplied);
        // White around the slide sets it apart from the window. QImage's comparison also looks at
        // the pixel format, so this image needs the same format as the one render returns.
        window.fill(Qt::white);
        QPainter painter(&window);
        SlideRendererView::paint(painter, QRectF(70, 50, 480, 270), slide);
        // The painter has to finish before the image is read.
        painter.end();
        QCOMPARE(window.copy(70, 50, 480, 270), first);
    }

    // Edits that change the drawing and edits that do not: a frame kept from before the edit is
    // served only when it is the very image a fresh composition gives, and the renderer widget
    // repaints exactly when something drawn changed.
    void editsAgainstKeptFrames_data()
    {
        // The number selects the edit in the test's switch, and drawn says whether that edit
        // changes any pixel. It sets the expected number of compositions and paints alike, so a
        // new row needs both to be right.
        QTest::addColumn<int>("edit");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("title") << 0 << false;
        QTest::newRow("body notes") << 1 << false;
        QTest::newRow("footer") << 2 << false;
        QTest::newRow("theme id") << 3 << false;
        QTest::newRow("layer name and lock") << 4 << false;
        QTest::newRow("hidden layer moved") << 5 << false;
        QTest::newRow("guide flag without guide") << 6 << false;
        QTest::newRow("text") << 7 << true;
        QTest::newRow("text colour") << 8 << true;
        QTest::newRow("element moved") << 9 << true;
        QTest::newRow("background") << 10 << true;
        QTest::newRow("template") << 11 << true;
        QTest::newRow("layer shown") << 12 << true;
        QTest::newRow("stacking order") << 13 << true;
    }

    void editsAgainstKeptFrames()
    {
        QFETCH(int, edit);
        QFETCH(bool, drawn);
        Slide slide = ProjectTemplates::slide(u"Verse"_s, u"Great is the morning\nBright with your mercy"_s, 0,
                                              u"centerLyric"_s, u"Footer"_s);
        // The hidden shape would lie above the text and the visible box lies below it, so showing
        // the one or raising the other changes the drawing.
        SlideElement hidden = shape(u"H"_s, {100, 100, 300, 200}, rgb(200, 30, 30), 5);
        hidden.visible = false;
        SlideElement box = shape(u"B"_s, {560, 400, 800, 280}, rgb(30, 200, 30), -1);
        // Taken before the append, the list's size is the index the new element will get.
        const qsizetype hiddenIndex = slide.design.elements.size();
        slide.design.elements.append(hidden);
        const qsizetype boxIndex = slide.design.elements.size();
        slide.design.elements.append(box);
        const qsizetype textIndex = 0;
        // The template's first element has to carry text, since several edits below write to its
        // text record.
        QVERIFY(slide.design.elements.at(textIndex).text);
        Slide edited = slide;
        SlideDesign& design = edited.design;
        switch (edit) {
        case 0: edited.title = u"Verse 2"_s; break;
        case 1: edited.body = u"Other words"_s; break;
        case 2: edited.footer = u"Another footer"_s; break;
        case 3: design.themeId = u"otherTheme"_s; break;
        case 4:
            design.elements[textIndex].name = u"Renamed"_s;
            design.elements[textIndex].locked = !design.elements[textIndex].locked;
            break;
        case 5: design.elements[hiddenIndex].frame.x += 50; break;
        // The flag matters only when the caller asks for the guide, which the renders here do not,
        // so the drawing stays the same.
        case 6: design.safeAreaEnabled = !design.safeAreaEnabled; break;
        case 7: design.elements[textIndex].text->text = u"Great is the mourning"_s; break;
        case 8: design.elements[textIndex].text->textColor = rgb(250, 200, 20); break;
        case 9: design.elements[textIndex].frame.y += 30; break;
        case 10: design.background = solid(rgb(90, 10, 40)); break;
        case 11: {
            // The last template must differ from the one the slide was made with, or the edit
            // would change nothing. Only the design is taken over; the title and the other fields
            // stay.
            const QString other = ProjectTemplates::templates().last().id;
            QVERIFY(other != u"centerLyric"_s);
            design = ProjectTemplates::slide(u"Verse"_s, edited.body, 0, other).design;
            break;
        }
        case 12: design.elements[hiddenIndex].visible = true; break;
        case 13: design.elements[boxIndex].zIndex = 10; break;
        }
        const QSize size(480, 270);
        const QImage before = SlideRendererView::render(slide, size);
        // The counter is shared and keeps running, so the test looks at its increase: one for an
        // edit that shows, none for an edit that does not.
        const qint64 composed = SlideRendererView::frameCacheUse().composed;
        const QImage served = SlideRendererView::render(edited, size);
        QCOMPARE(SlideRendererView::frameCacheUse().composed, composed + (drawn ? 1 : 0));
        // Without clearing, the next render could return the very frame it is meant to check.
        SlideRendererView::clearFrameCache();
        const QImage fresh = SlideRendererView::render(edited, size);
        QCOMPARE(served, fresh);
        QCOMPARE(fresh == before, !drawn);

        SlideRendererView renderer;
        renderer.resize(size);
        renderer.setSlide(slide);
        renderer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&renderer));
        // Lets the paints caused by showing the window finish before counting starts; otherwise
        // they would be added to those of the edit.
        QCoreApplication::processEvents();
        PaintCount paints;
        renderer.installEventFilter(&paints);
        renderer.setSlide(edited);
        QCoreApplication::processEvents();
        QCOMPARE(paints.count, drawn ? 1 : 0);
        // The widget has to take over the edited slide even when it does not repaint, so that the
        // slide it reports is the current one.
        QCOMPARE(renderer.slide(), std::optional<Slide>(edited));
        // Whatever repaints it later (an expose), it shows the edited slide's drawing.
        QCOMPARE(renderer.grab().toImage().convertToFormat(QImage::Format_RGB32),
                 fresh.convertToFormat(QImage::Format_RGB32));
    }

    // The selection outline belongs to the frame: moving the selection to another layer, or from
    // nothing to a layer, is never served the frame without it.
    void selectionChangeIsNeverStale()
    {
        const Slide slide = slideWith(solid(rgb(10, 40, 90)), {shape(u"A"_s, {200, 200, 400, 300}, rgb(200, 30, 30)),
                                                               shape(u"B"_s, {1000, 500, 400, 300}, rgb(30, 200, 30))});
        const QSize size(480, 270);
        for (const std::optional<QString>& selected :
             {std::optional<QString>(), std::optional<QString>(u"A"_s), std::optional<QString>(u"B"_s),
              std::optional<QString>(u"missing"_s)}) {
            // Each round ends by rendering its own selection into the emptied cache. The next
            // round therefore meets a kept frame of the same slide with the previous selection,
            // which it must not be given.
            const QImage served = SlideRendererView::render(slide, size, false, selected);
            SlideRendererView::clearFrameCache();
            QCOMPARE(served, SlideRendererView::render(slide, size, false, selected));
        }
        // A selected id that outlines nothing draws what no selection draws, from the same frame.
        const QImage none = SlideRendererView::render(slide, size);
        // From here on no frame may be composed: the unknown id has to find the frame kept for no
        // selection.
        const qint64 composed = SlideRendererView::frameCacheUse().composed;
        QCOMPARE(SlideRendererView::render(slide, size, false, u"missing"_s), none);
        QCOMPARE(SlideRendererView::frameCacheUse().composed, composed);
    }

    // Full-screen frames are 8 MB each: however many are composed, the cache stays within its bound
    // and keeps the most recent.
    void frameCacheIsBounded()
    {
        SlideRendererView::clearFrameCache();
        const QSize size(1920, 1080);
        // Each red level makes a different slide. One frame is 1920 * 1080 * 4 = 8,294,400 bytes,
        // so 30 would need about 237 MB, while the bound of 160 MB has room for 20.
        for (int n = 0; n < 30; ++n)
            SlideRendererView::render(slideWith(solid(rgb(n, 0, 0))), size);
        const SlideRendererView::FrameCacheUse use = SlideRendererView::frameCacheUse();
        QVERIFY(use.frames > 8);
        QVERIFY2(use.bytes <= 160 * 1024 * 1024, qPrintable(QString::number(use.bytes)));
        // The byte count must equal the frames held times the size of one, so it has to go down
        // whenever a frame is dropped.
        QCOMPARE(use.bytes, use.frames * QImage(size, QImage::Format_ARGB32_Premultiplied).sizeInBytes());
        const qint64 composed = use.composed;
        // The last slide composed is asked for again and the counter stays put: the cache drops
        // older frames before the newest.
        SlideRendererView::render(slideWith(solid(rgb(29, 0, 0))), size);
        QCOMPARE(SlideRendererView::frameCacheUse().composed, composed);
        SlideRendererView::clearFrameCache();
        QCOMPARE(SlideRendererView::frameCacheUse().bytes, 0);
    }

    // A picture named by a file path is read on every paint: rewriting the file shows the new one.
    void fileBackgroundRedrawsWhenFileChanges()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"picture.png"_s);
        QVERIFY(filled(QSize(40, 30), QColor(0, 200, 0)).save(path));
        SlideBackground background = solid(rgb(200, 0, 0));
        background.kind = SlideBackgroundKind::image;
        background.image = SlideMedia{path, u"picture.png"_s, u"image/png"_s};
        // The slide stays the same between the two renders, and so does the path in it. Only the
        // file's content changes, so a frame kept by the slide's values alone would show the old
        // picture.
        const Slide slide = slideWith(background);
        QVERIFY_PIXEL(SlideRendererView::render(slide, QSize(192, 108)), 96, 54, QColor(0, 200, 0));
        QVERIFY(filled(QSize(40, 30), QColor(0, 0, 200)).save(path));
        QVERIFY_PIXEL(SlideRendererView::render(slide, QSize(192, 108)), 96, 54, QColor(0, 0, 200));
    }

    // A large picture decodes at the size that covers the box, never smaller; small ones in full.
    void pictureDecodesAtCoverSize_data()
    {
        // The larger of the two ratios decides: for 192 x 108 they are 192 / 400 = 0.48 and 108 /
        // 300 = 0.36, giving 192 x 144. For 100.5 x 50 the result 100.5 x 75.4 is rounded up to
        // 101 x 76, because rounding down would leave a gap. An empty box means full size.
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSizeF>("cover");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("4:3 into 16:9") << QSize(400, 300) << QSizeF(192, 108) << QSize(192, 144);
        QTest::newRow("fractional box") << QSize(400, 300) << QSizeF(100.5, 50) << QSize(101, 76);
        QTest::newRow("smaller than the box") << QSize(40, 30) << QSizeF(192, 108) << QSize(40, 30);
        QTest::newRow("no box") << QSize(400, 300) << QSizeF() << QSize(400, 300);
    }

    void pictureDecodesAtCoverSize()
    {
        QFETCH(QSize, picture);
        QFETCH(QSizeF, cover);
        QFETCH(QSize, expected);
        const std::optional<QImage> image =
            VorlaImageLoader::image(pngDataUrl(filled(picture, QColor(0, 200, 0))), cover);
        QVERIFY(image);
        QCOMPARE(image->size(), expected);
        // The picture has to reach the box on both sides, unless it is already at its full size,
        // as it is never enlarged.
        QVERIFY(image->width() >= cover.width() - 1e-6 || image->size() == picture);
        QVERIFY(image->height() >= cover.height() - 1e-6 || image->size() == picture);
    }

    // One picture serves boxes of every size in any order: each gets the size that covers it (never
    // smaller, never enlarged), with the picture's content where it belongs.
    void onePictureServesEverySize()
    {
        QImage picture(QSize(2400, 1800), QImage::Format_RGB32);
        picture.fill(QColor(200, 0, 0));
        // The painter is a temporary that ends with this statement, so the right half is blue
        // before the picture is encoded below.
        QPainter(&picture).fillRect(QRect(1200, 0, 1200, 1800), QColor(0, 0, 200));
        const QString dataUrl = pngDataUrl(picture);
        // Small and large boxes alternate: the 192 x 144 image made first is too small for the
        // 1600 x 900 box that follows. A box of 4000 x 2250 is larger than the picture and gets
        // the full 2400 x 1800, and the last request repeats the first.
        const QList<std::pair<QSizeF, QSize>> requests{
            {QSizeF(192, 108), QSize(192, 144)},   {QSizeF(1600, 900), QSize(1600, 1200)},
            {QSizeF(96, 54), QSize(96, 72)},       {QSizeF(2200, 1650), QSize(2200, 1650)},
            {QSizeF(4000, 2250), QSize(2400, 1800)}, {QSizeF(320, 180), QSize(320, 240)},
            {QSizeF(), QSize(2400, 1800)},         {QSizeF(192, 108), QSize(192, 144)}};
        for (const auto& [cover, expected] : requests) {
            const std::optional<QImage> image = VorlaImageLoader::image(dataUrl, cover);
            QVERIFY(image);
            QCOMPARE(image->size(), expected);
            // A quarter and three quarters of the way across lie well inside the red and blue
            // halves, so a result that was cropped or shifted would show the wrong colour.
            QVERIFY_PIXEL(*image, image->width() / 4, image->height() / 2, QColor(200, 0, 0));
            QVERIFY_PIXEL(*image, image->width() * 3 / 4, image->height() / 2, QColor(0, 0, 200));
        }
    }

    // Photos in the common formats are offered by the image panel and drawn as a background.
    void photoFormatsArePickedAndDrawn_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("fileName");
        // Format is what the writer produces and file name is what the panel must accept; TIFF
        // appears twice because it has two common endings.
        QTest::newRow("png") << QByteArray("png") << u"photo.png"_s;
        QTest::newRow("jpeg") << QByteArray("jpeg") << u"photo.jpg"_s;
        QTest::newRow("webp") << QByteArray("webp") << u"photo.webp"_s;
        QTest::newRow("tiff") << QByteArray("tiff") << u"photo.tiff"_s;
        QTest::newRow("tif") << QByteArray("tiff") << u"photo.tif"_s;
    }

    void photoFormatsArePickedAndDrawn()
    {
        QFETCH(QByteArray, format);
        QFETCH(QString, fileName);
        const QString filter = QtFilePanels::imageNameFilter();
        // Captures what stands between the first pair of brackets: from "Images (*.png *.jpg)" it
        // takes "*.png *.jpg", which the loop then splits at the spaces.
        const QRegularExpressionMatch patterns = QRegularExpression(u"\\(([^)]*)\\)"_s).match(filter);
        QVERIFY2(patterns.hasMatch(), qPrintable(filter));
        bool offered = false;
        for (const QString& pattern : patterns.captured(1).split(u' ', Qt::SkipEmptyParts)) {
            const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(pattern),
                                              QRegularExpression::CaseInsensitiveOption);
            offered = offered || wildcard.match(fileName).hasMatch();
        }
        QVERIFY2(offered, qPrintable(filter));

        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setQuality(100);
        // Writing fails when Qt has no plugin for the format, so the message tells that apart from
        // a picture that was written but not drawn.
        QVERIFY2(writer.write(filled(QSize(64, 48), QColor(0, 200, 0))), qPrintable(writer.errorString()));
        SlideBackground background = solid(rgb(200, 0, 0));
        background.kind = SlideBackgroundKind::image;
        // The media type names no real format, so the picture has to be recognised by its content.
        background.image = SlideMedia{u"data:image/x;base64,"_s + QString::fromLatin1(bytes.toBase64()), fileName,
                                      u"image/x"_s};
        const QImage image = SlideRendererView::render(slideWith(background), QSize(192, 108));
        // JPEG and WebP may shift a colour slightly even at quality 100, hence the wider tolerance
        // of 8. The red solid colour would still be far off.
        QVERIFY(near(image.pixel(96, 54), QColor(0, 200, 0), 8));
    }

    // A blur radius is the Gaussian's standard deviation for the background and the text shadow
    // alike: one radius past a blurred straight edge, 16 % of the layer remains (2 % at half of it).
    void blurRadiusIsStandardDeviation_data()
    {
        QTest::addColumn<bool>("textShadow");
        QTest::newRow("background blur") << false;
        QTest::newRow("text shadow") << true;
    }

    void blurRadiusIsStandardDeviation()
    {
        QFETCH(bool, textShadow);
        // Radius 30 at scale 0.5: a standard deviation of 15 pixels.
        const int sigma = 15;
        const QSize size(960, 540);
        Slide slide;
        if (textShadow) {
            SlideElement element = textElement(u"I"_s, {0, 0, 1920, 1080});
            element.text->fontSize = 900;
            // The text itself is fully transparent, so the pixels show the shadow alone. The
            // shadow must keep its own opacity and not take over the text's.
            element.text->textColor = rgb(0, 0, 0, 0);
            element.text->shadow = TextShadow{rgb(0, 0, 0), 30, 0, 0};
            slide = slideWith(solid(rgb(255, 255, 255)), {element});
        } else {
            SlideBackground background = solid(rgb(0, 0, 0));
            background.kind = SlideBackgroundKind::image;
            background.image = SlideMedia{pngDataUrl(filled(QSize(400, 300), white)), u"p.png"_s, u"image/png"_s};
            background.blurAmount = 30;
            slide = slideWith(background);
        }
        const QImage image = SlideRendererView::render(slide, size);
        const int y = size.height() / 2;
        // How much of the blurred layer covers each pixel of the middle row: the shadow darkens white,
        // the picture lightens the black backdrop.
        const auto coverage = [&](int x) {
            // Turns both cases into the same measure, from 0 for none of the layer to 1 for all of
            // it: a pixel at red 64 has a coverage of 0.75 under the black shadow and 0.25 under
            // the white picture.
            const double red = qRed(image.pixel(x, y)) / 255.0;
            return textShadow ? 1 - red : red;
        };
        // A blurred straight edge keeps half its strength where the sharp edge was, so the first
        // column with 0.5 marks the edge. The search stops at the middle, and getting that far
        // counts as a failure.
        int edge = 0;
        while (edge < size.width() / 2 && coverage(edge) < 0.5)
            ++edge;
        QVERIFY(edge < size.width() / 2);
        // The picture's edge is the canvas's left edge; the shadow's is the glyph's stem.
        const double outside = textShadow ? coverage(edge - sigma) : 1 - coverage(sigma);
        // One standard deviation out, a Gaussian edge has 16 % left. If the radius were taken as
        // two deviations it would be about 2 %, and if as half of one about 31 %; the range shuts
        // out both. For the picture nothing beyond the canvas edge can be seen, so the test uses
        // the equal loss on the inner side.
        QVERIFY2(outside > 0.10 && outside < 0.23, qPrintable(u"%1 at edge %2"_s.arg(outside).arg(edge)));
    }

    // A renderer placed far inside a window (the Stage's NEXT preview, the transport thumbnails)
    // paints through the window's backing store, offset by its position there.
    void rendererInsideWindowDrawsLikeStandalone()
    {
        Slide slide = ProjectTemplates::slide(u"Verse"_s, u"Great is the morning\nBright with your mercy"_s, 0,
                                              u"centerLyric"_s);
        QWidget window;
        window.resize(1200, 800);
        // The window is the parent and deletes the renderer, so the test does not.
        auto* renderer = new SlideRendererView(&window);
        renderer->setGeometry(760, 560, 320, 180);
        renderer->setSlide(slide);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        const QRect box = renderer->geometry();
        // Reads what is on the screen, after it went through the window's backing store. Grabbing
        // the widget would paint it anew and miss a wrong offset. The box can be used as it stands
        // because the renderer is a direct child, so its geometry is in window coordinates.
        const QImage inside = window.screen()
                                  ->grabWindow(window.winId(), box.x(), box.y(), box.width(), box.height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        const QImage alone = SlideRendererView::render(slide, QSize(320, 180)).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(inside.size(), alone.size());
        // Counts all pixels that differ by more than 8 levels, so a failure also tells how much of
        // the picture is wrong.
        int differing = 0;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                differing += near(inside.pixel(x, y), QColor(alone.pixel(x, y)), 8) ? 0 : 1;
        QCOMPARE(differing, 0);
    }

    // Composed ahead in every shown renderer, at each one's size and settings: showing the slide
    // then composes nothing and gives the pixels of a fresh paint; a renderer of a hidden window is left alone.
    void slidePreparedInShownViews()
    {
        const Slide slide = ProjectTemplates::slide(u"Tag"_s, u"Ahead of time\nIn every view"_s, 0, u"warmAmber"_s);
        QWidget window;
        window.resize(900, 600);
        auto* large = new SlideRendererView(&window);
        large->setGeometry(0, 0, 640, 360);
        auto* guided = new SlideRendererView(&window);
        guided->setGeometry(650, 0, 240, 135);
        // The guide is part of the frame, so this view needs a frame of its own apart from its
        // different size.
        guided->setShowSafeArea(true);
        // This window is never shown, so the renderer in it must not add to the number of
        // compositions.
        QWidget hiddenWindow;
        auto* hidden = new SlideRendererView(&hiddenWindow);
        hidden->setGeometry(0, 0, 300, 170);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Comes after the window is shown, so frames drawn during the first paints cannot stand in
        // for prepared ones.
        SlideRendererView::clearFrameCache();

        SlideRendererView::prepareInShownViews({slide});
        // Read after the call and before events run: the two compositions are expected later, from
        // the event loop. QTRY_COMPARE keeps the loop going until the counter arrives or time runs
        // out, and a third composition for the hidden view would break the checks that follow.
        const qint64 start = SlideRendererView::frameCacheUse().composed;
        QTRY_COMPARE(SlideRendererView::frameCacheUse().composed, start + 2);
        large->setSlide(slide);
        guided->setSlide(slide);
        QCoreApplication::processEvents();
        QCOMPARE(SlideRendererView::frameCacheUse().composed, start + 2);
        const QImage largeShown = large->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage guidedShown = guided->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(SlideRendererView::frameCacheUse().composed, start + 2);
        // Cleared so that the comparison images are composed anew and not taken from the frames
        // just shown.
        SlideRendererView::clearFrameCache();
        QCOMPARE(largeShown, SlideRendererView::render(slide, QSize(640, 360)).convertToFormat(QImage::Format_RGB32));
        QCOMPARE(guidedShown,
                 SlideRendererView::render(slide, QSize(240, 135), true).convertToFormat(QImage::Format_RGB32));
    }

    // A slide composed ahead of time shows exactly what a plain first paint shows.
    void preparedSlideShowsLikeFirstPaint()
    {
        const Slide slide = ProjectTemplates::slide(u"Tag"_s, u"Faithful forever\nFaithful today"_s, 0, u"warmAmber"_s);
        SlideRendererView renderer;
        renderer.resize(480, 270);
        renderer.prepare(slide);
        renderer.setSlide(slide);
        const QImage shown = renderer.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = SlideRendererView::render(slide, QSize(480, 270)).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, expected);
    }
};

// Supplies main with the application object that widgets and fonts need. The class with Q_OBJECT
// is defined in this source file, so the generated moc code has to be included after it.
QTEST_MAIN(TstRenderer)
#include "tst_renderer.moc"
