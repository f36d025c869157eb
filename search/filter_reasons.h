#pragma once
// Why the catalogue filter sets a variant aside. The filter's eleven
// comparisons are made again on one catalogue row, the same way the database
// makes them (numerically, bounds inclusive, a cell without a number failing
// its comparison), and every comparison that fails is given with its column,
// the row's bound, the entered value and a sentence in Russian.

#include "catalogue/catalogue_schema.h"
#include "search/filter_parameters.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The comparisons, in the order of the filter query and of ComparedColumns.
enum class TFilterCondition {
    MaxSlope,       // `Уклон` >= k
    MinVolume,      // `Объем` <= l
    MinThickness,   // `Толщина` <= m
    Cost,           // `Стоимость` <= n
    MinTemperature, // `Температура` <= o
    MaxWear,        // `Износ` >= p
    OpenFire,       // `Огнеопасность` >= r1
    Weighting,      // `Утяжеление` >= r2
    PowerSupply,    // `Электроснабжение` >= r3
    MinSlope,       // `Минуклон` <= s
    MinWear,        // `Минизнос` <= t
};
inline constexpr int FilterConditionCount = 11;

// The catalogue column a condition compares, and its name.
TColumn ConditionColumnId(TFilterCondition condition);
const char* ConditionColumn(TFilterCondition condition);

// One catalogue row as the filter meets it: each compared cell as the number
// it holds, or nothing where it holds none (an empty cell, a text, a blob).
// Extended precision holds every 64-bit integer and every double exactly, so
// comparing here compares exactly what the database compares.
struct TVariantBounds {
    std::array<std::optional<long double>, FilterConditionCount> Cells;

    const std::optional<long double>& operator[](TFilterCondition c) const {
        return Cells[std::size_t(c)];
    }
    std::optional<long double>& operator[](TFilterCondition c) { return Cells[std::size_t(c)]; }
};

// The value a condition compares the row's cell with, as the database gets
// it (the cost limit as the integer or double it is bound as).
long double EnteredValue(const TFilterParameters& parameters, TFilterCondition condition);

// Whether one comparison holds.
bool ConditionHolds(const TVariantBounds& bounds, const TFilterParameters& parameters,
                    TFilterCondition condition);

// Whether the filter admits the row: all eleven comparisons hold.
bool PassesFilter(const TVariantBounds& bounds, const TFilterParameters& parameters);

struct TFailedCondition {
    TFilterCondition Condition = TFilterCondition::MaxSlope;
    QString Column;                   // "Объем"
    std::optional<long double> Bound; // the row's cell; nothing where it holds no number
    long double Entered = 0;          // what the cell was compared with
    QString BoundText;                // "300"; empty where the cell holds no number
    QString EnteredText;              // "200"
    QString Text; // "наименьший объем 300 м², задано 200"
};

// Every comparison the row fails, in the order of the query; empty when the
// filter admits it.
std::vector<TFailedCondition> FailedConditions(const TVariantBounds& bounds,
                                               const TFilterParameters& parameters);

// What a condition says of a roof that fails it, for counts over many roofs:
// "износ больше допустимого", "нужен открытый огонь".
QString ConditionSummaryText(TFilterCondition condition);

// The failed conditions joined for one line: "a; b; c".
QString ReasonsText(const std::vector<TFailedCondition>& reasons);
