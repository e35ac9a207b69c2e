#pragma once

#include "Models/EnumSupport.h"
#include "Theme/VorlaTheme.h"

#include <optional>

class QWidget;

enum class AppAppearance { system, light, dark };

QString rawValue(AppAppearance value);
template <> QList<AppAppearance> allCases<AppAppearance>();
QString title(AppAppearance value);
// The preferred colour scheme; none follows the desktop.
std::optional<ColorScheme> colorScheme(AppAppearance value);

// The stored "appAppearance" setting; a text that names no case reads as system.
AppAppearance readAppearanceSetting();
void writeAppearanceSetting(AppAppearance value);

// Fusion with a light or dark palette for the whole application ("system" follows the desktop).
void applyAppearance(AppAppearance value);
// The same palette for one top-level window.
void applyAppearance(QWidget* window, AppAppearance value);

// The desktop palette's highlight, whatever appearance the application shows: the colour a
// prominent button takes when no tint is asked for. The light and dark palettes use the accent there.
QColor desktopProminentColor();
