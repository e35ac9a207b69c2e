/*
 * Converts the project model to JSON and back. The toJson writers build nested objects, leave out
 * optionals that are not set and refuse numbers that are not finite. The fromJson readers pull
 * their keys through an ObjectReader; a failure starts as a PathError without a path, and the
 * enclosing keys and indexes are put in front while it unwinds. While a project is read, equal
 * media texts are made to share one string through a thread-local table, which the outermost
 * SharedMediaScope creates and deletes. Dates are written in UTC with whole seconds and read back
 * through a strict pattern.
 */
#include "Models/ModelJson.h"

#include "Models/JsonReader.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {

// The media texts read under the current SharedMediaScope, found by their length and their tail:
// data URLs of one type share their head, and hashing megabytes of base64 would cost more than
// the comparison of the few texts of equal length and tail.
struct MediaStrings
{
    // A multi hash, because two different texts can have the same length and tail and must then
    // both stay under one key.
    QMultiHash<size_t, QString> texts;

    // Returns the stored string equal to the text, or stores the text when it is new. QString is
    // implicitly shared, so the result points at the stored buffer and the duplicate just parsed
    // can be released.
    QString shared(const QString& text)
    {
        // QStringView::right must not be asked for more characters than the view holds, hence the
        // clamp: a text of 40 characters is hashed whole, one of 5000 by its last 256.
        const QStringView tail = QStringView(text).right(std::min<qsizetype>(text.size(), 256));
        const size_t key = qHash(tail) ^ size_t(text.size());
        // Entries with equal keys follow one another, so the walk stops at the first other key. An
        // equal key only nominates a candidate; the full comparison decides.
        for (auto it = texts.constFind(key); it != texts.cend() && it.key() == key; ++it) {
            if (*it == text)
                return *it;
        }
        texts.insert(key, text);
        return text;
    }
};

// Null while no SharedMediaScope is alive on this thread. Being thread-local, the table needs no
// lock when documents are read on several threads.
thread_local MediaStrings* currentMediaStrings = nullptr;

// Without a scope, or for an empty text, the text comes back as it is, so the readers can call
// this unconditionally.
QString sharedMediaText(const QString& text)
{
    return currentMediaStrings && text.size() > 0 ? currentMediaStrings->shared(text) : text;
}

} // namespace

namespace ModelJson::detail {

namespace {

// Adds the closing full stop, so reasons are written without one. A missing title in the first
// service item reads: Cannot read "serviceItems[0].title": required key is missing.
QString describe(const QString& path, const QString& reason)
{
    if (path.isEmpty())
        return QStringLiteral("Cannot read the document: %1.").arg(reason);
    return QStringLiteral("Cannot read \"%1\": %2.").arg(path, reason);
}

// Does not return, so the callers can convert the value right after their type check without an
// else branch.
[[noreturn]] void failType(const QString& expected, const QJsonValue& value)
{
    fail(QStringLiteral("expected %1, found %2").arg(expected, jsonTypeName(value)));
}

} // namespace

// The base class is initialised before the members, so describe() still sees both strings before
// they are moved away.
PathError::PathError(QString path, QString reason)
    : DecodingError(describe(path, reason)), m_path(std::move(path)), m_reason(std::move(reason))
{
}

// Returns a new error, so the message is rebuilt with the longer path. For a mistyped orderIndex
// in the third slide of a list, the empty path becomes "orderIndex", then "[2].orderIndex", then
// "slides[2].orderIndex": an index follows its key without a dot.
PathError PathError::nested(const QString& component) const
{
    if (m_path.isEmpty())
        return PathError(component, m_reason);
    if (m_path.startsWith(u'['))
        return PathError(component + m_path, m_reason);
    return PathError(component + u'.' + m_path, m_reason);
}

// The path starts empty because a value reader does not know which key it was called for;
// ObjectReader and listValue add that through nested().
void fail(const QString& reason)
{
    throw PathError(QString(), reason);
}

QString jsonTypeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    // Undefined is what QJsonObject returns for an absent key; ObjectReader handles that case
    // before it calls a reader.
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

// This and the following readers test the type first because QJsonValue's own conversions return a
// default for a wrong type, which would turn a damaged document into empty texts and zeros without
// any error.
QString stringValue(const QJsonValue& value)
{
    if (!value.isString())
        failType(QStringLiteral("a string"), value);
    return value.toString();
}

double numberValue(const QJsonValue& value)
{
    if (!value.isDouble())
        failType(QStringLiteral("a number"), value);
    return value.toDouble();
}

qint64 integerValue(const QJsonValue& value)
{
    if (!value.isDouble())
        failType(QStringLiteral("an integer"), value);
    // The parser keeps every number written without a fraction that fits 64 bits as an integer;
    // anything else (1.5, 1e300) is no integer of the model.
    const QVariant variant = value.toVariant();
    // Going through the variant keeps large integers exact; a detour through double would lose
    // digits above 2^53.
    if (variant.typeId() != QMetaType::LongLong)
        fail(QStringLiteral("expected an integer, found %1").arg(value.toDouble()));
    return variant.toLongLong();
}

bool booleanValue(const QJsonValue& value)
{
    if (!value.isBool())
        failType(QStringLiteral("a boolean"), value);
    return value.toBool();
}

QJsonObject objectValue(const QJsonValue& value)
{
    if (!value.isObject())
        failType(QStringLiteral("an object"), value);
    return value.toObject();
}

QJsonArray arrayValue(const QJsonValue& value)
{
    if (!value.isArray())
        failType(QStringLiteral("an array"), value);
    return value.toArray();
}

// Turns the empty result of dateFromJson into an error that quotes the text, so that a bad date
// can be found in the document.
QDateTime dateValue(const QJsonValue& value)
{
    const QString text = stringValue(value);
    if (const std::optional<QDateTime> date = dateFromJson(text))
        return *date;
    fail(QStringLiteral("\"%1\" is not an ISO 8601 date").arg(text));
}

} // namespace ModelJson::detail

namespace ModelJson {

using namespace detail;

namespace {

// The key serves only the message. It is the innermost key, such as "width", without the path that
// a reading error carries.
QJsonValue number(double value, const QString& key)
{
    // JSON has no NaN or infinity; Qt would write null, which the reader then rejects.
    if (!std::isfinite(value))
        throw EncodingError(QStringLiteral("The value of \"%1\" is not a finite number and cannot be saved.").arg(key));
    return value;
}

// An optional that is not set leaves its key out instead of writing null; ObjectReader::optional
// takes both as absent.
template <class T>
void insertOptional(QJsonObject& object, const QString& key, const std::optional<T>& value)
{
    if (value)
        object.insert(key, toJson(*value));
}

// As a non-template function this overload wins over the template for optional texts, which go in
// without toJson. A text that is set but empty is still written and so stays distinct from an
// absent one.
void insertOptional(QJsonObject& object, const QString& key, const std::optional<QString>& value)
{
    if (value)
        object.insert(key, *value);
}

// An empty list gives an empty array rather than no key, which matters because the project readers
// require their list keys.
template <class T>
QJsonArray toJsonArray(const QList<T>& values)
{
    QJsonArray array;
    for (const T& value : values)
        array.append(toJson(value));
    return array;
}

} // namespace

// ---- Writers ----

QJsonObject toJson(const RGBAColor& value)
{
    // The order of the pairs in these writers does not affect the result, since QJsonObject keeps
    // its keys sorted.
    return {{u"red"_qs, number(value.red, u"red"_qs)},
            {u"green"_qs, number(value.green, u"green"_qs)},
            {u"blue"_qs, number(value.blue, u"blue"_qs)},
            {u"alpha"_qs, number(value.alpha, u"alpha"_qs)}};
}

QJsonObject toJson(const CanvasSize& value)
{
    return {{u"width"_qs, number(value.width, u"width"_qs)}, {u"height"_qs, number(value.height, u"height"_qs)}};
}

QJsonObject toJson(const CanvasFrame& value)
{
    return {{u"x"_qs, number(value.x, u"x"_qs)},
            {u"y"_qs, number(value.y, u"y"_qs)},
            {u"width"_qs, number(value.width, u"width"_qs)},
            {u"height"_qs, number(value.height, u"height"_qs)}};
}

QJsonObject toJson(const SlideMedia& value)
{
    return {{u"dataUrl"_qs, value.dataUrl}, {u"name"_qs, value.name}, {u"mimeType"_qs, value.mimeType}};
}

QJsonObject toJson(const GradientBackground& value)
{
    // Enumerations are stored as their rawValue text, matched exactly on reading. Changing such a
    // text makes files already saved fail with "unknown value".
    return {{u"startColor"_qs, toJson(value.startColor)},
            {u"endColor"_qs, toJson(value.endColor)},
            {u"direction"_qs, rawValue(value.direction)}};
}

QJsonObject toJson(const VideoBackground& value)
{
    QJsonObject object{{u"name"_qs, value.name}};
    insertOptional(object, u"dataUrl"_qs, value.dataUrl);
    return object;
}

QJsonObject toJson(const SlideBackground& value)
{
    QJsonObject object{{u"kind"_qs, rawValue(value.kind)},
                       {u"solidColor"_qs, toJson(value.solidColor)},
                       {u"blurAmount"_qs, number(value.blurAmount, u"blurAmount"_qs)},
                       {u"dimAmount"_qs, number(value.dimAmount, u"dimAmount"_qs)}};
    // The gradient, image and video are written whenever they are set, whatever kind says, so the
    // settings of a background kind not in use survive saving.
    insertOptional(object, u"gradient"_qs, value.gradient);
    insertOptional(object, u"image"_qs, value.image);
    insertOptional(object, u"video"_qs, value.video);
    return object;
}

QJsonObject toJson(const TextShadow& value)
{
    return {{u"color"_qs, toJson(value.color)},
            {u"radius"_qs, number(value.radius, u"radius"_qs)},
            {u"x"_qs, number(value.x, u"x"_qs)},
            {u"y"_qs, number(value.y, u"y"_qs)}};
}

QJsonObject toJson(const TextOutline& value)
{
    return {{u"color"_qs, toJson(value.color)}, {u"width"_qs, number(value.width, u"width"_qs)}};
}

QJsonObject toJson(const TextElementProperties& value)
{
    QJsonObject object{{u"text"_qs, value.text},
                       {u"fontFamily"_qs, value.fontFamily},
                       {u"fontSize"_qs, number(value.fontSize, u"fontSize"_qs)},
                       {u"weight"_qs, rawValue(value.weight)},
                       {u"textColor"_qs, toJson(value.textColor)},
                       {u"alignment"_qs, rawValue(value.alignment)},
                       {u"lineHeight"_qs, number(value.lineHeight, u"lineHeight"_qs)},
                       {u"characterSpacing"_qs, number(value.characterSpacing, u"characterSpacing"_qs)},
                       {u"uppercase"_qs, value.uppercase},
                       {u"padding"_qs, number(value.padding, u"padding"_qs)}};
    insertOptional(object, u"shadow"_qs, value.shadow);
    insertOptional(object, u"outline"_qs, value.outline);
    insertOptional(object, u"backgroundFill"_qs, value.backgroundFill);
    return object;
}

QJsonObject toJson(const ShapeProperties& value)
{
    QJsonObject object{{u"kind"_qs, rawValue(value.kind)},
                       {u"fill"_qs, toJson(value.fill)},
                       {u"strokeWidth"_qs, number(value.strokeWidth, u"strokeWidth"_qs)},
                       {u"cornerRadius"_qs, number(value.cornerRadius, u"cornerRadius"_qs)}};
    insertOptional(object, u"stroke"_qs, value.stroke);
    return object;
}

QJsonObject toJson(const LowerThirdProperties& value)
{
    return {{u"title"_qs, value.title},
            {u"subtitle"_qs, value.subtitle},
            {u"fill"_qs, toJson(value.fill)},
            {u"accent"_qs, toJson(value.accent)}};
}

QJsonObject toJson(const SlideElement& value)
{
    // zIndex does not go through number(): it is read back as an integer and has no non-finite
    // case to refuse.
    QJsonObject object{{u"id"_qs, value.id},
                       {u"name"_qs, value.name},
                       {u"kind"_qs, rawValue(value.kind)},
                       {u"frame"_qs, toJson(value.frame)},
                       {u"rotation"_qs, number(value.rotation, u"rotation"_qs)},
                       {u"opacity"_qs, number(value.opacity, u"opacity"_qs)},
                       {u"locked"_qs, value.locked},
                       {u"visible"_qs, value.visible},
                       {u"zIndex"_qs, value.zIndex}};
    // These payloads are written by presence alone; neither this writer nor the reader compares
    // them with kind.
    insertOptional(object, u"text"_qs, value.text);
    insertOptional(object, u"image"_qs, value.image);
    insertOptional(object, u"shape"_qs, value.shape);
    insertOptional(object, u"lowerThird"_qs, value.lowerThird);
    return object;
}

QJsonObject toJson(const SlideDesign& value)
{
    QJsonObject object{{u"canvasSize"_qs, toJson(value.canvasSize)},
                       {u"background"_qs, toJson(value.background)},
                       {u"elements"_qs, toJsonArray(value.elements)},
                       {u"safeAreaEnabled"_qs, value.safeAreaEnabled}};
    insertOptional(object, u"themeId"_qs, value.themeId);
    return object;
}

QJsonObject toJson(const Slide& value)
{
    // The id, title, body, orderIndex and design are written unconditionally although the reader
    // can do without them, so a saved slide does not fall back on the reader's defaults.
    QJsonObject object{{u"id"_qs, value.id},
                       {u"title"_qs, value.title},
                       {u"body"_qs, value.body},
                       {u"orderIndex"_qs, value.orderIndex},
                       {u"design"_qs, toJson(value.design)}};
    insertOptional(object, u"footer"_qs, value.footer);
    insertOptional(object, u"image"_qs, value.image);
    insertOptional(object, u"audio"_qs, value.audio);
    return object;
}

QJsonObject toJson(const ServiceItem& value)
{
    QJsonObject object{{u"id"_qs, value.id},
                       {u"title"_qs, value.title},
                       {u"type"_qs, rawValue(value.type)},
                       {u"orderIndex"_qs, value.orderIndex},
                       {u"slides"_qs, toJsonArray(value.slides)}};
    insertOptional(object, u"subtitle"_qs, value.subtitle);
    return object;
}

QJsonObject toJson(const VorlaProject& value)
{
    // updatedAt loses its fraction of a second here, so a project read back may differ slightly
    // from the one in memory.
    return {{u"id"_qs, value.id},
            {u"name"_qs, value.name},
            {u"schemaVersion"_qs, value.schemaVersion},
            {u"kind"_qs, rawValue(value.kind)},
            {u"updatedAt"_qs, dateToJson(value.updatedAt)},
            {u"serviceItems"_qs, toJsonArray(value.serviceItems)}};
}

// ---- Readers ----

void fromJson(const QJsonValue& json, RGBAColor& out)
{
    const ObjectReader reader(json);
    // In these readers the braces fill the struct by position, so the reads must follow the
    // declared field order; two swapped numbers would still compile. They run left to right, so
    // the first bad key in that order is the one reported, and out is assigned only after the last
    // read has succeeded.
    out = {reader.number(u"red"_qs), reader.number(u"green"_qs), reader.number(u"blue"_qs),
           reader.number(u"alpha"_qs)};
}

void fromJson(const QJsonValue& json, CanvasSize& out)
{
    const ObjectReader reader(json);
    out = {reader.number(u"width"_qs), reader.number(u"height"_qs)};
}

void fromJson(const QJsonValue& json, CanvasFrame& out)
{
    const ObjectReader reader(json);
    out = {reader.number(u"x"_qs), reader.number(u"y"_qs), reader.number(u"width"_qs),
           reader.number(u"height"_qs)};
}

void fromJson(const QJsonValue& json, SlideMedia& out)
{
    const ObjectReader reader(json);
    // With a SharedMediaScope alive, a picture used on twenty slides is held in memory once
    // instead of twenty times.
    out = {sharedMediaText(reader.string(u"dataUrl"_qs)), reader.string(u"name"_qs), reader.string(u"mimeType"_qs)};
}

void fromJson(const QJsonValue& json, GradientBackground& out)
{
    const ObjectReader reader(json);
    out = {reader.record<RGBAColor>(u"startColor"_qs), reader.record<RGBAColor>(u"endColor"_qs),
           reader.enumeration<GradientDirection>(u"direction"_qs)};
}

void fromJson(const QJsonValue& json, VideoBackground& out)
{
    const ObjectReader reader(json);
    // Read ahead of the braces because sharing applies only to a text that is present. A mistyped
    // dataUrl is therefore reported before a missing name.
    std::optional<QString> dataUrl = reader.optionalString(u"dataUrl"_qs);
    if (dataUrl)
        dataUrl = sharedMediaText(*dataUrl);
    out = {reader.string(u"name"_qs), dataUrl};
}

void fromJson(const QJsonValue& json, SlideBackground& out)
{
    const ObjectReader reader(json);
    // The optional records stand in the middle, as in the struct, not at the end as in the writer.
    out = {reader.enumeration<SlideBackgroundKind>(u"kind"_qs),
           reader.record<RGBAColor>(u"solidColor"_qs),
           reader.optionalRecord<GradientBackground>(u"gradient"_qs),
           reader.optionalRecord<SlideMedia>(u"image"_qs),
           reader.optionalRecord<VideoBackground>(u"video"_qs),
           reader.number(u"blurAmount"_qs),
           reader.number(u"dimAmount"_qs)};
}

void fromJson(const QJsonValue& json, TextShadow& out)
{
    const ObjectReader reader(json);
    out = {reader.record<RGBAColor>(u"color"_qs), reader.number(u"radius"_qs), reader.number(u"x"_qs),
           reader.number(u"y"_qs)};
}

void fromJson(const QJsonValue& json, TextOutline& out)
{
    const ObjectReader reader(json);
    out = {reader.record<RGBAColor>(u"color"_qs), reader.number(u"width"_qs)};
}

void fromJson(const QJsonValue& json, TextElementProperties& out)
{
    const ObjectReader reader(json);
    // Only shadow, outline and backgroundFill may be absent. A text element lacking another key,
    // such as padding, makes the read of the whole project fail.
    out = {reader.string(u"text"_qs),
           reader.string(u"fontFamily"_qs),
           reader.number(u"fontSize"_qs),
           reader.enumeration<TextFontWeight>(u"weight"_qs),
           reader.record<RGBAColor>(u"textColor"_qs),
           reader.enumeration<TextAlignmentValue>(u"alignment"_qs),
           reader.number(u"lineHeight"_qs),
           reader.number(u"characterSpacing"_qs),
           reader.boolean(u"uppercase"_qs),
           reader.optionalRecord<TextShadow>(u"shadow"_qs),
           reader.optionalRecord<TextOutline>(u"outline"_qs),
           reader.optionalRecord<RGBAColor>(u"backgroundFill"_qs),
           reader.number(u"padding"_qs)};
}

void fromJson(const QJsonValue& json, ShapeProperties& out)
{
    const ObjectReader reader(json);
    out = {reader.enumeration<ShapeKind>(u"kind"_qs), reader.record<RGBAColor>(u"fill"_qs),
           reader.optionalRecord<RGBAColor>(u"stroke"_qs), reader.number(u"strokeWidth"_qs),
           reader.number(u"cornerRadius"_qs)};
}

void fromJson(const QJsonValue& json, LowerThirdProperties& out)
{
    const ObjectReader reader(json);
    out = {reader.string(u"title"_qs), reader.string(u"subtitle"_qs), reader.record<RGBAColor>(u"fill"_qs),
           reader.record<RGBAColor>(u"accent"_qs)};
}

void fromJson(const QJsonValue& json, SlideElement& out)
{
    const ObjectReader reader(json);
    // Nested records report through their own key, so a frame without a width surfaces here as
    // "frame.width".
    out = {reader.string(u"id"_qs),
           reader.string(u"name"_qs),
           reader.enumeration<SlideElementKind>(u"kind"_qs),
           reader.record<CanvasFrame>(u"frame"_qs),
           reader.number(u"rotation"_qs),
           reader.number(u"opacity"_qs),
           reader.boolean(u"locked"_qs),
           reader.boolean(u"visible"_qs),
           reader.integer(u"zIndex"_qs),
           reader.optionalRecord<TextElementProperties>(u"text"_qs),
           reader.optionalRecord<SlideMedia>(u"image"_qs),
           reader.optionalRecord<ShapeProperties>(u"shape"_qs),
           reader.optionalRecord<LowerThirdProperties>(u"lowerThird"_qs)};
}

void fromJson(const QJsonValue& json, SlideDesign& out)
{
    const ObjectReader reader(json);
    // The elements key must be there even for a design without layers: an empty array passes, a
    // missing key throws.
    out = {reader.record<CanvasSize>(u"canvasSize"_qs), reader.record<SlideBackground>(u"background"_qs),
           reader.list<SlideElement>(u"elements"_qs), reader.optionalString(u"themeId"_qs),
           reader.boolean(u"safeAreaEnabled"_qs)};
}

void fromJson(const QJsonValue& json, Slide& out)
{
    const ObjectReader reader(json);
    // Keys are read in this order so that the default design is built from the body as read.
    Slide slide;
    const std::optional<QString> id = reader.optionalString(u"id"_qs);
    // The conditional calls newUUIDString only when the id is absent; value_or would evaluate it
    // for each slide.
    slide.id = id ? *id : newUUIDString();
    // The default replaces only a missing or null title. An empty text in the file stays empty,
    // and a mistyped one still throws.
    slide.title = reader.optionalString(u"title"_qs).value_or(QStringLiteral("Slide"));
    slide.body = reader.optionalString(u"body"_qs).value_or(QString());
    // Slides without an orderIndex all get 0, so among them only their place in the array tells
    // the order.
    slide.orderIndex = reader.optionalInteger(u"orderIndex"_qs).value_or(0);
    slide.footer = reader.optionalString(u"footer"_qs);
    slide.image = reader.optionalRecord<SlideMedia>(u"image"_qs);
    slide.audio = reader.optionalRecord<SlideMedia>(u"audio"_qs);
    std::optional<SlideDesign> design = reader.optionalRecord<SlideDesign>(u"design"_qs);
    // The body must have been read by now, since the default design is built from it. A design
    // that is present but malformed has already thrown above and is not replaced by this default.
    slide.design = design ? std::move(*design) : SlideDesign::centeredLyric(slide.body, QStringLiteral("centerLyric"));
    // Assigned last, so a read that throws leaves the caller's slide untouched.
    out = std::move(slide);
}

void fromJson(const QJsonValue& json, ServiceItem& out)
{
    const ObjectReader reader(json);
    // The slides list is required here, whereas the legacy document treats its lists as optional.
    out = {reader.string(u"id"_qs),         reader.string(u"title"_qs),
           reader.enumeration<ServiceItemType>(u"type"_qs), reader.integer(u"orderIndex"_qs),
           reader.optionalString(u"subtitle"_qs), reader.list<Slide>(u"slides"_qs)};
}

void fromJson(const QJsonValue& json, VorlaProject& out)
{
    // Has to outlive the reads below, as the media texts find each other through its table. If the
    // caller already holds a scope, this one adds nothing and sharing extends over everything read
    // under the caller's.
    const SharedMediaScope sharing;
    const ObjectReader reader(json);
    // schemaVersion is taken as it stands; nothing here compares it with a supported version.
    out = {reader.string(u"id"_qs),
           reader.string(u"name"_qs),
           reader.integer(u"schemaVersion"_qs),
           reader.enumeration<ProjectKind>(u"kind"_qs),
           reader.required(u"updatedAt"_qs, dateValue),
           reader.list<ServiceItem>(u"serviceItems"_qs)};
}

// Scopes may nest: only the one that finds no table creates it and becomes its owner, and inner
// scopes use the same table.
SharedMediaScope::SharedMediaScope()
{
    if (!currentMediaStrings) {
        currentMediaStrings = new MediaStrings;
        m_owner = true;
    }
}

// Also runs while an error unwinds, so a failed read leaves no table behind. It must run on the
// thread that built the scope, because the pointer is thread-local.
SharedMediaScope::~SharedMediaScope()
{
    if (m_owner) {
        // Texts already handed out stay valid, as each QString holds its own reference to the
        // buffer. The pointer must then go back to null, or the next scope would take the deleted
        // table for a live one.
        delete currentMediaStrings;
        currentMediaStrings = nullptr;
    }
}

// ---- Dates ----

QString dateToJson(const QDateTime& date)
{
    // Qt::ISODate of a UTC time has whole seconds and the "Z" suffix.
    return date.toUTC().toString(Qt::ISODate);
}

// Accepts a full date and time with seconds and either Z or a signed offset, and returns the
// moment in UTC. A fraction of a second, a missing zone or surrounding characters give nullopt.
std::optional<QDateTime> dateFromJson(const QString& text)
{
    // \z, not $: a "$" would also match before a final line feed.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[Tt](\d{2}):(\d{2}):(\d{2})(?:([Zz])|([+-])(\d{2}):(\d{2}))\z)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // toInt cannot fail on the groups read here, because the pattern lets in only two or four
    // ASCII digits.
    const auto field = [&match](int index) { return match.capturedView(index).toInt(); };
    const QDate date(field(1), field(2), field(3));
    const QTime time(field(4), field(5), field(6));
    // The pattern checks only the shape; 30 February or 24:00:00 matches it and is turned down
    // here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    // Group 7 is the Z. Without it the other alternative must have matched, so groups 8 to 10 hold
    // the sign, hours and minutes.
    if (!match.hasCaptured(7)) {
        const int hours = field(9);
        const int minutes = field(10);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 60 + minutes) * 60 * (match.capturedView(8) == u"-" ? -1 : 1);
    }
    // The written time is UTC plus the offset, so the offset is subtracted. 12:00:00+02:00 gives
    // (2 * 60 + 0) * 60 = 7200 seconds and becomes 10:00:00; 12:00:00-05:30 gives -19800 and
    // becomes 17:30:00. Adding seconds to a QDateTime also carries the date across midnight.
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

} // namespace ModelJson
