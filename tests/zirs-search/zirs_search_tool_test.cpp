// zirs-search as scripts meet it: exit codes, usage errors and the JSON answer.

#include "tests/support/program_run.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// A run of zirs-search, its output read as its JSON answer.
struct ToolRun : ProgramRun {
    // A body that is not JSON parses to a null document whose object is empty. A failed run
    // therefore shows up as missing keys (empty strings, zero counts) in the comparisons, not as a
    // crash.
    QJsonObject Json() const { return QJsonDocument::fromJson(Out).object(); }
};

// Runs the built program with the given arguments. The result is aggregate-initialised from
// RunProgram's ProgramRun, so Json() adds no state of its own.
ToolRun RunTool(const QStringList& arguments, const QString& workingDir = QString()) {
    return {RunProgram(QStringLiteral(ZIRS_SEARCH_PROGRAM), arguments, {}, workingDir)};
}

// Conditions for a search with every field filled except the criteria group, which each test
// appends; without a group the tool answers with a message asking for it. The first two entries
// are the catalogue option and its path, so mid(2) leaves the same conditions to be read against
// database.mdb in the working folder.
const QStringList OpenRoof = {QStringLiteral("--catalogue"),   QStringLiteral(ZIRS_BUILT_CATALOGUE),
                              QStringLiteral("--slope"),       QStringLiteral("2"),
                              QStringLiteral("--volume"),      QStringLiteral("100"),
                              QStringLiteral("--thickness"),   QStringLiteral("20"),
                              QStringLiteral("--cost"),        QStringLiteral("2000"),
                              QStringLiteral("--temperature"), QStringLiteral("10"),
                              QStringLiteral("--wear"),        QStringLiteral("30"),
                              QStringLiteral("--open-fire"),   QStringLiteral("--weighting"),
                              QStringLiteral("--power-supply")};

} // namespace

// Declared with Q_OBJECT in this .cpp, so the moc output included at the end must be built for the
// slots to register.
class ZirsSearchToolTest : public QObject {
    Q_OBJECT
private slots:
    // The explanation page: PDF or SVG by its name, none for a search that
    // ended before the filter, never onto the catalogue it reads.
    void explanationPage() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString svg = dir.filePath("why.SVG");
        // The upper-case extension checks that choosing SVG does not depend on letter case.
        const ToolRun run = RunTool(OpenRoof + QStringList{"--group", "full", "--explain", svg});
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Json().value("status").toString(), QStringLiteral("result"));
        QFile page(svg);
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray bytes = page.readAll();
        QVERIFY(bytes.startsWith("<?xml"));
        QVERIFY(bytes.contains("<svg"));

        const QString none = dir.filePath("none.pdf");
        // With no group the run stops at the message, and asking for an explanation then gives
        // exit 1 and leaves no file behind.
        const ToolRun message = RunTool(OpenRoof + QStringList{"--explain", none});
        QCOMPARE(message.ExitCode, 1);
        QVERIFY2(message.Err.contains("пояснять нечего"), message.Err.constData());
        QVERIFY(!QFile::exists(none));

        // Naming the catalogue itself as the page fails with exit 1 before any JSON is printed, so
        // standard output stays empty.
        const ToolRun onto =
            RunTool(OpenRoof + QStringList{"--group", "full", "--explain", ZIRS_BUILT_CATALOGUE});
        QCOMPARE(onto.ExitCode, 1);
        QVERIFY(onto.Out.isEmpty());
    }

    // Every row must be refused with exit 2, empty standard output and the usage text. The rows
    // fix the grammar: --subject only with the special group, --internal only with selective, and
    // index lists of plain digits split by single commas. An empty --external list passes in the
    // Laplace test, but "1,,2", "1," and "+1" fail. Flags take no value, no option may repeat, and
    // --date needs --report. For --internal, 10 is out of range though 7 is accepted elsewhere;
    // for --external, 5 is out of range.
    void usageErrorsExitTwo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList{"--colour", "red"};
        QTest::newRow("stray argument") << QStringList{"database.mdb"};
        QTest::newRow("missing value") << QStringList{"--slope"};
        QTest::newRow("unknown group") << QStringList{"--group", "partial"};
        QTest::newRow("subject without special")
            << QStringList{"--group", "full", "--subject", "owner"};
        QTest::newRow("subject alone") << QStringList{"--subject", "owner"};
        QTest::newRow("unknown subject")
            << QStringList{"--group", "special", "--subject", "tenant"};
        QTest::newRow("internal without selective")
            << QStringList{"--group", "full", "--internal", "1"};
        QTest::newRow("external without group") << QStringList{"--external", "1"};
        QTest::newRow("index out of range")
            << QStringList{"--group", "selective", "--internal", "10"};
        QTest::newRow("external out of range")
            << QStringList{"--group", "selective", "--external", "5"};
        QTest::newRow("double comma") << QStringList{"--group", "selective", "--internal", "1,,2"};
        QTest::newRow("trailing comma") << QStringList{"--group", "selective", "--internal", "1,"};
        QTest::newRow("signed index") << QStringList{"--group", "selective", "--internal", "+1"};
        QTest::newRow("flag with value") << QStringList{"--tables=yes"};
        QTest::newRow("option twice") << QStringList{"--slope", "1", "--slope", "2"};
        QTest::newRow("date without report") << QStringList{"--date", "01.01.2026"};
        // Usage errors come before the catalogue check.
        QTest::newRow("usage before missing file")
            << QStringList{"--catalogue", "/nonexistent/x.mdb", "--subject", "owner"};
    }
    void usageErrorsExitTwo() {
        QFETCH(QStringList, arguments);
        // No catalogue is named, so the default file would be looked for; exit 2 shows that
        // parsing fails first.
        const ToolRun run = RunTool(arguments);
        QCOMPARE(run.ExitCode, 2);
        QVERIFY(run.Out.isEmpty());
        QVERIFY(run.Err.contains("usage: zirs-search"));
    }

    void missingOrBrokenCatalogueExitsOne() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // No file at all: a clear text naming it, before validation.
        ToolRun run = RunTool({"--group", "full"}, dir.path());
        QCOMPARE(run.ExitCode, 1);
        QVERIFY(run.Err.contains("database.mdb"));
        QVERIFY(!QFile::exists(dir.filePath("database.mdb")));

        // A directory of that name counts as missing.
        QVERIFY(QDir(dir.path()).mkdir("database.mdb"));
        // A folder under that name gives exit 1 even with no arguments. Against the junk file
        // below, the same empty argument list gives a message and exit 0.
        run = RunTool({}, dir.path());
        QCOMPARE(run.ExitCode, 1);
        QVERIFY(QDir(dir.path()).rmdir("database.mdb"));

        // A FIFO is named for what it is, and never waited on.
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("database.mdb")).constData(), 0600) == 0);
        run = RunTool(QStringList(OpenRoof.mid(2)) << "--group"
                                                   << "full",
                      dir.path());
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2(run.Err.contains("— не файл, а именованный канал (FIFO)"), run.Err.constData());
        QVERIFY(QFile::remove(dir.filePath("database.mdb")));

        // Not a database: validation first, then the engine's error on one line.
        QFile junk(dir.filePath("database.mdb"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x': a regular file that is not a database.
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        // With no arguments the missing group is reported with exit 0 before the content is read;
        // only a complete request reaches the engine.
        run = RunTool({}, dir.path());
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Json().value("message").toString(),
                 QStringLiteral("Следует заполнить \"Группу учитываемых критериев\"."));
        run = RunTool(QStringList(OpenRoof.mid(2)) << "--group"
                                                   << "full",
                      dir.path());
        QCOMPARE(run.ExitCode, 1);
        QVERIFY(run.Out.isEmpty());
        // The engine's error takes exactly one line: one newline in all of standard error.
        QCOMPARE(run.Err.count('\n'), 1);
    }

    void messageAnswerCarriesClampedFields() {
        // Out-of-range numbers are clamped, not refused. Slope 150 becomes 100, and volume
        // 99999999999, beyond a 32-bit int, becomes 40000; the answer echoes them as strings.
        const ToolRun run = RunTool({"--catalogue", ZIRS_BUILT_CATALOGUE, "--group", "full",
                                     "--slope", "150", "--volume", "99999999999"});
        QCOMPARE(run.ExitCode, 0);
        const QJsonObject json = run.Json();
        QCOMPARE(json.value("status").toString(), QStringLiteral("message"));
        QCOMPARE(json.value("message").toString(),
                 QStringLiteral("Следует заполнить \"Условия производства работ\"."));
        const QJsonObject fields = json.value("fields").toObject();
        QCOMPARE(fields.value("slope").toString(), QStringLiteral("100"));
        QCOMPARE(fields.value("volume").toString(), QStringLiteral("40000"));
        // A field that was not given comes back as an empty string.
        QCOMPARE(fields.value("thickness").toString(), QString());
        // A message answer carries no result kind.
        QVERIFY(!json.contains("kind"));
    }

    void waldResultWithTables() {
        const ToolRun run = RunTool(QStringList(OpenRoof) << "--group"
                                                          << "full"
                                                          << "--tables");
        QCOMPARE(run.ExitCode, 0);
        const QJsonObject json = run.Json();
        QCOMPARE(json.value("status").toString(), QStringLiteral("result"));
        QCOMPARE(json.value("kind").toString(), QStringLiteral("Wald"));
        // The admissible and rejected counts add up to 21 here; with n = 7, rejected must be 14.
        const int n = json.value("admissible").toInt();
        QVERIFY(n >= 2);
        QCOMPARE(json.value("rejected").toInt(), 21 - n);
        const QJsonArray ranked = json.value("ranked").toArray();
        // At most five places are listed, counted from 1: n = 7 gives 5 entries, and n = 3 gives
        // 3.
        QCOMPARE(ranked.size(), qMin(n, 5));
        for (int p = 0; p < ranked.size(); ++p)
            QCOMPARE(ranked.at(p).toObject().value("place").toInt(), p + 1);

        const QJsonObject tables = json.value("tables").toObject();
        const QJsonObject game = tables.value("game").toObject();
        const QJsonArray gameHeadings = game.value("headings").toArray();
        QCOMPARE(gameHeadings.last().toString(), QStringLiteral("Критерий эффективности Вальда"));
        // One column per external heading, plus the criterion column.
        QCOMPARE(gameHeadings.size(), json.value("external_headings").toArray().size() + 1);
        // The game matrix is held ranked: its first rows are the places.
        const QJsonArray gameRows = game.value("rows").toArray();
        QCOMPARE(gameRows.size(), n);
        // Only the listed places are compared; game rows past the fifth, up to n, are checked by
        // count alone.
        for (int p = 0; p < ranked.size(); ++p) {
            const QJsonObject row = gameRows.at(p).toObject();
            QCOMPARE(row.value("name"), ranked.at(p).toObject().value("name"));
            QCOMPARE(row.value("cells").toArray().last(),
                     ranked.at(p).toObject().value("criterion"));
        }
        // The internal table ends in the Laplace criterion even when the result kind is Wald.
        const QJsonArray internalHeadings =
            tables.value("internal").toObject().value("headings").toArray();
        QCOMPARE(internalHeadings.last().toString(),
                 QStringLiteral("Критерий эффективности (Лапласа)"));
    }

    void laplaceResultLeavesOnlyNamesInOtherTables() {
        // Internal criteria 0 and 7 with an empty external list lead to a Laplace result.
        const ToolRun run = RunTool(QStringList(OpenRoof) << "--group"
                                                          << "selective"
                                                          << "--internal"
                                                          << "0,7"
                                                          << "--external"
                                                          << ""
                                                          << "--tables");
        QCOMPARE(run.ExitCode, 0);
        const QJsonObject json = run.Json();
        QCOMPARE(json.value("kind").toString(), QStringLiteral("Laplace"));
        QCOMPARE(json.value("criterion_heading").toString(),
                 QStringLiteral("Критерий эффективности (Лапласа)"));
        QVERIFY(json.value("external_headings").toArray().isEmpty());
        const QJsonObject tables = json.value("tables").toObject();
        // With no external criteria, the external and game tables keep one row per admissible
        // item, named but with no headings or cells.
        for (const char* name : {"external", "game"}) {
            const QJsonObject table = tables.value(name).toObject();
            QVERIFY(table.value("headings").toArray().isEmpty());
            const QJsonArray rows = table.value("rows").toArray();
            QCOMPARE(rows.size(), json.value("admissible").toInt());
            for (const auto& row : rows) {
                QVERIFY(!row.toObject().value("name").toString().isEmpty());
                QVERIFY(row.toObject().value("cells").toArray().isEmpty());
            }
        }
    }

    void reportWritesTwoPagesWithTheGivenDate() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The Cyrillic file name checks that a non-ASCII path reaches the file system intact.
        const QString pdf = dir.filePath("отчет.pdf");
        ToolRun run = RunTool(QStringList(OpenRoof) << "--group"
                                                    << "full"
                                                    << "--address"
                                                    << "ул. Строителей, д. 5"
                                                    << "--report" << pdf << "--date"
                                                    << "01.02.2027");
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Json().value("status").toString(), QStringLiteral("result"));
        // Needs pdftotext on the PATH. It ends each page with a form feed, so two form feeds mean
        // two pages.
        const ProgramRun text = RunProgram("pdftotext", {"-layout", pdf, "-"});
        QCOMPARE(text.ExitCode, 0);
        const QString pages = QString::fromUtf8(text.Out);
        QCOMPARE(pages.count(QLatin1Char('\f')), 2);
        QVERIFY(pages.contains("Дата составления отчета: 01.02.2027"));
        QVERIFY(pages.contains("ул. Строителей, д. 5"));
        QVERIFY(pages.contains("Страница 2 из 2"));

        // A message writes no report; an unwritable path is exit 1 with a clear text.
        const QString none = dir.filePath("none.pdf");
        // No group, so the answer is a message: exit 0 and no report file.
        run = RunTool({"--catalogue", ZIRS_BUILT_CATALOGUE, "--report", none});
        QCOMPARE(run.ExitCode, 0);
        QVERIFY(!QFile::exists(none));
        run = RunTool(QStringList(OpenRoof) << "--group"
                                            << "full"
                                            << "--report" << dir.filePath("missing/dir/r.pdf"));
        QCOMPARE(run.ExitCode, 1);
        QVERIFY(run.Err.contains("r.pdf"));
    }
};

// Builds a main that runs the slots with no GUI application.
QTEST_GUILESS_MAIN(ZirsSearchToolTest)
#include "zirs_search_tool_test.moc"
