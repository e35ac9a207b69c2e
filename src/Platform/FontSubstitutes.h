#pragma once

// Maps the font families named by slide designs to installed fonts with the same weights.
// Safe to call more than once; the stored family names never change.
void registerFontSubstitutes();
