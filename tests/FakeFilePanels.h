#pragma once

#include "State/FilePanels.h"

// File panels for tests: each returns its preset answer (none means cancelled) and counts its runs.
class FakePanels : public FilePanels
{
public:
    std::optional<QUrl> runProjectOpenPanel() override
    {
        ++openCount;
        return openURL;
    }
    std::optional<QUrl> runImageOpenPanel() override
    {
        ++imageCount;
        return imageURL;
    }
    std::optional<QUrl> runProjectSavePanel(const QString& defaultName) override
    {
        ++saveCount;
        lastDefaultName = defaultName;
        return saveURL;
    }

    std::optional<QUrl> openURL;
    std::optional<QUrl> imageURL;
    std::optional<QUrl> saveURL;
    int openCount = 0;
    int imageCount = 0;
    int saveCount = 0;
    QString lastDefaultName;
};
