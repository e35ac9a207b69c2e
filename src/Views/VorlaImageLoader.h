#pragma once

#include "Models/SlideDesignModels.h"

#include <QImage>
#include <optional>

// Decodes the image a media reference names: a base64 data URL, a file URL or a local path.
// Nothing is fetched over a network and nothing is remembered between calls.
namespace VorlaImageLoader {

std::optional<QImage> image(const SlideMedia& media);
std::optional<QImage> image(const QString& dataUrl);

} // namespace VorlaImageLoader
