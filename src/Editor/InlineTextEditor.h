#pragma once

#include "Models/SlideDesignModels.h"

#include <QWidget>

class QTextEdit;
struct VorlaTheme;

// The multi-line editor that replaces a text layer's hit area on the design canvas while the
// layer is edited in place: the layer's font, colour, alignment and line spacing at the canvas scale.
class CanvasTextLayerEditor : public QWidget
{
    Q_OBJECT

public:
    explicit CanvasTextLayerEditor(QWidget* parent = nullptr);

    // Styling from the layer's text properties at the scale (points per canvas unit).
    void setStyle(const TextElementProperties& text, double scale, const VorlaTheme& theme);
    // Shows the store's text; leaves the editor (and its cursor) alone when it already shows it.
    void setTextValue(const QString& text);
    QString textValue() const;
    QTextEdit* textEdit() const { return m_edit; }

    // The styling values at the scale, as the editor applies them.
    static double fontSize(const TextElementProperties& text, double scale);
    static double lineSpacing(const TextElementProperties& text, double scale);
    static double padding(const TextElementProperties& text, double scale);

signals:
    // Every change of the text made in the editor (each keystroke, each paste).
    void textEdited(const QString& text);
    // Escape while the editor has the focus.
    void exitRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyBlockFormat();

    QTextEdit* m_edit = nullptr;
    QColor m_background;
    QColor m_outline;
    double m_lineSpacing = 0;
    bool m_applying = false;
};
