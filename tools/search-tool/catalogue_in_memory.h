#pragma once
// The catalogue held in memory for batch work: the table read once, then
// every search's filter answered from its rows by the same eleven
// comparisons the filter query makes, with the same variants in the same
// order and the same count of rows. The rows also give each answer its
// rejected variants and their reasons.

#include "catalogue/catalogue_filter.h"
#include "search/catalogue_rows.h"

#include <QString>

#include <variant>
#include <vector>

// Every row of the catalogue file, read through the same read-only file and
// bounds as the search; a file that cannot be read, or a table that lacks a
// column the search reads, is an error.
std::variant<std::vector<TCatalogueRow>, TCatalogueError>
ReadCatalogueRowsAt(const QString& cataloguePath);

// What the filter query gives for these parameters on the catalogue the
// rows were read from.
TCatalogueOutcome FilterCatalogueRows(const std::vector<TCatalogueRow>& rows,
                                      const TFilterParameters& parameters);
