/*
 * Gives the views shared fonts, colour and text setters, and two small self-painting widgets. The
 * setters compare before they write, so a view can call them on each refresh without needless
 * repaints or signals. Both colour setters go through setRoleColor, and separator lines get their
 * colour from setBackgroundColor.
 */
#include "Platform/ViewSupport.h"

#include "Theme/VorlaTheme.h"

#include <QFontDatabase>
#include <algorithm>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>

void setTextIfChanged(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

void setTextIfChanged(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

void setTextIfChanged(QPlainTextEdit* editor, const QString& text)
{
    // setPlainText would also reset the cursor and clear the undo history, even for equal text.
    if (editor->toPlainText() != text)
        editor->setPlainText(text);
}

// Interface sizes are device-independent pixels, as on the desktop the layout was designed for.
QFont systemFont(double size, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // setPixelSize rejects values below 1, so 0.3 rounds to 0 and is raised to 1.
    font.setPixelSize(std::max(1, qRound(size)));
    font.setWeight(weight);
    return font;
}

QFont monospacedFont(double size, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(std::max(1, qRound(size)));
    font.setWeight(weight);
    return font;
}

QFont monospacedBodyFont()
{
    return monospacedFont(13);
}

static void setRoleColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    // A matching Window colour may only be inherited while the widget does not fill its
    // background, so it is still set explicitly then.
    if (palette.color(role) == color && (role != QPalette::Window || widget->autoFillBackground()))
        return;
    palette.setColor(role, color);
    widget->setPalette(palette);
}

void setBackgroundColor(QWidget* widget, const QColor& color)
{
    // Must come before the fill is switched on, because setRoleColor reads autoFillBackground() to
    // decide whether it may skip.
    setRoleColor(widget, QPalette::Window, color);
    widget->setAutoFillBackground(true);
}

void setForegroundColor(QWidget* widget, const QColor& color)
{
    // Labels draw with WindowText, while line edits and text editors draw with Text.
    setRoleColor(widget, QPalette::WindowText, color);
    setRoleColor(widget, QPalette::Text, color);
}

QFrame* makeSeparatorLine(Qt::Orientation orientation, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    line->setAutoFillBackground(true);
    return line;
}

void setSeparatorColor(QFrame* line, const QColor& color)
{
    setBackgroundColor(line, color);
}

ElidedLineLabel::ElidedLineLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QSize ElidedLineLabel::minimumSizeHint() const
{
    // The zero width lets a layout squeeze the label below its text width, and paintEvent then
    // elides.
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLineLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    const QRect box = contentsRect();
    painter.drawText(box, int(alignment()) | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, box.width(), Qt::TextSingleLine));
}

PanelBar::PanelBar(Qt::Edge separatorEdge, QWidget* parent) : QWidget(parent), m_separatorEdge(separatorEdge) {}

void PanelBar::paintEvent(QPaintEvent*)
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    QPainter painter(this);
    painter.fillRect(rect(), theme.panelHeaderBackground);
    // Rows count from 0, so a bar 40 high has its bottom line at y = 39; any edge but the top one
    // gives the bottom line.
    const int y = m_separatorEdge == Qt::TopEdge ? 0 : height() - 1;
    painter.fillRect(QRect(0, y, width(), 1), theme.separator);
}
