/*
 * Turns an output mode into its lower-case raw text or its capitalised title, and lists the modes
 * in declaration order.
 */
#include "Models/WorkspaceState.h"

QString rawValue(OutputMode value)
{
    switch (value) {
    case OutputMode::live: return QStringLiteral("live");
    case OutputMode::blackout: return QStringLiteral("blackout");
    case OutputMode::logo: return QStringLiteral("logo");
    }
    // Reached when the value is none of the named modes; the caller gets a null string.
    return {};
}

template <> QList<OutputMode> allCases<OutputMode>()
{
    using enum OutputMode;
    return {live, blackout, logo};
}

QString title(OutputMode value)
{
    switch (value) {
    case OutputMode::live: return QStringLiteral("Live");
    case OutputMode::blackout: return QStringLiteral("Blackout");
    case OutputMode::logo: return QStringLiteral("Logo");
    }
    return {};
}
