/*
 * Runs one search: it validates the request, filters the catalogue through a given function,
 * chooses the criteria, then either takes a lone admissible variant as the result or normalizes
 * and ranks several. Everything lands in the shared SearchState, whose catalogue part each valid
 * run resets before filtering. RunSearch binds the filter to a catalogue file and can keep that
 * read's rows, while RunSearchWith takes the filter as a function.
 */
#include "search/search.h"

#include "engine/criterion_headings.h"
#include "engine/normalization.h"
#include "engine/ranking.h"
#include "search/criteria_selection.h"
#include "search/filter_parameters.h"
#include "search/search_messages.h"
#include "search/search_request.h"

namespace {

SearchOutcome Message(const QString& text) {
    return {SearchOutcomeKind::Message, text};
}

// Keeps the headings whose flag is set, in array order. Both arrays share Count, so index i names
// the same criterion in each.
template <std::size_t Count>
std::vector<std::string> ActiveHeadings(const std::array<const char*, Count>& headings,
                                        const std::array<bool, Count>& active) {
    std::vector<std::string> list;
    for (std::size_t i = 0; i < Count; ++i) {
        if (active[i])
            list.emplace_back(headings[i]);
    }
    return list;
}

// The known and the rejected variants are counted from the catalogue this
// search read, whatever its size.
void CountFromCatalogue(TSearchResult& result, int catalogueRows) {
    // Relies on the result's AdmissibleCount being already set: 40 catalogue rows with 3
    // admissible give 37 rejected.
    result.CatalogueCount = catalogueRows;
    result.RejectedCount = catalogueRows - result.AdmissibleCount;
}

} // namespace

SearchOutcome RunSearch(SearchInputs& inputs, const QString& cataloguePath, SearchState& state,
                        TCatalogueRowsKept keepRows) {
    return RunSearchWith(
        inputs,
        [&cataloguePath, &state, keepRows](const TFilterParameters& parameters) {
            // Without kept rows no table is built, and state.CatalogueRows stays as RunSearchWith
            // cleared it.
            if (keepRows == TCatalogueRowsKept::No)
                return RunCatalogueFilter(cataloguePath, parameters);
            // The rows set aside are explained from the table as the same
            // read of the file saw it.
            TCatalogueTable table;
            TCatalogueOutcome outcome = RunCatalogueFilter(cataloguePath, parameters, &table);
            auto rows = ReadCatalogueRows(table);
            // If the table's rows cannot be read, CatalogueRows stays empty, but the filter's
            // outcome is still returned unchanged.
            if (auto* read = std::get_if<std::vector<TCatalogueRow>>(&rows))
                state.CatalogueRows = std::move(*read);
            return outcome;
        },
        state);
}

SearchOutcome RunSearchWith(SearchInputs& inputs, const CatalogueFilterFunction& filter,
                            SearchState& state) {
    auto validated = ValidateSearchRequest(inputs);
    // A refused request returns before state is touched, so the previous search's state stays
    // intact.
    if (const auto* message = std::get_if<TRequestMessage>(&validated))
        return Message(message->Text);
    const TSearchRequest& request = std::get<TSearchRequest>(validated);

    // The previous filter result is closed before the new one runs, so a
    // failing query leaves no admissible variants behind; everything else
    // stays as the last search left it.
    state.Catalogue = TCandidateSet{};
    ActivateAllCriteria(state.Catalogue);
    state.CatalogueRan = false;
    // The rows must be cleared before the filter runs, because the filter passed by RunSearch
    // refills state.CatalogueRows during the call below.
    state.CatalogueRows.clear();
    auto filtered = filter(BindFilterParameters(request));
    if (const auto* error = std::get_if<TCatalogueError>(&filtered))
        return {SearchOutcomeKind::DatabaseError, error->Text};
    TFilterResult& admitted = std::get<TFilterResult>(filtered);
    // The row count is read before Variants is moved out of the filter result.
    const int catalogueRows = admitted.CatalogueRows;
    state.Catalogue.Variants = std::move(admitted.Variants);
    state.CatalogueRan = true;

    TCandidateSet& candidates = state.Catalogue;
    if (candidates.Variants.empty())
        return Message(QString::fromUtf8(NoVariantMessage));
    // Criterion selection can refuse the search with a message, after CatalogueRan has already
    // been set true.
    if (const auto message = SelectActiveCriteria(request, candidates))
        return Message(*message);

    // A single variant skips normalization and ranking. Its headings come from the active flags
    // directly, and EngineRan keeps its earlier value.
    if (candidates.Variants.size() == 1) {
        state.Result = MakeSingleResult(candidates.Variants.front());
        CountFromCatalogue(*state.Result, catalogueRows);
        state.AppliedInternalHeadings =
            ActiveHeadings(InternalCriterionHeadings, candidates.ActiveInternal);
        state.AppliedExternalHeadings =
            ActiveHeadings(ExternalFactorHeadings, candidates.ActiveExternal);
        return {SearchOutcomeKind::Result, {}};
    }

    // Constant criteria are dropped from candidates before the matrices are built from it. The
    // applied headings below are taken from the ranking result, not from the candidates' flags.
    DropConstantCriteria(candidates);
    BuildNormalizedMatrices(candidates, state.Internal, state.External, state.Game);
    TSearchResult result = RankVariants(state.Internal, state.External, state.Game);
    CountFromCatalogue(result, catalogueRows);
    // EngineRan is set only on this ranking path.
    state.EngineRan = true;
    state.AppliedInternalHeadings = result.InternalHeadings;
    state.AppliedExternalHeadings = result.ExternalHeadings;
    state.Result = std::move(result);
    return {SearchOutcomeKind::Result, {}};
}
