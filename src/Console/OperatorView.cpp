/*
 * Lays out the console as a column: the project bar, a row with rundown, canvas and inspector, and
 * the transport centred below. Name edits and bar buttons call the store; its changed signal runs
 * refresh, which writes the store's values back into the widgets. The start sheet and the error
 * alert follow store state in the same way, and dismissing either one clears the state that opened
 * it. Colours are applied again on every refresh and palette change, so the styling steps must be
 * cheap to repeat.
 */
#include "Console/OperatorView.h"

#include "Platform/SymbolIcons.h"
#include "Platform/ViewSupport.h"
#include "State/WorkspaceStore.h"
#include "Theme/VorlaTheme.h"
#include "Editor/CanvasEditingOverlay.h"
#include "Editor/DesignCanvasView.h"
#include "Editor/InspectorView.h"
#include "Console/RundownView.h"
#include "Console/StartPanelView.h"
#include "Console/TransportView.h"

#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The side panels are fixed and only the canvas grows: a 1480 wide window leaves it 1480 - 286 -
// 340 = 854. Changing a width here also moves the sum that the main window takes into its minimum
// size.
constexpr int rundownWidth = 286;
constexpr int canvasMinimumWidth = 560;
constexpr int inspectorWidth = 340;
constexpr int transportHeight = 132;

// The symbol name is kept as a property because the icon is drawn later, in applyTheme, in the
// colour of the theme then in force. With tab focus only, a click leaves the keyboard where it
// was.
QPushButton* makeBarButton(const QString& title, const QString& symbol, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setProperty("symbolName", symbol);
    button->setFont(systemFont(11));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

OperatorView::OperatorView(WorkspaceStore& store, WindowCoordinator& windows, QWidget* parent)
    : QWidget(parent), m_store(store), m_windows(windows)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(makeProjectBar());

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_rundown = new RundownView(store, this);
    m_rundown->setFixedWidth(rundownWidth);
    m_canvas = new DesignCanvasView(store, this);
    m_canvas->setMinimumWidth(canvasMinimumWidth);
    m_canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_inspector = new InspectorView(store, this);
    m_inspector->setFixedWidth(inspectorWidth);
    row->addWidget(m_rundown);
    row->addWidget(m_canvas, 1);
    row->addWidget(m_inspector);
    column->addLayout(row, 1);

    // The separators lie over the panels' inner edges.
    m_rundownLine = makeSeparatorLine(Qt::Vertical, m_rundown);
    m_inspectorLine = makeSeparatorLine(Qt::Vertical, m_inspector);
    // The lines are in no layout, so eventFilter places them whenever a panel is resized or shown.
    m_rundown->installEventFilter(this);
    m_inspector->installEventFilter(this);

    m_transport = new TransportView(store, windows, this);
    m_transport->setFixedHeight(transportHeight);
    m_transport->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(m_transport, 0, Qt::AlignHCenter);

    // The keyboard rests here, on no text input, so the show keys work; an open inline editor takes
    // it over while it is drawn open.
    connect(m_canvas->overlay(), &CanvasEditingOverlay::inlineEditorChanged, this,
            [this](QWidget* editor) { setFocusProxy(editor); });

    connect(&store, &WorkspaceStore::changed, this, &OperatorView::refresh);
    applyTheme();
    // The changed signal reports later changes only; this first call fills the bar and opens a
    // sheet or alert the store already asks for.
    refresh();
}

// Builds the sheet on first need and returns the same one afterwards. Closing it only hides it, so
// its panel keeps its widgets between uses.
QDialog* OperatorView::startPanelSheet()
{
    if (m_startSheet)
        return m_startSheet;
    m_startSheet = new QDialog(this);
    m_startSheet->setWindowModality(Qt::WindowModal);
    auto* sheetLayout = new QVBoxLayout(m_startSheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->addWidget(new StartPanelView(m_store, m_startSheet));
    connect(m_startSheet, &QDialog::finished, this, [this] {
        // When the operator dismisses the sheet the flag is still set, and the next refresh would
        // open it again. When refreshPresentation closed it the flag is already false and the
        // store is left alone.
        if (m_store.isStartPanelPresented())
            m_store.setIsStartPanelPresented(false);
    });
    return m_startSheet;
}

// One alert serves all errors: it is built on first need, and refreshPresentation puts the current
// message into it each time.
QMessageBox* OperatorView::errorAlert()
{
    if (m_alert)
        return m_alert;
    m_alert = new QMessageBox(this);
    m_alert->setWindowTitle(QStringLiteral("VorlaDeck"));
    m_alert->setText(QStringLiteral("VorlaDeck"));
    // Error messages carry file names and project texts: shown as written, never read as markup.
    m_alert->setTextFormat(Qt::PlainText);
    m_alert->setIcon(QMessageBox::Warning);
    m_alert->setWindowModality(Qt::WindowModal);
    m_alert->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    connect(m_alert, &QMessageBox::finished, this, [this] {
        // Clearing the message keeps the next refresh from raising the dismissed alert again.
        // After a close that came from the store there is no message left to clear.
        if (m_store.errorMessage())
            m_store.setErrorMessage(std::nullopt);
    });
    return m_alert;
}

// 286 + 560 + 340 = 1186, the width below which the panels no longer fit side by side.
int OperatorView::minimumPanelRowWidth()
{
    return rundownWidth + canvasMinimumWidth + inspectorWidth;
}

QWidget* OperatorView::makeProjectBar()
{
    m_projectBar = new PanelBar(Qt::BottomEdge, this);
    auto* bar = new QHBoxLayout(m_projectBar);
    bar->setContentsMargins(12, 8, 12, 8);
    bar->setSpacing(10);

    m_icon = new QLabel(m_projectBar);
    m_icon->setObjectName(QStringLiteral("projectIcon"));
    m_icon->setFont(systemFont(18, QFont::DemiBold));
    bar->addWidget(m_icon);

    m_nameField = new QLineEdit(m_projectBar);
    m_nameField->setObjectName(QStringLiteral("projectNameField"));
    m_nameField->setPlaceholderText(QStringLiteral("Project Name"));
    m_nameField->setFrame(false);
    m_nameField->setFont(systemFont(15, QFont::DemiBold));
    m_nameField->setMinimumWidth(180);
    m_nameField->setMaximumWidth(320);
    m_nameField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // textEdited fires for typing only, not for setText, so the name that refresh writes back does
    // not return to the store as a new edit.
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& text) { m_store.updateProjectName(text); });
    bar->addWidget(m_nameField, 1);

    m_editedLabel = new QLabel(QStringLiteral("Edited"), m_projectBar);
    m_editedLabel->setObjectName(QStringLiteral("editedLabel"));
    m_editedLabel->setFont(systemFont(11, QFont::Medium));
    bar->addWidget(m_editedLabel);

    m_fileLabel = new QLabel(m_projectBar);
    m_fileLabel->setObjectName(QStringLiteral("fileLabel"));
    m_fileLabel->setFont(systemFont(11));
    // A file name may contain characters that look like markup; it is shown literally.
    m_fileLabel->setTextFormat(Qt::PlainText);
    bar->addWidget(m_fileLabel);

    bar->addStretch(1);

    m_newButton = makeBarButton(QStringLiteral("New"), QStringLiteral("doc.badge.plus"), m_projectBar);
    m_openButton = makeBarButton(QStringLiteral("Open"), QStringLiteral("folder"), m_projectBar);
    m_saveButton = makeBarButton(QStringLiteral("Save"), QStringLiteral("square.and.arrow.down"), m_projectBar);
    connect(m_newButton, &QPushButton::clicked, this, [this] { m_store.showStartPanel(); });
    connect(m_openButton, &QPushButton::clicked, this, [this] { m_store.openProjectWithPanel(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { m_store.saveProject(); });
    bar->addWidget(m_newButton);
    bar->addWidget(m_openButton);
    bar->addWidget(m_saveButton);

    m_badge = new QLabel(m_projectBar);
    m_badge->setObjectName(QStringLiteral("outputBadge"));
    m_badge->setFont(systemFont(10, QFont::Black));
    m_badge->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_badge);

    return m_projectBar;
}

void OperatorView::refresh()
{
    // Setting a line edit's text moves its cursor to the end, so a name that comes back unchanged
    // while the operator types in the middle must not be written again.
    setTextIfChanged(m_nameField, m_store.project().name);
    m_editedLabel->setVisible(m_store.hasUnsavedChanges());
    const auto& url = m_store.currentFileURL();
    // Shows the last part of the path only: /a/b.c reads "b.c". Without a file the fixed text
    // stands in.
    setTextIfChanged(m_fileLabel, url ? QFileInfo(url->toLocalFile()).fileName() : QStringLiteral("Unsaved project"));
    setTextIfChanged(m_badge, title(m_store.outputMode()).toUpper());
    applyTheme();
    refreshPresentation();
}

// Brings both dialogs in line with the store. The visibility checks make repeated calls harmless,
// and the closing branches test the pointer first, so no dialog is built just to be closed.
void OperatorView::refreshPresentation()
{
    if (m_store.isStartPanelPresented() && !startPanelSheet()->isVisible())
        m_startSheet->open();
    else if (!m_store.isStartPanelPresented() && m_startSheet && m_startSheet->isVisible())
        m_startSheet->close();

    if (const auto& message = m_store.errorMessage()) {
        errorAlert()->setInformativeText(*message);
        // The message box makes this inner label when it is given informative text, so the lookup
        // has to follow that call. If no label is found the alert still opens.
        if (auto* label = m_alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
        if (!m_alert->isVisible())
            m_alert->open();
    } else if (m_alert && m_alert->isVisible()) {
        m_alert->close();
    }
}

// Runs after every store change, so the icon and the style sheets are compared with what is
// already set before they are replaced.
void OperatorView::applyTheme()
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    setBackgroundColor(this, theme.appBackground);
    setSeparatorColor(m_rundownLine, theme.separator);
    setSeparatorColor(m_inspectorLine, theme.separator);
    setForegroundColor(m_nameField, theme.primaryText);
    setForegroundColor(m_editedLabel, theme.warning);
    setForegroundColor(m_fileLabel, theme.mutedText);

    for (QPushButton* button : {m_newButton, m_openButton, m_saveButton})
        setTintedSymbol(button, button->property("symbolName").toString(), theme.primaryText);
    // The product icon in the accent colour, at the size of an 18-point glyph.
    const QIcon icon = tintedSymbolIcon(QStringLiteral("play.rectangle.on.rectangle"), theme.accent, 22);
    // On the first run the property is unset and reads as an invalid colour, which differs from
    // the accent, so the pixmap is drawn. If the symbol gives no icon, no colour is recorded and
    // the next call tries again.
    if (!icon.isNull() && m_icon->property("iconColor").value<QColor>() != theme.accent) {
        m_icon->setPixmap(icon.pixmap(22, 22));
        m_icon->setProperty("iconColor", theme.accent);
    }

    // Live is the fallback: any mode other than blackout and logo gets its colour.
    QColor badgeColor = theme.live;
    if (m_store.outputMode() == OutputMode::blackout)
        badgeColor = theme.blackout;
    else if (m_store.outputMode() == OutputMode::logo)
        badgeColor = theme.accent;
    const QString style = QStringLiteral("QLabel#outputBadge { color: white; background: %1; border-radius: 5px; padding: 5px 8px; }")
                              .arg(badgeColor.name());
    // Setting a style sheet makes Qt style the widget anew, so an equal one is skipped.
    if (m_badge->styleSheet() != style)
        m_badge->setStyleSheet(style);
    const QString fieldStyle = QStringLiteral("QLineEdit { background: transparent; border: none; }");
    if (m_nameField->styleSheet() != fieldStyle)
        m_nameField->setStyleSheet(fieldStyle);
}

bool OperatorView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        if (watched == m_rundown) {
            // The line takes the panel's last pixel column: at width 286 it sits at x = 285. The
            // inspector's line takes column 0, so both border the canvas. Raising keeps them above
            // child widgets added later.
            m_rundownLine->setGeometry(m_rundown->width() - 1, 0, 1, m_rundown->height());
            m_rundownLine->raise();
        } else if (watched == m_inspector) {
            m_inspectorLine->setGeometry(0, 0, 1, m_inspector->height());
            m_inspectorLine->raise();
        }
    }
    // The event is only observed here; the panel still receives it.
    return QWidget::eventFilter(watched, event);
}

void OperatorView::changeEvent(QEvent* event)
{
    // A switch of the system palette arrives without a store change, so the colours are renewed
    // here.
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
    QWidget::changeEvent(event);
}
