/*
 * Loads the catalogue table once into rows and answers each filter from them, turning a table read
 * error into a catalogue error carrying its text.
 */
#include "tools/search-tool/catalogue_in_memory.h"

#include "catalogue/catalogue_table.h"

std::variant<std::vector<TCatalogueRow>, TCatalogueError>
ReadCatalogueRowsAt(const QString& cataloguePath) {
    auto table = ReadCatalogueTable(cataloguePath);
    if (const auto* error = std::get_if<TCatalogueReadError>(&table))
        return TCatalogueError{error->Text};
    return ReadCatalogueRows(std::get<TCatalogueTable>(table));
}

TCatalogueOutcome FilterCatalogueRows(const std::vector<TCatalogueRow>& rows,
                                      const TFilterParameters& parameters) {
    // The count reported is every row read, not only the admitted ones.
    return TFilterResult{AdmittedVariants(rows, parameters), int(rows.size())};
}
