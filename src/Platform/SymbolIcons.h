#pragma once

#include <QIcon>
#include <QString>

class QAbstractButton;

// The one mapping from the system symbol names the views use to freedesktop theme icons.
QIcon symbolIcon(const QString& symbolName);
// Sets the symbol's icon on a button; a button whose symbol has no icon in the theme shows fallbackText.
void setSymbol(QAbstractButton* button, const QString& symbolName, const QString& fallbackText = QString());
