#include "Services/ProjectFileService.h"

#include "Models/LegacyDocument.h"
#include "Models/ModelJson.h"
#include "Services/ProjectNormalizer.h"
#include "Services/SecurityScope.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QSaveFile>

#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

QString ProjectFileError::localizedDescription() const
{
    switch (m_case) {
    case Case::unableToRead: return QStringLiteral("VorlaDeck could not read that file.");
    case Case::unableToWrite: return QStringLiteral("VorlaDeck could not save the project.");
    case Case::unsupportedFormat: return QStringLiteral("That file does not look like a VorlaDeck project.");
    }
    return {};
}

namespace ProjectFileService {

namespace {

// Reads a whole regular file; FIFOs, devices and folders are refused so that nothing blocks.
std::optional<QByteArray> readRegularFile(const QUrl& url, QString* errorMessage)
{
    const QString path = url.toLocalFile();
    if (!url.isLocalFile() || path.isEmpty()) {
        *errorMessage = QStringLiteral("“%1” is not a local file.").arg(url.toDisplayString());
        return std::nullopt;
    }
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        *errorMessage = QStringLiteral("“%1” is not a file that can be read.").arg(info.fileName());
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *errorMessage = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *errorMessage = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

std::optional<QJsonValue> parseJson(QByteArray bytes)
{
    // Editors on some systems start UTF-8 files with a byte order mark.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return QJsonValue(document.object());
}

// Every "/" written as "\\/" in one pass; QByteArray::replace moves the tail again for each batch
// of matches, which grows with the square of the size for megabytes of base64.
QByteArray escapingSlashes(const QByteArray& bytes)
{
    const qsizetype slashes = bytes.count('/');
    if (slashes == 0)
        return bytes;
    QByteArray out(bytes.size() + slashes, Qt::Uninitialized);
    char* to = out.data();
    const char* from = bytes.constData();
    const char* const end = from + bytes.size();
    while (from != end) {
        const char* slash = static_cast<const char*>(std::memchr(from, '/', size_t(end - from)));
        const char* stop = slash ? slash : end;
        std::memcpy(to, from, size_t(stop - from));
        to += stop - from;
        if (!slash)
            break;
        *to++ = '\\';
        *to++ = '/';
        from = slash + 1;
    }
    return out;
}

QString mimeTypeForExtension(const QString& fileName)
{
    static const QString fallback = QStringLiteral("application/octet-stream");
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return fallback;
    // Only the extension decides, not the rest of the name ("x.tar.gz" is gzip data).
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + suffix, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault() || type.name().isEmpty())
        return fallback;
    return type.name();
}

// The file, the document and the copies of their texts were freed, but the allocator keeps pages
// of the holes they left; hand those back, or the bytes of a project with photos stay resident twice.
void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

VorlaProject loadProject(const QUrl& url)
{
    const SecurityScope scope(url);
    QString readError;
    std::optional<QByteArray> bytes = readRegularFile(url, &readError);
    if (!bytes)
        throw ProjectFileError(ProjectFileError::Case::unableToRead);

    // The file's bytes and then the document go as soon as they are read: with embedded photos
    // each is tens of megabytes.
    std::optional<QJsonValue> json = parseJson(*std::move(bytes));
    bytes.reset();
    if (!json)
        throw ProjectFileError(ProjectFileError::Case::unsupportedFormat);

    std::optional<VorlaProject> current;
    std::optional<LegacyVorlaDeckDocument> legacy;
    {
        // Both readers share one table, so a picture used twice is held once whichever layout reads it.
        const ModelJson::SharedMediaScope sharing;
        try {
            VorlaProject project;
            ModelJson::fromJson(*json, project);
            if (!project.serviceItems.isEmpty())
                current = std::move(project);
        } catch (const DecodingError&) {
            // Not the current layout: the legacy reader gets its turn.
        }
        if (!current) {
            try {
                LegacyVorlaDeckDocument document;
                ModelJson::fromJson(*json, document);
                legacy = std::move(document);
            } catch (const DecodingError&) {
                throw ProjectFileError(ProjectFileError::Case::unsupportedFormat);
            }
        }
    }
    json.reset();
    VorlaProject project = current ? ProjectNormalizer::normalized(*current) : ProjectNormalizer::project(*legacy);
    current.reset();
    legacy.reset();
    returnFreedMemory();
    return project;
}

void save(const VorlaProject& project, const QUrl& url)
{
    const SecurityScope scope(url);
    const QByteArray bytes = encode(ProjectNormalizer::normalizedForSave(project));
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        throw ProjectFileError(ProjectFileError::Case::unableToWrite);
    QSaveFile file(url.toLocalFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ProjectFileError(ProjectFileError::Case::unableToWrite);
}

SlideMedia media(const QUrl& url)
{
    const SecurityScope scope(url);
    QString readError;
    const std::optional<QByteArray> bytes = readRegularFile(url, &readError);
    if (!bytes)
        throw SystemError(readError);
    const QString name = QFileInfo(url.toLocalFile()).fileName();
    const QString mimeType = mimeTypeForExtension(name);
    const QString dataUrl =
        QStringLiteral("data:") + mimeType + QStringLiteral(";base64,") + QString::fromLatin1(bytes->toBase64());
    return {dataUrl, name, mimeType};
}

QByteArray encode(const VorlaProject& project)
{
    // QJsonObject keeps its keys sorted, so every level comes out in ascending key order.
    const QByteArray bytes = QJsonDocument(ModelJson::toJson(project)).toJson(QJsonDocument::Indented);
    // Outside strings JSON text has no "/", so every one of them is inside a string.
    return escapingSlashes(bytes);
}

QString saveFileName(const QString& defaultName)
{
    static const QString suffix = QStringLiteral(".vorladeck");
    return defaultName.endsWith(suffix) ? defaultName : defaultName + suffix;
}

QString projectOpenPanelTitle() { return QStringLiteral("Open VorlaDeck Project"); }
QString imageOpenPanelTitle() { return QStringLiteral("Choose Image"); }
QString projectSavePanelTitle() { return QStringLiteral("Save VorlaDeck Project"); }

} // namespace ProjectFileService
