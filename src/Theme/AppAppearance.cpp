/*
 * Turns the user's appearance choice into a QPalette and keeps that choice in QSettings. A choice
 * becomes an optional colour scheme; a scheme yields a palette built from VorlaTheme, and no
 * scheme yields an unset palette that lets the desktop's colours through. Both applyAppearance
 * overloads take this path, one for the application and one for a single window. The application
 * overload also maintains the saved desktop palette and its flag, which desktopProminentColor
 * reads, so the desktop palette must be saved before the first replacement.
 */
#include "Theme/AppAppearance.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

// Used for both reading and writing; a new key would make choices stored under this one read as
// system.
const QString appearanceKey = QStringLiteral("appAppearance");

// QSettings cannot be copied, so this relies on the returned temporary being built directly in the
// caller. Its destructor writes pending changes out.
QSettings appSettings()
{
    return QSettings(QStringLiteral("VorlaDeck"), QStringLiteral("VorlaDeck"));
}

QPalette paletteFor(const VorlaTheme& theme, ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    QPalette palette;
    // effectiveColorScheme reads this role back to tell dark from light, so it must stay clearly
    // dark or clearly light to match the scheme.
    palette.setColor(QPalette::Window, theme.panelBackground);
    palette.setColor(QPalette::WindowText, theme.primaryText);
    palette.setColor(QPalette::Base, theme.inputBackground);
    palette.setColor(QPalette::AlternateBase, theme.panelSecondaryBackground);
    palette.setColor(QPalette::ToolTipBase, theme.panelHeaderBackground);
    palette.setColor(QPalette::ToolTipText, theme.primaryText);
    palette.setColor(QPalette::PlaceholderText, theme.mutedText);
    palette.setColor(QPalette::Text, theme.primaryText);
    palette.setColor(QPalette::Button, theme.controlBackground);
    palette.setColor(QPalette::ButtonText, theme.primaryText);
    palette.setColor(QPalette::BrightText, dark ? QColor(Qt::white) : QColor(Qt::black));
    // The bevel roles are derived from the border colour. In dark, lighter(130) raises the
    // border's brightness from 67 to about 87; in light, darker(120) below lowers it from 208 to
    // about 173.
    palette.setColor(QPalette::Light, dark ? theme.border.lighter(130) : QColor(Qt::white));
    palette.setColor(QPalette::Midlight, dark ? theme.border : theme.panelBackground);
    palette.setColor(QPalette::Mid, theme.border);
    palette.setColor(QPalette::Dark, dark ? theme.separator : theme.border.darker(120));
    palette.setColor(QPalette::Shadow, dark ? QColor(Qt::black) : theme.border.darker(160));
    palette.setColor(QPalette::Highlight, theme.accent);
    palette.setColor(QPalette::HighlightedText, QColor(Qt::white));
    palette.setColor(QPalette::Link, theme.accent);
    palette.setColor(QPalette::LinkVisited, theme.accentHover);
    // The calls above set a role for every colour group, so the disabled shades must come after
    // them or they would be overwritten.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, theme.mutedText);
    return palette;
}

// A palette with no role set: the application resolves it to the desktop's palette,
// a widget to the one it inherits.
QPalette unsetPalette()
{
    QPalette palette;
    palette.setResolveMask(0);
    return palette;
}

// The desktop's own palette, kept from before the appearance first replaces the application's.
bool g_paletteReplaced = false;

const QPalette& desktopPalette()
{
    // Initialised on the first call and never renewed, so that call has to happen while the
    // application still shows the desktop's palette.
    static const QPalette palette = QGuiApplication::palette();
    return palette;
}

void ensureFusionStyle()
{
    // Fusion draws from the palette, while native styles may ignore parts of it. Skipping the call
    // when Fusion is active avoids restyling the widgets at every appearance change.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

} // namespace

// These texts are what the settings hold, so changing one makes choices already stored under it
// read as system.
QString rawValue(AppAppearance value)
{
    switch (value) {
    case AppAppearance::system: return QStringLiteral("system");
    case AppAppearance::light: return QStringLiteral("light");
    case AppAppearance::dark: return QStringLiteral("dark");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("system");
}

template <> QList<AppAppearance> allCases<AppAppearance>()
{
    return {AppAppearance::system, AppAppearance::light, AppAppearance::dark};
}

QString title(AppAppearance value)
{
    switch (value) {
    case AppAppearance::system: return QStringLiteral("System");
    case AppAppearance::light: return QStringLiteral("Light");
    case AppAppearance::dark: return QStringLiteral("Dark");
    }
    return QStringLiteral("System");
}

std::optional<ColorScheme> colorScheme(AppAppearance value)
{
    switch (value) {
    case AppAppearance::system: return std::nullopt;
    case AppAppearance::light: return ColorScheme::light;
    case AppAppearance::dark: return ColorScheme::dark;
    }
    return std::nullopt;
}

// With no stored key the text is empty, names no case and so gives system.
AppAppearance readAppearanceSetting()
{
    const QString stored = appSettings().value(appearanceKey).toString();
    return fromRawValue<AppAppearance>(stored).value_or(AppAppearance::system);
}

void writeAppearanceSetting(AppAppearance value)
{
    appSettings().setValue(appearanceKey, rawValue(value));
}

// Changes what is shown without storing the choice; writeAppearanceSetting does that separately.
void applyAppearance(AppAppearance value)
{
    ensureFusionStyle();
    const std::optional<ColorScheme> scheme = colorScheme(value);
    // Called for its side effect: it saves the desktop's palette before setPalette below can
    // replace it.
    desktopPalette();
    g_paletteReplaced = scheme.has_value();
    QApplication::setPalette(scheme ? paletteFor(VorlaTheme::current(*scheme), *scheme) : unsetPalette());
    // Qt forwards the change to existing widgets only once the event loop runs; windows built before
    // it (and tests) must recolour as well.
    QEvent change(QEvent::ApplicationPaletteChange);
    const QWidgetList widgets = QApplication::allWidgets();
    // sendEvent delivers at once and takes no ownership, so one event on the stack can serve the
    // whole list.
    for (QWidget* widget : widgets)
        QApplication::sendEvent(widget, &change);
}

// A null window is ignored. Child widgets inherit the window's palette, so no events are sent by
// hand here, and g_paletteReplaced stays as it is because the application's palette is untouched.
void applyAppearance(QWidget* window, AppAppearance value)
{
    if (!window)
        return;
    const std::optional<ColorScheme> scheme = colorScheme(value);
    window->setPalette(scheme ? paletteFor(VorlaTheme::current(*scheme), *scheme) : unsetPalette());
}

// After applyAppearance(dark) the application's highlight is the theme's accent, so the saved
// palette is asked instead. That copy does not follow desktop changes made in the meantime.
QColor desktopProminentColor()
{
    // Following the desktop, the application's palette is the desktop's and follows its changes.
    return (g_paletteReplaced ? desktopPalette() : QGuiApplication::palette()).color(QPalette::Highlight);
}
