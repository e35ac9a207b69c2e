#pragma once

#include "Models/WorkspaceState.h"
#include "Services/RecentProjectsStore.h"
#include "State/FilePanels.h"
#include "State/UndoRedoStore.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

// Where a slide sits in the project's arrays.
struct SlideArrayPosition
{
    qsizetype item = 0;
    qsizetype slide = 0;
};

// The one store of the open project, the selection, the queued and live slide and the output mode.
// Every public operation and setter emits changed() once when it returns, also when nothing changed.
class WorkspaceStore : public QObject
{
    Q_OBJECT

public:
    // panels must outlive the store.
    WorkspaceStore(const VorlaProject& project, FilePanels& panels, QObject* parent = nullptr);

    // Published state.
    const VorlaProject& project() const { return m_project; }
    const std::optional<QString>& selectedServiceItemID() const { return m_selectedServiceItemID; }
    const std::optional<QString>& selectedSlideID() const { return m_selectedSlideID; }
    const std::optional<QString>& queuedSlideID() const { return m_queuedSlideID; }
    const std::optional<QString>& liveSlideID() const { return m_liveSlideID; }
    const std::optional<QString>& selectedElementID() const { return m_selectedElementID; }
    OutputMode outputMode() const { return m_outputMode; }
    const std::optional<QUrl>& currentFileURL() const { return m_currentFileURL; }
    bool hasUnsavedChanges() const { return m_hasUnsavedChanges; }
    const QList<RecentProject>& recentProjects() const { return m_recentProjects; }
    bool isStartPanelPresented() const { return m_isStartPanelPresented; }
    bool isSongImportPresented() const { return m_isSongImportPresented; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

    // Setters for the state views write.
    void setIsStartPanelPresented(bool presented);
    void setIsSongImportPresented(bool presented);
    void setErrorMessage(const std::optional<QString>& message);

    // Lookups, computed afresh on every call.
    QList<FlattenedSlide> flattenedSlides() const;
    // The entry of flattenedSlides() of the first slide with this id, and the number of entries,
    // without building the whole list.
    std::optional<FlattenedSlide> flattenedSlide(const std::optional<QString>& id) const;
    qsizetype flattenedSlideCount() const;
    std::optional<Slide> selectedSlide() const;
    std::optional<Slide> queuedSlide() const;
    std::optional<Slide> liveSlide() const;
    std::optional<Slide> nextSlide() const;
    // The slide offset places from the one with this id in show order; none past either end.
    std::optional<Slide> neighborSlide(const std::optional<QString>& id, qint64 offset) const;
    std::optional<SlideElement> selectedElement() const;
    bool canUndo() const { return m_undoStore.canUndo(); }
    bool canRedo() const { return m_undoStore.canRedo(); }

    // History and project name.
    void undo();
    void redo();
    void updateProjectName(const QString& name);

    // Live, queue and output control.
    void selectSlide(const QString& id, bool queue);
    void queueSlide(const std::optional<QString>& id);
    void goLive();
    void nextLive();
    void previousLive();
    void queueNext();
    void queuePrevious();
    void toggleBlackout();
    void toggleLogo();

    // Rundown editing.
    void addServiceItem(ServiceItemType type);
    void addSlide();
    void updateServiceItem(const QString& id, const std::function<void(ServiceItem&)>& update);
    void deleteSelectedServiceItem();
    void moveSelectedServiceItem(qint64 delta);
    void duplicateSelectedSlide();
    void deleteSelectedSlide();
    void moveSelectedSlide(qint64 delta);
    void importSong(const QString& title, const QString& lyrics);

    // Slide design and element editing.
    void updateSelectedSlide(const std::function<void(Slide&)>& change);
    void applyTemplateToSelectedSlide(const QString& templateID);
    void addTextLayer(SlideElementKind kind);
    void addShapeLayer();
    void addImageLayerWithPanel();
    void setBackgroundImageWithPanel();
    void selectElement(const std::optional<QString>& id);
    void updateSelectedElement(const std::function<void(SlideElement&)>& change);
    void deleteSelectedElement();
    void duplicateSelectedElement();
    void bringSelectedElementForward();
    void sendSelectedElementBackward();

    // Project file flows.
    void showStartPanel();
    void newBlankProject();
    void newSundayServiceProject();
    void loadDemoProject();
    void openProjectWithPanel();
    void openProject(const QUrl& url);
    void saveProject();
    void saveProjectAs();

signals:
    void changed();
    // A load replaced the open project (new, starter, demo or opened file); changed() follows.
    void projectLoaded();

private:
    // Emits changed() when the outermost public call returns, so nested operations notify once.
    class ChangeScope;
    // The show order as places in the project's arrays, with the item list it was built from.
    struct ShowOrderCache;
    const ShowOrderCache& showOrderCache() const;

    std::optional<Slide> slide(const std::optional<QString>& id) const;
    // The first slide with the id in array order, as the editing operations look it up.
    std::optional<SlideArrayPosition> slidePosition(const QString& id) const;
    std::optional<QString> firstSlideID() const;
    void stepLive(qint64 offset);
    void stepQueue(qint64 offset);
    void selectFirstSlide();
    void repairSelection();
    void editProject(const std::function<void(VorlaProject&)>& change);
    void restore(std::optional<VorlaProject> snapshot);
    void load(const VorlaProject& project, const std::optional<QUrl>& fileURL);
    // Writes the project to url; a failure sets errorMessage and returns false.
    bool saveTo(const QUrl& url);
    // The image panel's file embedded as media; an unreadable file sets errorMessage.
    std::optional<SlideMedia> chooseImage();

    FilePanels& m_panels;
    VorlaProject m_project;
    std::optional<QString> m_selectedServiceItemID;
    std::optional<QString> m_selectedSlideID;
    std::optional<QString> m_queuedSlideID;
    std::optional<QString> m_liveSlideID;
    std::optional<QString> m_selectedElementID;
    OutputMode m_outputMode = OutputMode::live;
    std::optional<QUrl> m_currentFileURL;
    bool m_hasUnsavedChanges = false;
    QList<RecentProject> m_recentProjects;
    bool m_isStartPanelPresented = false;
    bool m_isSongImportPresented = false;
    std::optional<QString> m_errorMessage;
    UndoRedoStore m_undoStore;
    int m_changeDepth = 0;
    mutable std::shared_ptr<const ShowOrderCache> m_showOrderCache;
};
