#include "Services/ProjectNormalizer.h"

#include "Services/ProjectTemplates.h"

#include <algorithm>

namespace {

// The very same list, not an equal one: then it holds what the other holds, at no cost to check.
template <typename T>
bool sameList(const QList<T>& a, const QList<T>& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// A slide whose elements are the very list of a slide of a normalized project, with the same body,
// already has its compatibility body: the body depends on nothing else.
bool hasKnownBody(const Slide& slide, const Slide* partner)
{
    return partner && sameList(slide.design.elements, partner->design.elements) && slide.body == partner->body;
}

// Fields are written only when they differ, so an already normalized slide stays shared with
// its input (undo snapshots rely on that). Returns nothing when the slide needs no change.
std::optional<Slide> normalizedSlide(const Slide& slide, qint64 orderIndex, ServiceItemType itemType,
                                     const Slide* partner)
{
    std::optional<Slide> changed;
    auto edit = [&]() -> Slide& {
        if (!changed)
            changed = slide;
        return *changed;
    };

    if (slide.orderIndex != orderIndex)
        edit().orderIndex = orderIndex;
    if (slide.design.elements.isEmpty())
        edit().design = ProjectTemplates::design(ProjectTemplates::defaultTemplate(itemType), slide.title,
                                                 slide.body, slide.footer, slide.image);

    const Slide& current = changed ? *changed : slide;
    if (!hasKnownBody(current, partner)) {
        QString body = ProjectNormalizer::compatibilityBody(current);
        if (body != current.body)
            edit().body = std::move(body);
    }

    const Slide& withBody = changed ? *changed : slide;
    if (!withBody.image && withBody.design.background.image)
        edit().image = withBody.design.background.image;
    return changed;
}

// The slide of the normalized item at or next to `index` (an edit inserts, removes or swaps at most
// one place) that shares its elements with `slide`.
const Slide* partnerSlide(const Slide& slide, qsizetype index, const ServiceItem* base)
{
    if (!base)
        return nullptr;
    for (qsizetype candidate : {index, index - 1, index + 1}) {
        if (candidate >= 0 && candidate < base->slides.size()
            && sameList(base->slides.at(candidate).design.elements, slide.design.elements))
            return &base->slides.at(candidate);
    }
    return nullptr;
}

std::optional<ServiceItem> normalizedItem(const ServiceItem& item, qint64 orderIndex, const ServiceItem* base)
{
    std::optional<ServiceItem> changed;
    if (item.orderIndex != orderIndex) {
        changed = item;
        changed->orderIndex = orderIndex;
    }
    // The slide list of a normalized item of the same type is normalized as it stands.
    if (base && base->type == item.type && sameList(base->slides, item.slides))
        return changed;
    for (qsizetype index = 0; index < item.slides.size(); ++index) {
        const Slide& current = item.slides.at(index);
        std::optional<Slide> slide = normalizedSlide(current, index, item.type, partnerSlide(current, index, base));
        if (!slide)
            continue;
        if (!changed)
            changed = item;
        changed->slides[index] = std::move(*slide);
    }
    return changed;
}

// The item of the normalized project at or next to `index` that is the same section: the one
// sharing the slide list, else the one with the same id.
const ServiceItem* partnerItem(const ServiceItem& item, qsizetype index, const VorlaProject* base)
{
    if (!base)
        return nullptr;
    const QList<ServiceItem>& items = base->serviceItems;
    const std::initializer_list<qsizetype> candidates{index, index - 1, index + 1};
    for (qsizetype candidate : candidates) {
        if (candidate >= 0 && candidate < items.size() && sameList(items.at(candidate).slides, item.slides))
            return &items.at(candidate);
    }
    for (qsizetype candidate : candidates) {
        if (candidate >= 0 && candidate < items.size() && items.at(candidate).id == item.id)
            return &items.at(candidate);
    }
    return nullptr;
}

VorlaProject normalizedFrom(const VorlaProject& project, const VorlaProject* base)
{
    VorlaProject result = project;
    if (result.schemaVersion < 2)
        result.schemaVersion = 2;
    for (qsizetype index = 0; index < project.serviceItems.size(); ++index) {
        const ServiceItem& current = project.serviceItems.at(index);
        std::optional<ServiceItem> item = normalizedItem(current, index, partnerItem(current, index, base));
        if (item)
            result.serviceItems[index] = std::move(*item);
    }
    return result;
}

// Nothing left once trimmed of white space and line breaks (the set QString::trimmed() removes).
bool isBlank(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isSpace(); });
}

} // namespace

namespace ProjectNormalizer {

VorlaProject normalized(const VorlaProject& project)
{
    return normalizedFrom(project, nullptr);
}

VorlaProject normalized(const VorlaProject& project, const VorlaProject& normalizedBase)
{
    return normalizedFrom(project, &normalizedBase);
}

VorlaProject normalizedForSave(const VorlaProject& project)
{
    VorlaProject result = normalized(project);
    result.updatedAt = QDateTime::currentDateTimeUtc();
    return result;
}

QString compatibilityBody(const Slide& slide)
{
    // The first visible element with a candidate in a stable sort by zIndex is the one with the
    // lowest zIndex, the earliest in the array among equals; one pass finds it without sorting.
    const SlideElement* first = nullptr;
    for (const SlideElement& element : slide.design.elements) {
        if (!element.visible)
            continue;
        const bool hasCandidate = (element.text && !isBlank(element.text->text)) || element.lowerThird;
        if (hasCandidate && (!first || element.zIndex < first->zIndex))
            first = &element;
    }
    if (!first)
        return slide.body;
    if (first->text && !isBlank(first->text->text))
        return first->text->text.trimmed();
    // A lower third always counts, even with both lines blank.
    const LowerThirdProperties& lowerThird = *first->lowerThird;
    QStringList lines;
    if (!isBlank(lowerThird.title))
        lines.append(lowerThird.title);
    if (!isBlank(lowerThird.subtitle))
        lines.append(lowerThird.subtitle);
    return lines.join(u'\n');
}

} // namespace ProjectNormalizer
