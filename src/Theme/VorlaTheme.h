#pragma once

#include <QColor>
#include <QString>

class QWidget;

enum class ColorScheme { light, dark };

// The eighteen interface colours of one colour scheme.
struct VorlaTheme
{
    QColor appBackground;
    QColor panelBackground;
    QColor panelSecondaryBackground;
    QColor panelHeaderBackground;
    QColor canvasBackground;
    QColor border;
    QColor separator;
    QColor primaryText;
    QColor secondaryText;
    QColor mutedText;
    QColor accent;
    QColor accentHover;
    QColor live;
    QColor blackout;
    QColor warning;
    QColor selection;
    QColor controlBackground;
    QColor inputBackground;

    static const VorlaTheme& dark();
    static const VorlaTheme& light();
    static const VorlaTheme& current(ColorScheme scheme);
    // The palette of the widget's effective colour scheme (read from its current QPalette).
    static const VorlaTheme& current(const QWidget* widget);
};

// The effective colour scheme of a widget: dark when its window colour is dark.
ColorScheme effectiveColorScheme(const QWidget* widget);

// Interface colour from "#rrggbb", "#rgb" or "#rrggbbaa"; unsupported texts give opaque black.
QColor colorFromHex(const QString& hex);
