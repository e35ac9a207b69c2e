#include "Theme/VorlaTheme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTextBoundaryFinder>
#include <QWidget>

#include <limits>

namespace {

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
    theme.controlBackground = colorFromHex(QStringLiteral("#ffffff"));
    theme.inputBackground = colorFromHex(QStringLiteral("#fbfbfa"));
    return theme;
}

// Letters, marks and digits end the trimming, as in the model's hex reader.
bool isAlphanumeric(char32_t ch)
{
    switch (QChar::category(ch)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

QString trimmedToAlphanumerics(const QString& text)
{
    const QList<uint> codePoints = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = codePoints.size();
    while (first < last && !isAlphanumeric(codePoints[first]))
        ++first;
    while (last > first && !isAlphanumeric(codePoints[last - 1]))
        --last;
    const QList<uint> kept = codePoints.mid(first, last - first);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

// The characters a reader sees: grapheme clusters, not UTF-16 units.
qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (!text.isEmpty() && finder.toNextBoundary() != -1)
        ++count;
    return count;
}

int hexDigitValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// An optional 0x prefix, then the longest run of hex digits; nothing read gives 0, overflow saturates.
quint64 scanHex(const QString& text)
{
    qsizetype pos = 0;
    if (text.size() >= 3 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')
        && hexDigitValue(text[2]) >= 0)
        pos = 2;
    quint64 value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = hexDigitValue(text[pos]);
        if (digit < 0)
            break;
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            value = std::numeric_limits<quint64>::max();
        else
            value = (value << 4) | quint64(digit);
    }
    return value;
}

} // namespace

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
    const QPalette palette = window ? window->palette() : QGuiApplication::palette();
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
}

QColor colorFromHex(const QString& hex)
{
    const QString trimmed = trimmedToAlphanumerics(hex);
    const quint64 v = scanHex(trimmed);

    quint64 r = 0, g = 0, b = 0, a = 255;
    switch (characterCount(trimmed)) {
    case 8:
        r = (v >> 24) & 255; g = (v >> 16) & 255; b = (v >> 8) & 255; a = v & 255;
        break;
    case 6:
        r = (v >> 16) & 255; g = (v >> 8) & 255; b = v & 255;
        break;
    case 3:
        r = ((v >> 8) & 15) * 17; g = ((v >> 4) & 15) * 17; b = (v & 15) * 17;
        break;
    default:
        break;
    }
    return QColor::fromRgb(int(r), int(g), int(b), int(a));
}
