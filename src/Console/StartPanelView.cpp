/*
 * Builds a fixed-size panel of two columns: buttons that start or open a project on the left, one
 * row for each recent project on the right. A click runs a store command and then dismiss, which
 * lowers a flag in the store; the panel does not hide itself. The store's changed signal leads
 * into refresh, which rebuilds the recent rows if their paths or names differ, then colours the
 * faces, then places the columns. That order matters, because new rows have no colours yet and the
 * right column's height depends on them. applyTheme finds the labels inside a face by object name,
 * so the names set here and looked up there must agree.
 */
#include "Console/StartPanelView.h"

#include "Platform/SymbolIcons.h"
#include "Platform/ViewSupport.h"
#include "State/WorkspaceStore.h"
#include "Theme/VorlaTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QAbstractButton>
#include <QVBoxLayout>

namespace {

// The two column widths below must add up to this width: 270 + 430 = 700.
constexpr QSize panelSize(700, 430);
// The left column gives up the 36 points that the two columns would overrun the panel by, so that
// the panel keeps its size and the recent column its full width.
constexpr int leftColumnWidth = 270;
constexpr int rightColumnWidth = 430;
// Taken off both sides of a column, which leaves the buttons 270 - 36 = 234 points and the recent
// rows 430 - 36 = 394.
constexpr int columnPadding = 18;

// A plain button whose whole face is its layout's content, on a rounded control-coloured plate.
class FaceButton : public QAbstractButton
{
public:
    explicit FaceButton(QWidget* parent) : QAbstractButton(parent)
    {
        // Every choice replaces the open project, so only a click makes it: no button holds the
        // keyboard, and Space or Return in the panel press nothing.
        setFocusPolicy(Qt::NoFocus);
        // Makes Qt repaint the button when the mouse enters or leaves; without it the hover shade
        // in paintEvent could lag behind.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Returns early on an unchanged colour, since applyTheme calls this for every face at each
    // store change.
    void setPlateColor(const QColor& color)
    {
        if (color == m_plate)
            return;
        m_plate = color;
        update();
    }

    // The face's layout alone decides the size, its margins serving as the button's padding.
    // Without a layout the size is invalid, which Qt reads as no preference.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A pressed button normally has the mouse over it too, so the press is tested before the
        // hover. The shade is worked out on a copy, so repeated paints do not build up.
        QColor plate = m_plate;
        if (isDown())
            plate = plate.darker(110);
        else if (underMouse())
            plate = plate.lighter(108);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(plate);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    QColor m_plate;
};

// The text is forced to plain, so a project name that contains markup is shown literally. Mouse
// events pass through the label to the button beneath; otherwise a click on the words would miss
// it.
QLabel* makeFaceLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

StartPanelView::StartPanelView(WorkspaceStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    // Qt holds back the resize event of a widget that has not been shown, so placeColumns does not
    // run here before the columns exist.
    setFixedSize(panelSize);

    m_leftColumn = new QWidget(this);
    m_leftColumn->setObjectName(QStringLiteral("startColumn"));
    auto* left = new QVBoxLayout(m_leftColumn);
    left->setContentsMargins(columnPadding, columnPadding, columnPadding, columnPadding);
    left->setSpacing(12);
    m_appTitle = new QLabel(QStringLiteral("VorlaDeck"), m_leftColumn);
    m_appTitle->setFont(systemFont(24, QFont::Bold));
    left->addWidget(m_appTitle);
    m_projectsHeading = new QLabel(QStringLiteral("Projects").toUpper(), m_leftColumn);
    m_projectsHeading->setObjectName(QStringLiteral("projectsHeading"));
    m_projectsHeading->setFont(systemFont(11, QFont::Bold));
    left->addWidget(m_projectsHeading);

    QAbstractButton* blank = makeStartButton(QStringLiteral("New Blank Project"), QStringLiteral("doc.badge.plus"),
                                         QStringLiteral("newBlankProjectButton"));
    QAbstractButton* sunday = makeStartButton(QStringLiteral("New Sunday Service"), QStringLiteral("calendar.badge.plus"),
                                          QStringLiteral("newSundayServiceButton"));
    QAbstractButton* demo = makeStartButton(QStringLiteral("Open Demo Service"), QStringLiteral("play.square.stack"),
                                        QStringLiteral("openDemoServiceButton"));
    QAbstractButton* open = makeStartButton(QStringLiteral("Open File..."), QStringLiteral("folder"),
                                        QStringLiteral("openFileButton"));
    // In each of these handlers the store command runs first and the panel is dismissed once it
    // has returned.
    connect(blank, &QAbstractButton::clicked, this, [this] {
        m_store.newBlankProject();
        dismiss();
    });
    connect(sunday, &QAbstractButton::clicked, this, [this] {
        m_store.newSundayServiceProject();
        dismiss();
    });
    connect(demo, &QAbstractButton::clicked, this, [this] {
        m_store.loadDemoProject();
        dismiss();
    });
    // The panel closes whether the file was chosen, cancelled or unreadable.
    connect(open, &QAbstractButton::clicked, this, [this] {
        m_store.openProjectWithPanel();
        dismiss();
    });
    // The list holds the buttons in the order they were made, so the order of the makeStartButton
    // calls above is the order on screen.
    for (QAbstractButton* button : std::as_const(m_startButtons))
        left->addWidget(button);
    left->addStretch(1);

    m_rightColumn = new QWidget(this);
    m_rightColumn->setObjectName(QStringLiteral("recentColumn"));
    auto* right = new QVBoxLayout(m_rightColumn);
    right->setContentsMargins(columnPadding, columnPadding, columnPadding, columnPadding);
    right->setSpacing(12);
    m_recentHeading = new QLabel(QStringLiteral("Recent"), m_rightColumn);
    m_recentHeading->setFont(systemFont(14, QFont::DemiBold));
    right->addWidget(m_recentHeading);
    m_emptyNote = new QLabel(QStringLiteral("No recent projects yet."), m_rightColumn);
    m_emptyNote->setObjectName(QStringLiteral("noRecentProjectsLabel"));
    m_emptyNote->setFont(systemFont(12));
    right->addWidget(m_emptyNote);
    // The rows have a layout of their own, so rebuilding them leaves the heading, the note and the
    // stretch below in place.
    m_recentRows = new QVBoxLayout();
    m_recentRows->setSpacing(12);
    right->addLayout(m_recentRows);
    right->addStretch(1);

    connect(&store, &WorkspaceStore::changed, this, &StartPanelView::refresh);
    // The signal reports later changes only; this call fills the panel with what the store holds
    // now.
    refresh();
}

// Makes the button, lays out its face and records it in m_startButtons, through which applyTheme
// colours it. The caller connects the click.
QAbstractButton* StartPanelView::makeStartButton(const QString& title, const QString& symbol, const QString& name)
{
    auto* button = new FaceButton(m_leftColumn);
    button->setObjectName(name);
    // The text is not drawn (the face is), but names the button to accessibility and tests.
    button->setText(title);
    button->setProperty("symbolName", symbol);
    auto* face = new QHBoxLayout(button);
    face->setContentsMargins(10, 9, 10, 9);
    face->setSpacing(9);
    // Starts empty: applyTheme draws the pixmap from the symbolName property once it knows the
    // text colour.
    auto* icon = makeFaceLabel(QString(), font(), button);
    icon->setObjectName(QStringLiteral("symbol"));
    // Slightly wider than the 16 point symbol and the same for each button, so the titles line up
    // even where a symbol is missing.
    icon->setFixedWidth(18);
    icon->setAlignment(Qt::AlignCenter);
    face->addWidget(icon);
    auto* label = makeFaceLabel(title, systemFont(13, QFont::Medium), button);
    label->setObjectName(QStringLiteral("title"));
    face->addWidget(label);
    face->addStretch(1);
    m_startButtons.append(button);
    return button;
}

void StartPanelView::dismiss()
{
    m_store.setIsStartPanelPresented(false);
}

void StartPanelView::refresh()
{
    QStringList paths;
    QStringList names;
    for (const RecentProject& recent : m_store.recentProjects()) {
        paths.append(recent.path);
        names.append(recent.name);
    }
    // The store signals for other changes too, so rows are replaced only when the list differs.
    // Names are compared as well as paths, so a new name on an old path is noticed.
    if (paths != m_shownPaths || names != m_shownNames) {
        m_shownPaths = paths;
        m_shownNames = names;
        rebuildRecentRows();
    }
    m_emptyNote->setVisible(m_store.recentProjects().isEmpty());
    applyTheme();
    placeColumns();
}

void StartPanelView::rebuildRecentRows()
{
    // A row's own click leads here (opening a file reorders the list), so the old rows go once it returns.
    for (QAbstractButton* row : std::as_const(m_recentButtons)) {
        m_recentRows->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    // The old buttons still exist at this point, but applyTheme must no longer reach them once
    // they await deletion.
    m_recentButtons.clear();

    for (const RecentProject& recent : m_store.recentProjects()) {
        auto* row = new FaceButton(m_rightColumn);
        row->setObjectName(QStringLiteral("recentProjectRow"));
        row->setText(recent.name);
        row->setProperty("path", recent.path);
        auto* face = new QVBoxLayout(row);
        face->setContentsMargins(10, 8, 10, 8);
        face->setSpacing(4);
        auto* name = makeFaceLabel(recent.name, systemFont(13, QFont::DemiBold), row);
        name->setObjectName(QStringLiteral("name"));
        // A long name wraps instead of widening the row, which makes the row's height depend on
        // its width; placeColumns measures with that in mind.
        name->setWordWrap(true);
        face->addWidget(name);
        auto* path = new ElidedLineLabel(row);
        path->setObjectName(QStringLiteral("path"));
        path->setText(recent.path);
        path->setFont(systemFont(11));
        path->setAttribute(Qt::WA_TransparentForMouseEvents);
        face->addWidget(path);

        // Copied into the handler, because opening a project can change the recent list while the
        // handler is still running.
        const QUrl url = recent.url();
        connect(row, &QAbstractButton::clicked, this, [this, url] {
            m_store.openProject(url);
            dismiss();
        });
        m_recentRows->addWidget(row);
        m_recentButtons.append(row);
    }
}

void StartPanelView::placeColumns()
{
    m_leftColumn->setGeometry(0, 0, leftColumnWidth, height());
    // Every recent row is shown, without scrolling: a list taller than the panel runs past its bottom edge.
    const QLayout* rows = m_rightColumn->layout();
    // Wrapped names need a height worked out for the real column width; the plain minimum height
    // serves when nothing in the column wraps.
    const int needed = rows->hasHeightForWidth() ? rows->totalHeightForWidth(rightColumnWidth) : rows->minimumSize().height();
    // Rows needing 300 points still get the full 430 of the panel, while rows needing 600 get 600
    // and overrun it by 170.
    const int rightHeight = std::max(height(), needed);
    m_rightColumn->setGeometry(leftColumnWidth, 0, rightColumnWidth, rightHeight);
}

void StartPanelView::applyTheme()
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    setBackgroundColor(m_leftColumn, theme.panelSecondaryBackground);
    setBackgroundColor(m_rightColumn, theme.panelBackground);
    setForegroundColor(m_appTitle, theme.primaryText);
    setForegroundColor(m_projectsHeading, theme.mutedText);
    setForegroundColor(m_recentHeading, theme.primaryText);
    setForegroundColor(m_emptyNote, theme.mutedText);

    const auto styleFace = [&](QAbstractButton* button) {
        // The cast relies on both button lists holding nothing but FaceButton objects, so another
        // kind of button must not be added to them.
        static_cast<FaceButton*>(button)->setPlateColor(theme.controlBackground);
    };
    for (QAbstractButton* button : std::as_const(m_startButtons)) {
        styleFace(button);
        auto* icon = button->findChild<QLabel*>(QStringLiteral("symbol"));
        // The colour last used is kept on the label, so the symbol is drawn again only when the
        // theme's text colour changes. On the first pass the property is unset and yields an
        // invalid colour, which forces the drawing.
        if (icon->property("symbolColor").value<QColor>() != theme.primaryText) {
            icon->setProperty("symbolColor", theme.primaryText);
            const QIcon symbol = tintedSymbolIcon(button->property("symbolName").toString(), theme.primaryText);
            icon->setPixmap(symbol.isNull() ? QPixmap() : symbol.pixmap(16, 16));
        }
        setForegroundColor(button->findChild<QLabel*>(QStringLiteral("title")), theme.primaryText);
    }
    for (QAbstractButton* row : std::as_const(m_recentButtons)) {
        styleFace(row);
        setForegroundColor(row->findChild<QLabel*>(QStringLiteral("name")), theme.primaryText);
        setForegroundColor(row->findChild<QLabel*>(QStringLiteral("path")), theme.mutedText);
    }
}

void StartPanelView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A palette change alters colours only, so neither the rows nor the geometry need renewing.
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

void StartPanelView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeColumns();
}
