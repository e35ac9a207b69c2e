#pragma once

#include "Models/LegacyDocument.h"
#include "Models/ProjectModels.h"

namespace ProjectNormalizer {

// Order indexes from array positions, empty designs filled, bodies recomputed, schema >= 2.
VorlaProject normalized(const VorlaProject& project);
// The same result, faster after an edit: slides that still share their data with `normalizedBase`,
// a result of normalized(), are known to need no new body. The base may be any normalized project.
VorlaProject normalized(const VorlaProject& project, const VorlaProject& normalizedBase);
// normalized() with updatedAt set to now.
VorlaProject normalizedForSave(const VorlaProject& project);
// The plain text a slide's body should hold for its current design.
QString compatibilityBody(const Slide& slide);

// Converts and normalizes an older document; never fails.
VorlaProject project(const LegacyVorlaDeckDocument& legacy);
// Converts one legacy slide at its position in the legacy slides array.
Slide slide(const LegacySlide& legacy, qint64 orderIndex);

} // namespace ProjectNormalizer
