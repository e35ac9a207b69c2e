#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

struct RecentProject
{
    QString name;
    QString path;
    QDateTime lastOpened;

    bool operator==(const RecentProject&) const = default;
    QString id() const { return path; }
    QUrl url() const { return QUrl::fromLocalFile(path); }
};

// The ten most recently opened or saved projects, kept in the settings under "VorlaDeckRecentProjects".
namespace RecentProjectsStore {

// The stored list, newest first; empty when missing or unreadable.
QList<RecentProject> load();
// Records a file as just used, stores and returns the new list.
QList<RecentProject> add(const QUrl& url, const QString& projectName);

} // namespace RecentProjectsStore
