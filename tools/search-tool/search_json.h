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
// With `rejectedPlaceholder`, "rejected_variants" holds that text in place
// of the list, for a writer that puts RejectedVariantsJsonText there.
QJsonObject SearchAnswerJson(const SearchOutcome& outcome, const SearchInputs& inputs,
                             const SearchState& state, bool withTables,
                             const TAnswerDetails* details = nullptr,
                             const QString* rejectedPlaceholder = nullptr);

// The rejected variants as the compact JSON text of the list the answer
// holds, written directly: the list is the bulk of a batch line, and
// building it as JSON values costs several times the search.
QByteArray RejectedVariantsJsonText(const std::vector<TRejectedVariant>& rejected);

// Texts (headings, names) as a JSON array of strings.
QJsonArray TextList(const std::vector<std::string>& texts);
