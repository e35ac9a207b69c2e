/*
 * Keeps a short history of project files as one compact JSON array in the application settings.
 * add() is a full cycle of load, change and save, and nothing is cached in between, so each call
 * works from what is stored at that moment. Entries are identified by path alone.
 */
#include "Services/RecentProjectsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

const QString settingsKey = QStringLiteral("VorlaDeckRecentProjects");
constexpr qsizetype maximumEntries = 10;

// Each call makes a new object that lives for one statement; its destructor writes pending changes
// out.
QSettings settings()
{
    return QSettings(QStringLiteral("VorlaDeck"), QStringLiteral("VorlaDeck"));
}

// Dates are stored as seconds since 2001-01-01 00:00:00 UTC, the reference date of the format.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

// Dates before the reference give negative values; fractions keep the milliseconds.
double secondsSinceReference(const QDateTime& date)
{
    return double(referenceDate().msecsTo(date)) / 1000.0;
}

// The inverse of secondsSinceReference(): 1.5 becomes 1500 ms after the reference date.
QDateTime dateFromSeconds(double seconds)
{
    // Far beyond any real date; keeps the conversion to milliseconds defined.
    constexpr double limit = 1e12;
    // At the limit the product is 1e15, well within 64 bits.
    const qint64 msecs = qRound64(std::clamp(seconds, -limit, limit) * 1000.0);
    return referenceDate().addMSecs(msecs);
}

// All or nothing: one entry with a missing or wrongly typed field rejects the whole list.
std::optional<QList<RecentProject>> decode(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<RecentProject> list;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        const QJsonValue name = object.value(u"name");
        const QJsonValue path = object.value(u"path");
        const QJsonValue lastOpened = object.value(u"lastOpened");
        if (!name.isString() || !path.isString() || !lastOpened.isDouble())
            return std::nullopt;
        list.append({name.toString(), path.toString(), dateFromSeconds(lastOpened.toDouble())});
    }
    return list;
}

void save(const QList<RecentProject>& list)
{
    QJsonArray array;
    for (const RecentProject& entry : list) {
        array.append(QJsonObject{{QStringLiteral("name"), entry.name},
                                 {QStringLiteral("path"), entry.path},
                                 {QStringLiteral("lastOpened"), secondsSinceReference(entry.lastOpened)}});
    }
    // toJson() gives a QByteArray, the one type load() accepts.
    settings().setValue(settingsKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// A URL that is not a local file is recorded by its decoded path, without scheme or host.
QString pathOf(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.path(QUrl::FullyDecoded);
}

} // namespace

namespace RecentProjectsStore {

QList<RecentProject> load()
{
    const QVariant value = settings().value(settingsKey);
    // Also covers a key that was never written, since an invalid value has another type.
    if (value.typeId() != QMetaType::QByteArray)
        return {};
    QList<RecentProject> list = decode(value.toByteArray()).value_or(QList<RecentProject>{});
    // Entries with equal times keep their stored order.
    std::stable_sort(list.begin(), list.end(),
                     [](const RecentProject& a, const RecentProject& b) { return a.lastOpened > b.lastOpened; });
    return list;
}

QList<RecentProject> add(const QUrl& url, const QString& projectName)
{
    const QString path = pathOf(url);
    QList<RecentProject> list = load();
    // Removing the path first makes reopening a file move it to the front under its current name
    // instead of listing it twice.
    list.removeIf([&](const RecentProject& entry) { return entry.path == path; });
    list.prepend({projectName, path, QDateTime::currentDateTimeUtc()});
    // The new entry is in front, so the cut drops the oldest one.
    if (list.size() > maximumEntries)
        list.resize(maximumEntries);
    save(list);
    return list;
}

} // namespace RecentProjectsStore
