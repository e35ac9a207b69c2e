#pragma once

#include "State/FilePanels.h"

#include <QPointer>

class QWidget;

// The store's file panels as modal Qt file dialogs over the operator window.
class QtFilePanels : public FilePanels
{
public:
    void setParentWindow(QWidget* window) { m_parent = window; }

    std::optional<QUrl> runProjectOpenPanel() override;
    std::optional<QUrl> runImageOpenPanel() override;
    std::optional<QUrl> runProjectSavePanel(const QString& defaultName) override;

    // The image panel's name filter: every format the installed image plugins decode.
    static QString imageNameFilter();

private:
    QPointer<QWidget> m_parent;
};
