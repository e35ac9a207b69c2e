#pragma once

#include "Models/ProjectModels.h"

struct SlideTemplate
{
    QString id;
    QString name;
    QString subtitle;

    bool operator==(const SlideTemplate&) const = default;
};

// The ten built-in slide designs, the slide builder and the starter projects.
namespace ProjectTemplates {

// The ten templates in picker order.
const QList<SlideTemplate>& templates();
// Template id a new slide of a section of that type gets.
QString defaultTemplate(ServiceItemType type);
// A fresh design (new element ids) for the template id; unknown ids give centerLyric.
SlideDesign design(const QString& templateID, const QString& title, const QString& body,
                   const std::optional<QString>& footer, const std::optional<SlideMedia>& image);
// A new slide (new id, no audio) with the template's design for the given texts.
Slide slide(const QString& title, const QString& body, qint64 orderIndex, const QString& templateID,
            const std::optional<QString>& footer = std::nullopt,
            const std::optional<SlideMedia>& image = std::nullopt);

VorlaProject newBlankProject();
VorlaProject newSundayServiceProject();
VorlaProject demoProject();

} // namespace ProjectTemplates
