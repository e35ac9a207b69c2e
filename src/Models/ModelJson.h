#pragma once

#include "Models/LocalizedError.h"
#include "Models/ProjectModels.h"

#include <QJsonObject>
#include <QJsonValue>

// JSON coding of the model records: keys are the field names, enums their raw texts,
// absent optionals are left out. Every fromJson throws DecodingError on a missing or
// mistyped required key, a mistyped optional key or an unknown enum text.
// Dates (updatedAt) are ISO 8601 internet date-time in UTC with whole seconds and "Z".
namespace ModelJson {

// While one lives, equal media data URLs read on this thread share one string buffer, so a picture
// that is both a slide's image and its background is held once. Scopes nest; the outermost decides.
class SharedMediaScope
{
public:
    SharedMediaScope();
    ~SharedMediaScope();
    SharedMediaScope(const SharedMediaScope&) = delete;
    SharedMediaScope& operator=(const SharedMediaScope&) = delete;

private:
    bool m_owner = false;
};

QJsonObject toJson(const RGBAColor& value);
QJsonObject toJson(const CanvasSize& value);
QJsonObject toJson(const CanvasFrame& value);
QJsonObject toJson(const SlideMedia& value);
QJsonObject toJson(const GradientBackground& value);
QJsonObject toJson(const VideoBackground& value);
QJsonObject toJson(const SlideBackground& value);
QJsonObject toJson(const TextShadow& value);
QJsonObject toJson(const TextOutline& value);
QJsonObject toJson(const TextElementProperties& value);
QJsonObject toJson(const ShapeProperties& value);
QJsonObject toJson(const LowerThirdProperties& value);
QJsonObject toJson(const SlideElement& value);
QJsonObject toJson(const SlideDesign& value);
QJsonObject toJson(const Slide& value);
QJsonObject toJson(const ServiceItem& value);
QJsonObject toJson(const VorlaProject& value);

void fromJson(const QJsonValue& json, RGBAColor& out);
void fromJson(const QJsonValue& json, CanvasSize& out);
void fromJson(const QJsonValue& json, CanvasFrame& out);
void fromJson(const QJsonValue& json, SlideMedia& out);
void fromJson(const QJsonValue& json, GradientBackground& out);
void fromJson(const QJsonValue& json, VideoBackground& out);
void fromJson(const QJsonValue& json, SlideBackground& out);
void fromJson(const QJsonValue& json, TextShadow& out);
void fromJson(const QJsonValue& json, TextOutline& out);
void fromJson(const QJsonValue& json, TextElementProperties& out);
void fromJson(const QJsonValue& json, ShapeProperties& out);
void fromJson(const QJsonValue& json, LowerThirdProperties& out);
void fromJson(const QJsonValue& json, SlideElement& out);
void fromJson(const QJsonValue& json, SlideDesign& out);
// The tolerant slide reader: every key has a default, but a present, mistyped value still fails.
void fromJson(const QJsonValue& json, Slide& out);
void fromJson(const QJsonValue& json, ServiceItem& out);
void fromJson(const QJsonValue& json, VorlaProject& out);

// The date text of the project file, and its strict reader (no fractional seconds).
QString dateToJson(const QDateTime& date);
std::optional<QDateTime> dateFromJson(const QString& text);

} // namespace ModelJson
