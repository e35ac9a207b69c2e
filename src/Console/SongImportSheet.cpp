/*
 * Collects a song title and pasted lyrics in a dialog and hands both to the store. The store's
 * presented flag decides whether the dialog is open: the buttons only change that flag, and the
 * store's changed signal leads to refresh, which opens or rejects the dialog to match. A dismissal
 * that starts in the dialog travels the other way, through the finished signal, which clears the
 * flag. Colours come from the current theme and are taken again when the palette changes.
 */
#include "Console/SongImportSheet.h"

#include "Platform/ViewSupport.h"
#include "State/WorkspaceStore.h"
#include "Theme/VorlaTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The lyrics editor's rounded input plate; the editor itself draws no background over it.
class InputPlate : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 7, 7);
        painter.fillPath(plate, VorlaTheme::current(this).inputBackground);
    }
};

} // namespace

SongImportSheet::SongImportSheet(WorkspaceStore& store, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_heading(new QLabel(u"Paste Song Lyrics"_s, this))
    , m_titleField(new QLineEdit(this))
    , m_lyricsPlate(new InputPlate(this))
    , m_lyricsEditor(new QPlainTextEdit(m_lyricsPlate))
    , m_cancelButton(new QPushButton(u"Cancel"_s, this))
    , m_importButton(new QPushButton(u"Import Song"_s, this))
{
    setObjectName(u"songImportSheet"_s);
    setWindowTitle(u"Paste Song Lyrics"_s);
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(600);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(12);

    m_heading->setFont(systemFont(18, QFont::DemiBold));
    layout->addWidget(m_heading);

    m_titleField->setObjectName(u"songTitleField"_s);
    m_titleField->setPlaceholderText(u"Song title"_s);
    layout->addWidget(m_titleField);

    // The plate fits the narrowest sheet: 600 less the two side margins of 18 leaves 564 for its
    // 560. In a wider sheet it keeps its size and stays at the left.
    m_lyricsPlate->setFixedSize(560, 340);
    auto* plateLayout = new QVBoxLayout(m_lyricsPlate);
    plateLayout->setContentsMargins(0, 0, 0, 0);
    m_lyricsEditor->setObjectName(u"lyricsEditor"_s);
    m_lyricsEditor->setFrameShape(QFrame::NoFrame);
    m_lyricsEditor->setFont(monospacedBodyFont());
    m_lyricsEditor->setPlainText(sampleLyrics());
    // The viewport would otherwise fill its rectangle and cover the plate's rounded corners;
    // applyTheme makes the Base colour transparent for the same reason.
    m_lyricsEditor->viewport()->setAutoFillBackground(false);
    plateLayout->addWidget(m_lyricsEditor);
    layout->addWidget(m_lyricsPlate, 0, Qt::AlignLeft);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton->setObjectName(u"cancelButton"_s);
    // Buttons in a dialog are auto-default, so a focused Cancel would take over the Return key
    // from Import Song.
    m_cancelButton->setAutoDefault(false);
    buttons->addWidget(m_cancelButton);
    m_importButton->setObjectName(u"importSongButton"_s);
    m_importButton->setDefault(true);
    buttons->addWidget(m_importButton);
    layout->addLayout(buttons);

    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_store.setIsSongImportPresented(false); });
    connect(m_importButton, &QPushButton::clicked, this, &SongImportSheet::importSong);
    // Escape or the window's close button dismiss the sheet like Cancel.
    connect(this, &QDialog::finished, this, [this] {
        // When refresh rejected the dialog the flag is already false, so it is not written a
        // second time.
        if (m_store.isSongImportPresented())
            m_store.setIsSongImportPresented(false);
    });
    connect(&m_store, &WorkspaceStore::changed, this, &SongImportSheet::refresh);

    applyTheme();
    // Comes last because it may open the dialog at once: a flag set before the sheet existed sent
    // its signal too early to be heard here.
    refresh();
}

QString SongImportSheet::sampleLyrics()
{
    return u"[Verse 1]\nLine one\nLine two\n\n[Chorus]\nLine one\nLine two"_s;
}

void SongImportSheet::importSong()
{
    // The texts are read before the title is cleared. The lyrics stay in the editor, and Cancel
    // leaves both fields as they are.
    m_store.importSong(m_titleField->text(), m_lyricsEditor->toPlainText());
    m_store.setIsSongImportPresented(false);
    m_titleField->clear();
}

void SongImportSheet::refresh()
{
    const bool presented = m_store.isSongImportPresented();
    // The visibility checks make repeated change signals harmless. open() returns immediately, so
    // the signal's sender is not held up while the dialog is shown.
    if (presented && !isVisible())
        open();
    else if (!presented && isVisible())
        reject();
}

// Painted rather than set in the palette, so the colour scheme keeps following the appearance.
void SongImportSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), VorlaTheme::current(this).panelBackground);
}

void SongImportSheet::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
    QDialog::changeEvent(event);
}

void SongImportSheet::applyTheme()
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    setForegroundColor(m_heading, theme.primaryText);
    QPalette editorPalette = m_lyricsEditor->palette();
    const QPalette before = editorPalette;
    editorPalette.setColor(QPalette::Base, Qt::transparent);
    editorPalette.setColor(QPalette::Text, theme.primaryText);
    if (editorPalette != before)
        m_lyricsEditor->setPalette(editorPalette);
    update();
}
