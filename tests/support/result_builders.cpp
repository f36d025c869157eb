/*
 * Builds fixed search results for tests, each from a 21-variant catalogue with five places.
 */
#include "tests/support/result_builders.h"

#include "engine/criterion_headings.h"

#include <string>

TSearchResult RankedResult(int admissible, TResultKind kind) {
    TSearchResult result;
    result.Kind = kind;
    result.AdmissibleCount = admissible;
    result.CatalogueCount = 21;
    result.RejectedCount = 21 - admissible;
    result.CriterionHeading = kind == TResultKind::Laplace ? LaplaceHeading : WaldHeading;
    // All five places are numbered, but only the first `admissible` get texts. With admissible 3,
    // places 4 and 5 stay empty, and CriterionText runs from "0,51" to "0,53".
    for (int place = 1; place <= 5; ++place) {
        TRankedVariant& ranked = result.Ranked[std::size_t(place - 1)];
        ranked.Place = place;
        if (place <= admissible) {
            ranked.Name = "Вариант " + std::to_string(place);
            ranked.ProcessComposition = "Состав " + std::to_string(place);
            ranked.CriterionText = "0,5" + std::to_string(place);
        }
    }
    return result;
}

TSearchResult SingleResult() {
    TSearchResult result = RankedResult(1, TResultKind::Single);
    // A single variant with no criterion: no heading and no criterion text.
    result.CriterionHeading = NoCriterionHeading;
    result.Ranked[0].CriterionText.clear();
    return result;
}
