#pragma once

#include "Models/ProjectModels.h"

struct SongSection
{
    QString id;
    QString title;
    QString body;

    bool operator==(const SongSection&) const = default;
    bool isChorusLike() const;
};

// Turns pasted lyrics into a song section, one slide per lyric section.
namespace SongImportService {

QList<SongSection> parseSections(const QString& lyrics);
ServiceItem serviceItem(const QString& title, const QString& lyrics, qint64 orderIndex);

} // namespace SongImportService
