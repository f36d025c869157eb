#include "catalogue/catalogue_table.h"

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_filter.h"
#include "catalogue/catalogue_schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

std::variant<TCatalogueTable, TCatalogueReadError> ReadCatalogueTableFrom(QSqlDatabase& db) {
    const QString table = QString::fromUtf8(CatalogueTableName);

    TCatalogueTable result;
    {
        // The declared types, so a copy of the table can declare the same.
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
            return TCatalogueReadError{EngineErrorText(info.lastError())};
        while (info.next()) {
            result.Columns << info.value(1).toString();
            result.DeclaredTypes << info.value(2).toString();
        }
        if (result.Columns.isEmpty())
            return TCatalogueReadError{QStringLiteral("В каталоге нет таблицы «%1».").arg(table)};
    }
    {
        QSqlQuery count(db);
        // Counting first refuses an oversized table before any of its rows are held in memory.
        if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)) || !count.next())
            return TCatalogueReadError{EngineErrorText(count.lastError())};
        if (count.value(0).toLongLong() > CatalogueRowLimit)
            return TCatalogueReadError{CatalogueRowLimitText(count.value(0).toLongLong())};
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table)))
        return TCatalogueReadError{EngineErrorText(query.lastError())};
    const int columns = query.record().count();
    // The whole table is kept: no more text than a catalogue may hold.
    qint64 textBytes = 0;
    while (query.next()) {
        std::vector<QVariant> row(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            QVariant& cell = row[static_cast<std::size_t>(c)];
            cell = query.value(c);
            // A string counts two bytes per UTF-16 unit, so "abc" adds 6; a blob counts its own
            // bytes; numbers and empty cells add nothing.
            if (cell.typeId() == QMetaType::QString)
                textBytes += cell.toString().size() * 2;
            else if (cell.typeId() == QMetaType::QByteArray)
                textBytes += cell.toByteArray().size();
        }
        // The limit is checked once per row, so the row that crosses it is counted whole before
        // the read is refused.
        if (textBytes > CatalogueTextByteLimit)
            return TCatalogueReadError{CatalogueTextLimitText()};
        result.Rows.push_back(std::move(row));
    }
    if (query.lastError().isValid())
        return TCatalogueReadError{EngineErrorText(query.lastError())};
    // A generated or hidden column can make the two lists differ; the
    // result's own names are what the rows hold.
    if (columns != result.Columns.size()) {
        result.Columns.clear();
        result.DeclaredTypes.clear();
        for (int c = 0; c < columns; ++c) {
            result.Columns << query.record().fieldName(c);
            result.DeclaredTypes << QString();
        }
    }
    query.finish();
    return result;
}

std::variant<TCatalogueTable, TCatalogueReadError> ReadCatalogueTable(const QString& cataloguePath,
                                                                      QString* filterError) {
    ReadOnlyCatalogueFile file(cataloguePath);
    if (!file.isOpen())
        return TCatalogueReadError{file.error()};
    file.startRead();
    auto result = ReadCatalogueTableFrom(file.database());
    if (filterError && std::holds_alternative<TCatalogueTable>(result)) {
        filterError->clear();
        QSqlQuery filter(file.database());
        // Preparing only checks that the filter query compiles against this file's table; nothing
        // runs. The text stays empty on success because it was cleared above.
        if (!filter.prepare(FilterQueryText()))
            *filterError = EngineErrorText(filter.lastError());
    }
    return result;
}

int ColumnIndex(const TCatalogueTable& table, const char* name) {
    const QString wanted = QString::fromUtf8(name);
    // The comparison is exact and case-sensitive, and the first match wins, so a repeated name
    // resolves to its earliest column.
    for (int i = 0; i < table.Columns.size(); ++i) {
        if (table.Columns[i] == wanted)
            return i;
    }
    return -1;
}
