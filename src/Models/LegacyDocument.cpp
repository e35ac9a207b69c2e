/*
 * Fills the structs of the older flat layout through ObjectReader, where a missing or null key
 * reads as absent but a mistyped one still throws with its key path.
 */
#include "Models/LegacyDocument.h"

#include "Models/JsonReader.h"

namespace ModelJson {

using namespace detail;

void fromJson(const QJsonValue& json, LegacySlide& out)
{
    const ObjectReader reader(json);
    // The braces fill the struct by position, so these reads must keep the order in which
    // LegacySlide declares its fields; id, title, body and text share a type, and swapping them
    // would still compile.
    out = {reader.optionalString(u"id"_qs),
           reader.optionalString(u"title"_qs),
           reader.optionalString(u"body"_qs),
           reader.optionalString(u"text"_qs),
           reader.optionalInteger(u"orderIndex"_qs),
           reader.optionalString(u"footer"_qs),
           reader.optionalRecord<SlideMedia>(u"image"_qs),
           reader.optionalRecord<SlideMedia>(u"audio"_qs),
           reader.optionalString(u"emoji"_qs)};
}

void fromJson(const QJsonValue& json, LegacyVorlaDeckDocument& out)
{
    const ObjectReader reader(json);
    // schemaVersion is not part of this layout: whatever it holds is ignored.
    out = {reader.optionalString(u"id"_qs),
           reader.optionalString(u"name"_qs),
           reader.optionalString(u"title"_qs),
           reader.optional(u"kind"_qs, enumValue<ProjectKind>),
           reader.optional(u"updatedAt"_qs, dateValue),
           reader.optional(u"serviceItems"_qs, listValue<ServiceItem>),
           reader.optional(u"slides"_qs, listValue<LegacySlide>)};
}

} // namespace ModelJson
