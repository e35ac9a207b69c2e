#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The three modal file panels the store runs; each returns the chosen file or nothing when cancelled.
class FilePanels
{
public:
    virtual ~FilePanels() = default;
    virtual std::optional<QUrl> runProjectOpenPanel() = 0;
    virtual std::optional<QUrl> runImageOpenPanel() = 0;
    virtual std::optional<QUrl> runProjectSavePanel(const QString& defaultName) = 0;
};
