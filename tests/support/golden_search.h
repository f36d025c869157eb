#pragma once
// Whole searches kept as data: a request written with zirs-search's option
// names, and the answer of a search written as zirs-search prints it, plus
// the criteria the search applied (which the report lists).

#include "search/search.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <variant>

// The request read as zirs-search reads a batch row, into the inputs the
// main window would hold: the group's and the subject's rules set the ticks,
// "internal" and "external" then replace them; an error text when the tool
// would refuse the request.
// Keys: address, group, subject, slope, volume, thickness, cost, temperature,
// wear (texts), open-fire, weighting, power-supply (true when ticked),
// internal, external ("0,3,7").
std::variant<SearchInputs, QString> GoldenRequestInputs(const QJsonObject& request);

// The same request as zirs-search options: "--key value", or "--key" alone
// for a ticked condition; --tables is added.
QStringList GoldenRequestArguments(const QJsonObject& request);

// The answer of one search on `inputs` as RunSearch left it in a fresh
// state on the catalogue at `cataloguePath`, as zirs-search --tables prints
// it (the rejected variants, the nearest ones and the costs included), with
// the applied criteria added.
QJsonObject GoldenAnswer(const SearchOutcome& outcome, const SearchInputs& inputs,
                         const SearchState& state, const QString& cataloguePath);

// The answer keys zirs-search does not print.
inline const QStringList GoldenStateOnlyKeys = {QStringLiteral("applied_internal"),
                                                QStringLiteral("applied_external")};

// The rows of a golden table file: [{ "name", "request", "answer" }, …].
QJsonArray ReadGoldenRows(const QString& path, QString* error);

// For a test's _data function: the columns "request" and "answer" and one
// data row per golden row, named as the row is; a table that cannot be read
// fails the test.
void AddGoldenRows(const QString& path);
