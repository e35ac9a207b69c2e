#pragma once

#include <QIcon>
#include <QString>

class QAbstractButton;
class QColor;

// The one mapping from the system symbol names the views use to freedesktop theme icons.
QIcon symbolIcon(const QString& symbolName);
// The theme icon a symbol is drawn with, empty when the theme has none of its candidates.
QString symbolIconName(const QString& symbolName);
// Every symbol name the mapping knows, sorted.
QStringList symbolNames();
// Sets the symbol's icon on a button; a button whose symbol has no icon in the theme shows fallbackText.
void setSymbol(QAbstractButton* button, const QString& symbolName, const QString& fallbackText = QString());

// The symbol's icon recoloured in one colour: the icon theme draws for light backgrounds only, so
// the views tint symbols with the palette's text colours to keep them visible in both appearances.
// Null when the theme has no icon for the symbol.
QIcon tintedSymbolIcon(const QString& symbolName, const QColor& color, int size = 16);
// Sets the tinted symbol on a button (fallbackText when the theme has no icon), touching the button
// only when the symbol or the colour changes.
void setTintedSymbol(QAbstractButton* button, const QString& symbolName, const QColor& color,
                     const QString& fallbackText = QString());
