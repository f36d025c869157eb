#pragma once
// One row of the catalogue table as the system reads it, wherever its cells
// come from (a step of the filter query, a row of the table read whole): where
// each column of the schema stands among the cells, and the variant record the
// search reads from them. The filter and the filter's reasons read rows the
// same way through these.

#include "catalogue/catalogue_filter.h"
#include "catalogue/catalogue_schema.h"
#include "engine/technology_variant.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <variant>

// Where each column of the schema stands among a row's cells; -1 for an
// optional column the table does not have.
using TColumnPositions = std::array<int, CatalogueSchema.size()>;

// Finds the schema's columns among `names` by exact name (Qt's own lookup
// ignores case, which would not be an exact match). The first required
// column missing is named in the error.
std::variant<TColumnPositions, TCatalogueError> LocateCatalogueColumns(const QStringList& names);

// The cell of column `id` in a row, or an empty cell where the table lacks
// that optional column.
using TCellAt = std::function<QVariant(int position)>;
QVariant CatalogueCellOf(const TColumnPositions& at, TColumn id, const TCellAt& cellAt);

// The record exactly as the search reads a row: compared cells and criteria
// as their text, flags as whole numbers.
TTechnologyVariant ReadCatalogueVariant(const TColumnPositions& at, const TCellAt& cellAt);

// A cell of `Срок службы, лет` as a service life: a finite number above 0 and
// at most LongestServiceLife; nothing for an empty cell or any other value.
std::optional<double> ServiceLifeIn(const QVariant& cell);
