// Damaged, foreign and oversized catalogue files through the real search.
// Each file gives either the right result or a clear database error, never
// a crash; and the search only reads: the file's bytes stay as they were and
// no journal, WAL or shared-memory file appears beside it. The files are
// built here, in a temporary directory, for each row.

#include "catalogue/catalogue_file.h"
#include "search/search.h"
#include "search/search_messages.h"
#include "tests/support/catalogue_writer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Row = QVariantMap;

const QStringList& ColumnNames() {
    return CatalogueColumnNames();
}

// Variant `n` of a made-up catalogue: admitted by WideOpenInputs(), with
// criterion values that differ from row to row so the engine ranks them.
Row Variant(int n) {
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
    for (int i = 9; i < 22; ++i)
        row[ColumnNames()[i]] = 1 + (n * (i - 5)) % 10;
    row["Светоотражающ способность"] = 0.1 * (1 + n % 9);
    return row;
}

QList<Row> Variants(int count) {
    QList<Row> rows;
    for (int n = 1; n <= count; ++n)
        rows << Variant(n);
    return rows;
}

// Writes the table "Критерии" with `rows`, leaving out the columns named in
// `omitted`; `table` names the table for a catalogue that lacks it. The
// columns carry no declared type, so every cell keeps the type it is given.
void MakeCatalogue(const QString& path, const QList<Row>& rows, const QStringList& omitted = {},
                   const QString& table = QStringLiteral("Критерии"), const QString& pragma = {}) {
    QString error;
    QVERIFY2(WriteCatalogue(path, rows, CatalogueLayout{omitted, table, pragma, false}, &error),
             qPrintable(error));
}

// A request every made-up variant passes.
SearchInputs WideOpenInputs() {
    SearchInputs in;
    in.CriteriaGroup = FullGroup;
    in.SlopeText = "5";
    in.RepairVolumeText = "9999";
    in.RoofThicknessText = "100";
    in.MaxCostText = "99999999";
    in.AirTemperatureText = "45";
    in.WearText = "50";
    in.OpenFireAllowed = in.WeightingAllowed = in.PowerSupplyAccess = true;
    in.InternalTicks.fill(true);
    in.ExternalTicks.fill(true);
    return in;
}

// Runs `statements` on the catalogue at `path`, as someone who made it
// hostile on purpose would.
void Execute(const QString& path, const QStringList& statements) {
    {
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
        QVERIFY(query.exec("PRAGMA wal_autocheckpoint=0"));
        QVERIFY(query.exec("UPDATE \"Критерии\" SET \"Варианты технологии\" = 'Из WAL' "
                           "WHERE rowid = 1"));
        QVERIFY(QFile::copy(original, path));
        QVERIFY(QFile::copy(original + "-wal", path + "-wal"));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("writer");
    QFile::remove(original);
}

using Builder = std::function<void(const QString& path)>;

// Every hostile file by name; a row of the test names one of these.
const std::map<QString, Builder>& Builders() {
    static const std::map<QString, Builder> builders = {
        {"empty file", [](const QString& path) { WriteFileBytes(path, {}); }},
        {"random bytes",
         [](const QString& path) {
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
             for (qsizetype i = 100; i < bytes.size(); ++i)
                 bytes[i] = static_cast<char>(random.bounded(256));
             WriteFileBytes(path, bytes);
         }},
        {"truncated",
         [](const QString& path) {
             MakeCatalogue(path, Variants(300));
             const QByteArray bytes = FileBytes(path);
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
             QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
         }},
        {"view that recurses without end",
         [](const QString& path) {
             MakeCatalogue(path, Variants(3), {}, "Данные");
             Execute(path, {"CREATE VIEW \"Критерии\" AS WITH RECURSIVE n(i) AS (SELECT 1 "
                            "UNION ALL SELECT i + 1 FROM n) SELECT d.* FROM n, \"Данные\" d"});
         }},
        {"view over a five-fold cross join",
         [](const QString& path) {
             MakeCatalogue(path, Variants(100), {}, "Данные");
             Execute(path, {"CREATE VIEW \"Критерии\" AS SELECT a.* FROM \"Данные\" a, "
                            "\"Данные\" b, \"Данные\" c, \"Данные\" d, \"Данные\" e"});
         }},
        {"virtual table",
         [](const QString& path) {
             MakeCatalogue(path, {}, {}, "Данные");
             Execute(path, {"CREATE VIRTUAL TABLE \"Критерии\" USING fts4(a)"});
         }},
        {"more rows than a catalogue holds",
         [](const QString& path) { MakeCatalogue(path, Variants(CatalogueRowLimit + 1)); }},
        {"a cell beyond the bound",
         [](const QString& path) {
             QList<Row> rows = Variants(2);
             rows[1]["Состав процеcса"] = QString(CatalogueCellByteLimit / 2 + 1, u'ж');
             MakeCatalogue(path, rows);
         }},
        {"more text than a catalogue holds",
         [](const QString& path) {
             QList<Row> rows = Variants(9000);
             for (Row& row : rows)
                 row["Состав процеcса"] = QString(1000, u'ж'); // 2000 bytes each
             MakeCatalogue(path, rows);
         }},
        {"a read that takes too long",
         [](const QString& path) {
             // A column computed on every read, a megabyte of work a row.
             MakeCatalogue(path, Variants(5000));
             Execute(path, {"ALTER TABLE \"Критерии\" ADD COLUMN \"Расчёт\" AS "
                            "(length(replace(printf('%.*c', 400000 + \"Объем\", 'x'), 'x', "
                            "'yy'))) VIRTUAL"});
         }},
        {"not readable",
         [](const QString& path) {
             MakeCatalogue(path, Variants(3));
             QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
         }},
    };
    return builders;
}

QStringList DirectoryEntries(const QString& directory) {
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                     QDir::NoDotAndDotDot);
}

} // namespace

class HostileCatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void searchSurvivesTheFile_data();
    void searchSurvivesTheFile();
};

void HostileCatalogueTest::searchSurvivesTheFile_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<SearchOutcomeKind>("kind");
    QTest::addColumn<int>("admissible"); // checked for results only
    QTest::addColumn<QString>("why");    // in a database error's text, when given

    const auto error = SearchOutcomeKind::DatabaseError;
    const auto result = SearchOutcomeKind::Result;
    const auto message = SearchOutcomeKind::Message;
    QTest::newRow("empty file") << "empty file" << error << 0 << QString();
    QTest::newRow("random bytes") << "random bytes" << error << 0 << QString();
    QTest::newRow("SQLite header, random pages")
        << "SQLite header, random pages" << error << 0 << QString();
    QTest::newRow("truncated") << "truncated" << error << 0 << QString();
    QTest::newRow("no table") << "no table" << error << 0 << QString();
    QTest::newRow("compared column missing")
        << "compared column missing" << error << 0 << QString();
    QTest::newRow("criterion column missing")
        << "criterion column missing" << error << 0 << QString();
    QTest::newRow("name column missing") << "name column missing" << error << 0 << QString();
    QTest::newRow("text in numeric columns")
        << "text in numeric columns" << result << 2 << QString();
    QTest::newRow("NULL in compared columns")
        << "NULL in compared columns" << result << 2 << QString();
    QTest::newRow("NULL in criterion columns")
        << "NULL in criterion columns" << result << 3 << QString();
    QTest::newRow("no rows") << "no rows" << message << 0 << QString();
    QTest::newRow("one row") << "one row" << result << 1 << QString();
    QTest::newRow("2000 rows") << "2000 rows" << result << 2000 << QString();
    QTest::newRow("long texts") << "long texts" << result << 3 << QString();
    QTest::newRow("WAL mode") << "WAL mode" << result << 3 << QString();
    QTest::newRow("awkward folder name") << "awkward folder name" << result << 2 << QString();
    QTest::newRow("directory") << "directory" << error << 0 << QString();
    QTest::newRow("not readable") << "not readable" << error << 0 << QString();
    QTest::newRow("WAL copied with its -wal")
        << "WAL copied with its -wal" << result << 3 << QString();
    QTest::newRow("FIFO") << "FIFO" << error << 0 << "именованный канал (FIFO)";
    QTest::newRow("view that recurses without end")
        << "view that recurses without end" << error << 0 << "представление (VIEW)";
    QTest::newRow("view over a five-fold cross join")
        << "view over a five-fold cross join" << error << 0 << "представление (VIEW)";
    QTest::newRow("virtual table") << "virtual table" << error << 0 << "виртуальная таблица";
    QTest::newRow("more rows than a catalogue holds")
        << "more rows than a catalogue holds" << error << 0 << "слишком много строк: 10001";
    QTest::newRow("a cell beyond the bound")
        << "a cell beyond the bound" << error << 0 << "ячейка или строка больше 1 МБ";
    QTest::newRow("more text than a catalogue holds")
        << "more text than a catalogue holds" << error << 0 << "больше 16 МБ";
    QTest::newRow("a read that takes too long")
        << "a read that takes too long" << error << 0 << "не уложилось в 3 с";
}

void HostileCatalogueTest::searchSurvivesTheFile() {
    QFETCH(QString, fixture);
    QFETCH(SearchOutcomeKind, kind);
    QFETCH(int, admissible);
    QFETCH(QString, why);

    if (fixture == "not readable" && ::geteuid() == 0) {
        // QSKIP itself trips clang's pedantic check on empty variadic arguments.
        QTest::qSkip("running as root: permission bits do not stop root from reading the file",
                     __FILE__, __LINE__);
        return;
    }

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    // A working directory whose name a database URI must escape (the WAL-mode
    // catalogue there is opened by URI).
    const QString folder = fixture == "awkward folder name" ? "Кровля №1 #2?a=b&c%20" : ".";
    QVERIFY(QDir(directory.path()).mkpath(folder));
    const QString path = QDir(directory.filePath(folder)).filePath("database.mdb");
    Builders().at(fixture)(path);
    if (QTest::currentTestFailed())
        return;
    // A FIFO is never opened here: it would wait for a writer.
    const bool fifo = fixture == "FIFO";
    const QByteArray before = fifo ? QByteArray() : FileBytes(path);
    const QString folderPath = QFileInfo(path).absolutePath();
    const QStringList entriesBefore = DirectoryEntries(folderPath);

    SearchInputs inputs = WideOpenInputs();
    SearchState state;
    const SearchOutcome outcome = RunSearch(inputs, path, state);

    QCOMPARE(outcome.Kind, kind);
    switch (kind) {
    case SearchOutcomeKind::DatabaseError:
        QVERIFY2(!outcome.Text.trimmed().isEmpty(), "a database error names its cause");
        QVERIFY2(outcome.Text.contains(why), qPrintable(outcome.Text));
        QVERIFY(!state.CatalogueRan);
        break;
    case SearchOutcomeKind::Message:
        QCOMPARE(outcome.Text, QString::fromUtf8(NoVariantMessage));
        break;
    case SearchOutcomeKind::Result:
        QVERIFY(state.Result);
        QCOMPARE(state.Result->AdmissibleCount, admissible);
        QCOMPARE(static_cast<int>(state.Catalogue.Variants.size()), admissible);
        for (const TTechnologyVariant& variant : state.Catalogue.Variants)
            QVERIFY(!variant.Name.empty());
        break;
    }
    if (fixture == "WAL copied with its -wal") // the changes in the -wal are read
        QCOMPARE(QString::fromStdString(state.Catalogue.Variants.front().Name),
                 QStringLiteral("Из WAL"));
    if (fixture == "long texts") {
        const TTechnologyVariant& first = state.Catalogue.Variants.front();
        QCOMPARE(QString::fromStdString(first.Name), QString(200, u'Щ'));
        QCOMPARE(QString::fromStdString(first.ProcessComposition), QString(10000, u'ж'));
        QCOMPARE(QString::fromStdString(state.Result->Ranked[0].ProcessComposition),
                 QString(10000, u'ж'));
    }

    if (!fifo)
        QCOMPARE(FileBytes(path), before);
    QCOMPARE(DirectoryEntries(folderPath), entriesBefore);
}

QTEST_GUILESS_MAIN(HostileCatalogueTest)
#include "tst_hostile_catalogue.moc"
