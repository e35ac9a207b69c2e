#pragma once

// Building blocks of the strict JSON readers; private to the model's coding.

#include "Models/LegacyDocument.h"
#include "Models/LocalizedError.h"
#include "Models/ModelJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace ModelJson::detail {

// A decoding error that knows where in the document it happened, so that nested readers
// can prefix their own key on the way out.
class PathError : public DecodingError
{
public:
    PathError(QString path, QString reason);
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }
    // The same error seen from the enclosing container, whose key or index is `component`.
    PathError nested(const QString& component) const;

private:
    QString m_path;
    QString m_reason;
};

[[noreturn]] void fail(const QString& reason);
QString jsonTypeName(const QJsonValue& value);

QString stringValue(const QJsonValue& value);
double numberValue(const QJsonValue& value);
qint64 integerValue(const QJsonValue& value);
bool booleanValue(const QJsonValue& value);
QJsonObject objectValue(const QJsonValue& value);
QJsonArray arrayValue(const QJsonValue& value);
QDateTime dateValue(const QJsonValue& value);

template <class E>
E enumValue(const QJsonValue& value)
{
    const QString text = stringValue(value);
    if (const std::optional<E> parsed = fromRawValue<E>(text))
        return *parsed;
    fail(QStringLiteral("unknown value \"%1\"").arg(text));
}

template <class T>
T recordValue(const QJsonValue& value)
{
    T out{};
    fromJson(value, out);
    return out;
}

template <class T>
QList<T> listValue(const QJsonValue& value)
{
    const QJsonArray array = arrayValue(value);
    QList<T> out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        try {
            out.append(recordValue<T>(array.at(i)));
        } catch (const PathError& error) {
            throw error.nested(QStringLiteral("[%1]").arg(i));
        }
    }
    return out;
}

// Reads the keys of one JSON object; required keys fail when missing, null or mistyped,
// optional keys read missing and null as absent but still fail when mistyped.
class ObjectReader
{
public:
    explicit ObjectReader(const QJsonValue& json) : m_object(objectValue(json)) {}

    template <class F>
    auto required(const QString& key, F&& read) const -> decltype(read(QJsonValue()))
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined())
            throw PathError(key, QStringLiteral("required key is missing"));
        if (value.isNull())
            throw PathError(key, QStringLiteral("required key is null"));
        return readAt(key, value, read);
    }

    template <class F>
    auto optional(const QString& key, F&& read) const -> std::optional<decltype(read(QJsonValue()))>
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return readAt(key, value, read);
    }

    QString string(const QString& key) const { return required(key, stringValue); }
    double number(const QString& key) const { return required(key, numberValue); }
    qint64 integer(const QString& key) const { return required(key, integerValue); }
    bool boolean(const QString& key) const { return required(key, booleanValue); }
    template <class E> E enumeration(const QString& key) const { return required(key, enumValue<E>); }
    template <class T> T record(const QString& key) const { return required(key, recordValue<T>); }
    template <class T> QList<T> list(const QString& key) const { return required(key, listValue<T>); }

    std::optional<QString> optionalString(const QString& key) const { return optional(key, stringValue); }
    std::optional<qint64> optionalInteger(const QString& key) const { return optional(key, integerValue); }
    template <class T> std::optional<T> optionalRecord(const QString& key) const
    {
        return optional(key, recordValue<T>);
    }

private:
    template <class F>
    static auto readAt(const QString& key, const QJsonValue& value, F&& read) -> decltype(read(value))
    {
        try {
            return read(value);
        } catch (const PathError& error) {
            throw error.nested(key);
        }
    }

    QJsonObject m_object;
};

} // namespace ModelJson::detail
