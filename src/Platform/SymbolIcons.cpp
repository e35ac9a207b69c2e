#include "Platform/SymbolIcons.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QColor>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <optional>

namespace {

// Symbol name -> freedesktop icon names, tried in order.
const QHash<QString, QStringList>& iconNames()
{
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("arrow.down"), {QStringLiteral("go-down"), QStringLiteral("arrow-down")}},
        {QStringLiteral("arrow.up"), {QStringLiteral("go-up"), QStringLiteral("arrow-up")}},
        {QStringLiteral("arrow.down.to.line.compact"), {QStringLiteral("go-bottom"), QStringLiteral("arrow-down-double")}},
        {QStringLiteral("arrow.up.to.line.compact"), {QStringLiteral("go-top"), QStringLiteral("arrow-up-double")}},
        {QStringLiteral("backward.end.fill"), {QStringLiteral("media-skip-backward")}},
        {QStringLiteral("forward.end.fill"), {QStringLiteral("media-skip-forward")}},
        {QStringLiteral("play.fill"), {QStringLiteral("media-playback-start")}},
        {QStringLiteral("calendar.badge.plus"), {QStringLiteral("appointment-new"), QStringLiteral("x-office-calendar")}},
        {QStringLiteral("chevron.down"), {QStringLiteral("pan-down-symbolic"), QStringLiteral("go-down")}},
        {QStringLiteral("chevron.up"), {QStringLiteral("pan-up-symbolic"), QStringLiteral("go-up")}},
        {QStringLiteral("circle.fill"), {QStringLiteral("media-record")}},
        {QStringLiteral("doc.badge.plus"), {QStringLiteral("document-new")}},
        {QStringLiteral("folder"), {QStringLiteral("document-open"), QStringLiteral("folder")}},
        {QStringLiteral("folder.badge.plus"), {QStringLiteral("folder-new")}},
        {QStringLiteral("folder.badge.minus"), {QStringLiteral("list-remove"), QStringLiteral("edit-delete-remove")}},
        {QStringLiteral("figure.walk.departure"), {QStringLiteral("application-exit"), QStringLiteral("system-log-out")}},
        {QStringLiteral("hand.wave"), {QStringLiteral("system-users"), QStringLiteral("user-identity")}},
        {QStringLiteral("megaphone"), {QStringLiteral("speaker"), QStringLiteral("audio-volume-high")}},
        {QStringLiteral("mic"), {QStringLiteral("audio-input-microphone")}},
        {QStringLiteral("music.note"), {QStringLiteral("audio-x-generic"), QStringLiteral("folder-music")}},
        {QStringLiteral("music.note.list"), {QStringLiteral("media-playlist-append"), QStringLiteral("audio-x-generic")}},
        {QStringLiteral("photo"), {QStringLiteral("image-x-generic"), QStringLiteral("insert-image")}},
        {QStringLiteral("photo.on.rectangle"), {QStringLiteral("insert-image"), QStringLiteral("image-x-generic")}},
        {QStringLiteral("play.rectangle.on.rectangle"), {QStringLiteral("view-presentation"), QStringLiteral("x-office-presentation")}},
        {QStringLiteral("play.square.stack"), {QStringLiteral("media-playlist-repeat"), QStringLiteral("media-playback-start")}},
        {QStringLiteral("plus.rectangle.on.rectangle"), {QStringLiteral("list-add"), QStringLiteral("document-new")}},
        {QStringLiteral("plus.square.on.square"), {QStringLiteral("edit-copy")}},
        {QStringLiteral("rectangle"), {QStringLiteral("draw-rectangle"), QStringLiteral("media-playback-stop")}},
        {QStringLiteral("rectangle.bottomthird.inset.filled"), {QStringLiteral("view-split-top-bottom"), QStringLiteral("insert-text")}},
        {QStringLiteral("rectangle.inset.filled.and.person.filled"), {QStringLiteral("video-display"), QStringLiteral("computer")}},
        {QStringLiteral("rectangle.on.rectangle.slash"), {QStringLiteral("image-missing"), QStringLiteral("window-close")}},
        {QStringLiteral("sparkles"), {QStringLiteral("starred"), QStringLiteral("emblem-favorite")}},
        {QStringLiteral("square.stack.3d.up"), {QStringLiteral("dialog-layers"), QStringLiteral("object-group")}},
        {QStringLiteral("square.and.arrow.down"), {QStringLiteral("document-save")}},
        {QStringLiteral("text.alignleft"), {QStringLiteral("format-justify-left")}},
        {QStringLiteral("text.aligncenter"), {QStringLiteral("format-justify-center")}},
        {QStringLiteral("text.alignright"), {QStringLiteral("format-justify-right")}},
        {QStringLiteral("text.book.closed"), {QStringLiteral("kmouth-phrasebook"), QStringLiteral("bookmarks")}},
        {QStringLiteral("text.quote"), {QStringLiteral("format-text-blockquote"), QStringLiteral("insert-text")}},
        {QStringLiteral("textformat"), {QStringLiteral("insert-text"), QStringLiteral("format-text-bold")}},
        {QStringLiteral("trash"), {QStringLiteral("edit-delete"), QStringLiteral("user-trash")}},
        {QStringLiteral("tv"), {QStringLiteral("video-television"), QStringLiteral("tv-symbolic")}},
        {QStringLiteral("eye"), {QStringLiteral("view-visible"), QStringLiteral("visibility")}},
        {QStringLiteral("eye.slash"), {QStringLiteral("view-hidden"), QStringLiteral("visibility")}},
        {QStringLiteral("lock"), {QStringLiteral("object-locked"), QStringLiteral("changes-prevent")}},
        {QStringLiteral("lock.open"), {QStringLiteral("object-unlocked"), QStringLiteral("changes-allow")}},
    };
    return table;
}

// Without a desktop session Qt knows no icon theme; the Debian breeze theme stands in.
void ensureIconTheme()
{
    static const bool done = [] {
        // Platforms without a desktop (offscreen, minimal) search only Qt's resources.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& path : {QStringLiteral("/usr/local/share/icons"), QStringLiteral("/usr/share/icons")}) {
            if (!paths.contains(path))
                paths << path;
        }
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor"))
            QIcon::setThemeName(QStringLiteral("breeze"));
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(done);
}

// The theme icon at `scale` of `size`, drawn in one colour; null when the theme draws nothing.
QPixmap tintedPixmap(const QIcon& source, const QColor& color, int size, qreal scale)
{
    QPixmap pixmap = source.pixmap(QSize(size, size), scale);
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    return pixmap;
}

// Rasterising an SVG theme icon is the dearest part of building a view, and many buttons of a new
// window are not painted yet (hidden blocks, closed sheets): the tinted pixmaps are drawn when first asked for.
// The icon holds the symbol at 1x and 2x of its size; a request the 1x pixmap answers alone (a normal
// density screen, at most the symbol's size) is served without drawing the 2x one, which the icon's own
// best-size match would pass over anyway.
class TintedIconEngine : public QIconEngine
{
public:
    TintedIconEngine(const QIcon& source, const QColor& color, int size)
        : m_source(source), m_color(color), m_size(size)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // On a denser device the icon's paint prefers the 2x pixmap, whatever the size.
        const QPaintDevice* device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        const QIcon& icon = ratio > 1.0 ? tinted() : iconFor(rect.size() * ratio);
        icon.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return iconFor(size).pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return iconFor(size).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return tinted().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new TintedIconEngine(*this); }
    QString key() const override { return QStringLiteral("TintedIconEngine"); }

private:
    // Both pixmaps, in the order the icon was always made with.
    const QIcon& tinted()
    {
        if (!m_tinted) {
            QIcon icon;
            if (const QPixmap& small = smallPixmap(); !small.isNull())
                icon.addPixmap(small);
            if (const QPixmap large = tintedPixmap(m_source, m_color, m_size, 2.0); !large.isNull())
                icon.addPixmap(large);
            m_tinted = icon;
        }
        return *m_tinted;
    }
    // The icon for a request of `pixels` device pixels: the 1x pixmap alone when it covers the request,
    // as the best-size match then takes it over the 2x one.
    const QIcon& iconFor(const QSize& pixels)
    {
        if (m_tinted || pixels.width() > m_size || pixels.height() > m_size)
            return tinted();
        const QPixmap& small = smallPixmap();
        if (small.isNull() || pixels.width() > small.width() || pixels.height() > small.height())
            return tinted();
        if (!m_small) {
            QIcon icon;
            icon.addPixmap(small);
            m_small = icon;
        }
        return *m_small;
    }
    const QPixmap& smallPixmap()
    {
        if (!m_smallPixmap)
            m_smallPixmap = tintedPixmap(m_source, m_color, m_size, 1.0);
        return *m_smallPixmap;
    }

    QIcon m_source;
    QColor m_color;
    int m_size;
    std::optional<QPixmap> m_smallPixmap;
    std::optional<QIcon> m_small;
    std::optional<QIcon> m_tinted;
};

} // namespace

QStringList symbolNames()
{
    QStringList names = iconNames().keys();
    names.sort();
    return names;
}

QString symbolIconName(const QString& symbolName)
{
    ensureIconTheme();
    for (const QString& name : iconNames().value(symbolName)) {
        if (QIcon::hasThemeIcon(name))
            return name;
    }
    return QString();
}

QIcon symbolIcon(const QString& symbolName)
{
    const QString name = symbolIconName(symbolName);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

void setSymbol(QAbstractButton* button, const QString& symbolName, const QString& fallbackText)
{
    const QIcon icon = symbolIcon(symbolName);
    button->setIcon(icon);
    if (icon.isNull() && button->text().isEmpty())
        button->setText(fallbackText);
}

QIcon tintedSymbolIcon(const QString& symbolName, const QColor& color, int size)
{
    // Every refresh asks again; the icon theme does not change while the application runs, so the icon
    // is kept, and its engine keeps the pixmaps once drawn.
    static QHash<QString, QIcon> cache;
    const QString key = symbolName + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|')
        + QString::number(size);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    const QIcon source = symbolIcon(symbolName);
    if (source.isNull())
        return cache.insert(key, QIcon()).value();
    return cache.insert(key, QIcon(new TintedIconEngine(source, color, size))).value();
}

void setTintedSymbol(QAbstractButton* button, const QString& symbolName, const QColor& color,
                     const QString& fallbackText)
{
    if (button->property("symbol").toString() == symbolName && button->property("symbolColor").value<QColor>() == color)
        return;
    button->setProperty("symbol", symbolName);
    button->setProperty("symbolColor", color);
    const QIcon icon = tintedSymbolIcon(symbolName, color);
    button->setIcon(icon);
    if (icon.isNull() && !fallbackText.isEmpty())
        button->setText(fallbackText);
}
