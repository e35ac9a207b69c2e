/*
 * Registers fallback families with QFont for five font names, so text asking for a missing one is
 * drawn with a listed family while the QFont keeps the requested name.
 */
#include "Platform/FontSubstitutes.h"

#include <QFont>
#include <QStringList>

void registerFontSubstitutes()
{
    // The static's initialiser runs once, on the first call; later calls find it set and leave
    // QFont's substitution table alone.
    static const bool registered = [] {
        // Order is preference: Noto Sans is tried only where Lato is missing.
        const QStringList humanist = {QStringLiteral("Lato"), QStringLiteral("Noto Sans"),
                                      QStringLiteral("DejaVu Sans")};
        QFont::insertSubstitutions(QStringLiteral("Avenir Next"), humanist);
        QFont::insertSubstitutions(QStringLiteral("SF Pro Display"), humanist);
        QFont::insertSubstitutions(QStringLiteral("Helvetica Neue"),
                                   {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
                                    QStringLiteral("DejaVu Sans")});
        QFont::insertSubstitutions(QStringLiteral("Georgia"),
                                   {QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"),
                                    QStringLiteral("Noto Serif")});
        QFont::insertSubstitutions(QStringLiteral("Menlo"),
                                   {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
        return true;
    }();
    (void)registered;
}
