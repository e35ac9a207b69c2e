#include "Rendering/VorlaImageLoader.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Decoding straight to the size that covers the box lets the decoder skip detail (a JPEG scales in
// its transform), and a picture is never enlarged here.
std::optional<QImage> decoded(QImageReader& reader, const QSizeF& cover = QSizeF())
{
    reader.setAutoTransform(true);
    if (cover.width() > 0 && cover.height() > 0) {
        QSize full = reader.size();
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            full.transpose();
        const double factor = full.isEmpty() ? 1
                                             : std::max(cover.width() / full.width(), cover.height() / full.height());
        if (factor < 1) {
            QSize scaled(std::max(1, int(std::ceil(full.width() * factor - 1e-6))),
                         std::max(1, int(std::ceil(full.height() * factor - 1e-6))));
            // The reader scales before it turns the picture upright.
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                scaled.transpose();
            reader.setScaledSize(scaled);
        }
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

// Only regular files are read: a folder, a device or a FIFO would block or fail later.
std::optional<QImage> imageFromFile(const QString& path, const QSizeF& cover)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return decoded(reader, cover);
}

struct DecodedKey
{
    QString dataUrl;
    QSize cover;

    bool operator==(const DecodedKey& other) const
    {
        return cover == other.cover && dataUrl.size() == other.dataUrl.size() && dataUrl == other.dataUrl;
    }
};

// Decoded data URLs, most recent first. A data URL names its bytes, so a kept picture is exactly what
// decoding again would give; only successes are kept, and file references are always read afresh.
class DecodedImages
{
public:
    std::optional<QImage> find(const DecodedKey& key)
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key) {
                m_entries.move(i, 0);
                return m_entries.first().second;
            }
        }
        return std::nullopt;
    }

    void insert(const DecodedKey& key, const QImage& image)
    {
        m_entries.prepend({key, image});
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
    QList<std::pair<DecodedKey, QImage>> m_entries;
};

DecodedImages& decodedImages()
{
    static DecodedImages images;
    return images;
}

} // namespace

namespace VorlaImageLoader {

std::optional<QImage> image(const SlideMedia& media, const QSizeF& cover)
{
    return image(media.dataUrl, cover);
}

std::optional<QImage> image(const QString& dataUrl, const QSizeF& cover)
{
    if (dataUrl.startsWith(u"data:")) {
        // Covers differing by a fraction of a pixel decode alike.
        const DecodedKey key{dataUrl, cover.isEmpty() ? QSize() : QSize(int(std::ceil(cover.width() - 1e-6)),
                                                                         int(std::ceil(cover.height() - 1e-6)))};
        if (std::optional<QImage> kept = decodedImages().find(key))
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
        std::optional<QImage> image = decoded(reader, QSizeF(key.cover));
        if (image)
            decodedImages().insert(key, *image);
        return image;
    }
    const QUrl url(dataUrl, QUrl::StrictMode);
    if (url.isValid() && url.scheme() == u"file")
        return imageFromFile(url.toLocalFile(), cover);
    return imageFromFile(dataUrl, cover);
}

} // namespace VorlaImageLoader
