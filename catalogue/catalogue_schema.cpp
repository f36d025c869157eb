/*
 * Checks at compile time that CatalogueSchema is indexed by TColumn and that every criterion index
 * has its column, so a lookup by id or index needs no search while the program runs.
 */
#include "catalogue/catalogue_schema.h"

namespace {

// A column listed out of place would make CatalogueSchema[id] name the wrong column; the build
// fails instead.
constexpr bool EachColumnInItsPlace() {
    for (std::size_t i = 0; i < CatalogueSchema.size(); ++i) {
        if (static_cast<std::size_t>(CatalogueSchema[i].Id) != i)
            return false;
    }
    return true;
}
static_assert(EachColumnInItsPlace(), "CatalogueSchema lists the columns in TColumn's order");

constexpr bool EachCriterionHasItsColumn() {
    for (int i = 0; i < InternalCriterionCount; ++i) {
        if (CriterionColumn(TCriterionKind::Internal, i).Index != i)
            return false;
    }
    for (int j = 0; j < ExternalFactorCount; ++j) {
        if (CriterionColumn(TCriterionKind::External, j).Index != j)
            return false;
    }
    return true;
}
static_assert(EachCriterionHasItsColumn(), "every criterion has a column in CatalogueSchema");

} // namespace

// Exact name match; the first match is returned, nullptr when none.
const TCatalogueColumn* FindCatalogueColumn(std::string_view name) {
    for (const TCatalogueColumn& column : CatalogueSchema) {
        if (name == column.Name)
            return &column;
    }
    return nullptr;
}
