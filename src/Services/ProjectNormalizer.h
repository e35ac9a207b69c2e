#pragma once

#include "Models/LegacyDocument.h"
#include "Models/ProjectModels.h"

namespace ProjectNormalizer {

// Order indexes from array positions, empty designs filled, bodies recomputed, schema >= 2.
VorlaProject normalized(const VorlaProject& project);
// normalized() with updatedAt set to now.
VorlaProject normalizedForSave(const VorlaProject& project);
// The plain text a slide's body should hold for its current design.
QString compatibilityBody(const Slide& slide);

// Converts and normalizes an older document; never fails.
VorlaProject project(const LegacyVorlaDeckDocument& legacy);
// Converts one legacy slide at its position in the legacy slides array.
Slide slide(const LegacySlide& legacy, qint64 orderIndex);

} // namespace ProjectNormalizer
