#pragma once

#include "Models/ProjectModels.h"
#include "State/FilePanels.h"

#include <QHash>
#include <QObject>

// Pieces the benchmarks share.

// The middle sample (the upper of the two middles of an even count); 0 without samples.
double median(QList<double> values);

// Panels that are always cancelled.
class NoPanels : public FilePanels
{
public:
    std::optional<QUrl> runProjectOpenPanel() override { return std::nullopt; }
    std::optional<QUrl> runImageOpenPanel() override { return std::nullopt; }
    std::optional<QUrl> runProjectSavePanel(const QString&) override { return std::nullopt; }
};

// Counts the paint events each watched widget receives.
class PaintCounter : public QObject
{
public:
    QHash<const QObject*, int> counts;
    int total = 0;

    void reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A show of song sections with two-line slides, cycling through the built-in designs.
VorlaProject showProject(int sections, int slidesPerSection);
// Gives `count` slides spread evenly over the show a 2 MB photo (random bytes) as their image and
// their background, the large embedded media of a real service.
void addPhotos(VorlaProject& project, int count);
