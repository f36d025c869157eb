#pragma once
// The catalogue table `Критерии` as the system reads it: every column with
// its exact name, the SQL type the bundled catalogue declares for it and its
// role. Every list of columns elsewhere (what the filter compares and reads,
// what the check requires, how a CSV field reads, the columns of a test
// catalogue) is derived from this one table.

#include "engine/technology_variant.h"

#include <array>
#include <cstddef>
#include <string_view>

inline constexpr const char* CatalogueTableName = "Критерии";

// The bundled catalogue holds this many variants. A search counts the
// catalogue it reads; this figure stands where none was read yet (the
// results window before its first result).
inline constexpr int BundledCatalogueSize = 21;

// Every column the system reads, in the order the bundled catalogue declares
// them. The last two are optional: a catalogue without them is whole, and
// the filter, the method and the windows never read them.
enum class TColumn {
    Name,
    ProcessComposition,
    MaxSlope,
    MinThickness,
    MinTemperature,
    MinVolume,
    MaxWear,
    Cost,
    Labour,
    InjuryHazard,
    Reliability,
    WasteFree,
    AirPollution,
    FireHazard,
    Durability,
    Aesthetics,
    Reflectance,
    RainyWeather,
    PowerCuts,
    HiddenDefects,
    SupplyInterruptions,
    BrokenDrainage,
    MinSlope,
    MinWear,
    NoOpenFire,
    NoWeighting,
    NoPowerSupply,
    ServiceLife,
    PriceLevel,
};

enum class TColumnRole {
    Name,        // the variant's name
    Composition, // the composition of its process
    UpperBound,  // the filter admits a request's value up to the cell
    LowerBound,  // the filter admits a request's value from the cell up
    Flag,        // 1: admissible without the condition; 0: only with it
    Score,       // a criterion scored 1 to 10
    Value,       // a criterion taken relative to the admissible variants
    // Optional columns: what a repair costs over time, never searched on.
    ServiceLife, // years the repaired roof serves; empty where not known
    PriceLevel,  // the price level of the row's `Стоимость`, as text
};

enum class TCriterionKind { None, Internal, External };

struct TCatalogueColumn {
    TColumn Id;
    const char* Name;
    const char* SqlType;
    TColumnRole Role;
    // A criterion column: which kind and its index in the check group. The
    // cost is a bound of the filter and internal criterion 0 at once.
    TCriterionKind Criterion = TCriterionKind::None;
    int Index = -1;
};

// clang-format off
inline constexpr std::array<TCatalogueColumn, 29> CatalogueSchema = {{
    {TColumn::Name,                "Варианты технологии",                "VARCHAR(200)",  TColumnRole::Name},
    // The sixth letter of the second word is a Latin c: the catalogue spells
    // the column so, and the Cyrillic spelling would not match it.
    {TColumn::ProcessComposition,  "Состав процеcса",                    "TEXT",          TColumnRole::Composition},
    {TColumn::MaxSlope,            "Уклон",                              "SMALLINT",      TColumnRole::UpperBound},
    {TColumn::MinThickness,        "Толщина",                            "SMALLINT",      TColumnRole::LowerBound},
    {TColumn::MinTemperature,      "Температура",                        "SMALLINT",      TColumnRole::LowerBound},
    {TColumn::MinVolume,           "Объем",                              "SMALLINT",      TColumnRole::LowerBound},
    {TColumn::MaxWear,             "Износ",                              "SMALLINT",      TColumnRole::UpperBound},
    {TColumn::Cost,                "Стоимость",                          "DECIMAL(19,4)", TColumnRole::LowerBound,  TCriterionKind::Internal, 0},
    {TColumn::Labour,              "Трудоемкость, чел-ч/ м2",            "DECIMAL(3,2)",  TColumnRole::Value,       TCriterionKind::Internal, 1},
    {TColumn::InjuryHazard,        "Опасность травматизма",              "SMALLINT",      TColumnRole::Score,       TCriterionKind::Internal, 2},
    {TColumn::Reliability,         "Безотказность",                      "SMALLINT",      TColumnRole::Score,       TCriterionKind::Internal, 3},
    {TColumn::WasteFree,           "Безотходность",                      "SMALLINT",      TColumnRole::Score,       TCriterionKind::Internal, 4},
    {TColumn::AirPollution,        "Загрязняемость",                     "SMALLINT",      TColumnRole::Score,       TCriterionKind::Internal, 5},
    {TColumn::FireHazard,          "Пожароопасность",                    "SMALLINT",      TColumnRole::Score,       TCriterionKind::Internal, 6},
    {TColumn::Durability,          "Долговечность",                      "SMALLINT",      TColumnRole::Score,       TCriterionKind::Internal, 7},
    {TColumn::Aesthetics,          "Эстетичность кровли",                "SMALLINT",      TColumnRole::Score,       TCriterionKind::Internal, 8},
    {TColumn::Reflectance,         "Светоотражающ способность",          "DECIMAL(3,1)",  TColumnRole::Value,       TCriterionKind::Internal, 9},
    {TColumn::RainyWeather,        "Дождливая погода",                   "SMALLINT",      TColumnRole::Score,       TCriterionKind::External, 0},
    {TColumn::PowerCuts,           "Потребность в электроснабжении",     "SMALLINT",      TColumnRole::Score,       TCriterionKind::External, 1},
    {TColumn::HiddenDefects,       "Опасность наличия скрытых дефектов", "SMALLINT",      TColumnRole::Score,       TCriterionKind::External, 2},
    {TColumn::SupplyInterruptions, "Перебои в снабжении материалами",    "SMALLINT",      TColumnRole::Score,       TCriterionKind::External, 3},
    {TColumn::BrokenDrainage,      "Нарушение водоотвода с кровли",      "SMALLINT",      TColumnRole::Score,       TCriterionKind::External, 4},
    {TColumn::MinSlope,            "Минуклон",                           "DECIMAL(3,1)",  TColumnRole::LowerBound},
    {TColumn::MinWear,             "Минизнос",                           "DECIMAL(4,1)",  TColumnRole::LowerBound},
    {TColumn::NoOpenFire,          "Огнеопасность",                      "SMALLINT",      TColumnRole::Flag},
    {TColumn::NoWeighting,         "Утяжеление",                         "SMALLINT",      TColumnRole::Flag},
    {TColumn::NoPowerSupply,       "Электроснабжение",                   "SMALLINT",      TColumnRole::Flag},
    {TColumn::ServiceLife,         "Срок службы, лет",                   "DECIMAL(4,1)",  TColumnRole::ServiceLife},
    {TColumn::PriceLevel,          "Уровень цен",                        "VARCHAR(200)",  TColumnRole::PriceLevel},
}};
// clang-format on

constexpr const TCatalogueColumn& CatalogueColumn(TColumn id) {
    return CatalogueSchema[static_cast<std::size_t>(id)];
}

constexpr const char* ColumnName(TColumn id) {
    return CatalogueColumn(id).Name;
}

// The column of internal criterion `index` (0 to 9) or external factor
// `index` (0 to 4).
constexpr const TCatalogueColumn& CriterionColumn(TCriterionKind kind, int index) {
    for (const TCatalogueColumn& column : CatalogueSchema) {
        if (column.Criterion == kind && column.Index == index)
            return column;
    }
    return CatalogueSchema.front(); // never: every criterion has its column
}

// Whether a catalogue must have the column: the search reads it. An optional
// column may be missing, or empty in any row.
constexpr bool IsRequired(const TCatalogueColumn& column) {
    return column.Role != TColumnRole::ServiceLife && column.Role != TColumnRole::PriceLevel;
}

// The longest service life a catalogue may give, in years: no roof covering
// serves a century.
inline constexpr double LongestServiceLife = 100.0;

constexpr bool IsBound(const TCatalogueColumn& column) {
    return column.Role == TColumnRole::UpperBound || column.Role == TColumnRole::LowerBound;
}

// The filter compares these with a value of the request: a row is admissible
// only where each of them holds a number.
constexpr bool IsCompared(const TCatalogueColumn& column) {
    return IsBound(column) || column.Role == TColumnRole::Flag;
}

// The two ends of one quantity's range: a variant fits from Lower to Upper.
struct TBoundPair {
    TColumn Lower;
    TColumn Upper;
};
inline constexpr std::array<TBoundPair, 2> CatalogueBoundPairs = {{
    {TColumn::MinSlope, TColumn::MaxSlope},
    {TColumn::MinWear, TColumn::MaxWear},
}};

// The column named exactly `name` (UTF-8), or null when the system reads no
// such column.
const TCatalogueColumn* FindCatalogueColumn(std::string_view name);
