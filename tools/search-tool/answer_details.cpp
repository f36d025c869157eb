#include "tools/search-tool/answer_details.h"

#include "search/filter_parameters.h"
#include "search/repair_cost.h"
#include "search/search_explanation.h"
#include "search/search_messages.h"
#include "search/search_request.h"
#include "tools/search-tool/catalogue_in_memory.h"

namespace {

// The rows the filter admits are, in order, the variants the search got.
bool RowsAgree(const std::vector<TCatalogueRow>& rows, const TFilterParameters& parameters,
               const std::vector<TTechnologyVariant>& admitted) {
    std::size_t next = 0;
    for (const TCatalogueRow& row : rows) {
        if (!PassesFilter(row.Bounds, parameters))
            continue;
        if (next == admitted.size() || admitted[next].Name != row.Variant.Name)
            return false;
        ++next;
    }
    return next == admitted.size();
}

TPlaceCost CostOf(const TTechnologyVariant& variant, long double volume,
                  const TServiceLifeTable* lives) {
    std::optional<double> life;
    if (lives)
        life = ServiceLifeOf(*lives, variant.Name);
    return {CostPerSquareMetre(variant), EstimatedCost(variant, volume),
            CostPerServiceYear(variant, life)};
}

// A ranked place names its variant; when admitted variants of that name
// differ in cost, the name alone cannot tell which one took the place.
const TTechnologyVariant* VariantNamed(const std::vector<TTechnologyVariant>& candidates,
                                       const std::string& name) {
    const TTechnologyVariant* found = nullptr;
    for (const TTechnologyVariant& candidate : candidates) {
        if (candidate.Name != name)
            continue;
        if (found && found->InternalValues[0] != candidate.InternalValues[0])
            return nullptr;
        found = &candidate;
    }
    return found;
}

std::vector<TPlaceCost> PlaceCosts(const SearchOutcome& outcome, const SearchInputs& inputs,
                                   const SearchState& state, const std::vector<TCatalogueRow>& rows,
                                   const TServiceLifeTable* lives, long double volume) {
    const TSearchResult& result = *state.Result;
    const std::vector<TTechnologyVariant>& candidates = state.Catalogue.Variants;
    std::vector<TPlaceCost> places;
    if (result.Kind == TResultKind::Single) {
        places.push_back(CostOf(candidates.front(), volume, lives));
        return places;
    }
    const int shown = ShownPlaceCount(result);
    for (int p = 0; p < shown; ++p) {
        const TTechnologyVariant* variant =
            VariantNamed(candidates, result.Ranked[std::size_t(p)].Name);
        if (!variant)
            break;
        places.push_back(CostOf(*variant, volume, lives));
    }
    if (int(places.size()) == shown)
        return places;
    // Variants of one name and different costs: the explanation's ranking
    // tells which took which place.
    places.clear();
    if (const auto explanation = ExplainSearch(outcome, inputs, state, rows, lives)) {
        for (int p = 0; p < shown; ++p) {
            const TExplainedVariant& v = explanation->Variants[std::size_t(p)];
            places.push_back({v.CostPerSquareMetre, v.EstimatedCost, v.CostPerYear});
        }
    }
    return places;
}

} // namespace

std::optional<TAnswerDetails> AnswerDetails(const SearchOutcome& outcome,
                                            const SearchInputs& inputs, const SearchState& state,
                                            const std::vector<TCatalogueRow>& rows,
                                            const TServiceLifeTable* lives) {
    const bool noVariant = outcome.Kind == SearchOutcomeKind::Message &&
                           outcome.Text == QString::fromUtf8(NoVariantMessage);
    const bool result = outcome.Kind == SearchOutcomeKind::Result && state.Result;
    if ((!noVariant && !result) || !state.CatalogueRan)
        return std::nullopt;
    // The clamped texts validate again to the request the search ran.
    SearchInputs again = inputs;
    const auto validated = ValidateSearchRequest(again);
    const auto* request = std::get_if<TSearchRequest>(&validated);
    if (!request)
        return std::nullopt;
    const TFilterParameters parameters = BindFilterParameters(*request);
    if (!RowsAgree(rows, parameters, state.Catalogue.Variants))
        return std::nullopt;

    TAnswerDetails details;
    details.Rejected = RejectedVariants(rows, parameters);
    if (lives)
        details.PriceLevel = lives->PriceLevel;
    if (noVariant)
        details.Nearest = NearestVariants(rows, parameters);
    else
        details.Places = PlaceCosts(outcome, inputs, state, rows, lives, request->RepairVolume);
    return details;
}

std::optional<TAnswerDetails> AnswerDetailsFromFile(const SearchOutcome& outcome,
                                                    const SearchInputs& inputs,
                                                    const SearchState& state,
                                                    const QString& cataloguePath) {
    if (!state.CatalogueRan)
        return std::nullopt;
    const auto rows = ReadCatalogueRowsAt(cataloguePath);
    if (const auto* read = std::get_if<std::vector<TCatalogueRow>>(&rows))
        return AnswerDetails(outcome, inputs, state, *read, nullptr);
    return std::nullopt;
}

QString RequestEntryKey(TRequestEntry entry) {
    switch (entry) {
    case TRequestEntry::Slope:
        return QStringLiteral("slope");
    case TRequestEntry::RepairVolume:
        return QStringLiteral("volume");
    case TRequestEntry::RoofThickness:
        return QStringLiteral("thickness");
    case TRequestEntry::MaxCost:
        return QStringLiteral("cost");
    case TRequestEntry::AirTemperature:
        return QStringLiteral("temperature");
    case TRequestEntry::Wear:
        return QStringLiteral("wear");
    case TRequestEntry::OpenFire:
        return QStringLiteral("open-fire");
    case TRequestEntry::Weighting:
        return QStringLiteral("weighting");
    case TRequestEntry::PowerSupply:
        return QStringLiteral("power-supply");
    }
    return {};
}
