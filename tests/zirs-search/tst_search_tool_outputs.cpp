// Where zirs-search writes, as a hostile or unlucky machine offers it: a
// device, a FIFO or /dev/stdout named as the output, an output that is one
// of the inputs, a full disk, a standard output that takes nothing, links
// planted in a shared report folder, names too long for the file system,
// and a progress line that must not cost the batch a row.

#include "tests/support/catalogue_writer.h"
#include "tests/support/private_mount.h"
#include "tests/support/program_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const QString Program = QStringLiteral(ZIRS_SEARCH_PROGRAM);
const QString Catalogue = QStringLiteral(ZIRS_BUILT_CATALOGUE);

// A roof the bundled catalogue answers with a Wald ranking.
const QStringList Roof = {
    "--group",     "full", "--slope",     "3",           "--volume",      "300",
    "--thickness", "20",   "--cost",      "2000",        "--temperature", "10",
    "--wear",      "45",   "--open-fire", "--weighting", "--power-supply"};

QByteArray RoofRow(const QString& id, const QString& address) {
    return (id + ";" + address + ";full;3;300;20;2000;10;45;1;1;1\n").toUtf8();
}
const QByteArray RoofHeader =
    "id;address;group;slope;volume;thickness;cost;temperature;wear;open-fire;weighting;"
    "power-supply\n";

ProgramRun Run(const QStringList& arguments, const QByteArray& input = {}) {
    return RunProgram(Program, arguments, input);
}

QStringList Batch(const QString& input, const QStringList& more = {}) {
    return QStringList{"--catalogue", Catalogue, "--batch", input, "--format", "csv"} + more;
}

mode_t TypeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// A character device of the kernel's own, made in the test's folder:
// (1, 3) is what /dev/null is, (1, 7) what /dev/full is.
bool MakeDevice(const QString& path, unsigned minor) {
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

// The rows of a CSV answer, header included, without the byte order mark.
QList<QByteArray> AnswerRows(QByteArray csv) {
    if (csv.startsWith("\xEF\xBB\xBF"))
        csv.remove(0, 3);
    QList<QByteArray> rows = csv.split('\n');
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

// The column of a CSV answer row, by its name in the header.
QByteArray Cell(const QList<QByteArray>& rows, int row, const char* column) {
    const int index = int(rows.front().split(';').indexOf(column));
    return rows.at(row).split(';').value(index);
}

} // namespace

class SearchToolOutputsTest : public QObject {
    Q_OBJECT
private slots:
    // A folder of its own for every test row.
    void init() {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
    }

    void outputIsWrittenIntoWhatIsThere_data();
    void outputIsWrittenIntoWhatIsThere();
    void outputAppendedThroughStandardOutput();
    void outputThroughALink();
    void outputOntoAnInputIsRefused_data();
    void outputOntoAnInputIsRefused();
    void standardOutputThatTakesNothing_data();
    void standardOutputThatTakesNothing();
    void reportsThatCannotBeWrittenAreReported();
    void reportNamesFitTheFileSystem();
    void plantedEntriesInTheReportFolder_data();
    void plantedEntriesInTheReportFolder();
    void progressOnATerminalLosesNoRow();
    void standardErrorCarriesOnlyOwnMessages();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    std::optional<QTemporaryDir> m_dir;
};

void SearchToolOutputsTest::outputIsWrittenIntoWhatIsThere_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("report"); // --report of the single search, else --out of a batch
    QTest::addColumn<int>("exitCode");
    QTest::newRow("null device, batch") << "null" << false << 0;
    QTest::newRow("null device, report") << "null" << true << 0;
    QTest::newRow("full device, batch") << "full" << false << 1;
    QTest::newRow("full device, report") << "full" << true << 1;
    QTest::newRow("FIFO, batch") << "fifo" << false << 0;
}

void SearchToolOutputsTest::outputIsWrittenIntoWhatIsThere() {
    QFETCH(QString, kind);
    QFETCH(bool, report);
    QFETCH(int, exitCode);
    const QString target = path("target");
    QProcess reader;
    if (kind == "fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
        reader.start("cat", {target});
        QVERIFY(reader.waitForStarted());
    } else if (!MakeDevice(target, kind == "null" ? 3 : 7)) {
        QSKIP("making a device needs root");
    }
    const mode_t type = TypeOf(target);

    const ProgramRun run =
        report ? Run(QStringList{"--catalogue", Catalogue, "--report", target} + Roof)
               : Run(Batch("-", {"--out", target}), RoofHeader + RoofRow("1", "дом"));
    QCOMPARE(run.ExitCode, exitCode);
    if (exitCode != 0)
        QVERIFY2(run.Err.contains("No space left on device"), run.Err.constData());
    // Written into, never replaced by a file of answers.
    QCOMPARE(TypeOf(target), type);
    if (kind == "fifo") {
        QVERIFY2(reader.waitForFinished(10000), "nothing was written into the FIFO");
        QCOMPARE(AnswerRows(reader.readAllStandardOutput()).size(), 2);
    }
}

void SearchToolOutputsTest::outputAppendedThroughStandardOutput() {
    // zirs-search ... --out /dev/stdout >> answers.csv: the answers go after
    // what the file holds, as the shell asked.
    const QString answers = path("answers.csv");
    WriteFileBytes(answers, "earlier answers\n");
    ProgramLaunch launch;
    launch.Program = Program;
    launch.Arguments = Batch("-", {"--out", "/dev/stdout"});
    launch.Input = RoofHeader + RoofRow("1", "дом");
    launch.OutputFile = answers;
    launch.AppendOutput = true;
    const ProgramRun run = RunProgram(launch);
    QCOMPARE(run.ExitCode, 0);
    const QByteArray written = FileBytes(answers);
    QVERIFY2(written.startsWith("earlier answers\n\xEF\xBB\xBFline;"),
             written.left(80).constData());
    QCOMPARE(AnswerRows(written).size(), 3);
}

void SearchToolOutputsTest::outputThroughALink() {
    // A link to a regular file is followed: the file gets the answers, the
    // link stays. A link to nothing is refused.
    const QString target = path("real.csv");
    const QString link = path("link.csv");
    WriteFileBytes(target, "old");
    QVERIFY(QFile::link(target, link));
    QCOMPARE(Run(Batch("-", {"--out", link}), RoofHeader + RoofRow("1", "дом")).ExitCode, 0);
    QCOMPARE(TypeOf(link), mode_t(S_IFLNK));
    QCOMPARE(AnswerRows(FileBytes(target)).size(), 2);

    const QString dangling = path("dangling.csv");
    QVERIFY(QFile::link(path("nowhere/missing.csv"), dangling));
    const ProgramRun refused =
        Run(Batch("-", {"--out", dangling}), RoofHeader + RoofRow("1", "дом"));
    QCOMPARE(refused.ExitCode, 1);
    QVERIFY2(refused.Err.contains("символическая ссылка"), refused.Err.constData());
    QCOMPARE(TypeOf(dangling), mode_t(S_IFLNK));
}

void SearchToolOutputsTest::outputOntoAnInputIsRefused_data() {
    QTest::addColumn<QString>("situation");
    QTest::newRow("answers over the roof list") << "out is input";
    QTest::newRow("answers over the catalogue") << "out is catalogue";
    QTest::newRow("answers over a hard link to the catalogue") << "out is hard link";
    QTest::newRow("answers through a link to the roof list") << "out is link to input";
    QTest::newRow("roof list on standard input, answers over it") << "out is standard input";
    QTest::newRow("standard output appended to the roof list") << "stdout is input";
    QTest::newRow("report over the catalogue") << "report is catalogue";
}

void SearchToolOutputsTest::outputOntoAnInputIsRefused() {
    QFETCH(QString, situation);
    const QString roofs = path("roofs.csv");
    const QString catalogue = path("database.mdb");
    const QByteArray roofBytes = RoofHeader + RoofRow("1", "дом");
    WriteFileBytes(roofs, roofBytes);
    QVERIFY(QFile::copy(Catalogue, catalogue));
    const QByteArray catalogueBytes = FileBytes(catalogue);

    ProgramLaunch launch;
    launch.Program = Program;
    const QStringList batch = {"--catalogue", catalogue, "--batch", roofs, "--out"};
    if (situation == "out is input") {
        launch.Arguments = batch + QStringList{roofs};
    } else if (situation == "out is catalogue") {
        launch.Arguments = batch + QStringList{catalogue};
    } else if (situation == "out is hard link") {
        QVERIFY(::link(QFile::encodeName(catalogue).constData(),
                       QFile::encodeName(path("answers.csv")).constData()) == 0);
        launch.Arguments = batch + QStringList{path("answers.csv")};
    } else if (situation == "out is link to input") {
        QVERIFY(QFile::link(roofs, path("answers.csv")));
        launch.Arguments = batch + QStringList{path("answers.csv")};
    } else if (situation == "out is standard input") {
        launch.Arguments = {"--catalogue", catalogue, "--batch", "-",
                            "--format",    "csv",     "--out",   roofs};
        launch.ChildSetup = [name = QFile::encodeName(roofs)] {
            const int input = ::open(name.constData(), O_RDONLY);
            ::dup2(input, STDIN_FILENO);
        };
    } else if (situation == "stdout is input") {
        launch.Arguments = {"--catalogue", catalogue, "--batch", roofs};
        launch.OutputFile = roofs;
        launch.AppendOutput = true;
    } else {
        launch.Arguments = QStringList{"--catalogue", catalogue, "--report", catalogue} + Roof;
    }
    const ProgramRun run = RunProgram(launch);
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.Err.contains("тот же файл, что и входной"), run.Err.constData());
    QCOMPARE(FileBytes(roofs), roofBytes);
    QCOMPARE(FileBytes(catalogue), catalogueBytes);
}

void SearchToolOutputsTest::standardOutputThatTakesNothing_data() {
    QTest::addColumn<bool>("batch");
    QTest::newRow("single search") << false;
    QTest::newRow("batch") << true;
}

void SearchToolOutputsTest::standardOutputThatTakesNothing() {
    QFETCH(bool, batch);
    ProgramLaunch launch;
    launch.Program = Program;
    launch.Arguments = batch ? Batch("-") : QStringList{"--catalogue", Catalogue} + Roof;
    launch.Input = RoofHeader + RoofRow("1", "дом");
    launch.OutputFile = "/dev/full"; // written into, as a shell's redirection does
    launch.AppendOutput = true;
    const ProgramRun run = RunProgram(launch);
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.Err.contains("не удалось записать стандартный вывод: No space left on device"),
             run.Err.constData());
}

void SearchToolOutputsTest::reportsThatCannotBeWrittenAreReported() {
    // A report folder on a disk that holds one report and a half: the first
    // report is written, the next ones cannot be, and say so.
    const QString sample = path("sample.pdf");
    QCOMPARE(Run(QStringList{"--catalogue", Catalogue, "--report", sample, "--date", "01.02.2027"} +
                 Roof)
                 .ExitCode,
             0);
    const qint64 room = (QFileInfo(sample).size() * 3 / 2 + 4095) / 4096 * 4096;
    const QString reports = path("reports");
    QVERIFY(QDir().mkdir(reports));
    if (const auto why = MountSmallFileSystem(reports, room))
        QSKIP(qPrintable(*why));
    const ProgramRun run =
        Run(Batch("-", {"--report-dir", reports, "--date", "01.02.2027", "--jobs", "1"}),
            RoofHeader + RoofRow("1", "первый") + RoofRow("2", "второй") + RoofRow("3", "третий"));
    const QStringList left = QDir(reports).entryList(QDir::Files | QDir::Hidden);
    Unmount(reports);
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.Err.contains("некоторые отчеты не записаны"), run.Err.constData());
    const QList<QByteArray> rows = AnswerRows(run.Out);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(Cell(rows, 1, "report"), QFile::encodeName(reports + "/0002-первый.pdf"));
    QVERIFY(Cell(rows, 1, "report_error").isEmpty());
    for (int row = 2; row <= 3; ++row) {
        QCOMPARE(Cell(rows, row, "status"), QByteArray("result"));
        QVERIFY(Cell(rows, row, "report").isEmpty());
        QVERIFY2(Cell(rows, row, "report_error").contains("No space left on device"),
                 rows.at(row).constData());
    }
    // Only whole reports are there; no half-written file is left.
    QCOMPARE(left, QStringList{"0002-первый.pdf"});
}

void SearchToolOutputsTest::reportNamesFitTheFileSystem() {
    // 100 × "€" is 300 bytes: the name is cut by bytes, at a character's end.
    const QString reports = path("reports-long");
    const ProgramRun run =
        Run(Batch("-", {"--report-dir", reports}), RoofHeader + RoofRow("1", QString(100, u'€')));
    QCOMPARE(run.ExitCode, 0);
    const QList<QByteArray> rows = AnswerRows(run.Out);
    QVERIFY(Cell(rows, 1, "report_error").isEmpty());
    const QStringList written = QDir(reports).entryList(QDir::Files);
    QCOMPARE(written.size(), 1);
    QVERIFY(QFile::encodeName(written.front()).size() <= 255);
    QCOMPARE(written.front(), "0002-" + QString(82, u'€') + ".pdf");
}

void SearchToolOutputsTest::plantedEntriesInTheReportFolder_data() {
    QTest::addColumn<QString>("planted");
    QTest::newRow("link to another's file") << "link";
    QTest::newRow("FIFO") << "fifo";
}

void SearchToolOutputsTest::plantedEntriesInTheReportFolder() {
    // Another user of a shared folder puts something where the next report
    // will go: it is neither followed nor written into.
    QFETCH(QString, planted);
    const QString reports = path("shared-" + planted);
    QVERIFY(QDir().mkdir(reports));
    const QString victim = path("victim-" + planted);
    WriteFileBytes(victim, "not the program's");
    const QString next = reports + "/0002-дом.pdf";
    if (planted == "link")
        QVERIFY(QFile::link(victim, next));
    else
        QVERIFY(::mkfifo(QFile::encodeName(next).constData(), 0666) == 0);

    const ProgramRun run = Run(Batch("-", {"--report-dir", reports}),
                               RoofHeader + RoofRow("1", "дом") + RoofRow("2", "сосед"));
    QCOMPARE(run.ExitCode, 1);
    const QList<QByteArray> rows = AnswerRows(run.Out);
    QVERIFY(Cell(rows, 1, "report").isEmpty());
    QVERIFY2(!Cell(rows, 1, "report_error").isEmpty(), rows.at(1).constData());
    QVERIFY(!Cell(rows, 2, "report").isEmpty()); // the next roof's report is written
    QCOMPARE(FileBytes(victim), QByteArray("not the program's"));
    QCOMPARE(TypeOf(next), planted == "link" ? mode_t(S_IFLNK) : mode_t(S_IFIFO));
}

void SearchToolOutputsTest::progressOnATerminalLosesNoRow() {
    // The progress line is drawn when standard error is a terminal; the
    // roofs come through a FIFO, which gives each byte once.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        QSKIP("no pseudo-terminal");
    const QByteArray terminal = ::ptsname(master);
    const QString fifo = path("roofs.fifo");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    constexpr int Roofs = 2000;
    QByteArray roofs = RoofHeader;
    for (int i = 1; i <= Roofs; ++i)
        roofs += RoofRow(QString::number(i), "дом " + QString::number(i));

    // A program that stops reading must fail this test, not end it.
    std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
        const int out = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        for (qsizetype done = 0; out >= 0 && done < roofs.size();) {
            const ssize_t n =
                ::write(out, roofs.constData() + done, std::size_t(roofs.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::close(out);
    });
    ProgramLaunch launch;
    launch.Program = Program;
    launch.Arguments = Batch(fifo, {"--jobs", "2"});
    launch.ChildSetup = [terminal] {
        const int err = ::open(terminal.constData(), O_RDWR);
        ::dup2(err, STDERR_FILENO);
    };
    const ProgramRun run = RunProgram(launch);
    writer.join();
    ::close(master);
    QCOMPARE(run.ExitCode, 0);
    const QList<QByteArray> rows = AnswerRows(run.Out);
    QCOMPARE(rows.size(), Roofs + 1);
    for (int i = 1; i <= Roofs; i += 333) {
        QCOMPARE(Cell(rows, i, "id"), QByteArray::number(i));
        QCOMPARE(Cell(rows, i, "line"), QByteArray::number(i + 1));
    }
}

void SearchToolOutputsTest::standardErrorCarriesOnlyOwnMessages() {
    // Under cron or ssh there is no runtime folder; the toolkit's remark on
    // it is not the tool's to print.
    ProgramLaunch launch;
    launch.Program = Program;
    launch.Environment.remove("XDG_RUNTIME_DIR");
    launch.Arguments = QStringList{"--catalogue", Catalogue, "--report", path("single.pdf")} + Roof;
    ProgramRun run = RunProgram(launch);
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.ErrorText(), QString());

    launch.Arguments = Batch("-", {"--report-dir", path("quiet")});
    launch.Input = RoofHeader + RoofRow("1", "дом");
    run = RunProgram(launch);
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.ErrorText(), QString());
    QCOMPARE(QDir(path("quiet")).entryList(QDir::Files).size(), 1);
}

QTEST_GUILESS_MAIN(SearchToolOutputsTest)
#include "tst_search_tool_outputs.moc"
