#pragma once

#include <QList>
#include <QString>
#include <optional>

// Every model enumeration provides rawValue(x) and a specialisation of allCases<T>();
// fromRawValue is then the exact, case-sensitive inverse of rawValue.
template <class T>
QList<T> allCases();

template <class T>
std::optional<T> fromRawValue(const QString& text)
{
    for (T value : allCases<T>()) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}
