/*
 * Holds a project as nested values: a VorlaProject owns its ServiceItems, these own their Slides,
 * and a slide owns its design. Nothing points back to a parent, so a copied project can be edited
 * without touching the first, and equality compares the whole tree.
 */
#pragma once

#include "Models/SlideDesignModels.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

enum class ProjectKind { blank, service, event, songSet, demo, custom };
enum class ServiceItemType { welcome, song, scripture, message, announcement, closing, custom };

QString rawValue(ProjectKind value);
QString rawValue(ServiceItemType value);
// Declared here so that callers pick these specialisations instead of instantiating the general
// template.
template <> QList<ProjectKind> allCases<ProjectKind>();
template <> QList<ServiceItemType> allCases<ServiceItemType>();
QString title(ServiceItemType value);

struct Slide
{
    QString id;
    QString title;
    QString body;
    // Stored apart from the slide's place in its list; nothing in this type keeps the two in step.
    qint64 orderIndex = 0;
    std::optional<QString> footer;
    std::optional<SlideMedia> image;
    std::optional<SlideMedia> audio;
    SlideDesign design;

    bool operator==(const Slide&) const = default;

    // The slide initializer: an absent design becomes centeredLyric(body, "centerLyric").
    static Slide make(const QString& id, const QString& title, const QString& body, qint64 orderIndex,
                      const std::optional<QString>& footer, const std::optional<SlideMedia>& image,
                      const std::optional<SlideMedia>& audio,
                      const std::optional<SlideDesign>& design = std::nullopt);
};

struct ServiceItem
{
    QString id;
    QString title;
    ServiceItemType type = ServiceItemType::custom;
    qint64 orderIndex = 0;
    std::optional<QString> subtitle;
    QList<Slide> slides;

    bool operator==(const ServiceItem&) const = default;
};

struct VorlaProject
{
    QString id;
    QString name;
    qint64 schemaVersion = 2;
    ProjectKind kind = ProjectKind::blank;
    // Equality compares the exact instant, while the JSON text keeps whole seconds, so
    // 10:00:00.250 differs once re-read.
    QDateTime updatedAt; // UTC
    QList<ServiceItem> serviceItems;

    bool operator==(const VorlaProject&) const = default;
};
