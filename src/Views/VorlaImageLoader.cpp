#include "Views/VorlaImageLoader.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace {

std::optional<QImage> decoded(QImageReader& reader)
{
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

// Only regular files are read: a folder, a device or a FIFO would block or fail later.
std::optional<QImage> imageFromFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return decoded(reader);
}

// Decoded data URLs, most recent first. A data URL names its bytes, so a kept picture is exactly what
// decoding again would give; only successes are kept, and file references are always read afresh.
class DecodedImages
{
public:
    std::optional<QImage> find(const QString& dataUrl)
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first.size() == dataUrl.size() && m_entries[i].first == dataUrl) {
                m_entries.move(i, 0);
                return m_entries.first().second;
            }
        }
        return std::nullopt;
    }

    void insert(const QString& dataUrl, const QImage& image)
    {
        m_entries.prepend({dataUrl, image});
        qsizetype bytes = 0;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            bytes += m_entries[i].second.sizeInBytes();
            if (i > 0 && (bytes > maximumBytes || i >= maximumCount)) {
                m_entries.resize(i);
                break;
            }
        }
    }

private:
    static constexpr qsizetype maximumBytes = 192 * 1024 * 1024;
    static constexpr qsizetype maximumCount = 12;
    QList<std::pair<QString, QImage>> m_entries;
};

DecodedImages& decodedImages()
{
    static DecodedImages images;
    return images;
}

} // namespace

namespace VorlaImageLoader {

std::optional<QImage> image(const SlideMedia& media)
{
    return image(media.dataUrl);
}

std::optional<QImage> image(const QString& dataUrl)
{
    if (dataUrl.startsWith(u"data:")) {
        if (std::optional<QImage> kept = decodedImages().find(dataUrl))
            return kept;
        const qsizetype comma = dataUrl.indexOf(u',');
        if (comma < 0)
            return std::nullopt;
        // Characters outside Latin-1 become '?', which strict base64 rejects like any other stray byte.
        const QByteArray payload = QStringView(dataUrl).mid(comma + 1).toLatin1();
        const QByteArray::FromBase64Result bytes =
            QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes || bytes.decoded.isEmpty())
            return std::nullopt;
        QBuffer buffer;
        buffer.setData(bytes.decoded);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        std::optional<QImage> image = decoded(reader);
        if (image)
            decodedImages().insert(dataUrl, *image);
        return image;
    }
    const QUrl url(dataUrl, QUrl::StrictMode);
    if (url.isValid() && url.scheme() == u"file")
        return imageFromFile(url.toLocalFile());
    return imageFromFile(dataUrl);
}

} // namespace VorlaImageLoader
