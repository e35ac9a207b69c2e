#include "Services/ProjectNormalizer.h"

#include "Services/ProjectTemplates.h"

#include <algorithm>

namespace {

// Fields are written only when they differ, so an already normalized slide stays shared with
// its input (undo snapshots rely on that). Returns nothing when the slide needs no change.
std::optional<Slide> normalizedSlide(const Slide& slide, qint64 orderIndex, ServiceItemType itemType)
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
    QString body = ProjectNormalizer::compatibilityBody(current);
    if (body != current.body)
        edit().body = std::move(body);

    const Slide& withBody = changed ? *changed : slide;
    if (!withBody.image && withBody.design.background.image)
        edit().image = withBody.design.background.image;
    return changed;
}

std::optional<ServiceItem> normalizedItem(const ServiceItem& item, qint64 orderIndex)
{
    std::optional<ServiceItem> changed;
    if (item.orderIndex != orderIndex) {
        changed = item;
        changed->orderIndex = orderIndex;
    }
    for (qsizetype index = 0; index < item.slides.size(); ++index) {
        std::optional<Slide> slide = normalizedSlide(item.slides.at(index), index, item.type);
        if (!slide)
            continue;
        if (!changed)
            changed = item;
        changed->slides[index] = std::move(*slide);
    }
    return changed;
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
    VorlaProject result = project;
    if (result.schemaVersion < 2)
        result.schemaVersion = 2;
    for (qsizetype index = 0; index < project.serviceItems.size(); ++index) {
        std::optional<ServiceItem> item = normalizedItem(project.serviceItems.at(index), index);
        if (item)
            result.serviceItems[index] = std::move(*item);
    }
    return result;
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
