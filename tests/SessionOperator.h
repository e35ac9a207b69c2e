#pragma once

// The operator's vocabulary for the real-session rows: keys, clicks, wheel, windows, files, and the
// expectations judged from outside.

#include "SessionSupport.h"

#include "Models/ProjectModels.h"

#include <QJsonObject>
#include <QPointF>
#include <QTemporaryDir>

#include <functional>
#include <optional>

inline const QString operatorWindowName = QStringLiteral("^VorlaDeck$");
inline const QString displayWindowName = QStringLiteral("^VorlaDeck Display$");
inline const QString stageWindowName = QStringLiteral("^VorlaDeck Stage$");
inline const QString savePanelName = QStringLiteral("^Save VorlaDeck Project$");
inline const QString openPanelName = QStringLiteral("^Open VorlaDeck Project$");
inline const QSize startPanelSize(700, 430);

// Below this mean difference per channel a screenshot shows the candidate image.
inline constexpr double sameImage = 12;

bool isOperatorWindow(const XWindow& window);

// What the Display can show: a slide of the show, black, the holding screen, or something else.
struct Shown
{
    enum class Kind { slide, black, holdingScreen, other, noWindow } kind = Kind::other;
    int slideIndex = -1;

    bool operator==(const Shown&) const = default;
};

// The operator at the console. Every step is an action on the real application; mouse input goes at the
// same point to the twin too, and keys give the twin's store the effect they should have. Expectations
// that fail are collected, so one run tells everything it saw; a step that cannot be carried out ends
// the row at once.
class Operator
{
public:
    explicit Operator(bool twoScreens);

    OperatorTwin& twin() { return *m_twin; }
    WorkspaceStore& twinStore() { return m_twin->store(); }
    QStringList failures() const { return m_failures; }
    XSession& session() { return m_session; }
    QString path(const QString& name) const { return m_folder.filePath(name); }

    // ---- keys ----
    void key(const QString& keys) const { m_session.key(keys); }
    void type(const QString& text) const { m_session.type(text); }
    // A show key: the twin's show takes the key's effect.
    void showKey(const QString& key);
    // The show keys in a row, the Display checked after each.
    void pressShowKeys(const QStringList& keys, const QString& when);

    // ---- mouse ----
    void click(const QString& objectName, int count = 1);
    void clickAt(QWidget* twinWidget, QPointF fraction = {0.5, 0.5}, int count = 1);
    void clickRow(int showIndex);
    void clickLayer(int elementIndex, int count = 1);
    void pressLayer(int elementIndex);
    void moveBy(QPoint offset);
    void release();
    void wheelOver(QWidget* twinWidget, int notches);
    // Turns the wheel over the inspector's scroll bar until the widget is wholly in view.
    void scrollInspectorTo(const QString& objectName);
    // Escape to the open list of a combo box, in the real window and the twin.
    void closePopup();

    // ---- windows and files ----
    void openStartPanel();
    void clickStartPanelButton(const QString& objectName);
    void loadDemo();
    void openDisplay();
    // Through the Output menu, so the keyboard stays where it was.
    void openDisplayFromMenu();
    void openMonitor();
    void openSongImport();
    void cancelSongImport();
    // Ctrl+O and a file typed into the open panel.
    void openFile(const QString& path);
    // Saves to the same file every time; the save panel is used when the application asks.
    void save();
    QJsonObject saved() const { return m_saved; }
    std::optional<XWindow> alert() const;
    XWindow operatorWindow() const;
    // Waits until the window has the keyboard, so keys typed next go to it.
    bool waitUntilActive(const XWindow& window) const;

    // ---- expectations ----
    void expect(bool condition, const QString& failure);
    // The Display shows what the twin's show says: the live slide, black or the holding screen; held for
    // a while when steady, for keys that must not change it.
    void expectDisplayFollowsShow(const QString& after, bool steady = false);
    void expectWindow(const QString& namePattern, bool present, const QString& after);
    // The window stays for a while (it is not closed by what the operator just did).
    void expectWindowStays(const std::function<bool(const XWindow&)>& which, const QString& what, const QString& after);
    void expectActive(const QString& namePattern, const QString& after);
    void expectSavedName(const QString& name, const QString& after);
    // The twin's operator window, or one widget of it, looks like the real one.
    void expectLooksLikeTwin(const QString& after, QWidget* twinWidget = nullptr);
    // The operator window is in front: its area on screen looks like the twin, not like the slide.
    void expectOperatorInFront(const QString& after);
    // A popup window of the application opens or is gone: a menu when the type is POPUP_MENU, any popup
    // (a combo box's list announces no type) when it is empty.
    void expectPopup(const QString& type, bool open, const QString& after);
    std::optional<XWindow> findPopup(const QString& type) const;

private:
    Shown shownOnDisplay(double* distance = nullptr);
    Shown expectedOnDisplay() const;
    QString describe(const Shown& shown) const;
    void refreshCandidates();
    XWindow realWindowOf(QWidget* twinTopLevel) const;

    // The folder outlives the session, so the application is gone before its settings folder goes.
    QTemporaryDir m_folder;
    XSession m_session;
    std::unique_ptr<OperatorTwin> m_twin;
    QStringList m_failures;
    QString m_savePath;
    QJsonObject m_saved;
    QPoint m_pointer;
    // The renderings the Display's screenshot is matched against, for the twin's project.
    std::optional<VorlaProject> m_candidatesFor;
    QList<QImage> m_slideImages;
    QImage m_black;
    QImage m_holdingScreen;
};
