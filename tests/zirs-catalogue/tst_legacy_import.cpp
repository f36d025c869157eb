// Carrying over Access (Jet 4) catalogues: files written by the tests' own
// Jet writer (checked against mdb-export as well) come over cell for cell,
// and damaged ones give a clear error and never a catalogue. What the reader
// leaves behind is judged like any catalogue file.

#include "tests/support/catalogue_writer.h"
#include "tests/support/program_run.h"
#include "tools/zirs-catalogue/legacy_import.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// Checks how Jet 4 (.mdb) catalogues are carried over, from three sides. It checks how each way
// the reading child process can end is reported, how the child's output file and printed row count
// are judged, and what the built tool does end to end with fixtures, damaged bytes and a packaged
// real file. initTestCase makes the fixtures once, with a Python Jet writer, into m_dir, and the
// tests needing them skip when python3 is absent. For damaged inputs the bytes are written to
// disk, the tool is run, and the test checks exit code 1, the error text, that no target appears
// and that the input is unchanged.
ProgramRun Tool(const QStringList& arguments) {
    return RunProgram(QStringLiteral(ZIRS_CATALOGUE_PROGRAM), arguments);
}

// Jet 4 page size: JetLookalike builds whole pages of it, and the fixture is cut and scanned in
// steps of it.
constexpr int Page = 4096;
// The writer puts the table's definition on page 5; its usage-map pointer
// (row byte, then page) starts at offset 55.
constexpr int UsageMapRowByte = 5 * Page + 55;

// The Jet 4 signature followed by a page 0 of zeros and junk pages.
QByteArray JetLookalike(int pages, char fill) {
    // Twenty bytes of signature, then a 1 at offset 20; resize pads page 0 with zeros to 4096
    // bytes before the fill pages, so JetLookalike(3, '\0') is 4 × 4096 = 16384 bytes.
    QByteArray bytes("\0\1\0\0Standard Jet DB\0", 20);
    bytes += QByteArray(1, '\1');
    bytes.resize(Page, '\0');
    bytes += QByteArray(Page * pages, fill);
    return bytes;
}

// Returns the error text, or an empty string when the outcome holds a table; used both as a
// failure message and for substring checks.
QString ErrorOf(const TLegacyOutcome& outcome) {
    const auto* error = std::get_if<TLegacyError>(&outcome);
    return error ? error->Text : QString();
}

} // namespace

// Lets TLegacyChildRun be held in a QVariant, which QTest::addColumn and QFETCH need in
// childEndings.
Q_DECLARE_METATYPE(TLegacyChildRun)

class LegacyImportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void childEndings_data();
    void childEndings();
    void childOutputIsReadLikeAnyCatalogue_data();
    void childOutputIsReadLikeAnyCatalogue();
    void writerAgreesWithMdbExport();
    void bundledCatalogueCarriesOver_data();
    void bundledCatalogueCarriesOver();
    void columnTypesAndLongMemos();
    void damagedFiles_data();
    void damagedFiles();
    void memoPageMissing();
    void realAccessFile();

private:
    // Path of a file the Jet writer left in m_dir, such as wide.mdb or bundled.mdb.
    QString fixture(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Skips the test when the Jet writer could not make the fixtures.
    bool fixturesMade() const { return !m_noFixtures; }
    // One directory for the whole run: fixtures from initTestCase and the outputs of later tests
    // stay here until the object is destroyed, when QTemporaryDir removes it.
    QTemporaryDir m_dir;
    // Set only by initTestCase, when python3 cannot be found.
    bool m_noFixtures = false;
};

void LegacyImportTest::initTestCase() {
    // A charset chosen for libmdb from outside must not change what is read.
    qputenv("MDBICONV", "CP1251");
    const QString python = QStandardPaths::findExecutable("python3");
    // Without python3 no fixtures are made; only tests that need them skip, the rest still run.
    m_noFixtures = python.isEmpty();
    if (m_noFixtures) {
        qWarning("python3 is needed for the Jet writer: tests of Access files made by it skip");
        return;
    }
    // The writer is given the built catalogue and the directory to put its .mdb files in.
    const ProgramRun made =
        RunProgram(python, {QStringLiteral(ZIRS_TEST_SOURCE_DIR "/legacy_fixtures.py"),
                            ZIRS_BUILT_CATALOGUE, m_dir.path()});
    // A failed check in initTestCase stops the whole run, so a broken writer fails loudly instead
    // of making every fixture test skip.
    QVERIFY2(made.ExitCode == 0, qPrintable(made.ErrorText()));
}

// Each row is a fake child run and a fragment the problem text must contain; an empty fragment
// means no problem may be reported.
void LegacyImportTest::childEndings_data() {
    QTest::addColumn<TLegacyChildRun>("run");
    QTest::addColumn<QString>("message");
    TLegacyChildRun crash;
    crash.Crashed = true;
    // Two stderr lines; the expected text shows that only the last one is quoted in parentheses.
    crash.Errors = "Warning: defaulting to 0\nunknown page type\n";
    QTest::newRow("crash") << crash << "прервалось аварийно (unknown page type)";
    TLegacyChildRun hang;
    hang.TimedOut = true;
    // The 10 seconds come from the timeout that childEndings passes to LegacyChildProblem.
    QTest::newRow("timeout") << hang << "не закончилось за 10 с";
    TLegacyChildRun missing;
    missing.ExitCode = LegacyTableMissing;
    QTest::newRow("no table") << missing << "нет таблицы «Критерии»";
    TLegacyChildRun open;
    open.ExitCode = LegacyCannotOpen;
    QTest::newRow("cannot open") << open << "не открывается";
    TLegacyChildRun large;
    large.ExitCode = LegacyTooLarge;
    // The child's own stderr sentence is carried into the message after the opening parenthesis.
    large.Errors =
        "В таблице \"Критерии\" каталога слишком много строк: 10001 при пределе 10000.\n";
    QTest::newRow("too large") << large << "больше, чем может быть каталог (В таблице";
    TLegacyChildRun notStarted;
    notStarted.Started = false;
    QTest::newRow("not started") << notStarted << "не удалось запустить";
    TLegacyChildRun unknown;
    // An exit code with no named meaning is reported by its number.
    unknown.ExitCode = 77;
    QTest::newRow("other exit") << unknown << "с ошибкой 77";
    // A default-constructed run must give no problem at all.
    QTest::newRow("a clean end") << TLegacyChildRun{} << "";
}

void LegacyImportTest::childEndings() {
    QFETCH(TLegacyChildRun, run);
    QFETCH(QString, message);
    // value_or turns "no problem" into an empty string, so one check covers both cases: an empty
    // expectation needs an empty result, otherwise the fragment must appear.
    const QString problem = LegacyChildProblem(run, 10).value_or(QString());
    QVERIFY2(message.isEmpty() ? problem.isEmpty() : problem.contains(message),
             qPrintable(problem));
}

// damage names what is done to the written file; declaredRows is the row count as the child would
// print it.
void LegacyImportTest::childOutputIsReadLikeAnyCatalogue_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QByteArray>("declaredRows");
    QTest::addColumn<QString>("message"); // empty: the table comes through
    QTest::newRow("whole") << "" << QByteArray("3\n") << "";
    QTest::newRow("the definition counts more rows")
        << "" << QByteArray("4\n") << "в определении таблицы 4 строк, а прочитано 3";
    QTest::newRow("the definition counts fewer rows")
        << "" << QByteArray("2\n") << "в определении таблицы 2 строк, а прочитано 3";
    // A missing count, or a count followed by other text as in the next row, is refused rather
    // than read leniently.
    QTest::newRow("no row count") << "" << QByteArray() << "нет числа строк";
    QTest::newRow("a row count with more") << "" << QByteArray("3 rows\n") << "нет числа строк";
    // Every byte after page 0 is overwritten, so the file no longer reads as a catalogue.
    QTest::newRow("pages overwritten") << "pages" << QByteArray("3\n") << "каталог не записан";
    // The rows sit in another table and «Критерии» is only a view on it; this must be refused even
    // though selecting through the view would return the rows.
    QTest::newRow("a view in the table's place")
        << "view" << QByteArray("3\n") << "представление (VIEW)";
}

void LegacyImportTest::childOutputIsReadLikeAnyCatalogue() {
    QFETCH(QString, damage);
    QFETCH(QByteArray, declaredRows);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString path = folder.filePath("legacy.mdb");
    QList<QVariantMap> rows;
    for (int r = 0; r < 3; ++r) {
        QVariantMap row = PermissiveRow(QStringLiteral("Вариант %1").arg(r));
        row["Состав процеcса"] = QString(3000, QChar(u'ж')); // spread over many pages
        rows << row;
    }
    CatalogueLayout layout;
    // For the view case the rows go into «Данные», leaving the name «Критерии» free for the view.
    if (damage == "view")
        layout.Table = "Данные";
    QVERIFY(WriteCatalogue(path, rows, layout));
    if (damage == "pages") {
        QByteArray bytes = FileBytes(path);
        // Keeps the first 4096 bytes and fills the rest with one byte value; the length is
        // unchanged.
        bytes.replace(Page, bytes.size() - Page, QByteArray(bytes.size() - Page, char(0x5A)));
        WriteFileBytes(path, bytes);
    } else if (damage == "view") {
        {
            // A connection name of its own keeps this apart; the inner scope destroys db before
            // removeDatabase, because Qt expects no handle to still use a connection being
            // removed.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "view-maker");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec("CREATE VIEW \"Критерии\" AS SELECT * FROM \"Данные\""));
            db.close();
        }
        QSqlDatabase::removeDatabase("view-maker");
    }

    // The file as the child left it is read together with the count it claims; columns, size and
    // content must all match.
    const TLegacyOutcome outcome = ReadLegacyOutput(path, declaredRows);
    if (message.isEmpty()) {
        QVERIFY2(std::holds_alternative<TCatalogueTable>(outcome), qPrintable(ErrorOf(outcome)));
        const auto& table = std::get<TCatalogueTable>(outcome);
        QCOMPARE(table.Columns, CatalogueColumnNames());
        QCOMPARE(table.Rows.size(), std::size_t(3));
        // Row 2's first cell checks order and content, not only the count.
        QCOMPARE(table.Rows[2][0].toString(), QStringLiteral("Вариант 2"));
    } else {
        QVERIFY2(ErrorOf(outcome).contains(message), qPrintable(ErrorOf(outcome)));
    }
}

void LegacyImportTest::writerAgreesWithMdbExport() {
    if (!fixturesMade())
        QSKIP("no Access files without python3");
    const QString mdbExport = QStandardPaths::findExecutable("mdb-export");
    if (mdbExport.isEmpty())
        QSKIP("mdb-export (package mdbtools) is not installed");
    // mdb-export itself looks names up in the charset MDBICONV names.
    const QByteArray charset = qgetenv("MDBICONV");
    // Cleared only around this call and put back afterwards, so later tests still run with the
    // CP1251 that initTestCase set.
    qunsetenv("MDBICONV");
    const ProgramRun run =
        RunProgram(mdbExport, {"-d", ";", "-q", "'", fixture("wide.mdb"), "Критерии"});
    qputenv("MDBICONV", charset);
    QCOMPARE(run.ExitCode, 0);
    const QStringList lines = QString::fromUtf8(run.Out).split('\n', Qt::SkipEmptyParts);
    // One header line and the three data rows of wide.mdb.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[0].startsWith("Варианты технологии;Состав процеcса;Уклон;"));
    QVERIFY(lines[0].endsWith(";Цена;Точная;Метка"));
    // The last columns of the first row: the long, the double, the single,
    // the byte, the currency, the decimal and the boolean.
    QVERIFY2(lines[1].endsWith(";-2147483648;0.1;0.5;255;-922337203685477.5808;"
                               "-123456789012.345678;0"),
             qPrintable(lines[1].right(120)));
    // The 4000 × "roof " memo must come out whole; trimmed drops the final space, so the check
    // does not depend on that last space.
    QVERIFY(lines[1].contains(QStringLiteral("roof ").repeated(4000).trimmed()));
}

void LegacyImportTest::bundledCatalogueCarriesOver_data() {
    // Three fixtures that must all carry over to the same catalogue as ZIRS_BUILT_CATALOGUE:
    // plain, password-protected and encoded.
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "bundled.mdb";
    QTest::newRow("password-protected") << "password.mdb";
    QTest::newRow("encoded") << "encoded.mdb";
}

void LegacyImportTest::bundledCatalogueCarriesOver() {
    if (!fixturesMade())
        QSKIP("no Access files without python3");
    QFETCH(QString, file);
    const QString carried = m_dir.filePath("carried-" + file);
    const ProgramRun run = Tool({"import-legacy", m_dir.filePath(file), "--into", carried});
    QVERIFY2(run.ExitCode == 0, qPrintable(run.ErrorText()));
    // Same columns, rows, order and values: the CSV of both is the same.
    const QString original = m_dir.filePath("original.csv");
    const QString copy = m_dir.filePath("copy.csv");
    QCOMPARE(Tool({"export", ZIRS_BUILT_CATALOGUE, "--csv", original}).ExitCode, 0);
    QCOMPARE(Tool({"export", carried, "--csv", copy}).ExitCode, 0);
    QCOMPARE(FileBytes(copy), FileBytes(original));
}

void LegacyImportTest::columnTypesAndLongMemos() {
    if (!fixturesMade())
        QSKIP("no Access files without python3");
    const QString carried = m_dir.filePath("wide-carried.mdb");
    const ProgramRun run = Tool({"import-legacy", fixture("wide.mdb"), "--into", carried});
    QVERIFY2(run.ExitCode == 0, qPrintable(run.ErrorText()));
    // The carried file is opened as SQLite under its own connection name.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "wide");
    db.setDatabaseName(carried);
    QVERIFY(db.open());
    {
        QSqlQuery q(db);
        QVERIFY(q.exec("SELECT \"Заметка\", \"Пояснение\", \"Сжатая\", \"Код\", \"Вес\", \"Доля\", "
                       "\"Байт\", \"Цена\", \"Точная\", \"Метка\" FROM \"Критерии\""));
        QVERIFY(q.next());
        // Memos of 20000 and 9100 characters and a compressed text of 880 must all come back
        // complete.
        QCOMPARE(q.value(0).toString(), QStringLiteral("roof ").repeated(4000));
        QCOMPARE(q.value(1).toString(), QStringLiteral("кровля ").repeated(1300));
        QCOMPARE(q.value(2).toString(), QStringLiteral("Latin only, compressed").repeated(40));
        // The lowest 32-bit value must survive as a signed number.
        QCOMPARE(q.value(3).toLongLong(), -2147483648LL);
        const double weight = q.value(4).toDouble(), tenth = 0.1;
        // QCOMPARE on doubles allows a tiny difference, so memcmp demands the exact bits of 0.1.
        QCOMPARE(std::memcmp(&weight, &tenth, sizeof weight), 0);
        QCOMPARE(q.value(5).toDouble(), 0.5);
        QCOMPARE(q.value(6).toInt(), 255);
        // The currency value with four decimals and the decimal column are compared as doubles.
        QCOMPARE(q.value(7).toDouble(), -922337203685477.5808);
        QCOMPARE(q.value(8).toDouble(), -123456789012.345678);
        QCOMPARE(q.value(9).toInt(), 0);
        // The second row holds nulls in several columns; they must stay null and not become 0 or
        // empty text.
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull());
        QCOMPARE(q.value(1).toString(), QStringLiteral("коротко"));
        QCOMPARE(q.value(3).toInt(), 7);
        QVERIFY(q.value(4).isNull());
        QVERIFY(q.value(6).isNull());
        QCOMPARE(q.value(7).toDouble(), 0.0001);
        QVERIFY(q.value(8).isNull());
        QCOMPARE(q.value(9).toInt(), 1);
        // A third row exists and nothing after it: the same three rows mdb-export saw.
        QVERIFY(q.next());
        QVERIFY(!q.next());
    }
    db.close();
    // Dropping the last handle before removeDatabase keeps the connection from still being in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("wide");
}

// Each row is the bytes of a damaged file and a regular expression whose alternatives list the
// acceptable errors.
void LegacyImportTest::damagedFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    // A newer-format signature followed by zeros must be named as ACCDB.
    QTest::newRow("ACCDB") << QByteArray("\0\1\0\0Standard ACE DB\0", 20) + QByteArray(8192, '\0')
                           << "ACCDB";
    QTest::newRow("not Access") << QByteArray("SQLite format 3\0", 16) << "это не файл Access";
    QTest::newRow("signature and zeros")
        << JetLookalike(3, '\0') << "каталог не записан|не открывается|нет таблицы";
    QTest::newRow("signature and junk")
        << JetLookalike(5, '\x5A') << "каталог не записан|не открывается|нет таблицы";
    QTest::newRow("signature only") << QByteArray("\0\1\0\0Standard Jet DB\0", 20)
                                    << "каталог не записан|не открывается|нет таблицы";
    // Rows built from bundled.mdb need the fixtures; the hand-made rows above are always present.
    if (!fixturesMade())
        return;
    const QByteArray whole = FileBytes(fixture("bundled.mdb"));
    // Cuts fall on page boundaries only if the fixture is made of whole pages.
    QVERIFY(whole.size() % Page == 0);
    // Every proper prefix of whole pages: with pages = 1 only page 0 is kept and the row is named
    // "cut after page 0"; the full file itself is never a row.
    for (int pages = 1; pages < whole.size() / Page; ++pages)
        QTest::addRow("cut after page %d", pages - 1)
            << whole.left(pages * Page) << "не открывается|нет таблицы|каталог не записан";
    QByteArray crash = whole;
    // 5 × 4096 + 55 = 20535 is the row byte of the table's usage-map pointer; the expected message
    // for this row is the crash report.
    crash[UsageMapRowByte] = 9;
    QTest::newRow("usage-map pointer changed") << crash << "прервалось аварийно";
    // Page 0 of a real file, then eight pages of random bytes; the fixed seed makes the row the
    // same on every run.
    QByteArray noise = whole.left(Page);
    QRandomGenerator random(1313);
    for (int i = 0; i < 8 * Page; ++i)
        noise += char(random.bounded(256));
    QTest::newRow("random pages") << noise
                                  << "не открывается|нет таблицы|каталог не записан|аварийно";
}

void LegacyImportTest::damagedFiles() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    // The same two paths serve every row; each row rewrites damaged.mdb first.
    const QString damaged = m_dir.filePath("damaged.mdb");
    const QString target = m_dir.filePath("never.mdb");
    WriteFileBytes(damaged, file);
    const ProgramRun run = Tool({"import-legacy", damaged, "--into", target});
    // Every damage case must end with exit code 1.
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.ErrorText().contains(QRegularExpression(message)), qPrintable(run.ErrorText()));
    // A failed import must never create the target.
    QVERIFY(!QFile::exists(target));
    // The input must be left byte for byte as it was written.
    QCOMPARE(FileBytes(damaged), file);
}

void LegacyImportTest::memoPageMissing() {
    if (!fixturesMade())
        QSKIP("no Access files without python3");
    // The page that holds the last row's process composition is gone (the
    // file was cut short, or the page overwritten): its row still stores
    // the memo's length, and a memo read shorter than that is no catalogue.
    QByteArray file = FileBytes(fixture("bundled.mdb"));
    qsizetype last = -1;
    // Scans every whole page for the four bytes LVAL at offset 4 and keeps the last such page.
    for (qsizetype page = 0; page + Page <= file.size(); page += Page) {
        if (file.mid(page + 4, 4) == "LVAL")
            last = page;
    }
    // last > 0 shows that such a page was found and that it is not page 0.
    QVERIFY(last > 0);
    // The page is zeroed in place, so the file keeps its size.
    file.replace(last, Page, QByteArray(Page, '\0'));
    const QString damaged = m_dir.filePath("memo-lost.mdb");
    const QString target = m_dir.filePath("memo-never.mdb");
    WriteFileBytes(damaged, file);
    const ProgramRun run = Tool({"import-legacy", damaged, "--into", target});
    QCOMPARE(run.ExitCode, 1);
    // The error must say the memo was not read in full and name its column.
    QVERIFY2(run.ErrorText().contains("прочитан не весь") &&
                 run.ErrorText().contains("«Состав процеcса»"),
             qPrintable(run.ErrorText()));
    QVERIFY(!QFile::exists(target));
}

void LegacyImportTest::realAccessFile() {
    // mrtg-contrib ships a real Access file; it has no catalogue table, so
    // the import must say that and nothing worse.
    const QStringList candidates = {"/usr/share/doc/mrtg-contrib/examples/Monitor.mdb",
                                    "/usr/share/mrtg-contrib/Monitor.mdb"};
    QString monitor;
    // When both paths exist, the later one in the list is used.
    for (const QString& path : candidates)
        if (QFile::exists(path))
            monitor = path;
    if (monitor.isEmpty())
        QSKIP("Monitor.mdb from the package mrtg-contrib is not installed");
    const ProgramRun run =
        Tool({"import-legacy", monitor, "--into", m_dir.filePath("monitor.mdb")});
    // The file must be refused only for lacking «Критерии», with exit code 1.
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.ErrorText().contains("нет таблицы «Критерии»"), qPrintable(run.ErrorText()));
}

QTEST_GUILESS_MAIN(LegacyImportTest)
#include "tst_legacy_import.moc"
