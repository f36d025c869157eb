// The real zirs-search program against the golden table of whole searches,
// and the report option when the report module is missing.

#include "tests/support/golden_search.h"
#include "tests/support/program_run.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Program = QStringLiteral(ZIRS_SEARCH_PROGRAM);
const QString Catalogue = QStringLiteral(ZIRS_BUILT_CATALOGUE);

} // namespace

class SearchToolResultsTest : public QObject {
    Q_OBJECT
private slots:
    void wholeSearch_data();
    void wholeSearch();
    void reportWithoutModule();
};

void SearchToolResultsTest::wholeSearch_data() {
    AddGoldenRows(QStringLiteral(ZIRS_TEST_DATA_DIR "/bundled_results.json"));
}

void SearchToolResultsTest::wholeSearch() {
    QFETCH(QJsonObject, request);
    QFETCH(QJsonObject, answer);
    const ProgramRun run =
        RunProgram(Program, QStringList{QStringLiteral("--catalogue"), Catalogue} +
                                GoldenRequestArguments(request));
    QVERIFY2(run.ExitCode == 0, run.Err.constData());
    for (const QString& key : GoldenStateOnlyKeys)
        answer.remove(key);
    const QJsonObject printed = QJsonDocument::fromJson(run.Out).object();
    QCOMPARE(QJsonDocument(printed).toJson(), QJsonDocument(answer).toJson());
}

// The report module is looked for beside the program: a copy of the program
// on its own cannot draw the report, says so and writes nothing.
void SearchToolResultsTest::reportWithoutModule() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("zirs-search"));
    QVERIFY(QFile::copy(Program, copy));
    const QString report = folder.filePath(QStringLiteral("report.pdf"));
    const ProgramRun run =
        RunProgram(copy, {"--catalogue", Catalogue, "--group", "full", "--slope", "3", "--volume",
                          "300", "--thickness", "20", "--cost", "3000", "--temperature", "10",
                          "--wear", "45", "--report", report});
    QCOMPARE(run.ExitCode, 1);
    QVERIFY(run.Out.isEmpty());
    QVERIFY2(run.Err.startsWith("zirs-search: не удалось загрузить модуль отчета: "),
             run.Err.constData());
    QVERIFY(run.Err.contains("zirs-report.so"));
    QVERIFY(!QFile::exists(report));
}

QTEST_GUILESS_MAIN(SearchToolResultsTest)
#include "tst_search_tool_results.moc"
