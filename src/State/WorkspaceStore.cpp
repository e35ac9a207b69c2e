/*
 * Keeps the open project together with the selected, queued and live slide, the output mode and
 * the undo history, and turns user actions into changes of that state. An action opens a
 * ChangeScope, so nested calls end in a single changed() signal. Edits pass through editProject,
 * which takes a snapshot, applies the change, normalizes the project and then repairs ids that no
 * longer exist. Slide lookups use a show order sorted by orderIndex, cached until the item list is
 * written to. Loading a project replaces the state and clears the history, while saving keeps the
 * history.
 */
#include "State/WorkspaceStore.h"

#include "Services/ProjectFileService.h"
#include "Services/ProjectNormalizer.h"
#include "Services/ProjectTemplates.h"
#include "Services/SongImportService.h"

#include <algorithm>
#include <numeric>
#include <utility>

// Counts nested actions and emits changed() when the outermost one ends. addSlide calling
// addServiceItem goes from depth 1 to 2, back to 1 and then to 0, with one signal at the end.
// Early returns emit too, because the destructor does the work.
class WorkspaceStore::ChangeScope
{
public:
    explicit ChangeScope(WorkspaceStore& store) : m_store(store) { ++m_store.m_changeDepth; }
    ~ChangeScope()
    {
        // The depth is already 0 when listeners run, so an action called from a slot opens an
        // outermost scope of its own and emits again.
        if (--m_store.m_changeDepth == 0)
            emit m_store.changed();
    }
    // A copy would lower the depth a second time without having raised it.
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
    // An unnamed project still needs a proposal, since the panel would otherwise start with an
    // empty name.
    if (projectName.isEmpty())
        return QStringLiteral("VorlaDeck");
    QString name = projectName;
    // Replaces one character by one, so the length stays the same: "Easter/Sunday" becomes
    // "Easter-Sunday". The project's own name is not touched.
    for (QChar& character : name) {
        if (character == u'/' || character == u'\\' || character.category() == QChar::Other_Control)
            character = u'-';
    }
    return name;
}

using ArrayPosition = SlideArrayPosition;

// Edits find their targets in array order, the first match wins.
std::optional<qsizetype> findItem(const VorlaProject& project, const QString& id)
{
    for (qsizetype i = 0; i < project.serviceItems.size(); ++i) {
        if (project.serviceItems.at(i).id == id)
            return i;
    }
    return std::nullopt;
}

// Walks the arrays, not the show order. The two can disagree about which slide is first when an id
// occurs twice and the orderIndex values do not follow the arrays.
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

// The position must be valid for this very project. The reference points into the project's list,
// so it must not be used after a write to the project.
const Slide& slideAt(const VorlaProject& project, ArrayPosition position)
{
    return project.serviceItems.at(position.item).slides.at(position.slide);
}

// The very same list, not an equal one: then it holds what the other holds, at no cost to check.
bool sameSlides(const QList<Slide>& a, const QList<Slide>& b)
{
    // constData() does not detach, so the comparison leaves the sharing intact. Two lists without
    // storage also pass, which is right because both are empty.
    return a.constData() == b.constData() && a.size() == b.size();
}

// The show order of one section's slides, built once per slide list.
struct SectionShowOrder
{
    // Holding the list does two jobs: its storage cannot be freed and its address reused by
    // another list, and a writer has to detach first. The pointer comparison in sameSlides depends
    // on both.
    QList<Slide> slides; // the list it was built from, kept shared
    QList<qsizetype> slideOrder; // array indexes in show order
    QHash<QString, qsizetype> firstPlace; // slide id -> place in slideOrder of its first slide
    bool inArrayOrder = true;
};

// Sorts indexes instead of slides, so the list stays shared. Slides with orderIndex 2, 0, 1 give
// slideOrder 1, 2, 0 and inArrayOrder false. Slides with equal orderIndex keep their array order.
std::shared_ptr<const SectionShowOrder> sectionShowOrder(const QList<Slide>& slides)
{
    auto section = std::make_shared<SectionShowOrder>();
    section->slides = slides;
    section->slideOrder.resize(slides.size());
    std::iota(section->slideOrder.begin(), section->slideOrder.end(), qsizetype(0));
    // Normalized slides are already in order; a stable sort would leave them as they are.
    const auto byOrderIndex = [&slides](qsizetype a, qsizetype b) {
        return slides.at(a).orderIndex < slides.at(b).orderIndex;
    };
    if (!std::is_sorted(section->slideOrder.cbegin(), section->slideOrder.cend(), byOrderIndex))
        std::stable_sort(section->slideOrder.begin(), section->slideOrder.end(), byOrderIndex);
    section->firstPlace.reserve(slides.size());
    for (qsizetype place = 0; place < section->slideOrder.size(); ++place) {
        const qsizetype index = section->slideOrder.at(place);
        section->inArrayOrder = section->inArrayOrder && index == place;
        // With a repeated id the earliest place in show order is kept; a plain insert would
        // overwrite it with the last one.
        if (!section->firstPlace.contains(slides.at(index).id))
            section->firstPlace.insert(slides.at(index).id, place);
    }
    return section;
}

std::optional<qsizetype> findElement(const QList<SlideElement>& elements, const QString& id)
{
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (elements.at(i).id == id)
            return i;
    }
    return std::nullopt;
}

// Goes by array order, not by zIndex, and gives nothing when the design has no text element.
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
    // Layers at 3 and -2 give 4. Starting from the first element instead of 0 keeps negative
    // stacks right: a single layer at -5 gives -4.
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
    // Reads the layers already on the slide, so call this before appending the new one.
    element.zIndex = nextZIndex(slide.design.elements);
    return element;
}

// Makes the array order the show order. Call it after inserting, removing or swapping slides, or
// the next sort by orderIndex would undo the move.
void reindexSlides(ServiceItem& item)
{
    // Reads through at() and uses operator[] just where a number changes, because operator[] on a
    // shared list detaches it even when nothing is written.
    for (qsizetype i = 0; i < item.slides.size(); ++i) {
        if (item.slides.at(i).orderIndex != i)
            item.slides[i].orderIndex = i;
    }
}

// The same for sections: unchanged entries are not written, so a section that keeps its number
// also keeps its slide list shared and its cached order usable.
void reindexItems(VorlaProject& project)
{
    for (qsizetype i = 0; i < project.serviceItems.size(); ++i) {
        if (project.serviceItems.at(i).orderIndex != i)
            project.serviceItems[i].orderIndex = i;
    }
}

} // namespace

namespace {

// One entry of the show order: its 0-based place in the whole show and its place in the arrays.
struct ShowPlace
{
    qsizetype absoluteIndex = 0;
    ArrayPosition position;
};

} // namespace

// Sections keep their show order while their slide list stays shared, so a rebuild after an edit
// sorts and indexes only the sections the edit touched.
struct WorkspaceStore::ShowOrderCache
{
    // A shared copy of the item list this order was built from. showOrderCache() compares it with
    // the project's list to tell whether the order is still current.
    QList<ServiceItem> source;
    QList<std::shared_ptr<const SectionShowOrder>> sections; // by item array index
    QList<qsizetype> itemOrder; // item array indexes in show order
    // Sections with 2, 0 and 3 slides give 0, 2, 2, 5. The closing total means the list is not
    // empty even for a project without sections, so count() can read last().
    QList<qsizetype> starts; // absolute index of each section's first slide in show order, then the total
    bool inArrayOrder = true;
    // Remembers misses as well as hits, so a repeated search for an absent id does not walk the
    // sections again. It needs no clearing, because an edit replaces the whole cache.
    mutable QHash<QString, std::optional<ShowPlace>> found;
    // Filled on the first call to flattenedSlides() and dropped with the cache, so lookups of
    // single slides do not pay for the full list.
    mutable std::optional<QList<FlattenedSlide>> flattened;

    ShowOrderCache(const QList<ServiceItem>& items, const ShowOrderCache* previous);
    qsizetype count() const { return starts.last(); }
    // The first entry whose slide has this id.
    std::optional<ShowPlace> place(const QString& id) const;
    // The entry at an absolute index in 0 ..< count().
    ArrayPosition at(qsizetype absoluteIndex) const;
};

WorkspaceStore::ShowOrderCache::ShowOrderCache(const QList<ServiceItem>& items, const ShowOrderCache* previous)
    : source(items)
{
    // An edit keeps each section at its place or moves it by one.
    sections.reserve(items.size());
    // Tries the same index first, then both neighbours, which covers a section added or removed
    // before this one and a swap with the next. A section that moved further is built again: more
    // work, but the same result.
    for (qsizetype i = 0; i < items.size(); ++i) {
        std::shared_ptr<const SectionShowOrder> reused;
        for (qsizetype candidate : {i, i - 1, i + 1}) {
            if (previous && candidate >= 0 && candidate < previous->sections.size()
                && sameSlides(previous->sections.at(candidate)->slides, items.at(i).slides)) {
                reused = previous->sections.at(candidate);
                break;
            }
        }
        sections.append(reused ? reused : sectionShowOrder(items.at(i).slides));
    }

    itemOrder.resize(items.size());
    std::iota(itemOrder.begin(), itemOrder.end(), qsizetype(0));
    const auto byOrderIndex = [&items](qsizetype a, qsizetype b) {
        return items.at(a).orderIndex < items.at(b).orderIndex;
    };
    // Sections with equal orderIndex keep their array order, as slides do within a section.
    if (!std::is_sorted(itemOrder.cbegin(), itemOrder.cend(), byOrderIndex))
        std::stable_sort(itemOrder.begin(), itemOrder.end(), byOrderIndex);
    starts.reserve(items.size() + 1);
    qsizetype total = 0;
    for (qsizetype rank = 0; rank < itemOrder.size(); ++rank) {
        const SectionShowOrder& section = *sections.at(itemOrder.at(rank));
        // Stays true just when the sections and the slides within each of them are in array order.
        // slidePosition() relies on it to choose between the cache and a walk through the arrays.
        inArrayOrder = inArrayOrder && itemOrder.at(rank) == rank && section.inArrayOrder;
        starts.append(total);
        total += section.slideOrder.size();
    }
    starts.append(total);
}

std::optional<ShowPlace> WorkspaceStore::ShowOrderCache::place(const QString& id) const
{
    // The stored value may itself be empty, which means the id was looked up before and is not in
    // the show.
    if (const auto known = found.constFind(id); known != found.cend())
        return *known;
    std::optional<ShowPlace> result;
    for (qsizetype rank = 0; rank < itemOrder.size(); ++rank) {
        const qsizetype item = itemOrder.at(rank);
        const SectionShowOrder& section = *sections.at(item);
        if (const auto hit = section.firstPlace.constFind(id); hit != section.firstPlace.cend()) {
            // The section's start plus the place inside it gives the absolute index: a section
            // starting at 2 with the slide at its place 1 gives 3. The array position is
            // translated separately, as the slide may sit elsewhere in the list.
            result = ShowPlace{starts.at(rank) + *hit, ArrayPosition{item, section.slideOrder.at(*hit)}};
            break;
        }
    }
    found.insert(id, result);
    return result;
}

ArrayPosition WorkspaceStore::ShowOrderCache::at(qsizetype absoluteIndex) const
{
    // The last section starting at or before the index; sections without slides share their start
    // with the next one and are passed over.
    const auto next = std::upper_bound(starts.cbegin(), starts.cend() - 1, absoluteIndex);
    // With starts 0, 2, 2, 5 and index 2, the search covers 0, 2, 2 and ends behind them, so rank
    // is 2: the third section, at its slide 0. The total is left out of the search because it
    // starts no section.
    const qsizetype rank = (next - starts.cbegin()) - 1;
    const qsizetype item = itemOrder.at(rank);
    return ArrayPosition{item, sections.at(item)->slideOrder.at(absoluteIndex - starts.at(rank))};
}

// Every write to the project detaches its item list from the copy kept here, so an order built
// from the list still shared is the order of the current project.
const WorkspaceStore::ShowOrderCache& WorkspaceStore::showOrderCache() const
{
    // The old cache is still alive while the new one takes sections from it, and is released by
    // the assignment. A reference returned earlier may dangle after that, so fetch the cache again
    // after writing to the project.
    if (!m_showOrderCache || !m_showOrderCache->source.isSharedWith(m_project.serviceItems))
        m_showOrderCache = std::make_shared<const ShowOrderCache>(m_project.serviceItems, m_showOrderCache.get());
    return *m_showOrderCache;
}

std::optional<ArrayPosition> WorkspaceStore::slidePosition(const QString& id) const
{
    // In array order the first slide of the show with the id is also the first in the arrays.
    const ShowOrderCache& cache = showOrderCache();
    // Edits address the first match in the arrays, while the cache finds the first match in the
    // show. With a repeated id these may be different slides, so the cache is used just when both
    // orders agree.
    if (!cache.inArrayOrder)
        return findSlide(m_project, id);
    if (const std::optional<ShowPlace> place = cache.place(id))
        return place->position;
    return std::nullopt;
}

// Starts with the first slide of the show selected, queued and live at once. An empty show leaves
// the three unset. No ChangeScope is opened, so construction emits no changed().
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
    // The signal goes out even when the value stays the same; the setters do not compare.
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
        result.reserve(cache.count());
        for (qsizetype rank = 0; rank < cache.itemOrder.size(); ++rank) {
            const ServiceItem& item = m_project.serviceItems.at(cache.itemOrder.at(rank));
            // The size read while the entry is being built is the number of entries before it,
            // which is its absolute index. The returned list shares its data with the cached one.
            for (qsizetype index : cache.sections.at(cache.itemOrder.at(rank))->slideOrder)
                result.append(FlattenedSlide{item.id, item.title, item.type, item.slides.at(index), result.size()});
        }
        cache.flattened = std::move(result);
    }
    return *cache.flattened;
}

std::optional<FlattenedSlide> WorkspaceStore::flattenedSlide(const std::optional<QString>& id) const
{
    if (!id)
        return std::nullopt;
    // Builds the one entry from its cached place instead of making the whole flattened list.
    const std::optional<ShowPlace> place = showOrderCache().place(*id);
    if (!place)
        return std::nullopt;
    const ServiceItem& item = m_project.serviceItems.at(place->position.item);
    return FlattenedSlide{item.id, item.title, item.type, item.slides.at(place->position.slide),
                          place->absoluteIndex};
}

qsizetype WorkspaceStore::flattenedSlideCount() const
{
    return showOrderCache().count();
}

// Empty both for an unset id and for an id that is no longer in the show, so callers need not tell
// the two apart.
std::optional<Slide> WorkspaceStore::slide(const std::optional<QString>& id) const
{
    if (!id)
        return std::nullopt;
    if (const std::optional<ShowPlace> place = showOrderCache().place(*id))
        return slideAt(m_project, place->position);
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
    const ShowOrderCache& cache = showOrderCache();
    // With three slides and the last one live, 2 + 1 is not below 3 and there is no next slide. If
    // nothing is live, or the live id is not in the show, the first slide counts as next.
    if (m_liveSlideID) {
        if (const std::optional<ShowPlace> place = cache.place(*m_liveSlideID)) {
            if (place->absoluteIndex + 1 < cache.count())
                return slideAt(m_project, cache.at(place->absoluteIndex + 1));
            return std::nullopt;
        }
    }
    if (cache.count() == 0)
        return std::nullopt;
    return slideAt(m_project, cache.at(0));
}

std::optional<SlideElement> WorkspaceStore::selectedElement() const
{
    if (!m_selectedElementID)
        return std::nullopt;
    // Looks on the selected slide alone, so an element id belonging to another slide gives
    // nothing.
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
    const ShowOrderCache& cache = showOrderCache();
    const std::optional<ShowPlace> place = cache.place(*id);
    if (!place)
        return std::nullopt;
    // Signed arithmetic lets a step back from place 0 give -1, which the range check turns into no
    // neighbour. It never wraps; what happens at the ends is left to stepLive and stepQueue.
    const qint64 target = place->absoluteIndex + offset;
    if (target < 0 || target >= cache.count())
        return std::nullopt;
    return slideAt(m_project, cache.at(target));
}

std::optional<QString> WorkspaceStore::firstSlideID() const
{
    const ShowOrderCache& cache = showOrderCache();
    if (cache.count() == 0)
        return std::nullopt;
    return slideAt(m_project, cache.at(0)).id;
}

// ---- Selection and the edit transaction ----

void WorkspaceStore::selectFirstSlide()
{
    // Sets the section, slide and element but not the queued or live slide. The constructor and
    // load() copy the selected id to those afterwards.
    const ShowOrderCache& cache = showOrderCache();
    if (cache.count() == 0) {
        m_selectedServiceItemID = std::nullopt;
        m_selectedSlideID = std::nullopt;
        m_selectedElementID = std::nullopt;
        return;
    }
    const ArrayPosition position = cache.at(0);
    const Slide& first = slideAt(m_project, position);
    m_selectedServiceItemID = m_project.serviceItems.at(position.item).id;
    m_selectedSlideID = first.id;
    m_selectedElementID = firstTextElementID(first.design);
}

// Runs after the project has its final content. Ids that are unset stay unset; just those pointing
// at something gone are replaced.
void WorkspaceStore::repairSelection()
{
    const ShowOrderCache& cache = showOrderCache();
    auto exists = [&cache](const std::optional<QString>& id) { return id && cache.place(*id); };

    // The selected slide must be repaired first, because the queued and live slides fall back to
    // it.
    if (m_selectedSlideID && !exists(m_selectedSlideID))
        m_selectedSlideID = firstSlideID();
    if (m_queuedSlideID && !exists(m_queuedSlideID))
        m_queuedSlideID = m_selectedSlideID;
    if (m_liveSlideID && !exists(m_liveSlideID))
        m_liveSlideID = m_selectedSlideID;

    const std::optional<ShowPlace> selected = m_selectedSlideID ? cache.place(*m_selectedSlideID) : std::nullopt;
    if (selected) {
        const QList<SlideElement>& elements = slideAt(m_project, selected->position).design.elements;
        // A vanished element is replaced by the first in the array. This also applies when an edit
        // selects another slide while the old slide's element id is still set.
        if (m_selectedElementID && !findElement(elements, *m_selectedElementID)) {
            m_selectedElementID =
                elements.isEmpty() ? std::nullopt : std::optional<QString>(elements.first().id);
        }
        // The section is derived from the selected slide, so a section id set inside an edit does
        // not survive if the slide lies elsewhere or no slide is selected.
        m_selectedServiceItemID = m_project.serviceItems.at(selected->position.item).id;
    } else {
        m_selectedServiceItemID = std::nullopt;
    }
}

// The path for undoable edits. The change may also set selection ids, as the repair comes later.
// It opens no ChangeScope, so the caller must. A change that writes nothing still adds a history
// step and clears redo, which is why many callers return before calling it.
void WorkspaceStore::editProject(const std::function<void(VorlaProject&)>& change)
{
    // The snapshot shares its data with the project; the change detaches only what it writes, and
    // the normalizer skips what still shares its data with the snapshot.
    const VorlaProject before = m_project;
    m_undoStore.registerSnapshot(before);
    change(m_project);
    m_project = ProjectNormalizer::normalized(m_project, before);
    repairSelection();
    m_hasUnsavedChanges = true;
}

// ---- History and project name ----

void WorkspaceStore::undo()
{
    ChangeScope scope(*this);
    // The current project is handed over so that redo can bring it back. With an empty history the
    // result is empty and restore() leaves the state alone.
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
    // Selection ids are not part of a snapshot, so they may name slides that this project does not
    // have. The project counts as unsaved even if it now equals the saved one.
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
    // The id is stored without a check; an unknown one leaves the section unset and
    // selectedSlide() empty. The element is cleared because it belonged to the previous selection.
    m_selectedSlideID = id;
    m_selectedElementID = std::nullopt;
    const std::optional<ShowPlace> place = showOrderCache().place(id);
    m_selectedServiceItemID =
        place ? std::optional<QString>(m_project.serviceItems.at(place->position.item).id) : std::nullopt;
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
    // An empty queue is filled from the selection, or else from the first slide of the show. In an
    // empty show the live id stays unset, yet the output mode still becomes live.
    if (!m_queuedSlideID) {
        m_queuedSlideID = m_selectedSlideID ? m_selectedSlideID : firstSlideID();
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
    // Steps from the live slide, or from the selected one when nothing is live.
    const std::optional<QString> base = m_liveSlideID ? m_liveSlideID : m_selectedSlideID;
    std::optional<Slide> target = neighborSlide(base, offset);
    if (!target) {
        const ShowOrderCache& cache = showOrderCache();
        // An empty show leaves the ids and the output mode as they were, so a blackout stays on.
        if (cache.count() == 0)
            return;
        target = slideAt(m_project, cache.at(0));
    }
    // Selection and queue move along, so a following goLive() shows the same slide again unless
    // the queue is stepped first.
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
    // Falls back from the queued to the live to the selected slide. A base that is set but not in
    // the show gives no neighbour; the next fallback is not tried.
    const std::optional<QString> base =
        m_queuedSlideID ? m_queuedSlideID : (m_liveSlideID ? m_liveSlideID : m_selectedSlideID);
    if (const std::optional<Slide> target = neighborSlide(base, offset))
        selectSlide(target->id, true);
}

void WorkspaceStore::toggleBlackout()
{
    ChangeScope scope(*this);
    // Switching off leads to live, not to the earlier mode: logo, then blackout on and off, ends
    // in live.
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
        // The size before appending is the new index, so the section goes to the end with its one
        // slide at 0.
        const ServiceItem item{newUUIDString(), itemTitle, type, project.serviceItems.size(), std::nullopt,
                               {newSlide}};
        project.serviceItems.append(item);
        // Set inside the edit so that repairSelection() checks the new ids. The live slide is left
        // alone, so adding a section does not disturb the output.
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
    // With no section to add to, a new custom section is created; it brings its own slide, so
    // nothing more is appended here.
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
    // With an unknown id the callback is not run. It gets the section in place, before
    // normalization, so what it writes may still be adjusted.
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
        // A live slide from the deleted section is handled later: repairSelection() finds its id
        // gone and puts the newly selected slide in its place. A live slide elsewhere stays on.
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
    // The range is checked before the edit, so a move past either end adds no history step. With
    // five sections, moving index 4 by 1 gives 5 and returns.
    const qint64 target = *position + delta;
    if (target < 0 || target >= m_project.serviceItems.size())
        return;
    editProject([from = *position, target](VorlaProject& project) {
        // Swaps two sections instead of shifting those between them; for a delta of 1 or -1 that
        // is the same. The selection follows because it is held by id.
        project.serviceItems.swapItemsAt(from, target);
        reindexItems(project);
    });
}

void WorkspaceStore::duplicateSelectedSlide()
{
    ChangeScope scope(*this);
    if (!m_selectedSlideID)
        return;
    const std::optional<ArrayPosition> position = slidePosition(*m_selectedSlideID);
    // The position was found before the edit and is still valid here, because nothing has written
    // to the project in between.
    editProject([this, position](VorlaProject& project) {
        if (!position)
            return;
        ServiceItem& item = project.serviceItems[position->item];
        Slide copy = item.slides.at(position->slide);
        // The copy needs its own id, or lookups would keep finding the original. Copying slide 1
        // of a section puts the copy at 2 and moves the old slide 2 to 3.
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
    const std::optional<ArrayPosition> position = slidePosition(*m_selectedSlideID);
    editProject([this, id = *m_selectedSlideID, position](VorlaProject& project) {
        if (!position)
            return;
        ServiceItem& item = project.serviceItems[position->item];
        item.slides.removeAt(position->slide);
        reindexSlides(item);

        std::optional<QString> following;
        if (!item.slides.isEmpty()) {
            // After the removal the old index holds the next slide. From A, B, C, deleting B
            // selects C; deleting C gives min(1, 2) = 1, which is B.
            following = item.slides.at(std::min(item.slides.size() - 1, position->slide)).id;
        } else {
            // An emptied section stays in the project, so the selection moves to the first section
            // in the array that has slides. as_const keeps the loop from detaching the list.
            for (const ServiceItem& other : std::as_const(project.serviceItems)) {
                if (!other.slides.isEmpty()) {
                    following = other.slides.first().id;
                    break;
                }
            }
        }
        m_selectedSlideID = following;
        m_queuedSlideID = following;
        // The output changes just when the deleted slide was the live one; another live slide
        // stays on screen.
        if (m_liveSlideID == id)
            m_liveSlideID = following;
    });
}

void WorkspaceStore::moveSelectedSlide(qint64 delta)
{
    ChangeScope scope(*this);
    if (!m_selectedSlideID)
        return;
    const std::optional<ArrayPosition> position = slidePosition(*m_selectedSlideID);
    editProject([delta, position](VorlaProject& project) {
        if (!position)
            return;
        const qint64 target = position->slide + delta;
        // Tested through at() before operator[] is used, so a move past the end leaves the slide
        // list shared. Slides move within their own section and do not cross into the next.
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
    // Lyrics of nothing but whitespace return before the edit, so neither a section nor a history
    // step is made.
    const QString trimmedLyrics = lyrics.trimmed();
    if (trimmedLyrics.isEmpty())
        return;
    editProject([this, &songTitle, &trimmedLyrics](VorlaProject& project) {
        const ServiceItem item =
            SongImportService::serviceItem(songTitle.trimmed(), trimmedLyrics, project.serviceItems.size());
        project.serviceItems.append(item);
        m_selectedServiceItemID = item.id;
        // If the section came without slides, nothing is selected or queued, and the repair then
        // clears the section selection as well.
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
    // Finds the slide before the edit and lets the change write to it in place. The template,
    // layer and element actions below go through here, so each of them becomes one undo step.
    const std::optional<ArrayPosition> position = slidePosition(*m_selectedSlideID);
    editProject([&change, position](VorlaProject& project) {
        if (!position)
            return;
        Slide& target = project.serviceItems[position->item].slides[position->slide];
        change(target);
        // The body text is worked out again after the change so that it matches the slide. A body
        // written by the callback does not last if the normalizer derives a different one.
        const QString body = ProjectNormalizer::compatibilityBody(target);
        if (body != target.body)
            target.body = body;
    });
}

void WorkspaceStore::applyTemplateToSelectedSlide(const QString& templateID)
{
    ChangeScope scope(*this);
    updateSelectedSlide([this, &templateID](Slide& slide) {
        // Replaces the whole design, built from the slide's title, body, footer and image, so
        // changes made directly to the old design's layers are not carried over as such.
        slide.design = ProjectTemplates::design(templateID, slide.title, slide.body, slide.footer, slide.image);
        slide.design.themeId = templateID;
        // The old element ids went with the old design. Choosing a text element here prevents the
        // repair from just taking the first element of whatever kind.
        m_selectedElementID = firstTextElementID(slide.design);
    });
}

void WorkspaceStore::addTextLayer(SlideElementKind kind)
{
    ChangeScope scope(*this);
    updateSelectedSlide([this, kind](Slide& slide) {
        // These defaults serve the kinds not named below. The kind changes the name and the sample
        // text; frame and text style are the same for all.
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
        // The list holds a copy of the element, but the id is the same, so selecting by id reaches
        // the one on the slide.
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
    // An empty result covers a cancelled panel and an unreadable file; the error message is set
    // just for the second. Callers return in both cases, before an edit is made.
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
    // The layer takes its name from the media. With no slide selected, the chosen image is dropped
    // without a history step.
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
        // Kept on the slide as well as in the background, because applyTemplateToSelectedSlide()
        // passes slide.image on when it builds a new design.
        slide.image = media;
        SlideBackground& background = slide.design.background;
        background.kind = SlideBackgroundKind::image;
        background.image = media;
        // Raises a weak dim to 0.35 but keeps a stronger one: 0.2 becomes 0.35, 0.6 stays.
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
    // The id is captured by value, so the lookup does not depend on the member while the edit
    // runs. If the selected slide has no such element, the callback is not called.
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
        // Set here because the repair would otherwise replace the deleted id with the first
        // element in the array, not the frontmost. With no layer left the selection is cleared.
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
        // The copy goes in front of all layers, not just above its original: with the top at 4, a
        // copy of the layer at 1 gets 5.
        copy.zIndex = nextZIndex(elements);
        elements.append(copy);
        m_selectedElementID = copy.id;
    });
}

void WorkspaceStore::bringSelectedElementForward()
{
    ChangeScope scope(*this);
    // Adds one to this layer alone and does not swap with a neighbour: of two layers at 1 and 2,
    // raising the lower leaves both at 2 after the change.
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
    // The project must be in place before selectFirstSlide() reads the show order, and queued and
    // live are copied after that. No snapshot is taken, since the history is cleared and must not
    // lead back into another project.
    m_project = ProjectNormalizer::normalized(project);
    m_currentFileURL = fileURL;
    m_hasUnsavedChanges = false;
    m_undoStore.reset();
    m_outputMode = OutputMode::live;
    selectFirstSlide();
    m_queuedSlideID = m_selectedSlideID;
    m_liveSlideID = m_selectedSlideID;
    m_isStartPanelPresented = false;
    // The callers here still hold their ChangeScope, so projectLoaded() arrives before changed().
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
    // Without a file URL, the first save of a new project asks for a file.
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
        // Read into a separate variable first, so a failed load leaves the open project, its
        // history and its file URL untouched.
        opened = ProjectFileService::loadProject(url);
    } catch (const LocalizedError& error) {
        m_errorMessage = error.localizedDescription();
        return;
    }
    load(opened, url);
    // Recorded after the load succeeded, under the name read from the file.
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
    // On failure the unsaved mark stays set and false is returned, so saveProjectAs() keeps the
    // old file URL.
    try {
        ProjectFileService::save(m_project, url);
    } catch (const LocalizedError& error) {
        m_errorMessage = error.localizedDescription();
        return false;
    }
    // Not an edit: the history stays, so edits made before the save can still be undone.
    m_project = ProjectNormalizer::normalizedForSave(m_project);
    // A later undo sets the mark again through restore(), as the project then differs from what
    // was just written.
    m_hasUnsavedChanges = false;
    m_recentProjects = RecentProjectsStore::add(url, m_project.name);
    return true;
}
