// The catalogue filter over small catalogues built at test time: inclusive
// bounds, condition flags, stored order, criterion texts, every kind of bad
// catalogue file, the bundled catalogue against the schema, and the kept
// session against the single filter on awkward catalogues.

#include "catalogue/catalogue_filter.h"
#include "catalogue/catalogue_schema.h"
#include "tests/support/catalogue_writer.h"
#include "tests/support/hostile_catalogues.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sets one parameter by its query name; the slope and the wear go to both
// parameters that carry them, as the binding does.
void SetParameter(TFilterParameters& p, const QString& name, double value) {
    // Every field except k, s and n is an int, so a value such as 10.5 given for those is
    // truncated toward zero before it is stored. A name that matches no branch leaves the
    // parameters untouched, still wide open.
    if (name == "k") {
        p.k = p.s = value;
    } else if (name == "l") {
        p.l = static_cast<int>(value);
    } else if (name == "m") {
        p.m = static_cast<int>(value);
    } else if (name == "n") {
        p.n = value;
    } else if (name == "o") {
        p.o = static_cast<int>(value);
    } else if (name == "p") {
        p.p = p.t = static_cast<int>(value);
    } else if (name == "r1") {
        p.r1 = static_cast<int>(value);
    } else if (name == "r2") {
        p.r2 = static_cast<int>(value);
    } else if (name == "r3") {
        p.r3 = static_cast<int>(value);
    }
}

// Keeps the variants in the order the filter returned them, so comparing against an expected list
// also checks that order.
QStringList Names(const std::vector<TTechnologyVariant>& variants) {
    QStringList names;
    for (const auto& v : variants)
        names << QString::fromStdString(v.Name);
    return names;
}

// Hidden entries are listed too, so any file the engine leaves beside the catalogue changes the
// list and fails the before-and-after comparison, whether its name starts with a dot or not.
QStringList DirectoryEntries(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Collects only connections whose name starts with zirs-catalogue. The tests expect this list to
// be empty after a failed filter run, so the filter must leave none of its own connections
// registered.
QStringList CatalogueConnections() {
    QStringList ours;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (name.startsWith("zirs-catalogue"))
            ours << name;
    }
    return ours;
}

// The admitted rows as name, lower slope and cost, or the error.
QStringList Admitted(const TCatalogueOutcome& outcome) {
    // An error becomes a one-element list beginning with "error: ", so a failed outcome and a
    // successful one can still be compared as plain lists. InternalValues[0] holds the text of the
    // Стоимость cell, as cellTexts shows.
    if (const auto* error = std::get_if<TCatalogueError>(&outcome))
        return {"error: " + error->Text};
    QStringList names;
    for (const TTechnologyVariant& v : std::get<TFilterResult>(outcome).Variants)
        names << QString::fromStdString(v.Name) + "|" + QString::fromStdString(v.MinSlope) + "|" +
                     QString::fromStdString(v.InternalValues[0]);
    return names;
}

} // namespace

// Each slot is one test case. A slot with a _data twin runs once for each row that twin adds and
// reads the row with QFETCH.
class CatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void queryTextIsTheFixedOne();
    void inclusiveBounds_data();
    void inclusiveBounds();
    void emptyComparedCellIsNotAdmissible_data();
    void emptyComparedCellIsNotAdmissible();
    void conditionFlags_data();
    void conditionFlags();
    void rowsComeInStoredOrder();
    void cellTexts();
    void hugeCostLimitAdmitsEveryCost();
    void badCatalogueFiles_data();
    void badCatalogueFiles();
    void lockedCatalogue();
    void walModeCatalogueLeavesNoFiles();
    void missingFileIsNotCreated();
    void bundledCatalogueHolds21Variants();
    void bundledTableFollowsTheSchema();
    void keptSessionFiltersAsTheSingleSearch_data();
    void keptSessionFiltersAsTheSingleSearch();
    void keptSessionRefusesWhatTheSingleSearchRefuses();

private:
    // Shared by every case for the object's lifetime. Cases that use it name their file after the
    // data tag, so each data row writes its own catalogue rather than reusing another's.
    QTemporaryDir dir_;
};

// Compares only some lines of the query, but character for character. The trailing space after :k
// and the double space before :s and :t are part of the expected text, so reformatting the query
// fails this case.
void CatalogueTest::queryTextIsTheFixedOne() {
    const QStringList lines = FilterQueryText().split(u'\n');
    QCOMPARE(lines.size(), 22);
    QCOMPARE(lines[0], QString("SELECT * FROM Критерии"));
    QCOMPARE(lines[1], QString("WHERE Уклон >= :k "));
    QCOMPARE(lines[2], QString("AND "));
    QCOMPARE(lines[14], QString("AND"));
    QCOMPARE(lines[19], QString("Минуклон <=  :s"));
    QCOMPARE(lines[21], QString("Минизнос <=  :t"));
}

void CatalogueTest::inclusiveBounds_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("admitted");
    // The rows fix the direction of each comparison, all inclusive: a row is admitted when k <=
    // Уклон, Минуклон <= k, Объем <= l, Толщина <= m, Стоимость <= n, Температура <= o, p <= Износ
    // and Минизнос <= p. Стоимость 350.5 fails against 350 and passes against 351, so fractional
    // costs are not rounded.
    QTest::newRow("slope = Уклон") << "Уклон" << QVariant(10) << "k" << 10.0 << true;
    QTest::newRow("slope above Уклон") << "Уклон" << QVariant(10) << "k" << 10.5 << false;
    QTest::newRow("fractional slope below Уклон") << "Уклон" << QVariant(2) << "k" << 1.5 << true;
    QTest::newRow("fractional slope above Уклон") << "Уклон" << QVariant(2) << "k" << 2.5 << false;
    QTest::newRow("slope = Минуклон") << "Минуклон" << QVariant(2.5) << "k" << 2.5 << true;
    QTest::newRow("slope below Минуклон") << "Минуклон" << QVariant(2.5) << "k" << 2.4 << false;
    QTest::newRow("volume = Объем") << "Объем" << QVariant(50) << "l" << 50.0 << true;
    QTest::newRow("volume below Объем") << "Объем" << QVariant(50) << "l" << 49.0 << false;
    QTest::newRow("thickness = Толщина") << "Толщина" << QVariant(10) << "m" << 10.0 << true;
    QTest::newRow("thickness below Толщина") << "Толщина" << QVariant(10) << "m" << 9.0 << false;
    QTest::newRow("cost = Стоимость") << "Стоимость" << QVariant(350) << "n" << 350.0 << true;
    QTest::newRow("cost under kopecks") << "Стоимость" << QVariant(350.5) << "n" << 350.0 << false;
    QTest::newRow("cost over kopecks") << "Стоимость" << QVariant(350.5) << "n" << 351.0 << true;
    QTest::newRow("temperature = Температура")
        << "Температура" << QVariant(-10) << "o" << -10.0 << true;
    QTest::newRow("temperature below Температура")
        << "Температура" << QVariant(-10) << "o" << -11.0 << false;
    QTest::newRow("wear = Износ") << "Износ" << QVariant(60) << "p" << 60.0 << true;
    QTest::newRow("wear above Износ") << "Износ" << QVariant(60) << "p" << 61.0 << false;
    QTest::newRow("wear above Минизнос") << "Минизнос" << QVariant(12.5) << "p" << 13.0 << true;
    QTest::newRow("wear below Минизнос") << "Минизнос" << QVariant(12.5) << "p" << 12.0 << false;
    QTest::newRow("wear = Минизнос") << "Минизнос" << QVariant(40) << "p" << 40.0 << true;
}

// Первый is a permissive row stored before the tested one. A rejection therefore still leaves a
// non-empty result, and an admission must keep Первый first.
void CatalogueTest::inclusiveBounds() {
    QFETCH(QString, column);
    QFETCH(QVariant, cell);
    QFETCH(QString, parameter);
    QFETCH(double, value);
    QFETCH(bool, admitted);
    const QString path = dir_.filePath(QString("bounds-%1.mdb").arg(QTest::currentDataTag()));
    QVariantMap row = PermissiveRow("Вариант");
    row[column] = cell;
    QVERIFY(WriteCatalogue(path, {PermissiveRow("Первый"), row}));
    TFilterParameters p = WideOpenParameters();
    SetParameter(p, parameter, value);
    const auto outcome = RunCatalogueFilter(path, p);
    QVERIFY(std::holds_alternative<TFilterResult>(outcome));
    const QStringList expected =
        admitted ? QStringList{"Первый", "Вариант"} : QStringList{"Первый"};
    QCOMPARE(Names(std::get<TFilterResult>(outcome).Variants), expected);
}

void CatalogueTest::emptyComparedCellIsNotAdmissible_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("cell");
    for (const char* column :
         {"Уклон", "Минуклон", "Объем", "Толщина", "Стоимость", "Температура", "Износ", "Минизнос",
          "Огнеопасность", "Утяжеление", "Электроснабжение"}) {
        // A NULL on either side of an SQL comparison gives NULL, which WHERE treats as false, so
        // the empty cell drops its row. This also runs for the three flag columns, not only for
        // the bounds.
        QTest::addRow("%s empty", column) << QString::fromUtf8(column) << QVariant();
        // SQLite ranks text above every number; it must not pass a bound.
        QTest::addRow("%s blank text", column) << QString::fromUtf8(column) << QVariant("");
    }
}

// Only the cell under test differs from PermissiveRow. With wide-open parameters the row would
// pass if the cell held any ordinary value, so its absence from the result comes from the empty
// cell alone.
void CatalogueTest::emptyComparedCellIsNotAdmissible() {
    QFETCH(QString, column);
    QFETCH(QVariant, cell);
    const QString path = dir_.filePath(QString("empty-%1.mdb").arg(QTest::currentDataTag()));
    QVariantMap row = PermissiveRow("Пустой");
    row[column] = cell;
    QVERIFY(WriteCatalogue(path, {row, PermissiveRow("Полный")}));
    const auto outcome = RunCatalogueFilter(path, WideOpenParameters());
    QCOMPARE(Names(std::get<TFilterResult>(outcome).Variants), QStringList{"Полный"});
}

// A parameter is 0 when the condition is available and 1 when it is not, and the expected lists
// amount to: a row passes when each flag is at least its parameter. For "no open fire", r1 = 1, so
// only rows whose first flag is 1 (100 and 111) pass, while 000, 010 and 001 are dropped.
void CatalogueTest::conditionFlags_data() {
    QTest::addColumn<bool>("fire");
    QTest::addColumn<bool>("weighting");
    QTest::addColumn<bool>("power");
    QTest::addColumn<QStringList>("admitted");
    // The row names spell their flags: fire, weighting, power (1 = not needed).
    QTest::newRow("all available")
        << true << true << true << QStringList{"000", "100", "010", "001", "111"};
    QTest::newRow("none available") << false << false << false << QStringList{"111"};
    QTest::newRow("no open fire") << false << true << true << QStringList{"100", "111"};
    QTest::newRow("no weighting") << true << false << true << QStringList{"010", "111"};
    QTest::newRow("no power") << true << true << false << QStringList{"001", "111"};
}

void CatalogueTest::conditionFlags() {
    QFETCH(bool, fire);
    QFETCH(bool, weighting);
    QFETCH(bool, power);
    QFETCH(QStringList, admitted);
    const QString path = dir_.filePath(QString("flags-%1.mdb").arg(QTest::currentDataTag()));
    QList<QVariantMap> rows;
    // Each row is named by its own flag string, so the expected lists read directly as the flags
    // of the admitted rows.
    for (const QString flags : {"000", "100", "010", "001", "111"}) {
        QVariantMap row = PermissiveRow(flags);
        row["Огнеопасность"] = flags[0] == u'1' ? 1 : 0;
        row["Утяжеление"] = flags[1] == u'1' ? 1 : 0;
        row["Электроснабжение"] = flags[2] == u'1' ? 1 : 0;
        rows << row;
    }
    QVERIFY(WriteCatalogue(path, rows));
    TFilterParameters p = WideOpenParameters();
    p.r1 = fire ? 0 : 1;
    p.r2 = weighting ? 0 : 1;
    p.r3 = power ? 0 : 1;
    const auto outcome = RunCatalogueFilter(path, p);
    QCOMPARE(Names(std::get<TFilterResult>(outcome).Variants), admitted);
}

void CatalogueTest::rowsComeInStoredOrder() {
    const QString path = dir_.filePath("order.mdb");
    QList<QVariantMap> rows;
    for (const char* name : {"Я", "Б", "Ж", "А", "Ю"})
        rows << PermissiveRow(QString::fromUtf8(name));
    rows[2]["Уклон"] = 1; // "Ж" falls out: the rest keep their order
    // With names out of alphabetical order and extreme costs on the first and last rows, sorting
    // by name or by cost would give a different list. Only the stored order matches.
    rows[0]["Стоимость"] = 999;
    rows[4]["Стоимость"] = 1;
    QVERIFY(WriteCatalogue(path, rows));
    TFilterParameters p = WideOpenParameters();
    // Slope 5 exceeds the Уклон of 1 set on Ж, which drops it through Уклон >= k, while the
    // permissive rows still pass.
    p.k = p.s = 5;
    const auto outcome = RunCatalogueFilter(path, p);
    QCOMPARE(Names(std::get<TFilterResult>(outcome).Variants), (QStringList{"Я", "Б", "А", "Ю"}));
}

void CatalogueTest::cellTexts() {
    const QString path = dir_.filePath("texts.mdb");
    QVariantMap row = PermissiveRow("Тексты");
    row["Стоимость"] = 350.50;
    row["Трудоемкость, чел-ч/ м2"] = 0.45;
    row["Опасность травматизма"] = 7;
    row["Безотказность"] = QVariant(); // an empty criterion cell
    row["Светоотражающ способность"] = 0.7;
    row["Нарушение водоотвода с кровли"] = QVariant();
    row["Минуклон"] = 1.5;
    row["Минизнос"] = 12.5;
    row["Огнеопасность"] = 0;
    QVariantMap whole = PermissiveRow("Целые");
    whole["Стоимость"] = 1200.00;
    whole["Трудоемкость, чел-ч/ м2"] = 1.0;
    QVERIFY(WriteCatalogue(path, {row, whole}));
    TFilterParameters p = WideOpenParameters();
    // Slope 2 and wear 20 are raised far enough that Минуклон 1.5 and Минизнос 12.5 satisfy their
    // bounds, so both rows are admitted.
    p.k = p.s = 2;
    p.p = p.t = 20;
    const auto variants = std::get<TFilterResult>(RunCatalogueFilter(path, p)).Variants;
    QCOMPARE(variants.size(), std::size_t(2));
    const TTechnologyVariant& v = variants[0];
    QCOMPARE(v.ProcessComposition, std::string("Состав: Тексты"));
    QCOMPARE(v.InternalValues[0], std::string("350,5"));
    QCOMPARE(v.InternalValues[1], std::string("0,45"));
    QCOMPARE(v.InternalValues[2], std::string("7"));
    QCOMPARE(v.InternalValues[3], std::string());
    QCOMPARE(v.InternalValues[9], std::string("0,7"));
    QCOMPARE(v.ExternalValues[3], std::string("5"));
    QCOMPARE(v.ExternalValues[4], std::string());
    QCOMPARE(v.MaxSlope, std::string("100"));
    QCOMPARE(v.MinSlope, std::string("1,5"));
    QCOMPARE(v.MinWear, std::string("12,5"));
    QCOMPARE(v.MinTemperature, std::string("-25"));
    QCOMPARE(v.NoOpenFire, 0);
    QCOMPARE(v.NoWeighting, 1);
    QCOMPARE(variants[1].InternalValues[0], std::string("1200"));
    QCOMPARE(variants[1].InternalValues[1], std::string("1"));
}

// Both limits exceed every stored cost, and the first is beyond the range of a 64-bit integer.
// Each must admit both rows, so however the limit is bound it cannot end up below the dearer cost.
void CatalogueTest::hugeCostLimitAdmitsEveryCost() {
    const QString path = dir_.filePath("huge-cost.mdb");
    QVariantMap dear = PermissiveRow("Дорогой");
    dear["Стоимость"] = 999999999999999.9999;
    QVERIFY(WriteCatalogue(path, {PermissiveRow("Дешевый"), dear}));
    TFilterParameters p = WideOpenParameters();
    p.n = 99999999999999999999.0L;
    QCOMPARE(Names(std::get<TFilterResult>(RunCatalogueFilter(path, p)).Variants),
             (QStringList{"Дешевый", "Дорогой"}));
    p.n = 9223372036854775807.0L; // the greatest 64-bit integer, bound exactly
    QCOMPARE(std::get<TFilterResult>(RunCatalogueFilter(path, p)).Variants.size(), std::size_t(2));
}

// kind selects a writer from HostileCatalogues, and error lists substrings that must all appear. A
// zero-byte file opens as an empty SQLite database, so it fails on the missing table rather than
// as not a database. A missing compared column fails the query itself with the engine's text. A
// missing name or criterion column gets the filter's own message, even when no row is admitted.
void CatalogueTest::badCatalogueFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("error"); // parts of the error, each in it
    QTest::newRow("not a database") << "not a database" << QStringList{"file is not a database"};
    QTest::newRow("zero bytes") << "empty file" << QStringList{"no such table: Критерии"};
    QTest::newRow("truncated") << "truncated after two pages"
                               << QStringList{"database disk image is malformed"};
    QTest::newRow("corrupt pages")
        << "pages after the first overwritten" << QStringList{"database disk image is malformed"};
    QTest::newRow("table missing") << "no table" << QStringList{"no such table: Критерии"};
    QTest::newRow("compared column missing")
        << "compared column missing" << QStringList{"no such column: Минизнос"};
    QTest::newRow("column missing, rows admitted")
        << "name column missing" << QStringList{"нет столбца \"Варианты технологии\""};
    QTest::newRow("column missing, no row admitted")
        << "criterion column missing, no rows" << QStringList{"нет столбца \"Безотказность\""};
    // The column name differs from the expected one only by a look-alike letter from another
    // alphabet, and it is still reported as missing.
    QTest::newRow("composition with a Cyrillic с")
        << "composition with a Cyrillic с" << QStringList{"нет столбца \"Состав процеcса\""};
    // A file of another database program is named for what it is, with the
    // command that carries it over.
    QTest::newRow("old Access file")
        << "old Access (Jet) file"
        << QStringList{"Microsoft Access (Jet)", "zirs-catalogue import-legacy", "«database.mdb»"};
    QTest::newRow("Access 2007 file")
        << "Access 2007 (ACCDB) file"
        << QStringList{"ACCDB", "zirs-catalogue import-legacy", "«database.mdb»"};
}

// Each case uses its own temporary directory, so the listing sees only this catalogue and whatever
// the filter adds. After the failure, the file's bytes, the directory listing and the registered
// connections must all be unchanged.
void CatalogueTest::badCatalogueFiles() {
    QFETCH(QString, kind);
    QFETCH(QStringList, error);
    QTemporaryDir here;
    const QString path = here.filePath("database.mdb");
    HostileCatalogues().at(kind)(path);
    const QByteArray before = FileBytes(path);
    const QStringList entriesBefore = DirectoryEntries(here.path());

    const auto outcome = RunCatalogueFilter(path, WideOpenParameters());

    QVERIFY(std::holds_alternative<TCatalogueError>(outcome));
    const QString text = std::get<TCatalogueError>(outcome).Text;
    for (const QString& part : error)
        QVERIFY2(text.contains(part), qPrintable(text));
    QCOMPARE(FileBytes(path), before);
    QCOMPARE(DirectoryEntries(here.path()), entriesBefore); // no journal left behind
    QCOMPARE(CatalogueConnections(), QStringList());
}

void CatalogueTest::lockedCatalogue() {
    const QString path = dir_.filePath("locked.mdb");
    QVERIFY(WriteCatalogue(path, {PermissiveRow("Один")}));
    const QByteArray before = FileBytes(path);
    const QString connection = "lock-holder";
    {
        // A separate connection takes an exclusive lock; its busy timeout of 0 applies only to the
        // holder. RunCatalogueFilter runs on this same thread while the lock is held, so it has to
        // give up and report the locked error for the case to finish.
        QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", connection);
        holder.setDatabaseName(path);
        holder.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        QVERIFY(holder.open());
        QSqlQuery lock(holder);
        QVERIFY(lock.exec("BEGIN EXCLUSIVE"));

        const auto outcome = RunCatalogueFilter(path, WideOpenParameters());
        QVERIFY(std::holds_alternative<TCatalogueError>(outcome));
        QVERIFY2(std::get<TCatalogueError>(outcome).Text.contains("database is locked"),
                 qPrintable(std::get<TCatalogueError>(outcome).Text));

        // The rollback and close happen inside the block, so the QSqlDatabase and QSqlQuery
        // objects are gone before removeDatabase. Afterwards the same file must keep its bytes and
        // filter normally, which shows the failed attempt changed nothing.
        QVERIFY(lock.exec("ROLLBACK"));
        holder.close();
    }
    QSqlDatabase::removeDatabase(connection);
    QCOMPARE(FileBytes(path), before);
    QCOMPARE(
        std::get<TFilterResult>(RunCatalogueFilter(path, WideOpenParameters())).Variants.size(),
        std::size_t(1));
}

void CatalogueTest::walModeCatalogueLeavesNoFiles() {
    QTemporaryDir here;
    const QString path = here.filePath("database.mdb");
    QVERIFY(WriteCatalogue(path, {PermissiveRow("Один"), PermissiveRow("Два")}));
    const QString connection = "wal-writer";
    {
        // The switch to WAL is recorded in the file itself. Closing the only connection removes
        // the -wal and -shm files, which the later check that only database.mdb is listed
        // confirms.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery mode(db);
        QVERIFY(mode.exec("PRAGMA journal_mode = WAL"));
        QVERIFY(mode.next());
        QCOMPARE(mode.value(0).toString(), QString("wal"));
        mode.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    const QByteArray before = FileBytes(path);
    const QStringList entriesBefore = DirectoryEntries(here.path());
    QCOMPARE(entriesBefore, QStringList{"database.mdb"});

    // Reading a WAL-mode file must leave neither changed bytes nor new companion files behind.
    const auto outcome = RunCatalogueFilter(path, WideOpenParameters());
    QCOMPARE(Names(std::get<TFilterResult>(outcome).Variants), (QStringList{"Один", "Два"}));
    QCOMPARE(FileBytes(path), before);
    QCOMPARE(DirectoryEntries(here.path()), entriesBefore);
}

// SQLite creates a missing file on open unless told otherwise, so the filter must open without
// creating. A path under a missing folder, a missing file in an existing folder and a folder
// itself all give errors, and the first error names the path.
void CatalogueTest::missingFileIsNotCreated() {
    const QString path = dir_.filePath("absent/database.mdb");
    const auto outcome = RunCatalogueFilter(path, WideOpenParameters());
    QVERIFY(std::holds_alternative<TCatalogueError>(outcome));
    QVERIFY(std::get<TCatalogueError>(outcome).Text.contains(path));
    QVERIFY(!QFile::exists(path));

    const QString inPlace = dir_.filePath("never.mdb");
    QVERIFY(
        std::holds_alternative<TCatalogueError>(RunCatalogueFilter(inPlace, WideOpenParameters())));
    QVERIFY(!QFile::exists(inPlace));

    // A folder is no catalogue file either.
    QVERIFY(std::holds_alternative<TCatalogueError>(
        RunCatalogueFilter(dir_.path(), WideOpenParameters())));
}

void CatalogueTest::bundledCatalogueHolds21Variants() {
    // ZIRS_BUILT_CATALOGUE is the path of the catalogue built with the project. The read-only
    // connection keeps the count from altering it, which the final byte comparison checks.
    const QString path = ZIRS_BUILT_CATALOGUE;
    const QByteArray before = FileBytes(path);
    QVERIFY(!before.isEmpty());
    // The loosest request a window can make still admits only part of the
    // catalogue, so count the rows directly as well.
    const QString connection = "bundled-count";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        QVERIFY(db.open());
        // Each IN test is 1 only for a flag of 0 or 1 and is NULL for an empty flag, which SUM
        // skips. The sum therefore equals the row count of 21 only when every row holds a valid
        // value in all three flag columns.
        QSqlQuery count("SELECT COUNT(*), SUM(\"Огнеопасность\" IN (0, 1) AND \"Утяжеление\" "
                        "IN (0, 1) AND \"Электроснабжение\" IN (0, 1)) FROM \"Критерии\"",
                        db);
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 21);
        QCOMPARE(count.value(1).toInt(), 21);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);

    TFilterParameters p = WideOpenParameters();
    // Slope 1.5 and wear 40 make a loose request. Every admitted variant must have a name, a
    // composition and non-empty text for each criterion.
    p.k = p.s = 1.5;
    p.p = p.t = 40;
    const auto variants = std::get<TFilterResult>(RunCatalogueFilter(path, p)).Variants;
    QVERIFY(variants.size() > 5);
    for (const auto& v : variants) {
        QVERIFY(!v.Name.empty());
        QVERIFY(!v.ProcessComposition.empty());
        for (const auto& value : v.InternalValues)
            QVERIFY(!value.empty());
        for (const auto& value : v.ExternalValues)
            QVERIFY(!value.empty());
    }
    QCOMPARE(FileBytes(path), before);
}

// data/catalogue.sql, as the sqlite3 shell builds it, declares every column
// of the schema in its order with its type, and nothing else.
void CatalogueTest::bundledTableFollowsTheSchema() {
    QStringList declared;
    const QString connection = "bundled-schema";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(ZIRS_BUILT_CATALOGUE);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        QVERIFY(db.open());
        QSqlQuery info("PRAGMA table_info(\"Критерии\")", db);
        while (info.next())
            declared << info.value(1).toString() + " " + info.value(2).toString();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    QStringList schema;
    // CatalogueSchema is walked in its own order, so a reordered column fails as surely as a
    // renamed, retyped, added or missing one.
    for (const TCatalogueColumn& column : CatalogueSchema)
        schema << QString::fromUtf8(column.Name) + " " + QString::fromLatin1(column.SqlType);
    QCOMPARE(declared, schema);
}

void CatalogueTest::keptSessionFiltersAsTheSingleSearch_data() {
    QTest::addColumn<QList<QVariantMap>>("rows");
    QTest::addColumn<QStringList>("omitted");
    // Text in Уклон and NULL in Минизнос must never pass. Fractions in Минуклон and Стоимость pass
    // only for some of the parameters tried below. Omitting Эстетичность кровли, a column no bound
    // compares, makes the session refuse at open.
    QVariantMap text = PermissiveRow("text in a compared cell");
    text["Уклон"] = QString("");
    QVariantMap empty = PermissiveRow("empty compared cell");
    empty["Минизнос"] = QVariant();
    QVariantMap fraction = PermissiveRow("fraction");
    fraction["Минуклон"] = 2.5;
    fraction["Стоимость"] = 350.5;
    const QList<QVariantMap> mixed = {PermissiveRow("plain"), text, empty, fraction};
    QTest::newRow("awkward cells") << mixed << QStringList();
    QTest::newRow("column missing") << mixed << QStringList{"Эстетичность кровли"};
    QTest::newRow("no rows") << QList<QVariantMap>() << QStringList();
}
void CatalogueTest::keptSessionFiltersAsTheSingleSearch() {
    QFETCH(QList<QVariantMap>, rows);
    QFETCH(QStringList, omitted);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("database.mdb");
    QVERIFY(WriteCatalogue(path, rows, WithoutColumns(omitted)));

    CatalogueFilterSession session;
    // open yields something that tests true only when it refuses, carrying the error in Text. That
    // refusal must match the single search's error exactly.
    const auto opened = session.open(path);
    const TCatalogueOutcome single = RunCatalogueFilter(path, WideOpenParameters());
    if (opened) {
        // Refused at the start with the single search's own error.
        QCOMPARE(QStringList{"error: " + opened->Text}, Admitted(single));
        QVERIFY(!omitted.isEmpty());
        return;
    }
    QVERIFY(omitted.isEmpty());
    // The same session, many times, with changing parameters.
    qsizetype most = 0;
    // The same session is reused across parameter changes, and 2.5 comes again after 3.0 to check
    // that an earlier parameter set gives the same answer. The costs straddle 350.5, so the
    // fraction row passes only at slope 2.5 or 3.0 with cost 351 or 1e30.
    for (const double slope : {0.0, 2.5, 3.0, 2.5}) {
        for (const long double cost : {350.0L, 351.0L, 1e30L}) {
            TFilterParameters p = WideOpenParameters();
            p.k = p.s = slope;
            p.n = cost;
            const TCatalogueOutcome kept = session.filter(p);
            const TCatalogueOutcome single = RunCatalogueFilter(path, p);
            QCOMPARE(Admitted(kept), Admitted(single));
            // Not only the admitted list but also CatalogueRows must agree between the kept
            // session and a fresh search.
            QCOMPARE(std::get<TFilterResult>(kept).CatalogueRows,
                     std::get<TFilterResult>(single).CatalogueRows);
            most = std::max(most, Admitted(kept).size());
        }
    }
    // Neither the text nor the empty cell passes; both others do.
    QCOMPARE(most, rows.isEmpty() ? 0 : 2);
}

// A missing file must be refused at open without being created. Filtering through the refused
// session must still return an error rather than results.
void CatalogueTest::keptSessionRefusesWhatTheSingleSearchRefuses() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    CatalogueFilterSession session;
    QVERIFY(session.open(dir.filePath("missing.mdb")));
    QVERIFY(!QFile::exists(dir.filePath("missing.mdb")));
    QVERIFY(std::holds_alternative<TCatalogueError>(session.filter(WideOpenParameters())));
}

// QTEST_GUILESS_MAIN runs the tests without a GUI. The .moc include is needed because the Q_OBJECT
// class is defined in this .cpp.
QTEST_GUILESS_MAIN(CatalogueTest)
#include "tst_catalogue_filter.moc"
