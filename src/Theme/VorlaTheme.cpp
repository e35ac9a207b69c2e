/*
 * Holds the dark and light colour tables, picks one for a scheme or a widget, and parses hex
 * colour texts. For a widget, the scheme is worked out from the Window colour of its top-level
 * window's palette, so setting that palette is enough to switch the theme its painting code
 * receives. The tables are built on first use through colorFromHex and shared from then on.
 */
#include "Theme/VorlaTheme.h"

#include "Models/SlideDesignModels.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>


namespace {

// Replaces the alpha of its own copy, so the colour passed in keeps its opacity.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

VorlaTheme makeDark()
{
    VorlaTheme theme;
    theme.appBackground = colorFromHex(QStringLiteral("#080b10"));
    theme.panelBackground = colorFromHex(QStringLiteral("#0d1119"));
    theme.panelSecondaryBackground = colorFromHex(QStringLiteral("#111723"));
    theme.panelHeaderBackground = colorFromHex(QStringLiteral("#151c29"));
    theme.canvasBackground = colorFromHex(QStringLiteral("#05070a"));
    theme.border = colorFromHex(QStringLiteral("#263143"));
    theme.separator = colorFromHex(QStringLiteral("#1b2433"));
    theme.primaryText = colorFromHex(QStringLiteral("#f3f6fb"));
    theme.secondaryText = colorFromHex(QStringLiteral("#b6c0ce"));
    theme.mutedText = colorFromHex(QStringLiteral("#758195"));
    theme.accent = colorFromHex(QStringLiteral("#e0a134"));
    theme.accentHover = colorFromHex(QStringLiteral("#f0b84a"));
    theme.live = colorFromHex(QStringLiteral("#45c46b"));
    theme.blackout = colorFromHex(QStringLiteral("#e34d4d"));
    theme.warning = colorFromHex(QStringLiteral("#f2c94c"));
    // Derived from accentHover, which must already be assigned; the same holds for
    // controlBackground and panelHeaderBackground on the next line.
    theme.selection = withOpacity(theme.accentHover, 0.32);
    theme.controlBackground = theme.panelHeaderBackground;
    theme.inputBackground = colorFromHex(QStringLiteral("#0a0f17"));
    return theme;
}

VorlaTheme makeLight()
{
    VorlaTheme theme;
    theme.appBackground = colorFromHex(QStringLiteral("#eceef2"));
    theme.panelBackground = colorFromHex(QStringLiteral("#f7f7f5"));
    theme.panelSecondaryBackground = colorFromHex(QStringLiteral("#eeeeea"));
    theme.panelHeaderBackground = colorFromHex(QStringLiteral("#e4e6ea"));
    theme.canvasBackground = colorFromHex(QStringLiteral("#d8dbe1"));
    theme.border = colorFromHex(QStringLiteral("#c5c9d0"));
    theme.separator = colorFromHex(QStringLiteral("#d7d9dd"));
    theme.primaryText = colorFromHex(QStringLiteral("#20242b"));
    theme.secondaryText = colorFromHex(QStringLiteral("#525a66"));
    theme.mutedText = colorFromHex(QStringLiteral("#777f8c"));
    theme.accent = colorFromHex(QStringLiteral("#b87812"));
    theme.accentHover = colorFromHex(QStringLiteral("#d28d1d"));
    theme.live = colorFromHex(QStringLiteral("#168743"));
    theme.blackout = colorFromHex(QStringLiteral("#bd3131"));
    theme.warning = colorFromHex(QStringLiteral("#9a6a10"));
    theme.selection = withOpacity(theme.accentHover, 0.24);
    // Light controls get a white of their own, whereas the dark theme reuses the header colour.
    theme.controlBackground = colorFromHex(QStringLiteral("#ffffff"));
    theme.inputBackground = colorFromHex(QStringLiteral("#fbfbfa"));
    return theme;
}

} // namespace

// The reference stays valid until the program ends, but it names one fixed scheme. Code that must
// follow an appearance change has to ask current() again.
const VorlaTheme& VorlaTheme::dark()
{
    static const VorlaTheme theme = makeDark();
    return theme;
}

const VorlaTheme& VorlaTheme::light()
{
    static const VorlaTheme theme = makeLight();
    return theme;
}

const VorlaTheme& VorlaTheme::current(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? dark() : light();
}

const VorlaTheme& VorlaTheme::current(const QWidget* widget)
{
    return current(effectiveColorScheme(widget));
}

ColorScheme effectiveColorScheme(const QWidget* widget)
{
    // The window carries the appearance; a panel that sets its own background colour through its
    // palette must not pin its colour scheme when the appearance changes.
    const QWidget* window = widget ? widget->window() : nullptr;
    // Without a widget the application's palette decides.
    const QPalette palette = window ? window->palette() : QGuiApplication::palette();
    // Lightness is the mean of the largest and smallest channel: the dark panel #0d1119 gives (25
    // + 13) / 2 / 255, about 0.07, and the light panel #f7f7f5 about 0.96. Exactly 0.5 counts as
    // light.
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
}

QColor colorFromHex(const QString& hex)
{
    const auto [v, characterCount] = scanHexColorText(hex);

    // Black and opaque are the starting values, so an unsupported length falls through to them and
    // the forms without alpha digits stay opaque.
    quint64 r = 0, g = 0, b = 0, a = 255;
    switch (characterCount) {
    case 8:
        // Alpha comes last, unlike in QColor's own #AARRGGBB names: #11223380 gives 17, 34, 51 and
        // alpha 128.
        r = (v >> 24) & 255; g = (v >> 16) & 255; b = (v >> 8) & 255; a = v & 255;
        break;
    case 6:
        r = (v >> 16) & 255; g = (v >> 8) & 255; b = v & 255;
        break;
    case 3:
        // Multiplying by 17 doubles a hex digit, so #fa3 reads as #ffaa33, that is 255, 170, 51.
        r = ((v >> 8) & 15) * 17; g = ((v >> 4) & 15) * 17; b = (v & 15) * 17;
        break;
    default:
        break;
    }
    return QColor::fromRgb(int(r), int(g), int(b), int(a));
}
