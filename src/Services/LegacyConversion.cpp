/*
 * Turns a legacy document into a current project. A document with service items hands them over as
 * they are; otherwise its flat slides are converted one by one and wrapped in a single new item.
 * Both paths start from the same project fields and end in normalized().
 */
#include "Services/ProjectNormalizer.h"
#include "Services/ProjectTemplates.h"

namespace ProjectNormalizer {

namespace {

// The project fields both layouts of a legacy document share; the name prefers `name` over `title`.
VorlaProject projectShell(const LegacyVorlaDeckDocument& legacy)
{
    VorlaProject project;
    project.id = legacy.id ? *legacy.id : newUUIDString();
    project.name = legacy.name ? *legacy.name : legacy.title ? *legacy.title : QStringLiteral("Imported VorlaDeck");
    project.kind = legacy.kind.value_or(ProjectKind::custom);
    project.updatedAt = legacy.updatedAt ? *legacy.updatedAt : QDateTime::currentDateTimeUtc();
    project.schemaVersion = 2;
    return project;
}

} // namespace

VorlaProject project(const LegacyVorlaDeckDocument& legacy)
{
    VorlaProject converted = projectShell(legacy);
    // Non-empty service items win and flat slides beside them are ignored; an empty list falls
    // through to the slides.
    if (legacy.serviceItems && !legacy.serviceItems->isEmpty()) {
        converted.serviceItems = *legacy.serviceItems;
        return normalized(converted);
    }

    QList<Slide> slides;
    if (legacy.slides) {
        slides.reserve(legacy.slides->size());
        for (qsizetype i = 0; i < legacy.slides->size(); ++i)
            slides.append(slide(legacy.slides->at(i), i));
    }
    // A missing and an empty slide list both end here, so the item below holds at least one slide.
    if (slides.isEmpty())
        slides.append(ProjectTemplates::slide(QStringLiteral("Imported Slide"), QString(), 0,
                                              QStringLiteral("centerLyric")));

    ServiceItem item;
    item.id = newUUIDString();
    // The reverse order of the project name, so a document with both texts keeps both.
    item.title = legacy.title ? *legacy.title : legacy.name ? *legacy.name : QStringLiteral("Imported Slides");
    item.type = ServiceItemType::custom;
    item.orderIndex = 0;
    item.slides = slides;
    converted.serviceItems = {item};
    return normalized(converted);
}

Slide slide(const LegacySlide& legacy, qint64 orderIndex)
{
    // Presence decides, not content: an empty body still hides text.
    const QString body = legacy.body ? *legacy.body : legacy.text ? *legacy.text : QString();
    const QString id = legacy.id ? *legacy.id : newUUIDString();
    QString title;
    if (legacy.title) {
        title = *legacy.title;
    } else {
        // Numbered by the position passed in, not by a stored orderIndex: position 2 gives "Slide
        // 3" even if the slide keeps a stored order of 7.
        const QString generated = QStringLiteral("Slide %1").arg(orderIndex + 1);
        title = legacy.emoji ? *legacy.emoji + u' ' + generated : generated;
    }
    const QString templateID = legacy.image ? QStringLiteral("imageBackgroundLyric") : QStringLiteral("centerLyric");
    const SlideDesign design = ProjectTemplates::design(templateID, title, body, legacy.footer, legacy.image);
    return Slide::make(id, title, body, legacy.orderIndex.value_or(orderIndex), legacy.footer, legacy.image,
                       legacy.audio, design);
}

} // namespace ProjectNormalizer
