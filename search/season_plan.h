#pragma once
// A season's plan over the answers of many roofs: per technology the roofs
// where it ranks first (a place shared by equal criterion values counted as
// such, at each of the variants that share it), their area and estimated
// cost; the roofs no variant fits, with the conditions that most often keep
// variants out; the roofs whose row could not be answered. The planner adds
// one roof at a time and keeps no roof, so a batch of any length plans in
// bounded memory.

#include "search/catalogue_rows.h"
#include "search/search.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

enum class TRoofPlanStatus { Ranked, NoVariant, RowError };

struct TFirstPlaceVariant {
    std::string Name;
    std::optional<long double> CostPerSquareMetre;
};

// One roof as the plan counts it.
struct TRoofPlanEntry {
    TRoofPlanStatus Status = TRoofPlanStatus::RowError;
    long double Area = 0; // the repair volume, m², as validation left it
    // A ranked roof: the variant in first place, or all that share it.
    std::vector<TFirstPlaceVariant> FirstPlace;
    // A roof without a variant: each condition that alone keeps some
    // variant out, once; empty when every variant fails two or more.
    std::vector<TFilterCondition> SoleObstacles;
    QString Error; // a row error: what its answer says
};

// One search's answer as the plan counts it. `rows` (the catalogue read once)
// gives a roof without a variant its obstacles. A search that ended with any
// other message, or a catalogue error, is a row error.
TRoofPlanEntry RoofPlanEntry(const SearchOutcome& outcome, const SearchInputs& inputs,
                             const SearchState& state, const std::vector<TCatalogueRow>& rows);

// A row that could not be read.
TRoofPlanEntry RoofPlanError(const QString& message);

struct TTechnologyPlan {
    std::string Name;
    int Roofs = 0;              // roofs where it is first, alone or sharing the place
    int SharedRoofs = 0;        // of those, the ones where it shares the place
    long double Area = 0;       // of all those roofs
    long double Cost = 0;       // of all those roofs, each repaired by it
    long double SharedCost = 0; // of the shared ones
    int RoofsWithoutCost = 0;   // its cost of 1 m² is no number
};

struct TReasonCount {
    TFilterCondition Condition = TFilterCondition::MaxSlope;
    int Roofs = 0;
};

struct TErrorCount {
    QString Message;
    int Roofs = 0;
};

// At most this many distinct row errors are told apart; the rest are counted
// together.
inline constexpr int DistinctErrorLimit = 50;

struct TSeasonPlan {
    int Roofs = 0;
    int RankedRoofs = 0;
    int SharedRoofs = 0; // ranked roofs whose first place is shared
    long double RankedArea = 0;
    // The season's estimate: each roof by its first variant; a shared place
    // by the cheapest (low) or the dearest (high) of the variants sharing it.
    long double CostLow = 0, CostHigh = 0;
    int RoofsWithoutCost = 0; // first variant without a cost: left out of the estimate
    std::vector<TTechnologyPlan> Technologies; // the dearest first

    int NoVariantRoofs = 0;
    long double NoVariantArea = 0;
    std::vector<TReasonCount> Reasons; // the commonest first
    int SeveralReasonRoofs = 0;        // no single condition keeps any variant out

    int ErrorRoofs = 0;
    std::vector<TErrorCount> Errors; // the commonest first
    int OtherErrorRoofs = 0;         // errors beyond DistinctErrorLimit kinds

    QString PriceLevel; // the catalogue's, when known
};

class TSeasonPlanner {
public:
    explicit TSeasonPlanner(QString priceLevel = {}) : PriceLevel(std::move(priceLevel)) {}
    void Add(const TRoofPlanEntry& roof);
    TSeasonPlan Plan() const;

private:
    QString PriceLevel;
    TSeasonPlan Totals; // everything but the sorted lists
    std::map<std::string, TTechnologyPlan> Technologies;
    std::map<TFilterCondition, int> Reasons;
    std::map<QString, int> Errors;
};
