#include "Rendering/VorlaImageLoader.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// The size a picture of `full` pixels is drawn from in a box of `cover` device pixels: the smallest
// that still covers the box, keeping the aspect ratio; never enlarged, and in full without a box.
QSize coveringSize(const QSize& full, const QSizeF& cover)
{
    if (full.isEmpty() || !(cover.width() > 0 && cover.height() > 0))
        return full;
    const double factor = std::max(cover.width() / full.width(), cover.height() / full.height());
    if (factor >= 1)
        return full;
    return QSize(std::max(1, int(std::ceil(full.width() * factor - 1e-6))),
                 std::max(1, int(std::ceil(full.height() * factor - 1e-6))));
}

// The upright size of the picture the reader holds.
QSize uprightSize(QImageReader& reader)
{
    QSize full = reader.size();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        full.transpose();
    return full;
}

// Decoding straight to the size that covers the box lets the decoder skip detail (a JPEG scales in
// its transform), and a picture is never enlarged here.
std::optional<QImage> decoded(QImageReader& reader, const QSizeF& cover = QSizeF())
{
    reader.setAutoTransform(true);
    const QSize full = uprightSize(reader);
    QSize scaled = coveringSize(full, cover);
    if (scaled != full) {
        // The reader scales before it turns the picture upright.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            scaled.transpose();
        reader.setScaledSize(scaled);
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

// Pictures by key, most recent first, within a count and a number of bytes; the most recent one
// stays whatever its size.
template <class Key, class Value>
class RecentPictures
{
public:
    RecentPictures(qsizetype maximumCount, qsizetype maximumBytes)
        : m_maximumCount(maximumCount), m_maximumBytes(maximumBytes)
    {
    }

    const Value* find(const Key& key)
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key) {
                m_entries.move(i, 0);
                return &m_entries.first().second;
            }
        }
        return nullptr;
    }

    void insert(const Key& key, const Value& value)
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key) {
                m_entries.remove(i);
                break;
            }
        }
        m_entries.prepend({key, value});
        qsizetype bytes = 0;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            bytes += pictureOf(m_entries[i].second).sizeInBytes();
            if (i > 0 && (bytes > m_maximumBytes || i >= m_maximumCount)) {
                m_entries.resize(i);
                break;
            }
        }
    }

private:
    static const QImage& pictureOf(const QImage& image) { return image; }
    template <class T> static const QImage& pictureOf(const T& value) { return value.image; }

    qsizetype m_maximumCount;
    qsizetype m_maximumBytes;
    QList<std::pair<Key, Value>> m_entries;
};

// One decode of a data URL, large enough for every renderer that shows it.
struct Source
{
    QSize fullSize;
    QImage image;
};

struct ScaledKey
{
    QString dataUrl;
    QSize size;

    bool operator==(const ScaledKey& other) const
    {
        return size == other.size && dataUrl.size() == other.dataUrl.size() && dataUrl == other.dataUrl;
    }
};

// A data URL names its bytes, so a kept picture is exactly what decoding again would give; only
// successes are kept, and file references are always read afresh.
//
// Each picture is decoded once, at the size that covers the largest screen (or the box asked for,
// when that is larger), and every renderer size is scaled from that source. Three sources cover the
// live, the queued and the edited slide, so a slide change scales a kept source instead of decoding;
// the sizes drawn from them (the Display, the Stage, previews, thumbnails) are kept beside. With a
// 1920 x 1080 screen a source is about 10 MB; a 24 MP photo is never held in full (96 MB) unless a
// box that large asks for it.
RecentPictures<QString, Source>& sources()
{
    static RecentPictures<QString, Source> kept(3, 96 * 1024 * 1024);
    return kept;
}

RecentPictures<ScaledKey, QImage>& scaledPictures()
{
    static RecentPictures<ScaledKey, QImage> kept(64, 96 * 1024 * 1024);
    return kept;
}

// Rundown thumbnails of pictures not shown larger yet are decoded at their own size: a screen-sized
// decode for each would cost more and push the sources of the shown slides out.
constexpr int thumbnailSide = 256;

// The device pixels of the largest screen, which the Display fills; empty without screens.
QSizeF largestScreen()
{
    QSizeF largest;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return largest;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSizeF pixels = QSizeF(screen->size()) * screen->devicePixelRatio();
        largest = largest.expandedTo(pixels);
    }
    return largest;
}

// Decodes a data URL at the size that covers `cover`; the source keeps the picture's full size.
std::optional<Source> decodedData(const QString& dataUrl, const QSizeF& cover)
{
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
    reader.setAutoTransform(true);
    const QSize full = uprightSize(reader);
    std::optional<QImage> image = decoded(reader, cover);
    if (!image)
        return std::nullopt;
    return Source{full.isEmpty() ? image->size() : full, *image};
}

} // namespace

namespace VorlaImageLoader {

std::optional<QImage> image(const SlideMedia& media, const QSizeF& cover)
{
    return image(media.dataUrl, cover);
}

std::optional<QImage> image(const QString& dataUrl, const QSizeF& cover)
{
    if (!dataUrl.startsWith(u"data:")) {
        const QUrl url(dataUrl, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == u"file")
            return imageFromFile(url.toLocalFile(), cover);
        return imageFromFile(dataUrl, cover);
    }
    // Covers differing by a fraction of a pixel draw alike.
    const QSize box = cover.isEmpty() ? QSize()
                                      : QSize(int(std::ceil(cover.width() - 1e-6)), int(std::ceil(cover.height() - 1e-6)));
    const ScaledKey key{dataUrl, box};
    if (const QImage* kept = scaledPictures().find(key))
        return *kept;
    const Source* source = sources().find(dataUrl);
    // A source smaller than this box needs a new, larger decode.
    if (source) {
        const QSize wanted = coveringSize(source->fullSize, QSizeF(box));
        if (wanted.width() > source->image.width() || wanted.height() > source->image.height())
            source = nullptr;
    }
    std::optional<Source> fresh;
    if (!source && !box.isEmpty() && std::max(box.width(), box.height()) <= thumbnailSide) {
        const std::optional<Source> thumbnail = decodedData(dataUrl, QSizeF(box));
        if (!thumbnail)
            return std::nullopt;
        scaledPictures().insert(key, thumbnail->image);
        return thumbnail->image;
    }
    if (!source) {
        // Without a box the picture is wanted in full; so is its source.
        fresh = decodedData(dataUrl, box.isEmpty() ? QSizeF() : QSizeF(box).expandedTo(largestScreen()));
        if (!fresh)
            return std::nullopt;
        sources().insert(dataUrl, *fresh);
        source = &*fresh;
    }
    const QSize wanted = coveringSize(source->fullSize, QSizeF(box));
    if (wanted == source->image.size())
        return source->image;
    const QImage scaled = source->image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaledPictures().insert(key, scaled);
    return scaled;
}

} // namespace VorlaImageLoader
