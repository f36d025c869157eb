#include "tests/support/catalogue_writer.h"

#include "catalogue/catalogue_schema.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Wraps a name in double quotes so names with spaces or Cyrillic letters work as SQL identifiers.
QString Quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

// The list is built once, on the first call, in schema order. WriteCatalogue binds row values in
// this order, so it must match the column order of the insert.
const QStringList& CatalogueColumnNames() {
    static const QStringList names = [] {
        QStringList list;
        for (const TCatalogueColumn& column : CatalogueSchema)
            list << QString::fromUtf8(column.Name);
        return list;
    }();
    return names;
}

// Every Score column gets 5, then each limit is set wide: slope from -2 to 100, wear from 0 to
// 100, minimum volume 0, minimum temperature -25, and all three condition columns 1. A column
// missing from the map reads back as an invalid QVariant when bound.
QVariantMap PermissiveRow(const QString& name) {
    QVariantMap row;
    const auto set = [&row](TColumn column, const QVariant& value) {
        row[QString::fromUtf8(ColumnName(column))] = value;
    };
    for (const TCatalogueColumn& column : CatalogueSchema) {
        if (column.Role == TColumnRole::Score)
            set(column.Id, 5);
    }
    set(TColumn::Name, name);
    set(TColumn::ProcessComposition, QStringLiteral("Состав: ") + name);
    set(TColumn::MaxSlope, 100);
    set(TColumn::MinSlope, -2);
    set(TColumn::MinThickness, 1);
    set(TColumn::MinTemperature, -25);
    set(TColumn::MinVolume, 0);
    set(TColumn::MaxWear, 100);
    set(TColumn::MinWear, 0);
    set(TColumn::NoOpenFire, 1);
    set(TColumn::NoWeighting, 1);
    set(TColumn::NoPowerSupply, 1);
    set(TColumn::Cost, 100);
    set(TColumn::Labour, 0.5);
    set(TColumn::Reflectance, 0.5);
    return row;
}

// Four rows alike except in the first internal and the first external criterion columns: the first
// three get 300 and 3, and the fourth gets 900 and 8.
QList<QVariantMap> ThreeWayTieRows() {
    QList<QVariantMap> rows;
    for (const char* name : {"Альфа", "Бета", "Гамма", "Дельта"}) {
        QVariantMap row = PermissiveRow(QString::fromUtf8(name));
        const bool worse = QString::fromUtf8(name) == QStringLiteral("Дельта");
        row[CriterionColumn(TCriterionKind::Internal, 0).Name] = worse ? 900 : 300;
        row[CriterionColumn(TCriterionKind::External, 0).Name] = worse ? 8 : 3;
        rows << row;
    }
    return rows;
}

TFilterParameters WideOpenParameters() {
    TFilterParameters p;
    p.k = p.s = 0.0;
    p.l = 40000;
    p.m = 100;
    p.n = 1000000;
    p.o = 45;
    p.p = p.t = 0;
    p.r1 = p.r2 = p.r3 = 0;
    return p;
}

bool WriteCatalogue(const QString& path, const QList<QVariantMap>& rows,
                    const CatalogueLayout& layout, QString* error) {
    // Each call gets its own connection name, because Qt keeps connections in a global registry
    // and a reused name would replace a connection still in use.
    static int counter = 0;
    const QString connection = QStringLiteral("catalogue-writer-%1").arg(++counter);
    const QString table =
        layout.Table.isEmpty() ? QString::fromUtf8(CatalogueTableName) : layout.Table;
    // The database and query objects live in this block so they are destroyed before
    // removeDatabase. Removing a connection that is still referenced leaves it in use.
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ok = db.open();
        QStringList definitions;
        QStringList names;
        // An omitted column is left out of both the CREATE TABLE and the INSERT. With
        // DeclaredTypes off, columns are created with no SQL type at all.
        for (const TCatalogueColumn& column : CatalogueSchema) {
            const QString name = QString::fromUtf8(column.Name);
            if (layout.Omitted.contains(name))
                continue;
            definitions << (layout.DeclaredTypes
                                ? Quoted(name) + QLatin1Char(' ') + QLatin1String(column.SqlType)
                                : Quoted(name));
            names << Quoted(name);
        }
        QSqlQuery query(db);
        // Each step runs only while every earlier one succeeded, so the first failure skips the
        // rest and its error text is kept for the report.
        if (ok && !layout.Pragma.isEmpty())
            ok = query.exec(layout.Pragma);
        // Test catalogues are throw-away files: no need to wait for the disk.
        ok = ok && query.exec(QStringLiteral("PRAGMA synchronous = OFF")) && db.transaction();
        ok = ok && query.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                                  .arg(Quoted(table), definitions.join(QStringLiteral(", "))));
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(Quoted(table), names.join(QStringLiteral(", ")),
                     QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        for (const QVariantMap& row : rows) {
            // The insert is prepared again for every row before its values are bound.
            ok = ok && query.prepare(insert);
            int position = 0;
            // Positions advance only for columns that are kept, so the bound values line up with
            // the placeholders of the shortened column list.
            for (const QString& name : CatalogueColumnNames()) {
                if (!layout.Omitted.contains(name))
                    query.bindValue(position++, row.value(name));
            }
            ok = ok && query.exec();
        }
        ok = ok && db.commit();
        // The error text joins the query's last error and the database's last error, either of
        // which may be empty.
        if (!ok && error)
            *error = query.lastError().text() + QLatin1Char(' ') + db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Truncates any existing file. A failed open or a short write stops the whole test run.
void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}
