#pragma once

#include "Models/ProjectModels.h"

enum class OutputMode { live, blackout, logo };

QString rawValue(OutputMode value);
template <> QList<OutputMode> allCases<OutputMode>();
QString title(OutputMode value);

// One slide of the show order with its section; built only by the store.
struct FlattenedSlide
{
    QString serviceItemID;
    QString serviceItemTitle;
    ServiceItemType serviceItemType = ServiceItemType::custom;
    Slide slide;
    qint64 absoluteIndex = 0;

    bool operator==(const FlattenedSlide&) const = default;
    QString id() const { return slide.id; }
};
