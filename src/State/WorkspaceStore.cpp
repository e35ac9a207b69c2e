#include "State/WorkspaceStore.h"

#include "Services/ProjectFileService.h"
#include "Services/ProjectNormalizer.h"
#include "Services/ProjectTemplates.h"
#include "Services/SongImportService.h"

#include <algorithm>
#include <numeric>
#include <utility>

class WorkspaceStore::ChangeScope
{
public:
    explicit ChangeScope(WorkspaceStore& store) : m_store(store) { ++m_store.m_changeDepth; }
    ~ChangeScope()
    {
        if (--m_store.m_changeDepth == 0)
            emit m_store.changed();
    }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    WorkspaceStore& m_store;
};

namespace {

// The save panel's proposal for a project name. The panel reads it as one file name in the folder it
// shows, so a path separator would send the file elsewhere; control characters (a line feed) have no
// place in its one-line name field either.
QString proposedFileName(const QString& projectName)
{
    if (projectName.isEmpty())
        return QStringLiteral("VorlaDeck");
    QString name = projectName;
    for (QChar& character : name) {
        if (character == u'/' || character == u'\\' || character.category() == QChar::Other_Control)
            character = u'-';
    }
    return name;
}

struct ArrayPosition
{
    qsizetype item = 0;
    qsizetype slide = 0;
};

// Edits find their targets in array order, the first match wins.
std::optional<qsizetype> findItem(const VorlaProject& project, const QString& id)
{
    for (qsizetype i = 0; i < project.serviceItems.size(); ++i) {
        if (project.serviceItems.at(i).id == id)
            return i;
    }
    return std::nullopt;
}

std::optional<ArrayPosition> findSlide(const VorlaProject& project, const QString& id)
{
    for (qsizetype i = 0; i < project.serviceItems.size(); ++i) {
        const QList<Slide>& slides = project.serviceItems.at(i).slides;
        for (qsizetype j = 0; j < slides.size(); ++j) {
            if (slides.at(j).id == id)
                return ArrayPosition{i, j};
        }
    }
    return std::nullopt;
}

// Show order as places in the arrays, so lookups copy no slide until they return one.
QList<ArrayPosition> showOrder(const VorlaProject& project)
{
    const QList<ServiceItem>& items = project.serviceItems;
    QList<qsizetype> itemOrder(items.size());
    std::iota(itemOrder.begin(), itemOrder.end(), qsizetype(0));
    std::stable_sort(itemOrder.begin(), itemOrder.end(), [&items](qsizetype a, qsizetype b) {
        return items.at(a).orderIndex < items.at(b).orderIndex;
    });

    QList<ArrayPosition> order;
    for (qsizetype itemIndex : itemOrder) {
        const QList<Slide>& slides = items.at(itemIndex).slides;
        QList<qsizetype> slideOrder(slides.size());
        std::iota(slideOrder.begin(), slideOrder.end(), qsizetype(0));
        std::stable_sort(slideOrder.begin(), slideOrder.end(), [&slides](qsizetype a, qsizetype b) {
            return slides.at(a).orderIndex < slides.at(b).orderIndex;
        });
        for (qsizetype slideIndex : slideOrder)
            order.append(ArrayPosition{itemIndex, slideIndex});
    }
    return order;
}

const Slide& slideAt(const VorlaProject& project, ArrayPosition position)
{
    return project.serviceItems.at(position.item).slides.at(position.slide);
}

std::optional<QString> firstSlideID(const VorlaProject& project, const QList<ArrayPosition>& order)
{
    if (order.isEmpty())
        return std::nullopt;
    return slideAt(project, order.first()).id;
}

std::optional<qsizetype> showOrderIndex(const VorlaProject& project, const QList<ArrayPosition>& order,
                                        const QString& id)
{
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (slideAt(project, order.at(i)).id == id)
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> findElement(const QList<SlideElement>& elements, const QString& id)
{
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (elements.at(i).id == id)
            return i;
    }
    return std::nullopt;
}

std::optional<QString> firstTextElementID(const SlideDesign& design)
{
    for (const SlideElement& element : design.elements) {
        if (element.text)
            return element.id;
    }
    return std::nullopt;
}

qint64 nextZIndex(const QList<SlideElement>& elements)
{
    if (elements.isEmpty())
        return 1;
    qint64 top = elements.first().zIndex;
    for (const SlideElement& element : elements)
        top = std::max(top, element.zIndex);
    return top + 1;
}

// A new layer goes in front of all others.
SlideElement newLayer(const Slide& slide, const QString& name, SlideElementKind kind, const CanvasFrame& frame,
                      double opacity)
{
    SlideElement element; // rotation 0, unlocked, visible
    element.id = newUUIDString();
    element.name = name;
    element.kind = kind;
    element.frame = frame;
    element.opacity = opacity;
    element.zIndex = nextZIndex(slide.design.elements);
    return element;
}

void reindexSlides(ServiceItem& item)
{
    for (qsizetype i = 0; i < item.slides.size(); ++i) {
        if (item.slides.at(i).orderIndex != i)
            item.slides[i].orderIndex = i;
    }
}

void reindexItems(VorlaProject& project)
{
    for (qsizetype i = 0; i < project.serviceItems.size(); ++i) {
        if (project.serviceItems.at(i).orderIndex != i)
            project.serviceItems[i].orderIndex = i;
    }
}

} // namespace

struct WorkspaceStore::ShowOrderCache
{
    QList<ServiceItem> source;
    QList<ArrayPosition> order;
    mutable std::optional<QList<FlattenedSlide>> flattened;
};

// Every write to the project detaches its item list from the copy kept here, so an order built
// from the list still shared is the order of the current project.
const WorkspaceStore::ShowOrderCache& WorkspaceStore::showOrderCache() const
{
    if (!m_showOrderCache || !m_showOrderCache->source.isSharedWith(m_project.serviceItems))
        m_showOrderCache = std::make_shared<const ShowOrderCache>(
            ShowOrderCache{m_project.serviceItems, showOrder(m_project), std::nullopt});
    return *m_showOrderCache;
}

WorkspaceStore::WorkspaceStore(const VorlaProject& project, FilePanels& panels, QObject* parent)
    : QObject(parent), m_panels(panels), m_project(ProjectNormalizer::normalized(project))
{
    m_recentProjects = RecentProjectsStore::load();
    selectFirstSlide();
    m_queuedSlideID = m_selectedSlideID;
    m_liveSlideID = m_selectedSlideID;
}

// ---- Setters ----

void WorkspaceStore::setIsStartPanelPresented(bool presented)
{
    ChangeScope scope(*this);
    m_isStartPanelPresented = presented;
}

void WorkspaceStore::setIsSongImportPresented(bool presented)
{
    ChangeScope scope(*this);
    m_isSongImportPresented = presented;
}

void WorkspaceStore::setErrorMessage(const std::optional<QString>& message)
{
    ChangeScope scope(*this);
    m_errorMessage = message;
}

// ---- Show order and lookups ----

QList<FlattenedSlide> WorkspaceStore::flattenedSlides() const
{
    const ShowOrderCache& cache = showOrderCache();
    if (!cache.flattened) {
        QList<FlattenedSlide> result;
        result.reserve(cache.order.size());
        for (qsizetype i = 0; i < cache.order.size(); ++i) {
            const ServiceItem& item = m_project.serviceItems.at(cache.order.at(i).item);
            result.append(FlattenedSlide{item.id, item.title, item.type, slideAt(m_project, cache.order.at(i)), i});
        }
        cache.flattened = std::move(result);
    }
    return *cache.flattened;
}

std::optional<Slide> WorkspaceStore::slide(const std::optional<QString>& id) const
{
    if (!id)
        return std::nullopt;
    const QList<ArrayPosition> order = showOrderCache().order;
    if (const auto index = showOrderIndex(m_project, order, *id))
        return slideAt(m_project, order.at(*index));
    return std::nullopt;
}

std::optional<Slide> WorkspaceStore::selectedSlide() const
{
    return slide(m_selectedSlideID);
}

std::optional<Slide> WorkspaceStore::queuedSlide() const
{
    return slide(m_queuedSlideID);
}

std::optional<Slide> WorkspaceStore::liveSlide() const
{
    return slide(m_liveSlideID);
}

std::optional<Slide> WorkspaceStore::nextSlide() const
{
    const QList<ArrayPosition> order = showOrderCache().order;
    if (m_liveSlideID) {
        if (const auto index = showOrderIndex(m_project, order, *m_liveSlideID)) {
            if (*index + 1 < order.size())
                return slideAt(m_project, order.at(*index + 1));
            return std::nullopt;
        }
    }
    if (order.isEmpty())
        return std::nullopt;
    return slideAt(m_project, order.first());
}

std::optional<SlideElement> WorkspaceStore::selectedElement() const
{
    if (!m_selectedElementID)
        return std::nullopt;
    const std::optional<Slide> current = selectedSlide();
    if (!current)
        return std::nullopt;
    if (const auto index = findElement(current->design.elements, *m_selectedElementID))
        return current->design.elements.at(*index);
    return std::nullopt;
}

std::optional<Slide> WorkspaceStore::neighborSlide(const std::optional<QString>& id, qint64 offset) const
{
    if (!id)
        return std::nullopt;
    const QList<ArrayPosition> order = showOrderCache().order;
    const auto index = showOrderIndex(m_project, order, *id);
    if (!index)
        return std::nullopt;
    const qint64 target = *index + offset;
    if (target < 0 || target >= order.size())
        return std::nullopt;
    return slideAt(m_project, order.at(target));
}

// ---- Selection and the edit transaction ----

void WorkspaceStore::selectFirstSlide()
{
    const QList<ArrayPosition> order = showOrderCache().order;
    if (order.isEmpty()) {
        m_selectedServiceItemID = std::nullopt;
        m_selectedSlideID = std::nullopt;
        m_selectedElementID = std::nullopt;
        return;
    }
    const Slide& first = slideAt(m_project, order.first());
    m_selectedServiceItemID = m_project.serviceItems.at(order.first().item).id;
    m_selectedSlideID = first.id;
    m_selectedElementID = firstTextElementID(first.design);
}

void WorkspaceStore::repairSelection()
{
    const QList<ArrayPosition> order = showOrderCache().order;
    bool selectedExists = false;
    bool queuedExists = false;
    bool liveExists = false;
    for (const ArrayPosition& position : order) {
        const QString& id = slideAt(m_project, position).id;
        selectedExists = selectedExists || id == m_selectedSlideID;
        queuedExists = queuedExists || id == m_queuedSlideID;
        liveExists = liveExists || id == m_liveSlideID;
    }

    if (m_selectedSlideID && !selectedExists)
        m_selectedSlideID = firstSlideID(m_project, order);
    if (m_queuedSlideID && !queuedExists)
        m_queuedSlideID = m_selectedSlideID;
    if (m_liveSlideID && !liveExists)
        m_liveSlideID = m_selectedSlideID;

    const std::optional<qsizetype> selectedIndex =
        m_selectedSlideID ? showOrderIndex(m_project, order, *m_selectedSlideID) : std::nullopt;
    if (selectedIndex) {
        const QList<SlideElement>& elements = slideAt(m_project, order.at(*selectedIndex)).design.elements;
        if (m_selectedElementID && !findElement(elements, *m_selectedElementID)) {
            m_selectedElementID =
                elements.isEmpty() ? std::nullopt : std::optional<QString>(elements.first().id);
        }
        m_selectedServiceItemID = m_project.serviceItems.at(order.at(*selectedIndex).item).id;
    } else {
        m_selectedServiceItemID = std::nullopt;
    }
}

void WorkspaceStore::editProject(const std::function<void(VorlaProject&)>& change)
{
    // The snapshot shares its data with the project; the change detaches only what it writes.
    m_undoStore.registerSnapshot(m_project);
    change(m_project);
    m_project = ProjectNormalizer::normalized(m_project);
    repairSelection();
    m_hasUnsavedChanges = true;
}

// ---- History and project name ----

void WorkspaceStore::undo()
{
    ChangeScope scope(*this);
    restore(m_undoStore.undo(m_project));
}

void WorkspaceStore::redo()
{
    ChangeScope scope(*this);
    restore(m_undoStore.redo(m_project));
}

void WorkspaceStore::restore(std::optional<VorlaProject> snapshot)
{
    // A snapshot comes back as stored, not normalized again; only the selection is repaired.
    if (!snapshot)
        return;
    m_project = std::move(*snapshot);
    repairSelection();
    m_hasUnsavedChanges = true;
}

void WorkspaceStore::updateProjectName(const QString& name)
{
    ChangeScope scope(*this);
    editProject([&name](VorlaProject& project) { project.name = name; });
}

// ---- Live, queue and output control ----

void WorkspaceStore::selectSlide(const QString& id, bool queue)
{
    ChangeScope scope(*this);
    m_selectedSlideID = id;
    m_selectedElementID = std::nullopt;
    const QList<ArrayPosition> order = showOrderCache().order;
    const auto index = showOrderIndex(m_project, order, id);
    m_selectedServiceItemID =
        index ? std::optional<QString>(m_project.serviceItems.at(order.at(*index).item).id) : std::nullopt;
    if (queue)
        m_queuedSlideID = id;
}

void WorkspaceStore::queueSlide(const std::optional<QString>& id)
{
    ChangeScope scope(*this);
    m_queuedSlideID = id;
}

void WorkspaceStore::goLive()
{
    ChangeScope scope(*this);
    if (!m_queuedSlideID) {
        m_queuedSlideID = m_selectedSlideID ? m_selectedSlideID : firstSlideID(m_project, showOrderCache().order);
    }
    m_liveSlideID = m_queuedSlideID;
    m_outputMode = OutputMode::live;
}

void WorkspaceStore::nextLive()
{
    ChangeScope scope(*this);
    stepLive(1);
}

void WorkspaceStore::previousLive()
{
    ChangeScope scope(*this);
    stepLive(-1);
}

// Past either end of the show, or with nothing to step from, the first slide goes live.
void WorkspaceStore::stepLive(qint64 offset)
{
    const std::optional<QString> base = m_liveSlideID ? m_liveSlideID : m_selectedSlideID;
    std::optional<Slide> target = neighborSlide(base, offset);
    if (!target) {
        const QList<ArrayPosition> order = showOrderCache().order;
        if (order.isEmpty())
            return;
        target = slideAt(m_project, order.first());
    }
    m_selectedSlideID = target->id;
    m_queuedSlideID = target->id;
    m_liveSlideID = target->id;
    m_outputMode = OutputMode::live;
}

void WorkspaceStore::queueNext()
{
    ChangeScope scope(*this);
    stepQueue(1);
}

void WorkspaceStore::queuePrevious()
{
    ChangeScope scope(*this);
    stepQueue(-1);
}

// Queueing never wraps: past either end nothing happens.
void WorkspaceStore::stepQueue(qint64 offset)
{
    const std::optional<QString> base =
        m_queuedSlideID ? m_queuedSlideID : (m_liveSlideID ? m_liveSlideID : m_selectedSlideID);
    if (const std::optional<Slide> target = neighborSlide(base, offset))
        selectSlide(target->id, true);
}

void WorkspaceStore::toggleBlackout()
{
    ChangeScope scope(*this);
    m_outputMode = m_outputMode == OutputMode::blackout ? OutputMode::live : OutputMode::blackout;
}

void WorkspaceStore::toggleLogo()
{
    ChangeScope scope(*this);
    m_outputMode = m_outputMode == OutputMode::logo ? OutputMode::live : OutputMode::logo;
}

// ---- Rundown editing ----

void WorkspaceStore::addServiceItem(ServiceItemType type)
{
    ChangeScope scope(*this);
    editProject([this, type](VorlaProject& project) {
        const QString itemTitle = type == ServiceItemType::custom ? QStringLiteral("New Section") : title(type);
        const Slide newSlide = ProjectTemplates::slide(QStringLiteral("New Slide"), QString(), 0,
                                                       ProjectTemplates::defaultTemplate(type));
        const ServiceItem item{newUUIDString(), itemTitle, type, project.serviceItems.size(), std::nullopt,
                               {newSlide}};
        project.serviceItems.append(item);
        m_selectedServiceItemID = item.id;
        m_selectedSlideID = newSlide.id;
        m_queuedSlideID = newSlide.id;
    });
}

void WorkspaceStore::addSlide()
{
    ChangeScope scope(*this);
    std::optional<QString> targetID = m_selectedServiceItemID;
    if (!targetID && !m_project.serviceItems.isEmpty())
        targetID = m_project.serviceItems.first().id;
    if (!targetID || !findItem(m_project, *targetID)) {
        addServiceItem(ServiceItemType::custom);
        return;
    }
    editProject([this, id = *targetID](VorlaProject& project) {
        const auto index = findItem(project, id);
        if (!index)
            return;
        ServiceItem& item = project.serviceItems[*index];
        const Slide newSlide = ProjectTemplates::slide(QStringLiteral("New Slide"), QString(), item.slides.size(),
                                                       ProjectTemplates::defaultTemplate(item.type));
        item.slides.append(newSlide);
        m_selectedServiceItemID = item.id;
        m_selectedSlideID = newSlide.id;
        m_queuedSlideID = newSlide.id;
    });
}

void WorkspaceStore::updateServiceItem(const QString& id, const std::function<void(ServiceItem&)>& update)
{
    ChangeScope scope(*this);
    editProject([&id, &update](VorlaProject& project) {
        if (const auto index = findItem(project, id))
            update(project.serviceItems[*index]);
    });
}

void WorkspaceStore::deleteSelectedServiceItem()
{
    ChangeScope scope(*this);
    if (!m_selectedServiceItemID)
        return;
    editProject([this, id = *m_selectedServiceItemID](VorlaProject& project) {
        project.serviceItems.removeIf([&id](const ServiceItem& item) { return item.id == id; });
        reindexItems(project);

        std::optional<QString> firstItemID;
        std::optional<QString> firstSlideID;
        if (!project.serviceItems.isEmpty()) {
            const ServiceItem& first = project.serviceItems.first();
            firstItemID = first.id;
            if (!first.slides.isEmpty())
                firstSlideID = first.slides.first().id;
        }
        m_selectedServiceItemID = firstItemID;
        m_selectedSlideID = firstSlideID;
        m_queuedSlideID = firstSlideID;
        if (!m_liveSlideID)
            m_liveSlideID = firstSlideID;
    });
}

void WorkspaceStore::moveSelectedServiceItem(qint64 delta)
{
    ChangeScope scope(*this);
    if (!m_selectedServiceItemID)
        return;
    const auto position = findItem(m_project, *m_selectedServiceItemID);
    if (!position)
        return;
    const qint64 target = *position + delta;
    if (target < 0 || target >= m_project.serviceItems.size())
        return;
    editProject([from = *position, target](VorlaProject& project) {
        project.serviceItems.swapItemsAt(from, target);
        reindexItems(project);
    });
}

void WorkspaceStore::duplicateSelectedSlide()
{
    ChangeScope scope(*this);
    if (!m_selectedSlideID)
        return;
    editProject([this, id = *m_selectedSlideID](VorlaProject& project) {
        const auto position = findSlide(project, id);
        if (!position)
            return;
        ServiceItem& item = project.serviceItems[position->item];
        Slide copy = item.slides.at(position->slide);
        copy.id = newUUIDString();
        copy.title += QStringLiteral(" Copy");
        copy.orderIndex = position->slide + 1;
        item.slides.insert(position->slide + 1, copy);
        reindexSlides(item);
        m_selectedSlideID = copy.id;
        m_queuedSlideID = copy.id;
    });
}

void WorkspaceStore::deleteSelectedSlide()
{
    ChangeScope scope(*this);
    if (!m_selectedSlideID)
        return;
    editProject([this, id = *m_selectedSlideID](VorlaProject& project) {
        const auto position = findSlide(project, id);
        if (!position)
            return;
        ServiceItem& item = project.serviceItems[position->item];
        item.slides.removeAt(position->slide);
        reindexSlides(item);

        std::optional<QString> following;
        if (!item.slides.isEmpty()) {
            following = item.slides.at(std::min(item.slides.size() - 1, position->slide)).id;
        } else {
            for (const ServiceItem& other : std::as_const(project.serviceItems)) {
                if (!other.slides.isEmpty()) {
                    following = other.slides.first().id;
                    break;
                }
            }
        }
        m_selectedSlideID = following;
        m_queuedSlideID = following;
        if (m_liveSlideID == id)
            m_liveSlideID = following;
    });
}

void WorkspaceStore::moveSelectedSlide(qint64 delta)
{
    ChangeScope scope(*this);
    if (!m_selectedSlideID)
        return;
    editProject([delta, id = *m_selectedSlideID](VorlaProject& project) {
        const auto position = findSlide(project, id);
        if (!position)
            return;
        const qint64 target = position->slide + delta;
        if (target < 0 || target >= project.serviceItems.at(position->item).slides.size())
            return;
        ServiceItem& item = project.serviceItems[position->item];
        item.slides.swapItemsAt(position->slide, target);
        reindexSlides(item);
    });
}

void WorkspaceStore::importSong(const QString& songTitle, const QString& lyrics)
{
    ChangeScope scope(*this);
    const QString trimmedLyrics = lyrics.trimmed();
    if (trimmedLyrics.isEmpty())
        return;
    editProject([this, &songTitle, &trimmedLyrics](VorlaProject& project) {
        const ServiceItem item =
            SongImportService::serviceItem(songTitle.trimmed(), trimmedLyrics, project.serviceItems.size());
        project.serviceItems.append(item);
        m_selectedServiceItemID = item.id;
        m_selectedSlideID =
            item.slides.isEmpty() ? std::nullopt : std::optional<QString>(item.slides.first().id);
        m_queuedSlideID = m_selectedSlideID;
    });
}

// ---- Slide design and element editing ----

void WorkspaceStore::updateSelectedSlide(const std::function<void(Slide&)>& change)
{
    ChangeScope scope(*this);
    if (!m_selectedSlideID)
        return;
    editProject([&change, id = *m_selectedSlideID](VorlaProject& project) {
        const auto position = findSlide(project, id);
        if (!position)
            return;
        Slide& target = project.serviceItems[position->item].slides[position->slide];
        change(target);
        const QString body = ProjectNormalizer::compatibilityBody(target);
        if (body != target.body)
            target.body = body;
    });
}

void WorkspaceStore::applyTemplateToSelectedSlide(const QString& templateID)
{
    ChangeScope scope(*this);
    updateSelectedSlide([this, &templateID](Slide& slide) {
        slide.design = ProjectTemplates::design(templateID, slide.title, slide.body, slide.footer, slide.image);
        slide.design.themeId = templateID;
        m_selectedElementID = firstTextElementID(slide.design);
    });
}

void WorkspaceStore::addTextLayer(SlideElementKind kind)
{
    ChangeScope scope(*this);
    updateSelectedSlide([this, kind](Slide& slide) {
        QString name = QStringLiteral("Text");
        QString text = QStringLiteral("New text");
        if (kind == SlideElementKind::scriptureText) {
            name = QStringLiteral("Scripture");
            text = QStringLiteral("Scripture text");
        } else if (kind == SlideElementKind::songLyricText) {
            name = QStringLiteral("Lyric");
            text = QStringLiteral("Lyric text");
        }
        SlideElement element = newLayer(slide, name, kind, CanvasFrame{360, 370, 1200, 240}, 1);
        element.text = TextElementProperties::lyric(text);
        slide.design.elements.append(element);
        m_selectedElementID = element.id;
    });
}

void WorkspaceStore::addShapeLayer()
{
    ChangeScope scope(*this);
    updateSelectedSlide([this](Slide& slide) {
        SlideElement element =
            newLayer(slide, QStringLiteral("Shape"), SlideElementKind::shape, CanvasFrame{420, 420, 1080, 190}, 0.55);
        element.shape = ShapeProperties{ShapeKind::rectangle, RGBAColor{0, 0, 0, 0.45}, RGBAColor::amber(), 0, 16};
        slide.design.elements.append(element);
        m_selectedElementID = element.id;
    });
}

std::optional<SlideMedia> WorkspaceStore::chooseImage()
{
    // The panel runs and the file is read before anyone looks at the selection.
    const std::optional<QUrl> url = m_panels.runImageOpenPanel();
    if (!url)
        return std::nullopt;
    try {
        return ProjectFileService::media(*url);
    } catch (const LocalizedError& error) {
        m_errorMessage = error.localizedDescription();
        return std::nullopt;
    }
}

void WorkspaceStore::addImageLayerWithPanel()
{
    ChangeScope scope(*this);
    const std::optional<SlideMedia> media = chooseImage();
    if (!media)
        return;
    updateSelectedSlide([this, &media](Slide& slide) {
        SlideElement element =
            newLayer(slide, media->name, SlideElementKind::image, CanvasFrame{360, 220, 1200, 675}, 1);
        element.image = media;
        slide.design.elements.append(element);
        m_selectedElementID = element.id;
    });
}

void WorkspaceStore::setBackgroundImageWithPanel()
{
    ChangeScope scope(*this);
    const std::optional<SlideMedia> media = chooseImage();
    if (!media)
        return;
    updateSelectedSlide([&media](Slide& slide) {
        slide.image = media;
        SlideBackground& background = slide.design.background;
        background.kind = SlideBackgroundKind::image;
        background.image = media;
        if (background.dimAmount <= 0.35)
            background.dimAmount = 0.35;
    });
}

void WorkspaceStore::selectElement(const std::optional<QString>& id)
{
    ChangeScope scope(*this);
    m_selectedElementID = id;
}

void WorkspaceStore::updateSelectedElement(const std::function<void(SlideElement&)>& change)
{
    ChangeScope scope(*this);
    if (!m_selectedElementID)
        return;
    updateSelectedSlide([&change, id = *m_selectedElementID](Slide& slide) {
        if (const auto index = findElement(slide.design.elements, id))
            change(slide.design.elements[*index]);
    });
}

void WorkspaceStore::deleteSelectedElement()
{
    ChangeScope scope(*this);
    if (!m_selectedElementID)
        return;
    updateSelectedSlide([this, id = *m_selectedElementID](Slide& slide) {
        QList<SlideElement>& elements = slide.design.elements;
        elements.removeIf([&id](const SlideElement& element) { return element.id == id; });
        // The frontmost remaining layer; among equal zIndex the earliest in the array.
        const SlideElement* front = nullptr;
        for (const SlideElement& element : std::as_const(elements)) {
            if (!front || element.zIndex > front->zIndex)
                front = &element;
        }
        m_selectedElementID = front ? std::optional<QString>(front->id) : std::nullopt;
    });
}

void WorkspaceStore::duplicateSelectedElement()
{
    ChangeScope scope(*this);
    if (!m_selectedElementID)
        return;
    updateSelectedSlide([this, id = *m_selectedElementID](Slide& slide) {
        QList<SlideElement>& elements = slide.design.elements;
        const auto index = findElement(elements, id);
        if (!index)
            return;
        SlideElement copy = elements.at(*index);
        copy.id = newUUIDString();
        copy.name += QStringLiteral(" Copy");
        copy.frame = copy.frame.offsetBy(42, 42);
        copy.zIndex = nextZIndex(elements);
        elements.append(copy);
        m_selectedElementID = copy.id;
    });
}

void WorkspaceStore::bringSelectedElementForward()
{
    ChangeScope scope(*this);
    updateSelectedElement([](SlideElement& element) { element.zIndex += 1; });
}

void WorkspaceStore::sendSelectedElementBackward()
{
    ChangeScope scope(*this);
    updateSelectedElement([](SlideElement& element) { element.zIndex -= 1; });
}

// ---- Project file flows ----

void WorkspaceStore::load(const VorlaProject& project, const std::optional<QUrl>& fileURL)
{
    m_project = ProjectNormalizer::normalized(project);
    m_currentFileURL = fileURL;
    m_hasUnsavedChanges = false;
    m_undoStore.reset();
    m_outputMode = OutputMode::live;
    selectFirstSlide();
    m_queuedSlideID = m_selectedSlideID;
    m_liveSlideID = m_selectedSlideID;
    m_isStartPanelPresented = false;
    emit projectLoaded();
}

void WorkspaceStore::showStartPanel()
{
    ChangeScope scope(*this);
    m_isStartPanelPresented = true;
}

void WorkspaceStore::newBlankProject()
{
    ChangeScope scope(*this);
    load(ProjectTemplates::newBlankProject(), std::nullopt);
}

void WorkspaceStore::newSundayServiceProject()
{
    ChangeScope scope(*this);
    load(ProjectTemplates::newSundayServiceProject(), std::nullopt);
}

void WorkspaceStore::loadDemoProject()
{
    ChangeScope scope(*this);
    load(ProjectTemplates::demoProject(), std::nullopt);
}

void WorkspaceStore::openProjectWithPanel()
{
    ChangeScope scope(*this);
    if (const std::optional<QUrl> url = m_panels.runProjectOpenPanel())
        openProject(*url);
}

void WorkspaceStore::openProject(const QUrl& url)
{
    ChangeScope scope(*this);
    VorlaProject opened;
    try {
        opened = ProjectFileService::loadProject(url);
    } catch (const LocalizedError& error) {
        m_errorMessage = error.localizedDescription();
        return;
    }
    load(opened, url);
    m_recentProjects = RecentProjectsStore::add(url, opened.name);
}

void WorkspaceStore::saveProject()
{
    ChangeScope scope(*this);
    if (!m_currentFileURL) {
        saveProjectAs();
        return;
    }
    saveTo(*m_currentFileURL);
}

void WorkspaceStore::saveProjectAs()
{
    ChangeScope scope(*this);
    const std::optional<QUrl> url = m_panels.runProjectSavePanel(proposedFileName(m_project.name));
    if (!url)
        return;
    // The chosen file becomes the project's file only once it holds the project: after a failed
    // save the project bar and the next Save still name the file that exists.
    if (saveTo(*url))
        m_currentFileURL = *url;
}

bool WorkspaceStore::saveTo(const QUrl& url)
{
    try {
        ProjectFileService::save(m_project, url);
    } catch (const LocalizedError& error) {
        m_errorMessage = error.localizedDescription();
        return false;
    }
    // Not an edit: the history stays, so edits made before the save can still be undone.
    m_project = ProjectNormalizer::normalizedForSave(m_project);
    m_hasUnsavedChanges = false;
    m_recentProjects = RecentProjectsStore::add(url, m_project.name);
    return true;
}
