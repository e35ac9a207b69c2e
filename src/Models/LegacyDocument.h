#pragma once

#include "Models/ProjectModels.h"

#include <QJsonValue>

// A slide of the older flat layout; every key optional.
struct LegacySlide
{
    std::optional<QString> id;
    std::optional<QString> title;
    std::optional<QString> body;
    std::optional<QString> text;
    std::optional<qint64> orderIndex;
    std::optional<QString> footer;
    std::optional<SlideMedia> image;
    std::optional<SlideMedia> audio;
    std::optional<QString> emoji;

    bool operator==(const LegacySlide&) const = default;
};

// The older, looser project layout; also the tolerant reader of current files missing a top-level key.
struct LegacyVorlaDeckDocument
{
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> title;
    std::optional<ProjectKind> kind;
    std::optional<QDateTime> updatedAt;
    std::optional<QList<ServiceItem>> serviceItems;
    std::optional<QList<LegacySlide>> slides;

    bool operator==(const LegacyVorlaDeckDocument&) const = default;
};

namespace ModelJson {
// Both throw DecodingError where the legacy layout still rejects a document.
void fromJson(const QJsonValue& json, LegacySlide& out);
void fromJson(const QJsonValue& json, LegacyVorlaDeckDocument& out);
} // namespace ModelJson
