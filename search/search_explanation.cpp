/*
 * Rebuilds, for one finished search, the data the explanation page shows, from that search's
 * inputs and the catalogue rows it read. ExplainSearch validates the clamped inputs again, binds
 * the filter parameters and takes the admitted rows, then checks them by name against the state's
 * catalogue. For a ranked result, ExplainRanking runs the engine again on a copy whose variants
 * are named by their positions. The ranked matrices then give each place's candidate, memberships,
 * Laplace and Wald values and, with the admitted rows, its costs; MarkTies groups equal values.
 * The rebuilt places are compared with the stored result, and any disagreement gives no
 * explanation.
 */
#include "search/search_explanation.h"

#include "engine/normalization.h"
#include "engine/ranking.h"
#include "search/catalogue_rows.h"
#include "search/filter_parameters.h"
#include "search/quantity_text.h"
#include "search/repair_cost.h"
#include "search/search_messages.h"
#include "search/search_request.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

// Index 0..2 picks the group name; any other index gives an empty text. The subject is appended
// only when the group is SpecialGroup and the subject is within 0..2, otherwise the bare group
// name stands.
QString GroupText(int group, int subject) {
    static const char* const groups[] = {"Полная", "Специальная", "Выборочная"};
    static const char* const subjects[] = {"владелец здания", "подрядчик", "проектировщик"};
    if (group < 0 || group > 2)
        return {};
    QString text = QString::fromUtf8(groups[group]);
    if (group == SpecialGroup && subject >= 0 && subject <= 2)
        text += QStringLiteral(" (%1)").arg(QString::fromUtf8(subjects[subject]));
    return text;
}

// The list always has nine entries in this fixed order: six entered quantities, then the three
// yes/no choices, each worded for its state.
QStringList ConditionTexts(const TSearchRequest& r) {
    return {
        QStringLiteral("уклон %1 %").arg(QuantityText(r.Slope)),
        QStringLiteral("объем ремонта %1 м²").arg(QuantityText(r.RepairVolume)),
        QStringLiteral("толщина кровли %1 мм").arg(QuantityText(r.RoofThickness)),
        QStringLiteral("предел стоимости %1 руб./м²").arg(QuantityText(r.MaxCost)),
        QStringLiteral("температура воздуха %1").arg(TemperatureText(r.AirTemperature)),
        QStringLiteral("износ %1 %").arg(QuantityText(r.Wear)),
        r.OpenFireAllowed ? QStringLiteral("открытый огонь допускается")
                          : QStringLiteral("открытый огонь не допускается"),
        r.WeightingAllowed ? QStringLiteral("утяжеление покрытия допускается")
                           : QStringLiteral("утяжеление покрытия не допускается"),
        r.PowerSupplyAccess ? QStringLiteral("есть доступ к электроснабжению")
                            : QStringLiteral("нет доступа к электроснабжению"),
    };
}

// Internal criteria come first, then external ones, the same order in which ExplainRanking appends
// memberships. Labels are one-based, so internal index 0 is К1 and external index 4 is Ф5.
// Headings stay empty here and are filled from the matrix columns later.
std::vector<TExplainedCriterion> CriteriaOf(const TCandidateSet& candidates) {
    std::vector<TExplainedCriterion> criteria;
    for (int i = 0; i < InternalCriterionCount; ++i) {
        if (candidates.ActiveInternal[std::size_t(i)])
            criteria.push_back({false, i, {}, QStringLiteral("К%1").arg(i + 1)});
    }
    for (int j = 0; j < ExternalFactorCount; ++j) {
        if (candidates.ActiveExternal[std::size_t(j)])
            criteria.push_back({true, j, {}, QStringLiteral("Ф%1").arg(j + 1)});
    }
    return criteria;
}

// The rows of a matrix by the candidate each came from, its name being the
// candidate's position (see RankTagged).
std::map<std::size_t, const TNormalizedRow*> RowsByCandidate(const TNormalizedMatrix& matrix) {
    std::map<std::size_t, const TNormalizedRow*> rows;
    for (const TNormalizedRow& row : matrix.Rows)
        rows[std::stoul(row.Name)] = &row;
    return rows;
}

struct TaggedRanking {
    TNormalizedMatrix Internal, External, Game;
    TSearchResult Result;
    std::vector<std::size_t> Order; // candidate positions in ranked order
};

// The engine run again on the same candidates, each named by its position:
// the ranked matrix then tells which candidate took which place, ties
// included exactly as the sort placed them.
TaggedRanking RankTagged(const TCandidateSet& candidates) {
    // Only the copy is renamed. Positions index both state.Catalogue.Variants and the admitted
    // rows, which SameNames has already matched one for one.
    TCandidateSet tagged = candidates;
    for (std::size_t i = 0; i < tagged.Variants.size(); ++i)
        tagged.Variants[i].Name = std::to_string(i);
    TaggedRanking r;
    BuildNormalizedMatrices(tagged, r.Internal, r.External, r.Game);
    r.Result = RankVariants(r.Internal, r.External, r.Game);
    // A Wald outcome orders the game matrix, any other the internal one. Reading places from the
    // matrix the engine sorted keeps equal values in the sort's own order.
    const TNormalizedMatrix& ranked = r.Result.Kind == TResultKind::Wald ? r.Game : r.Internal;
    for (const TNormalizedRow& row : ranked.Rows)
        r.Order.push_back(std::stoul(row.Name));
    return r;
}

// Every cost is optional. The cost per service year needs the row's service life, which comes from
// the catalogue's optional columns.
void AddCosts(TExplainedVariant& e, const TCatalogueRow& row, long double volume) {
    e.CostPerSquareMetre = CostPerSquareMetre(row.Variant);
    e.EstimatedCost = EstimatedCost(row.Variant, volume);
    e.ServiceLife = row.ServiceLife;
    e.CostPerYear = CostPerServiceYear(row.Variant, e.ServiceLife);
}

// Consecutive places with equal criterion values (equal read-back numbers,
// the sort's own key) form a group.
void MarkTies(TSearchExplanation& x) {
    // The value the ranking sorted on: Wald under a Wald outcome, Laplace otherwise.
    const auto key = [&x](const TExplainedVariant& v) -> const std::optional<TRoundedValue>& {
        return x.Outcome == TExplainedOutcome::Wald ? v.Wald : v.Laplace;
    };
    // Places 0.81, 0.81, 0.81, 0.70 give one group for places 1–3; place 4 keeps TieGroup 0. A
    // missing value on either side ends a run.
    for (std::size_t first = 0; first < x.Variants.size();) {
        std::size_t last = first;
        while (last + 1 < x.Variants.size() && key(x.Variants[first]) &&
               key(x.Variants[last + 1]) &&
               key(x.Variants[last + 1])->Value == key(x.Variants[first])->Value)
            ++last;
        if (last > first) {
            // Groups are numbered from 1 in order of places. TieGroup is set after the push, so k
            // refers to Ties[k − 1].
            x.Ties.push_back({int(first) + 1, int(last) + 1, key(x.Variants[first])->Text});
            for (std::size_t i = first; i <= last; ++i)
                x.Variants[i].TieGroup = int(x.Ties.size());
        }
        // Moving past the whole run puts each place in at most one group.
        first = last + 1;
    }
}

void ExplainRanking(TSearchExplanation& x, const SearchState& state,
                    const std::vector<const TCatalogueRow*>& admitted) {
    const TCandidateSet& candidates = state.Catalogue;
    // Positional names make every row map to exactly one candidate, even where variant names
    // coincide.
    const TaggedRanking ranking = RankTagged(candidates);
    x.Outcome = ranking.Result.Kind == TResultKind::Wald ? TExplainedOutcome::Wald
                                                         : TExplainedOutcome::Laplace;
    x.Criteria = CriteriaOf(candidates);
    // Each criterion takes its heading from the column with the same CriterionIndex in the matrix
    // of its kind. If no column matches, the heading stays empty.
    for (TExplainedCriterion& c : x.Criteria) {
        const auto& matrix = c.External ? ranking.External : ranking.Internal;
        for (const TNormalizedColumn& column : matrix.Columns) {
            if (column.CriterionIndex == c.Index)
                c.Heading = column.Heading;
        }
    }
    const auto internal = RowsByCandidate(ranking.Internal);
    const auto external = RowsByCandidate(ranking.External);
    const auto game = RowsByCandidate(ranking.Game);
    // The count of internal columns is the offset of the first external factor in Memberships and
    // Criteria, and WaldSetters positions use it.
    const std::size_t internalCount = ranking.Internal.Columns.size();
    for (std::size_t place = 0; place < ranking.Order.size(); ++place) {
        const std::size_t candidate = ranking.Order[place];
        const TTechnologyVariant& variant = candidates.Variants[candidate];
        TExplainedVariant e;
        e.Place = int(place) + 1;
        e.Name = variant.Name;
        // Every ranked candidate has a row in each matrix built from the same copy. at() throws
        // std::out_of_range if one did not.
        const TNormalizedRow& in = *internal.at(candidate);
        e.Memberships = in.Cells;
        e.Laplace = in.Aggregate;
        if (x.Outcome == TExplainedOutcome::Wald) {
            const TNormalizedRow& ex = *external.at(candidate);
            // External memberships follow the internal ones, in the same order as Criteria.
            e.Memberships.insert(e.Memberships.end(), ex.Cells.begin(), ex.Cells.end());
            e.Wald = game.at(candidate)->Aggregate;
            if (e.Wald && e.Laplace) {
                const double wald = e.Wald->Value;
                // The Wald value equals Laplace when no factor lies below it; otherwise the
                // factors equal to it set it. For example, Laplace 0.80 with factors 0.90 and 0.65
                // gives Wald 0.65, and WaldSetters holds internalCount + 1.
                e.WaldSetByLaplace = wald == e.Laplace->Value;
                for (std::size_t j = 0; j < ex.Cells.size() && !e.WaldSetByLaplace; ++j) {
                    if (ex.Cells[j].Value == wald)
                        e.WaldSetters.push_back(int(internalCount + j));
                }
            }
        }
        // admitted[candidate] is this candidate's catalogue row because SameNames checked that
        // both lists hold the same names in the same order.
        AddCosts(e, *admitted[candidate], x.RepairVolume);
        x.Variants.push_back(std::move(e));
    }
    MarkTies(x);
}

// The state's ranked places are the ones this explanation ranks.
bool AgreesWithResult(const TSearchExplanation& x, const TSearchResult& result) {
    // Only the shown places are compared. Each must carry the same name and the same criterion
    // text, so a rerun that ordered differently is rejected.
    const int shown = ShownPlaceCount(result);
    if (int(x.Variants.size()) < shown)
        return false;
    for (int p = 0; p < shown; ++p) {
        const TRankedVariant& place = result.Ranked[std::size_t(p)];
        const TExplainedVariant& v = x.Variants[std::size_t(p)];
        const auto& value = x.Outcome == TExplainedOutcome::Wald ? v.Wald : v.Laplace;
        if (place.Name != v.Name || place.CriterionText != (value ? value->Text : std::string()))
            return false;
    }
    return true;
}

bool SameNames(const std::vector<const TCatalogueRow*>& rows,
               const std::vector<TTechnologyVariant>& variants) {
    // The four-iterator std::equal also fails on different lengths, so an extra or missing
    // admitted row rejects the state.
    return std::equal(rows.begin(), rows.end(), variants.begin(), variants.end(),
                      [](const auto* row, const auto& v) { return row->Variant.Name == v.Name; });
}

} // namespace

std::optional<TSearchExplanation> ExplainSearch(const SearchOutcome& outcome,
                                                const SearchInputs& inputs,
                                                const SearchState& state,
                                                const std::vector<TCatalogueRow>& rows) {
    // The empty filter is recognised only by its message text matching NoVariantMessage.
    const bool noVariant = outcome.Kind == SearchOutcomeKind::Message &&
                           outcome.Text == QString::fromUtf8(NoVariantMessage);
    const bool result = outcome.Kind == SearchOutcomeKind::Result && state.Result;
    // Without CatalogueRan the state holds no filter result to check the rows against.
    if ((!noVariant && !result) || !state.CatalogueRan)
        return std::nullopt;
    // The clamped texts validate again to the request the search ran.
    SearchInputs again = inputs;
    // A copy is validated so that `inputs` stays untouched. Its clamped texts yield the request
    // the search ran.
    auto validated = ValidateSearchRequest(again);
    if (!std::holds_alternative<TSearchRequest>(validated))
        return std::nullopt;
    const TSearchRequest& request = std::get<TSearchRequest>(validated);
    const TFilterParameters parameters = BindFilterParameters(request);
    const std::vector<const TCatalogueRow*> admitted = AdmittedRows(rows, parameters);
    // This guards against a state left by some other search or other rows. Without it, positions
    // would index the wrong rows.
    if (!SameNames(admitted, state.Catalogue.Variants))
        return std::nullopt;

    TSearchExplanation x;
    x.Address = inputs.Address;
    x.CriteriaGroup = GroupText(request.CriteriaGroup, request.Subject);
    x.Conditions = ConditionTexts(request);
    x.RepairVolume = request.RepairVolume;
    x.CatalogueCount = int(rows.size());
    x.AdmissibleCount = int(state.Catalogue.Variants.size());
    // The rejected variants and the price level come from all rows and are filled for every
    // outcome.
    x.Rejected = RejectedVariants(rows, parameters);
    x.PriceLevel = CataloguePriceLevel(rows);
    if (noVariant) {
        x.Outcome = TExplainedOutcome::NoVariant;
        x.Nearest = NearestVariants(rows, parameters);
        return x;
    }
    x.CriterionHeading = state.Result->CriterionHeading;
    // A Single result has one admissible variant, so front() of both lists is that variant. Only
    // its costs are explained, since nothing was scored.
    if (state.Result->Kind == TResultKind::Single) {
        x.Outcome = TExplainedOutcome::Single;
        TExplainedVariant only;
        only.Place = 1;
        only.Name = state.Catalogue.Variants.front().Name;
        AddCosts(only, *admitted.front(), x.RepairVolume);
        x.Variants.push_back(std::move(only));
        return x;
    }
    ExplainRanking(x, state, admitted);
    // A disagreement with the stored result gives no explanation rather than one that describes
    // another ranking.
    if (!AgreesWithResult(x, *state.Result))
        return std::nullopt;
    return x;
}
