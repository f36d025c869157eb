#pragma once
// The catalogue read once and filtered in memory: every row of the table as
// the variant the search reads and the bounds the filter compares, and the
// rows the filter admits or sets aside, with the reasons.

#include "catalogue/catalogue_filter.h"
#include "catalogue/catalogue_table.h"
#include "engine/technology_variant.h"
#include "search/filter_reasons.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

struct TCatalogueRow {
    TTechnologyVariant Variant; // as the filter query hands an admitted row to the search
    TVariantBounds Bounds;      // the eleven compared cells
    // The optional columns: the expected service life of the repaired roof
    // (nothing where the catalogue gives none, or no sane one) and the price
    // level of `Стоимость` (empty where not stated).
    std::optional<double> ServiceLife;
    QString PriceLevel;
};

// Every row of a table read whole, in its order. A table without one of the
// columns the search reads gives the same error the filter query gives.
std::variant<std::vector<TCatalogueRow>, TCatalogueError>
ReadCatalogueRows(const TCatalogueTable& table);

// The compared cells of a table row: a cell the database holds as an integer
// or a real is its number, anything else none.
std::optional<long double> BoundCell(const QVariant& cell);

// The rows the filter admits, in catalogue order: the row behind each
// variant the search got.
std::vector<const TCatalogueRow*> AdmittedRows(const std::vector<TCatalogueRow>& rows,
                                               const TFilterParameters& parameters);

// The variants the filter query returns for these parameters, in catalogue
// order: the same records, field for field.
std::vector<TTechnologyVariant> AdmittedVariants(const std::vector<TCatalogueRow>& rows,
                                                 const TFilterParameters& parameters);

// The price level the catalogue states for its costs, as shown beside an
// estimate: "уровень цен каталога: 2025 г., …"; rows stating different
// levels are all named. Empty where no row states one.
QString CataloguePriceLevel(const std::vector<TCatalogueRow>& rows);

struct TRejectedVariant {
    int Row = 0; // position in catalogue order, from 1
    std::string Name;
    std::vector<TFailedCondition> Reasons; // never empty
};

// The rows the filter sets aside, in catalogue order, each with every
// comparison it fails.
std::vector<TRejectedVariant> RejectedVariants(const std::vector<TCatalogueRow>& rows,
                                               const TFilterParameters& parameters);
