#pragma once
// The catalogue table read whole, every column and every row in catalogue
// order, with each cell as the database holds it (integer, real, text or
// empty). The catalogue tool checks, exports and copies it.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <variant>
#include <vector>

struct TCatalogueTable {
    QStringList Columns;                     // the table's own order and names
    QStringList DeclaredTypes;               // as the table declares them ("SMALLINT", "")
    std::vector<std::vector<QVariant>> Rows; // catalogue order, one cell per column
};

// Why a catalogue could not be read at all.
struct TCatalogueReadError {
    QString Text;
};

// Reads the table `Критерии` through the same read-only file the search
// uses, with the same bounds, in the order the filter query returns rows (no ordering
// clause). When `filterError` is given it also prepares the filter query on
// the file and leaves there the engine's text if that fails (empty if not).
std::variant<TCatalogueTable, TCatalogueReadError>
ReadCatalogueTable(const QString& cataloguePath, QString* filterError = nullptr);

// The same read on a catalogue file already open, inside the caller's read
// (the filter reads the table whole in its own transaction, so that its
// reasons and its result come from one snapshot of the file).
std::variant<TCatalogueTable, TCatalogueReadError> ReadCatalogueTableFrom(QSqlDatabase& db);

// Position of a column by its exact name, or -1.
int ColumnIndex(const TCatalogueTable& table, const char* name);
