#pragma once
// What an answer of zirs-search tells beside the ranking: every variant the
// filter set aside with the conditions it fails, the variants one change of
// the request would admit when none passes, and what each ranked place would
// cost. Worked out from the catalogue's rows as read for the search, and
// only when those rows are the ones the search filtered.

#include "search/catalogue_rows.h"
#include "search/nearest_variants.h"
#include "search/search.h"

#include <QString>

#include <optional>
#include <vector>

// The cost of one ranked place.
struct TPlaceCost {
    std::optional<long double> CostPerSquareMetre; // roubles per m²
    std::optional<long double> EstimatedCost;      // repair volume × cost per m²
    std::optional<long double> CostPerYear;        // roubles per m² and year of service
};

struct TAnswerDetails {
    std::vector<TRejectedVariant> Rejected;
    std::vector<TNearestVariant> Nearest; // only when no variant passes
    std::vector<TPlaceCost> Places;       // one per place the answer lists
    QString PriceLevel;                   // empty when the catalogue states none
};

// The details of a search that reached a result or the message that no
// variant passes; nothing for any other outcome, or when `rows` are not the
// rows the search filtered. The cost per year is known where a row gives
// its service life.
std::optional<TAnswerDetails> AnswerDetails(const SearchOutcome& outcome,
                                            const SearchInputs& inputs, const SearchState& state,
                                            const std::vector<TCatalogueRow>& rows);

// The same from the catalogue file the search ran on, its rows read once
// more; nothing where the search ended before the filter or the rows cannot
// be read.
std::optional<TAnswerDetails> AnswerDetailsFromFile(const SearchOutcome& outcome,
                                                    const SearchInputs& inputs,
                                                    const SearchState& state,
                                                    const QString& cataloguePath);

// The name of the request's key for an entry ("volume", "open-fire").
QString RequestEntryKey(TRequestEntry entry);
