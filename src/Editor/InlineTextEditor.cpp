/*
 * Edits a layer's text in a frameless QTextEdit while the widget around it paints the fill and the
 * accent outline. Styling and text come in through setStyle and setTextValue; typing goes out as
 * textEdited and Escape as exitRequested. m_applying keeps the two directions apart: it is set
 * while this code itself changes the document, so those changes are not reported as typing. The
 * static size helpers turn canvas units into points at the given scale.
 */
#include "Editor/InlineTextEditor.h"

#include "Theme/VorlaTheme.h"
#include "Rendering/ElementRenderViews.h"
#include "Rendering/RenderText.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

CanvasTextLayerEditor::CanvasTextLayerEditor(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("canvasTextLayerEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);

    m_edit = new QTextEdit(this);
    m_edit->setObjectName(QStringLiteral("canvasTextLayerEditorText"));
    m_edit->setAcceptRichText(false);
    m_edit->setFrameShape(QFrame::NoFrame);
    // The store keeps the history: every change is one undo step there.
    m_edit->setUndoRedoEnabled(false);
    m_edit->document()->setDocumentMargin(0);
    // Text that does not fit scrolls with the cursor and the wheel; bars would cover the slide.
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No scrolling background of its own: the fill behind the padding shows through.
    m_edit->viewport()->setAutoFillBackground(false);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);

    // textChanged also fires for setPlainText and for format changes, so the flag is what limits
    // textEdited to changes made in the editor.
    connect(m_edit, &QTextEdit::textChanged, this, [this] {
        if (!m_applying)
            emit textEdited(m_edit->toPlainText());
    });
}

double CanvasTextLayerEditor::fontSize(const TextElementProperties& text, double scale)
{
    return text.fontSize * scale;
}

double CanvasTextLayerEditor::lineSpacing(const TextElementProperties& text, double scale)
{
    // Gives the extra distance between lines, not a factor, because applyBlockFormat uses it as
    // LineDistanceHeight. With lineHeight 1.2, fontSize 50 and scale 0.5 it is 0.2 * 50 * 0.5 = 5.
    // A lineHeight below 1 gives 0, so lines are not pulled together here.
    return std::max((text.lineHeight - 1) * text.fontSize * scale, 0.0);
}

double CanvasTextLayerEditor::padding(const TextElementProperties& text, double scale)
{
    // The floor keeps the text off the 2-point outline at small scales: padding 20 at scale 0.5
    // gives 5.5, while padding 10 at the same scale would give 2.75 and becomes 4.
    return std::max(text.padding * scale * 0.55, 4.0);
}

void CanvasTextLayerEditor::setStyle(const TextElementProperties& text, double scale, const VorlaTheme& theme)
{
    // The renderer's font at the same pixel size, so the typed text matches the drawn slide.
    const QFont font = RenderText::font(text.fontFamily, fontSize(text, scale), fontWeight(text.weight));
    // Each property is compared before it is set, so repeated calls with the same style leave the
    // document and its layout alone.
    if (m_edit->font() != font)
        m_edit->setFont(font);

    QPalette palette = m_edit->palette();
    const QColor textColor = text.textColor.displayColor();
    if (palette.color(QPalette::Text) != textColor) {
        palette.setColor(QPalette::Text, textColor);
        m_edit->setPalette(palette);
    }

    QTextOption option = m_edit->document()->defaultTextOption();
    const Qt::Alignment alignment = textAlignment(text.alignment);
    if (option.alignment() != alignment) {
        option.setAlignment(alignment);
        m_edit->document()->setDefaultTextOption(option);
    }

    // Layout margins are whole numbers, so a padding of 5.5 becomes an inset of 6 on all four
    // sides.
    const int inset = qRound(padding(text, scale));
    if (layout()->contentsMargins() != QMargins(inset, inset, inset, inset))
        layout()->setContentsMargins(inset, inset, inset, inset);

    // A layer without a fill of its own gets the theme's input background at 92 percent of its
    // alpha, which lets a little of the slide show through.
    const QColor background = text.backgroundFill ? text.backgroundFill->displayColor() : [&theme] {
        QColor color = theme.inputBackground;
        color.setAlphaF(color.alphaF() * 0.92f);
        return color;
    }();
    if (background != m_background || theme.accent != m_outline) {
        m_background = background;
        m_outline = theme.accent;
        update();
    }

    const double spacing = lineSpacing(text, scale);
    // The last applied spacing is kept in the member because setTextValue has to apply it again
    // after it replaces the text.
    if (spacing != m_lineSpacing) {
        m_lineSpacing = spacing;
        applyBlockFormat();
    }
}

void CanvasTextLayerEditor::setTextValue(const QString& text)
{
    // When typed text comes back unchanged, this return keeps the cursor, the selection and the
    // scroll position.
    if (m_edit->toPlainText() == text)
        return;
    // A change from outside (undo, the inspector) keeps the cursor about where it was.
    const int position = m_edit->textCursor().position();
    m_applying = true;
    m_edit->setPlainText(text);
    m_applying = false;
    applyBlockFormat();
    QTextCursor cursor = m_edit->textCursor();
    // The new text may be shorter than the old one: a cursor at 12 in a text that is now 5 long
    // goes to 5, the end.
    cursor.setPosition(std::min(position, int(text.size())));
    m_edit->setTextCursor(cursor);
}

QString CanvasTextLayerEditor::textValue() const
{
    return m_edit->toPlainText();
}

// Line spacing is a block property; setPlainText drops it, new blocks inherit it while typing.
void CanvasTextLayerEditor::applyBlockFormat()
{
    // The flag is set and cleared here without saving its earlier value, so a caller must not rely
    // on it staying set across this call.
    m_applying = true;
    QTextCursor cursor(m_edit->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(m_lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(format);
    m_applying = false;
}

void CanvasTextLayerEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setPen(QPen(m_outline, 2));
    painter.setBrush(Qt::NoBrush);
    // A 2-wide pen is centred on its path; moving the path in by 1 keeps the whole stroke inside
    // the widget.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

bool CanvasTextLayerEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        // Returning true keeps the key from the QTextEdit and from parent widgets, so one press
        // ends the editing and does nothing more.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            emit exitRequested();
            return true;
        }
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Claim Escape before a window shortcut does: it ends editing.
            if (key->key() == Qt::Key_Escape) {
                // An accepted ShortcutOverride makes Qt deliver the key as a normal KeyPress,
                // which the branch above then turns into exitRequested.
                event->accept();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
