/*
 * Lets the user pick a project or image to open, or a place to save, through modal file dialogs.
 * Each panel method configures a dialog on the stack and hands it to runDialog, which blocks until
 * it closes and reduces the outcome to one URL or nullopt. No file is read or written here.
 */
#include "Platform/QtFilePanels.h"

#include "Services/ProjectFileService.h"

#include <QFileDialog>
#include <QImageReader>
#include <QStringList>

namespace {

std::optional<QUrl> runDialog(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return std::nullopt;
    return dialog.selectedUrls().constFirst();
}

} // namespace

QString QtFilePanels::imageNameFilter()
{
    // With png and jpg supported this gives "Images (*.png *.jpg)", the form in which QFileDialog
    // expects a filter's patterns.
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

std::optional<QUrl> QtFilePanels::runProjectOpenPanel()
{
    // m_parent is a QPointer, so after its window is destroyed the dialog simply opens without a
    // parent.
    QFileDialog dialog(m_parent, ProjectFileService::projectOpenPanelTitle());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Both kinds of project file show at once: the open reads a .json project as readily as a .vorladeck one.
    dialog.setNameFilters({QStringLiteral("VorlaDeck Project (*.vorladeck *.json)"), QStringLiteral("All files (*)")});
    return runDialog(dialog);
}

std::optional<QUrl> QtFilePanels::runImageOpenPanel()
{
    QFileDialog dialog(m_parent, ProjectFileService::imageOpenPanelTitle());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(imageNameFilter());
    return runDialog(dialog);
}

std::optional<QUrl> QtFilePanels::runProjectSavePanel(const QString& defaultName)
{
    QFileDialog dialog(m_parent, ProjectFileService::projectSavePanelTitle());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, which ExistingFile would refuse.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("VorlaDeck Project (*.vorladeck)"));
    dialog.setDefaultSuffix(QString::fromLatin1(ProjectFileService::fileExtension));
    dialog.selectFile(ProjectFileService::saveFileName(defaultName));
    return runDialog(dialog);
}
