/*
 * Reads the whole catalogue table from the database file into memory and looks its columns up by
 * name. ReadCatalogueTable opens a connection and takes the column names and declared types from
 * the table's schema. It refuses a table whose row count or total text exceeds the catalogue
 * limits, then copies every cell as a QVariant in query order. Any failure returns a
 * TCatalogueReadError with its kind and text instead of a partial table. On success it can also
 * report whether the filter query prepares against this file, and ColumnIndex searches the names
 * the read kept.
 */
#include "search/catalogue_table.h"

#include "search/catalogue.h"
#include "search/catalogue_columns.h"
#include "search/catalogue_connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

std::variant<TCatalogueTable, TCatalogueReadError> ReadCatalogueTable(const QString& cataloguePath,
                                                                      QString* filterError) {
    CatalogueConnection connection(cataloguePath);
    // A connection that does not open is reported as an unreadable file, with the connection's own
    // error text.
    if (!connection.isOpen())
        return TCatalogueReadError{TCatalogueReadError::FileUnreadable, connection.error()};
    QSqlDatabase& db = connection.database();
    connection.startRead();
    const QString table = QString::fromUtf8(CatalogueTableName);

    TCatalogueTable result;
    {
        // The declared types, so a copy of the table can declare the same.
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
            return TCatalogueReadError{TCatalogueReadError::FileUnreadable,
                                       EngineErrorText(info.lastError())};
        while (info.next()) {
            result.Columns << info.value(1).toString();
            result.DeclaredTypes << info.value(2).toString();
        }
        // table_info returns no rows for a table that does not exist rather than failing, so an
        // empty column list is what tells a missing table apart.
        if (result.Columns.isEmpty())
            return TCatalogueReadError{TCatalogueReadError::TableMissing,
                                       QStringLiteral("В каталоге нет таблицы «%1».").arg(table)};
    }

    {
        QSqlQuery count(db);
        // The rows are counted before any is read, so an oversized table is refused without being
        // held in memory.
        if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)) || !count.next())
            return TCatalogueReadError{TCatalogueReadError::FileUnreadable,
                                       EngineErrorText(count.lastError())};
        if (count.value(0).toLongLong() > CatalogueRowLimit)
            return TCatalogueReadError{TCatalogueReadError::FileUnreadable,
                                       CatalogueRowLimitText(count.value(0).toLongLong())};
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table)))
        return TCatalogueReadError{TCatalogueReadError::FileUnreadable,
                                   EngineErrorText(query.lastError())};
    // The column count comes from the result itself, which may differ from table_info's list (see
    // below).
    const int columns = query.record().count();
    // The whole table is kept: no more text than a catalogue may hold.
    qint64 textBytes = 0;
    while (query.next()) {
        std::vector<QVariant> row(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            QVariant& cell = row[static_cast<std::size_t>(c)];
            cell = query.value(c);
            // Text counts two bytes per UTF-16 unit and a blob its byte length, while numbers and
            // nulls add nothing. The sum runs over all rows read so far, so the limit is on the
            // whole table, checked once per row.
            if (cell.typeId() == QMetaType::QString)
                textBytes += cell.toString().size() * 2;
            else if (cell.typeId() == QMetaType::QByteArray)
                textBytes += cell.toByteArray().size();
        }
        if (textBytes > CatalogueTextByteLimit)
            return TCatalogueReadError{TCatalogueReadError::FileUnreadable,
                                       CatalogueTextLimitText()};
        result.Rows.push_back(std::move(row));
    }
    // next() returns false both at the end and on an error; lastError tells which.
    if (query.lastError().isValid())
        return TCatalogueReadError{TCatalogueReadError::FileUnreadable,
                                   EngineErrorText(query.lastError())};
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

    // The filter query is only prepared, not run, to learn whether it compiles against this file's
    // table. A failure leaves its text in filterError while the table is still returned.
    if (filterError) {
        filterError->clear();
        QSqlQuery filter(db);
        if (!filter.prepare(FilterQueryText()))
            *filterError = EngineErrorText(filter.lastError());
    }
    return result;
}

// The match is exact and case-sensitive on the names the read kept. It gives the first index where
// several columns match and -1 where none does.
int ColumnIndex(const TCatalogueTable& table, const char* name) {
    const QString wanted = QString::fromUtf8(name);
    for (int i = 0; i < table.Columns.size(); ++i) {
        if (table.Columns[i] == wanted)
            return i;
    }
    return -1;
}
