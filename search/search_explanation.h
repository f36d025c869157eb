#pragma once
// Why a search answered as it did, as plain data for the explanation page:
// every admissible variant in ranked order with its weighted membership for
// every criterion that took part, its Laplace and Wald values, what sets its
// Wald value, which variants share a criterion value (their order is the
// sort's, not a difference in merit), what each would cost; and the variants
// the filter set aside, with their reasons.

#include "engine/normalized_matrix.h"
#include "engine/search_result.h"
#include "search/nearest_variants.h"
#include "search/search.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

enum class TExplainedOutcome {
    NoVariant, // the filter admitted nothing
    Single,    // one admissible variant, nothing scored
    Laplace,   // ranked by the Laplace criterion
    Wald,      // ranked by the Wald criterion
};

struct TExplainedCriterion {
    bool External = false;
    int Index = 0;       // internal 0..9 or external 0..4
    std::string Heading; // "Стоимость ремонта кровли"
    QString Label;       // "К1" … "К10", "Ф1" … "Ф5": the column's short name
};

struct TExplainedVariant {
    int Place = 0; // 1 … n in ranked order
    std::string Name;
    // One per criterion of the explanation, in its order (internal first).
    std::vector<TRoundedValue> Memberships;
    std::optional<TRoundedValue> Laplace; // ranked outcomes
    std::optional<TRoundedValue> Wald;    // a Wald ranking
    // What sets the Wald value: the Laplace value itself, where no factor's
    // membership lies below it; otherwise the factors (positions in Criteria)
    // whose membership is the Wald value.
    bool WaldSetByLaplace = false;
    std::vector<int> WaldSetters;
    int TieGroup = 0; // 0: its criterion value is its own; k: in Ties[k − 1]
    std::optional<long double> CostPerSquareMetre;
    std::optional<long double> EstimatedCost;
    std::optional<double> ServiceLife; // years
    std::optional<long double> CostPerYear;
};

// Places sharing one criterion value.
struct TTieGroup {
    int FirstPlace = 0;
    int LastPlace = 0;
    std::string CriterionText; // "0,807"
};

struct TSearchExplanation {
    TExplainedOutcome Outcome = TExplainedOutcome::NoVariant;
    QString Address;
    QString CriteriaGroup;  // "Полная"
    QStringList Conditions; // the entered values in words, one per entry
    long double RepairVolume = 0;
    int CatalogueCount = 0;
    int AdmissibleCount = 0;
    std::string CriterionHeading; // "Критерий эффективности Вальда"
    std::vector<TExplainedCriterion> Criteria;
    std::vector<TExplainedVariant> Variants; // every admissible variant, ranked
    std::vector<TTieGroup> Ties;
    std::vector<TRejectedVariant> Rejected;
    std::vector<TNearestVariant> Nearest; // for an outcome without a variant
    QString PriceLevel;                   // CataloguePriceLevel: empty when no level is stated
};

// Explains the search that gave `outcome` and left `state`, from the inputs
// as it left them (clamped texts) and the catalogue's rows as read for it.
// Nothing for an outcome other than a result or the empty filter's message,
// or when `state` does not come from these rows. The service lives and the
// price level come from the rows' optional columns, where the catalogue has
// them.
std::optional<TSearchExplanation> ExplainSearch(const SearchOutcome& outcome,
                                                const SearchInputs& inputs,
                                                const SearchState& state,
                                                const std::vector<TCatalogueRow>& rows);
