/*
 * Maps each case name to a builder that leaves one bad catalogue at a given path. The cases are:
 * bytes that are not SQLite; SQLite files with cut or overwritten pages; a missing table or
 * column; text or NULL where numbers are expected; views or a virtual table in the table's place;
 * counts and sizes past CatalogueRowLimit and CatalogueCellByteLimit; WAL states; and a directory,
 * a FIFO or an unreadable file. Most builders first write sound rows with MakeCatalogue, whose
 * columns carry no declared types. They then damage the bytes through FileBytes and
 * WriteFileBytes, or run SQL through Execute.
 */
#include "tests/support/hostile_catalogues.h"

#include "catalogue/catalogue_file.h"
#include "tests/support/catalogue_writer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <sys/stat.h>

namespace {

using Row = QVariantMap;

// Variant `n` of a made-up catalogue: admitted by WideOpenInputs(), with
// criterion values that differ from row to row so the engine ranks them.
Row Variant(int n) {
    // Worked for n = 1: thickness 2, temperature -24, volume 1, weighting 1, cost 107, labour
    // 0.11. The slope and wear ranges from 0 to 100 are the same in every row.
    Row row;
    row["Варианты технологии"] = QStringLiteral("Вариант %1").arg(n);
    row["Состав процеcса"] = QStringLiteral("Операции варианта %1").arg(n);
    row["Уклон"] = 100;
    row["Минуклон"] = 0;
    row["Толщина"] = 1 + n % 50;
    row["Температура"] = -25 + n % 40;
    row["Объем"] = n % 100;
    row["Износ"] = 100;
    row["Минизнос"] = 0;
    row["Огнеопасность"] = 1;
    row["Утяжеление"] = n % 2;
    row["Электроснабжение"] = 1;
    row["Стоимость"] = 100 + 7 * (n % 300);
    row["Трудоемкость, чел-ч/ м2"] = 0.1 + 0.01 * (n % 90);
    // The columns at indexes 9 to 21 of the bundled order get 1 + (n·(i−5)) mod 10, a value from 1
    // to 10. For n = 1, index 9 gives 5 and index 21 gives 7.
    for (int i = 9; i < 22; ++i)
        row[CatalogueColumnNames()[i]] = 1 + (n * (i - 5)) % 10;
    row["Светоотражающ способность"] = 0.1 * (1 + n % 9);
    return row;
}

QList<Row> Variants(int count) {
    QList<Row> rows;
    for (int n = 1; n <= count; ++n)
        rows << Variant(n);
    return rows;
}

// Forty permissive rows whose compositions spread them over many pages.
QList<Row> LongCompositions() {
    QList<Row> rows;
    for (int i = 0; i < 40; ++i) {
        Row row = PermissiveRow(QStringLiteral("Вариант %1").arg(i));
        // 300 ж take 600 bytes in UTF-8, so forty rows hold about 24 000 bytes of composition.
        row["Состав процеcса"] = QString(300, QChar(u'ж'));
        rows << row;
    }
    return rows;
}

// Writes the table "Критерии" with `rows`, leaving out the columns named in
// `omitted`; `table` names the table for a catalogue that lacks it. The
// columns carry no declared type, so every cell keeps the type it is given.
void MakeCatalogue(const QString& path, const QList<Row>& rows, const QStringList& omitted = {},
                   const QString& table = QStringLiteral("Критерии"), const QString& pragma = {}) {
    QString error;
    // With DeclaredTypes false, each cell keeps the type given here, so a text in a numeric column
    // stays text. A failed QVERIFY2 returns from this helper only, and the builder goes on.
    QVERIFY2(WriteCatalogue(path, rows, CatalogueLayout{omitted, table, pragma, false}, &error),
             qPrintable(error));
}

// Runs `statements` on the catalogue at `path`, as someone who made it
// hostile on purpose would.
void Execute(const QString& path, const QStringList& statements) {
    {
        // The inner scope destroys the database and query objects before removeDatabase, which Qt
        // requires of a connection that is no longer in use. The fixed connection name allows one
        // such connection at a time.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "hostile");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("hostile");
}

// A WAL catalogue copied while its writer still had changes in the -wal
// file: the copy is the file and its -wal, with no -shm beside them.
void CopyWithItsWal(const QString& path) {
    const QString original = path + ".writer";
    MakeCatalogue(original, Variants(3), {}, "Критерии", "PRAGMA journal_mode=WAL");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "writer");
        db.setDatabaseName(original);
        QVERIFY(db.open());
        QSqlQuery query(db);
        // With automatic checkpoints off, the update stays in the -wal file and does not reach the
        // main file.
        QVERIFY(query.exec("PRAGMA wal_autocheckpoint=0"));
        QVERIFY(query.exec("UPDATE \"Критерии\" SET \"Варианты технологии\" = 'Из WAL' "
                           "WHERE rowid = 1"));
        // Both files are copied while the connection is still open. Closing the last connection
        // checkpoints the WAL into the main file, and after that the copy would show no pending
        // change.
        QVERIFY(QFile::copy(original, path));
        QVERIFY(QFile::copy(original + "-wal", path + "-wal"));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("writer");
    // The copy's first row carries the name "Из WAL" only in its -wal, so a reader shows that name
    // only if it replays that file.
    QFile::remove(original);
}

} // namespace

const std::map<QString, CatalogueBuilder>& HostileCatalogues() {
    static const std::map<QString, CatalogueBuilder> builders = {
        {"empty file", [](const QString& path) { WriteFileBytes(path, {}); }},
        {"random bytes",
         [](const QString& path) {
             // A fixed seed gives the same 8192 bytes on every run, so a failure can be repeated.
             QRandomGenerator random(20240611);
             QByteArray bytes(8192, '\0');
             for (char& byte : bytes)
                 byte = static_cast<char>(random.bounded(256));
             WriteFileBytes(path, bytes);
         }},
        {"SQLite header, random pages",
         [](const QString& path) {
             MakeCatalogue(path, Variants(50));
             QByteArray bytes = FileBytes(path);
             QRandomGenerator random(7);
             // The first 100 bytes, the SQLite database header, stay intact; every byte after them
             // is random.
             for (qsizetype i = 100; i < bytes.size(); ++i)
                 bytes[i] = static_cast<char>(random.bounded(256));
             WriteFileBytes(path, bytes);
         }},
        {"truncated",
         [](const QString& path) {
             MakeCatalogue(path, Variants(300));
             const QByteArray bytes = FileBytes(path);
             // Only the first half of the bytes of a 300-row catalogue is kept.
             WriteFileBytes(path, bytes.left(bytes.size() / 2));
         }},
        {"no table",
         [](const QString& path) { MakeCatalogue(path, Variants(3), {}, "Критерии_старые"); }},
        {"compared column missing",
         [](const QString& path) { MakeCatalogue(path, Variants(3), {"Минизнос"}); }},
        {"criterion column missing",
         [](const QString& path) { MakeCatalogue(path, Variants(3), {"Эстетичность кровли"}); }},
        {"name column missing",
         [](const QString& path) { MakeCatalogue(path, Variants(3), {"Варианты технологии"}); }},
        {"text in numeric columns",
         [](const QString& path) {
             QList<Row> rows = Variants(4);
             rows[1]["Уклон"] = "сто";          // a bound: the row fails the filter
             rows[2]["Стоимость"] = "";         // the same with an empty text
             rows[3]["Безотказность"] = "выс."; // a criterion: a missing value
             MakeCatalogue(path, rows);
         }},
        {"NULL in compared columns",
         [](const QString& path) {
             QList<Row> rows = Variants(5);
             rows[0]["Объем"] = QVariant();
             rows[2]["Минуклон"] = QVariant();
             rows[4]["Огнеопасность"] = QVariant();
             MakeCatalogue(path, rows);
         }},
        {"NULL in criterion columns",
         [](const QString& path) {
             QList<Row> rows = Variants(3);
             rows[0]["Трудоемкость, чел-ч/ м2"] = QVariant();
             rows[1]["Дождливая погода"] = QVariant();
             rows[2]["Светоотражающ способность"] = QVariant();
             MakeCatalogue(path, rows);
         }},
        {"no rows", [](const QString& path) { MakeCatalogue(path, {}); }},
        {"one row", [](const QString& path) { MakeCatalogue(path, Variants(1)); }},
        {"2000 rows", [](const QString& path) { MakeCatalogue(path, Variants(2000)); }},
        {"long texts",
         [](const QString& path) {
             QList<Row> rows = Variants(3);
             for (Row& row : rows) {
                 // Each name is 200 characters, and each composition is 10 000 ж, which is 20 000
                 // bytes in UTF-8.
                 row["Варианты технологии"] = QString(200, u'Щ');
                 row["Состав процеcса"] = QString(10000, u'ж');
             }
             MakeCatalogue(path, rows);
         }},
        {"WAL mode",
         [](const QString& path) {
             MakeCatalogue(path, Variants(3), {}, "Критерии", "PRAGMA journal_mode=WAL");
         }},
        {"awkward folder name",
         [](const QString& path) {
             MakeCatalogue(path, Variants(2), {}, "Критерии", "PRAGMA journal_mode=WAL");
         }},
        {"WAL copied with its -wal", [](const QString& path) { CopyWithItsWal(path); }},
        {"directory", [](const QString& path) { QVERIFY(QDir().mkdir(path)); }},
        {"FIFO",
         [](const QString& path) {
             // Opening a FIFO for reading blocks until a writer opens it, so a reader that opens
             // it plainly waits there.
             QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
         }},
        {"view that recurses without end",
         [](const QString& path) {
             MakeCatalogue(path, Variants(3), {}, "Данные");
             // The recursive part has no stopping condition, so the view's rows never end; its
             // columns are those of "Данные".
             Execute(path, {"CREATE VIEW \"Критерии\" AS WITH RECURSIVE n(i) AS (SELECT 1 "
                            "UNION ALL SELECT i + 1 FROM n) SELECT d.* FROM n, \"Данные\" d"});
         }},
        {"view over a five-fold cross join",
         [](const QString& path) {
             MakeCatalogue(path, Variants(100), {}, "Данные");
             // A hundred rows joined five ways give 100^5 rows, ten billion in all.
             Execute(path, {"CREATE VIEW \"Критерии\" AS SELECT a.* FROM \"Данные\" a, "
                            "\"Данные\" b, \"Данные\" c, \"Данные\" d, \"Данные\" e"});
         }},
        {"virtual table",
         [](const QString& path) {
             MakeCatalogue(path, {}, {}, "Данные");
             // The virtual table has the single column a, and "Данные" has no rows, so none of the
             // expected columns exist under the name "Критерии".
             Execute(path, {"CREATE VIRTUAL TABLE \"Критерии\" USING fts4(a)"});
         }},
        {"more rows than a catalogue holds",
         [](const QString& path) { MakeCatalogue(path, Variants(CatalogueRowLimit + 1)); }},
        {"a cell beyond the bound",
         [](const QString& path) {
             QList<Row> rows = Variants(2);
             // CatalogueCellByteLimit / 2 + 1 characters of the two-byte ж give at least one byte
             // more than the limit in UTF-8.
             rows[1]["Состав процеcса"] = QString(CatalogueCellByteLimit / 2 + 1, u'ж');
             MakeCatalogue(path, rows);
         }},
        {"more text than a catalogue holds",
         [](const QString& path) {
             // 9000 rows with 2000 composition bytes each make 18 000 000 bytes in all.
             QList<Row> rows = Variants(9000);
             for (Row& row : rows)
                 row["Состав процеcса"] = QString(1000, u'ж'); // 2000 bytes each
             MakeCatalogue(path, rows);
         }},
        {"a read that takes too long",
         [](const QString& path) {
             // A column computed on every read, a megabyte of work a row.
             MakeCatalogue(path, Variants(5000));
             // printf's %.*c repeats 'x' 400000 times plus the volume, and replace doubles the
             // count, so row 1 (volume 1) yields 800002. A VIRTUAL column is computed on each
             // read, not stored.
             Execute(path, {"ALTER TABLE \"Критерии\" ADD COLUMN \"Расчёт\" AS "
                            "(length(replace(printf('%.*c', 400000 + \"Объем\", 'x'), 'x', "
                            "'yy'))) VIRTUAL"});
         }},
        {"not a database",
         [](const QString& path) { WriteFileBytes(path, QByteArray(4096, 'x')); }},
        {"truncated after two pages",
         [](const QString& path) {
             MakeCatalogue(path, LongCompositions());
             // The file is cut to 8192 bytes, which is two pages when the page size is 4096.
             WriteFileBytes(path, FileBytes(path).left(2 * 4096));
         }},
        {"pages after the first overwritten",
         [](const QString& path) {
             MakeCatalogue(path, LongCompositions());
             QByteArray bytes = FileBytes(path);
             // Every byte after the first 4096 becomes 0x5A, so the file keeps its size and its
             // first page.
             bytes.replace(4096, bytes.size() - 4096, QByteArray(bytes.size() - 4096, 0x5A));
             WriteFileBytes(path, bytes);
         }},
        {"criterion column missing, no rows",
         [](const QString& path) { MakeCatalogue(path, {}, {"Безотказность"}); }},
        {"composition with a Cyrillic с",
         [](const QString& path) {
             MakeCatalogue(path, Variants(3), {"Состав процеcса"});
             // The same name with the Cyrillic с in sixth place of the second word.
             Execute(path, {"ALTER TABLE \"Критерии\" ADD COLUMN \"Состав процесса\" TEXT"});
         }},
        {"old Access (Jet) file",
         [](const QString& path) {
             // The 24 header bytes are written as given, followed by filler up to 4096 bytes.
             WriteFileBytes(path, QByteArray("\0\1\0\0Standard Jet DB\0\1\0\0\0", 24) +
                                      QByteArray(4072, 'j'));
         }},
        {"Access 2007 (ACCDB) file",
         [](const QString& path) {
             WriteFileBytes(path, QByteArray("\0\1\0\0Standard ACE DB\0\2\0\0\0", 24) +
                                      QByteArray(4072, 'a'));
         }},
        {"not readable",
         [](const QString& path) {
             MakeCatalogue(path, Variants(3));
             // Only the owner's write permission is left; a process running as root can still read
             // the file.
             QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
         }},
    };
    // The map is built once, on the first call, and std::map keeps the case names in sorted order
    // for iteration.
    return builders;
}
