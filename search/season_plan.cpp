/*
 * Turns each search's answer into one roof entry and folds the entries into a season plan.
 * RoofPlanEntry treats a ranked outcome as ranked, the empty filter's message as no variant, and
 * everything else as a row error. For a ranked roof it takes the variants sharing first place from
 * the state's sorted matrix, with their cost per m². For a roof without a variant it collects the
 * conditions that alone keep some row out. TSeasonPlanner::Add updates running totals and maps
 * keyed by technology, condition and error text. Plan copies these into sorted lists and leaves
 * the planner unchanged.
 */
#include "search/season_plan.h"

#include "search/filter_parameters.h"
#include "search/repair_cost.h"
#include "search/search_messages.h"
#include "search/search_request.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The leading rows of a ranked matrix whose criterion values equal the
// first row's: the variants that share the first place.
std::vector<std::string> FirstPlaceNames(const TNormalizedMatrix& ranked) {
    std::vector<std::string> names;
    for (const TNormalizedRow& row : ranked.Rows) {
        // The walk stops at the first value that differs or is missing. Values 0.81, 0.81, 0.70
        // give two names; a first row without a value gives none.
        if (!row.Aggregate || !ranked.Rows.front().Aggregate ||
            row.Aggregate->Value != ranked.Rows.front().Aggregate->Value)
            break;
        names.push_back(row.Name);
    }
    return names;
}

// The first variant with this name wins. An unknown name gives no cost, which Add counts like a
// missing cost.
std::optional<long double> CostOf(const std::vector<TTechnologyVariant>& variants,
                                  const std::string& name) {
    for (const TTechnologyVariant& v : variants) {
        if (v.Name == name)
            return CostPerSquareMetre(v);
    }
    return std::nullopt;
}

// A number as a spreadsheet reads it: no grouping, the decimal comma.
} // namespace

// Only the status and the message are set, so the area stays 0.
TRoofPlanEntry RoofPlanError(const QString& message) {
    TRoofPlanEntry roof;
    roof.Status = TRoofPlanStatus::RowError;
    roof.Error = message;
    return roof;
}

TRoofPlanEntry RoofPlanEntry(const SearchOutcome& outcome, const SearchInputs& inputs,
                             const SearchState& state, const std::vector<TCatalogueRow>& rows) {
    const bool noVariant = outcome.Kind == SearchOutcomeKind::Message &&
                           outcome.Text == QString::fromUtf8(NoVariantMessage);
    const bool ranked = outcome.Kind == SearchOutcomeKind::Result && state.Result;
    // Any other message, or a catalogue error, becomes a row error carrying the outcome's text.
    if (!noVariant && !ranked)
        return RoofPlanError(outcome.Text);
    // The clamped texts validate again to the request the search ran.
    SearchInputs again = inputs;
    const auto validated = ValidateSearchRequest(again);
    if (!std::holds_alternative<TSearchRequest>(validated))
        return RoofPlanError(outcome.Text);
    const TSearchRequest& request = std::get<TSearchRequest>(validated);

    TRoofPlanEntry roof;
    roof.Area = request.RepairVolume;
    if (noVariant) {
        roof.Status = TRoofPlanStatus::NoVariant;
        std::set<TFilterCondition> obstacles;
        for (const TCatalogueRow& row : rows) {
            // Only a row failing exactly one condition, and that one a bound, names an obstacle.
            // The set keeps each condition once, and it stays empty when every row fails two or
            // more.
            const auto failed = FailedConditions(row.Bounds, BindFilterParameters(request));
            if (failed.size() == 1 && failed.front().Bound)
                obstacles.insert(failed.front().Condition);
        }
        roof.SoleObstacles.assign(obstacles.begin(), obstacles.end());
        return roof;
    }
    roof.Status = TRoofPlanStatus::Ranked;
    const TSearchResult& result = *state.Result;
    std::vector<std::string> names;
    // A single result has no matrix, so its only ranked name is used. Otherwise the matrix the
    // engine sorted gives the first place.
    if (result.Kind == TResultKind::Single)
        names = {result.Ranked.front().Name};
    else
        names = FirstPlaceNames(result.Kind == TResultKind::Wald ? state.Game : state.Internal);
    for (const std::string& name : names)
        roof.FirstPlace.push_back({name, CostOf(state.Catalogue.Variants, name)});
    return roof;
}

void TSeasonPlanner::Add(const TRoofPlanEntry& roof) {
    ++Totals.Roofs;
    switch (roof.Status) {
    case TRoofPlanStatus::Ranked: {
        // A ranked roof without a first place counts only in Roofs.
        if (roof.FirstPlace.empty())
            return;
        ++Totals.RankedRoofs;
        Totals.RankedArea += roof.Area;
        const bool shared = roof.FirstPlace.size() > 1;
        if (shared)
            ++Totals.SharedRoofs;
        // Take 100 m² shared by variants at 450 and 520 per m². Each variant's plan gains its own
        // cost, while the roof adds 45000 to CostLow and 52000 to CostHigh.
        std::optional<long double> low, high;
        bool costMissing = false;
        for (const TFirstPlaceVariant& first : roof.FirstPlace) {
            TTechnologyPlan& plan = Technologies[first.Name];
            plan.Name = first.Name;
            ++plan.Roofs;
            plan.Area += roof.Area;
            if (shared)
                ++plan.SharedRoofs;
            if (!first.CostPerSquareMetre) {
                ++plan.RoofsWithoutCost;
                costMissing = true;
                continue;
            }
            const long double cost = roof.Area * *first.CostPerSquareMetre;
            plan.Cost += cost;
            if (shared)
                plan.SharedCost += cost;
            low = low ? std::min(*low, cost) : cost;
            high = high ? std::max(*high, cost) : cost;
        }
        // If any sharing variant lacks a cost, the whole roof stays out of the estimate, though
        // variants with costs have already added to their own plans.
        if (costMissing || !low) {
            ++Totals.RoofsWithoutCost;
            return;
        }
        Totals.CostLow += *low;
        Totals.CostHigh += *high;
        return;
    }
    case TRoofPlanStatus::NoVariant:
        ++Totals.NoVariantRoofs;
        Totals.NoVariantArea += roof.Area;
        if (roof.SoleObstacles.empty())
            ++Totals.SeveralReasonRoofs;
        for (const TFilterCondition condition : roof.SoleObstacles)
            ++Reasons[condition];
        return;
    case TRoofPlanStatus::RowError: {
        ++Totals.ErrorRoofs;
        // Known texts are counted, and new ones are kept until DistinctErrorLimit kinds exist.
        // Later new texts count only in OtherErrorRoofs, while ErrorRoofs counts every error.
        const auto known = Errors.find(roof.Error);
        if (known != Errors.end())
            ++known->second;
        else if (int(Errors.size()) < DistinctErrorLimit)
            Errors[roof.Error] = 1;
        else
            ++Totals.OtherErrorRoofs;
        return;
    }
    }
}

TSeasonPlan TSeasonPlanner::Plan() const {
    // Totals carries the counters; the lists are built here from the maps.
    TSeasonPlan plan = Totals;
    plan.PriceLevel = PriceLevel;
    for (const auto& [name, technology] : Technologies)
        plan.Technologies.push_back(technology);
    // Dearest first, equal costs by more roofs. The stable sort over the name-ordered map leaves
    // full ties in name order.
    std::stable_sort(plan.Technologies.begin(), plan.Technologies.end(),
                     [](const TTechnologyPlan& a, const TTechnologyPlan& b) {
                         return a.Cost != b.Cost ? a.Cost > b.Cost : a.Roofs > b.Roofs;
                     });
    for (const auto& [condition, roofs] : Reasons)
        plan.Reasons.push_back({condition, roofs});
    // Equal counts keep the map's key order.
    std::stable_sort(
        plan.Reasons.begin(), plan.Reasons.end(),
        [](const TReasonCount& a, const TReasonCount& b) { return a.Roofs > b.Roofs; });
    for (const auto& [message, roofs] : Errors)
        plan.Errors.push_back({message, roofs});
    std::stable_sort(plan.Errors.begin(), plan.Errors.end(),
                     [](const TErrorCount& a, const TErrorCount& b) { return a.Roofs > b.Roofs; });
    return plan;
}
