#pragma once

#include "Models/LocalizedError.h"
#include "Models/ProjectModels.h"

#include <QByteArray>
#include <QUrl>

class ProjectFileError : public LocalizedError
{
public:
    enum class Case { unableToRead, unableToWrite, unsupportedFormat };

    explicit ProjectFileError(Case errorCase) : m_case(errorCase) {}
    Case errorCase() const { return m_case; }
    QString localizedDescription() const override;
    bool operator==(const ProjectFileError& other) const { return m_case == other.m_case; }

private:
    Case m_case;
};

// An error whose description is the system's own message (a file that cannot be read as an image).
class SystemError : public LocalizedError
{
public:
    explicit SystemError(QString message) : m_message(std::move(message)) {}
    QString localizedDescription() const override { return m_message; }

private:
    QString m_message;
};

namespace ProjectFileService {

inline constexpr const char* fileExtension = "vorladeck";

// Reads a project file, falling back to the legacy layout; throws ProjectFileError.
VorlaProject loadProject(const QUrl& url);
// Writes normalizedForSave(project) atomically; throws ProjectFileError::unableToWrite or the encoder's error.
void save(const VorlaProject& project, const QUrl& url);
// The file's bytes as a SlideMedia data URL; throws SystemError when the file cannot be read.
SlideMedia media(const QUrl& url);

// The bytes save() writes for a project (already normalized for save by the caller).
QByteArray encode(const VorlaProject& project);
// The save panel's preset file name for a default name.
QString saveFileName(const QString& defaultName);

// Titles of the three panels.
QString projectOpenPanelTitle();
QString imageOpenPanelTitle();
QString projectSavePanelTitle();

} // namespace ProjectFileService
