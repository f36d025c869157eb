#pragma once
// The answer of zirs-search as one JSON object.

#include "search/search.h"
#include "tools/search-tool/answer_details.h"

#include <QJsonArray>
#include <QJsonObject>

#include <string>
#include <vector>

// status, message, fields, and for a result: kind, counts, heading, ranked
// places and the headings of the criteria applied; with `withTables`, when
// this search ran the engine, the three matrices in the order the search left
// them. With `details`: "rejected_variants" (each rejected variant with the
// conditions it fails), "price_level", the costs of each ranked place, and
// for the message that no variant passes, "nearest".
QJsonObject SearchAnswerJson(const SearchOutcome& outcome, const SearchInputs& inputs,
                             const SearchState& state, bool withTables,
                             const TAnswerDetails* details = nullptr);

// Texts (headings, names) as a JSON array of strings.
QJsonArray TextList(const std::vector<std::string>& texts);
