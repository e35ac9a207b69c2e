#pragma once

#include "Models/SlideDesignModels.h"

#include <QImage>
#include <QSizeF>
#include <optional>

// Decodes the image a media reference names: a base64 data URL, a file URL or a local path.
// Nothing is fetched over a network; files are read afresh on every call, and only decoded data URLs
// (which name their bytes) are kept.
namespace VorlaImageLoader {

// With a cover size (device pixels), a larger picture is decoded at the smallest size that still
// covers it, keeping its aspect ratio; an empty size decodes in full.
std::optional<QImage> image(const SlideMedia& media, const QSizeF& cover = QSizeF());
std::optional<QImage> image(const QString& dataUrl, const QSizeF& cover = QSizeF());

} // namespace VorlaImageLoader
