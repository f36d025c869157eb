/*
 * Builds the extra parts of an answer: the rejected variants, the catalogue's price level, and
 * either the nearest variants or the cost of each ranked place. AnswerDetails validates a copy of
 * the inputs again, binds the filter parameters and filters the rows once more. It only computes
 * details when the admitted rows match, by name and in order, the variants the search received.
 * Each place's cost comes from the admitted row of the same name. When one name is ambiguous, all
 * place costs come from the search explanation instead.
 */
#include "tools/search-tool/answer_details.h"

#include "search/filter_parameters.h"
#include "search/repair_cost.h"
#include "search/search_explanation.h"
#include "search/search_messages.h"
#include "search/search_request.h"
#include "tools/search-tool/catalogue_in_memory.h"

#include <algorithm>

namespace {

// The rows the filter admits are, in order, the variants the search got.
bool RowsAgree(const std::vector<const TCatalogueRow*>& admittedRows,
               const std::vector<TTechnologyVariant>& admitted) {
    // The four-iterator std::equal also returns false when the lengths differ, so a missing or
    // extra row fails the check just like a renamed one.
    return std::equal(admittedRows.begin(), admittedRows.end(), admitted.begin(), admitted.end(),
                      [](const TCatalogueRow* row, const TTechnologyVariant& variant) {
                          return row->Variant.Name == variant.Name;
                      });
}

TPlaceCost CostOf(const TCatalogueRow& row, long double volume) {
    return {CostPerSquareMetre(row.Variant), EstimatedCost(row.Variant, volume),
            CostPerServiceYear(row.Variant, row.ServiceLife)};
}

// A ranked place names its variant; when admitted rows of that name differ
// in cost or in service life, the name alone cannot tell which one took the
// place.
const TCatalogueRow* RowNamed(const std::vector<const TCatalogueRow*>& admitted,
                              const std::string& name) {
    const TCatalogueRow* found = nullptr;
    for (const TCatalogueRow* candidate : admitted) {
        if (candidate->Variant.Name != name)
            continue;
        // Only the first internal value and the service life are compared. For example, two rows
        // named "A" priced 500 and 600 give nullptr, while two identical rows resolve to the later
        // one.
        if (found && (found->Variant.InternalValues[0] != candidate->Variant.InternalValues[0] ||
                      found->ServiceLife != candidate->ServiceLife))
            return nullptr;
        found = candidate;
    }
    return found;
}

std::vector<TPlaceCost> PlaceCosts(const SearchOutcome& outcome, const SearchInputs& inputs,
                                   const SearchState& state, const std::vector<TCatalogueRow>& rows,
                                   const std::vector<const TCatalogueRow*>& admitted,
                                   long double volume) {
    const TSearchResult& result = *state.Result;
    std::vector<TPlaceCost> places;
    if (result.Kind == TResultKind::Single) {
        // A single result is costed from the first admitted row, with no lookup by name.
        places.push_back(CostOf(*admitted.front(), volume));
        return places;
    }
    const int shown = ShownPlaceCount(result);
    for (int p = 0; p < shown; ++p) {
        const TCatalogueRow* row = RowNamed(admitted, result.Ranked[std::size_t(p)].Name);
        // One ambiguous name stops the loop, and the size check below then discards the partial
        // list, so costs never mix the two sources.
        if (!row)
            break;
        places.push_back(CostOf(*row, volume));
    }
    if (int(places.size()) == shown)
        return places;
    // Rows of one name and different costs or lives: the explanation's
    // ranking tells which took which place.
    places.clear();
    // If no explanation can be built, the answer has no place costs at all.
    if (const auto explanation = ExplainSearch(outcome, inputs, state, rows)) {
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
                                            const std::vector<TCatalogueRow>& rows) {
    // The no-variant case is recognised only by comparing the message text with NoVariantMessage.
    const bool noVariant = outcome.Kind == SearchOutcomeKind::Message &&
                           outcome.Text == QString::fromUtf8(NoVariantMessage);
    const bool result = outcome.Kind == SearchOutcomeKind::Result && state.Result;
    // CatalogueRan false means the search stopped before filtering, so there are no rows to
    // compare against.
    if ((!noVariant && !result) || !state.CatalogueRan)
        return std::nullopt;
    // The clamped texts validate again to the request the search ran.
    SearchInputs again = inputs;
    // Validating a copy leaves the caller's inputs untouched; any validation error gives no
    // details.
    const auto validated = ValidateSearchRequest(again);
    const auto* request = std::get_if<TSearchRequest>(&validated);
    if (!request)
        return std::nullopt;
    const TFilterParameters parameters = BindFilterParameters(*request);
    // If the admitted rows differ from what the search saw, for example because the catalogue
    // changed on disk, no details are given rather than mismatched ones.
    const std::vector<const TCatalogueRow*> admitted = AdmittedRows(rows, parameters);
    if (!RowsAgree(admitted, state.Catalogue.Variants))
        return std::nullopt;

    TAnswerDetails details;
    details.Rejected = RejectedVariants(rows, parameters);
    details.PriceLevel = CataloguePriceLevel(rows);
    // Nearest is filled only when no variant passes, and Places only for a result, never both.
    if (noVariant)
        details.Nearest = NearestVariants(rows, parameters);
    else
        details.Places = PlaceCosts(outcome, inputs, state, rows, admitted, request->RepairVolume);
    return details;
}

std::optional<TAnswerDetails> AnswerDetailsFromFile(const SearchOutcome& outcome,
                                                    const SearchInputs& inputs,
                                                    const SearchState& state,
                                                    const QString& cataloguePath) {
    if (!state.CatalogueRan)
        return std::nullopt;
    // A read failure is one alternative of the variant and yields nothing.
    const auto rows = ReadCatalogueRowsAt(cataloguePath);
    if (const auto* read = std::get_if<std::vector<TCatalogueRow>>(&rows))
        return AnswerDetails(outcome, inputs, state, *read);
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
    // Reached only for a value outside the listed enumerators; the caller then gets an empty key.
    return {};
}
