#pragma once
// The variants one change of the request would admit: those the filter sets
// aside for one condition only, each with the smallest change of the entered
// value (or the one tick) that lets it through while every other condition
// still holds, within the range validation leaves an entered value in.

#include "search/catalogue_rows.h"

#include <QString>

#include <vector>

// The entry of the main window a change is made in.
enum class TRequestEntry {
    Slope,
    RepairVolume,
    RoofThickness,
    MaxCost,
    AirTemperature,
    Wear,
    OpenFire,    // the tick "open fire may be used"
    Weighting,   // the tick "the covering may be weighted"
    PowerSupply, // the tick "power supply is at hand"
};

struct TNearestVariant {
    int Row = 0; // position in catalogue order, from 1
    std::string Name;
    TFailedCondition Failed; // the one condition it fails
    TRequestEntry Entry = TRequestEntry::Slope;
    // The entry's value now and the one that admits the variant; for a tick,
    // 0 (not ticked) and 1 (ticked).
    long double Entered = 0;
    long double Needed = 0;
    QString Change; // "при объеме ремонта не менее 300 м² (задано 200)"
    QString Text; // "«…» подойдет при объеме ремонта не менее 300 м² (задано 200)"
};

// What the owner decides first (the cost limit, the work conditions, the air
// temperature, the repair volume), then what the roof is (its wear, slope,
// thickness); each in catalogue order. A variant whose one failed cell holds
// no number, or that no value within the entry's range admits, is not among
// them.
std::vector<TNearestVariant> NearestVariants(const std::vector<TCatalogueRow>& rows,
                                             const TFilterParameters& parameters);
