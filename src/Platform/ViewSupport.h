#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

class QFrame;
class QLineEdit;
class QPlainTextEdit;

// Small helpers shared by the views.

// Text setters that leave a widget alone when it already shows the text (keeps the cursor).
void setTextIfChanged(QLineEdit* field, const QString& text);
void setTextIfChanged(QLabel* label, const QString& text);
void setTextIfChanged(QPlainTextEdit* editor, const QString& text);

// The system font at a fixed size (in device-independent pixels) and weight.
QFont systemFont(double size, QFont::Weight weight = QFont::Normal);
// The system's monospaced font at a fixed size and weight.
QFont monospacedFont(double size, QFont::Weight weight = QFont::Normal);
// The body text style in the monospaced design.
QFont monospacedBodyFont();

// Solid background and foreground colours of a widget, set only when they differ.
void setBackgroundColor(QWidget* widget, const QColor& color);
void setForegroundColor(QWidget* widget, const QColor& color);

// A panel's header or footer: panelHeaderBackground with the 1-point separator along one edge,
// painted rather than set in the palette so that the window's appearance stays readable.
class PanelBar : public QWidget
{
public:
    explicit PanelBar(Qt::Edge separatorEdge = Qt::BottomEdge, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Edge m_separatorEdge;
};

// A 1-point line for panel edges.
QFrame* makeSeparatorLine(Qt::Orientation orientation, QWidget* parent = nullptr);
void setSeparatorColor(QFrame* line, const QColor& color);

// A label of one line that cuts its text at the end with an ellipsis where it does not fit;
// text() keeps the whole text.
class ElidedLineLabel : public QLabel
{
public:
    explicit ElidedLineLabel(QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
