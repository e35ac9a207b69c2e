/*
 * Gives the project enums their stored texts, case lists and display titles, and builds slides
 * that always carry a design. The enum functions share no state and do not call one another, so a
 * new enum case has to be added to each of them by hand. Slide building passes its body to
 * SlideDesign::centeredLyric when the caller brings no design.
 */
#include "Models/ProjectModels.h"

// ModelJson stores these texts, so changing one makes projects saved with the old text fail to
// load. A value outside the enum gives an empty string.
QString rawValue(ProjectKind value)
{
    switch (value) {
    case ProjectKind::blank: return QStringLiteral("blank");
    case ProjectKind::service: return QStringLiteral("service");
    case ProjectKind::event: return QStringLiteral("event");
    case ProjectKind::songSet: return QStringLiteral("songSet");
    case ProjectKind::demo: return QStringLiteral("demo");
    case ProjectKind::custom: return QStringLiteral("custom");
    }
    return {};
}

QString rawValue(ServiceItemType value)
{
    switch (value) {
    case ServiceItemType::welcome: return QStringLiteral("welcome");
    case ServiceItemType::song: return QStringLiteral("song");
    case ServiceItemType::scripture: return QStringLiteral("scripture");
    case ServiceItemType::message: return QStringLiteral("message");
    case ServiceItemType::announcement: return QStringLiteral("announcement");
    case ServiceItemType::closing: return QStringLiteral("closing");
    case ServiceItemType::custom: return QStringLiteral("custom");
    }
    return {};
}

// A compiler can warn when a switch misses a case, but not when this list does.
template <> QList<ProjectKind> allCases<ProjectKind>()
{
    using enum ProjectKind;
    return {blank, service, event, songSet, demo, custom};
}

template <> QList<ServiceItemType> allCases<ServiceItemType>()
{
    using enum ServiceItemType;
    return {welcome, song, scripture, message, announcement, closing, custom};
}

QString title(ServiceItemType value)
{
    switch (value) {
    case ServiceItemType::welcome: return QStringLiteral("Welcome");
    case ServiceItemType::song: return QStringLiteral("Song");
    case ServiceItemType::scripture: return QStringLiteral("Scripture");
    case ServiceItemType::message: return QStringLiteral("Message");
    case ServiceItemType::announcement: return QStringLiteral("Announcement");
    case ServiceItemType::closing: return QStringLiteral("Closing");
    case ServiceItemType::custom: return QStringLiteral("Custom");
    }
    return {};
}

Slide Slide::make(const QString& id, const QString& title, const QString& body, qint64 orderIndex,
                  const std::optional<QString>& footer, const std::optional<SlideMedia>& image,
                  const std::optional<SlideMedia>& audio, const std::optional<SlideDesign>& design)
{
    // The fallback design holds its own copy of body, so a later edit to body does not reach the
    // text inside design.
    return {id,     title, body, orderIndex, footer, image, audio,
            design ? *design : SlideDesign::centeredLyric(body, QStringLiteral("centerLyric"))};
}
