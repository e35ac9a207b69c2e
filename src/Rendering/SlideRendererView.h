#pragma once

#include "Models/ProjectModels.h"

#include <QImage>
#include <QWidget>
#include <optional>

class QPainter;

// The one slide renderer: letterboxes the slide's canvas into its box in black and draws the
// design at one scale factor. Used by the Display, the Stage, the design canvas and the transport bar.
class SlideRendererView : public QWidget
{
    Q_OBJECT

public:
    explicit SlideRendererView(QWidget* parent = nullptr);
    ~SlideRendererView() override;

    // Each setter repaints only when the value differs.
    void setSlide(const std::optional<Slide>& slide);
    void setShowSafeArea(bool show);
    void setSelectedElementID(const std::optional<QString>& id);
    const std::optional<Slide>& slide() const { return m_slide; }
    // Composes a slide at this view's size ahead of showing it, so that showing it later is a copy
    // of the finished frame.
    void prepare(const std::optional<Slide>& slide) const;
    // Composes the slides ahead in every renderer of a shown window, at its size and settings, one
    // frame per turn of the event loop (the largest renderers first), so that whichever renderer
    // shows one of them next copies a finished frame. Replaces what an earlier call left to do.
    static void prepareInShownViews(const QList<Slide>& slides);

    // The fit rule: the canvas ratio centred in the container, width-limited on a tie.
    static QRectF fittedRect(const QSizeF& container, double aspectRatio);
    // Paints the backdrop and the fitted slide into box.
    static void paint(QPainter& painter, const QRectF& box, const std::optional<Slide>& slide,
                      bool showSafeArea = false,
                      const std::optional<QString>& selectedElementID = std::nullopt);
    // The renderer's output as an image of the given size (tests, benchmarks).
    static QImage render(const std::optional<Slide>& slide, const QSize& size, bool showSafeArea = false,
                         const std::optional<QString>& selectedElementID = std::nullopt);

    // The shared cache of composed frames: what it holds, and how many frames were composed for it
    // since the start (tests, benchmarks).
    struct FrameCacheUse
    {
        qsizetype frames = 0;
        qsizetype bytes = 0;
        qint64 composed = 0;
    };
    static FrameCacheUse frameCacheUse();
    static void clearFrameCache();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Slide> m_slide;
    bool m_showSafeArea = false;
    std::optional<QString> m_selectedElementID;
};

// The composition of a design at scale s in a box of cw*s x ch*s with its origin at (0, 0).
namespace SlideDesignRenderView {
void paint(QPainter& painter, const Slide& slide, double scale, bool showSafeArea,
           const std::optional<QString>& selectedElementID);
}
