// zirs-catalogue as an engineer runs it: exit statuses, the JSON findings,
// the CSV round trip through files; and as a busy or hostile machine offers
// it: devices, a full disk, its own input named as its output, two imports
// at once, imports killed half-way. Old Access files are tried in
// tst_legacy_import.

#include "tests/support/catalogue_writer.h"
#include "tests/support/private_mount.h"
#include "tests/support/program_run.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// lstat reports a link or device itself rather than what it points to; a path that does not exist
// gives 0.
mode_t ModeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

// The hidden files in a folder: what an import leaves when it is stopped.
QStringList HiddenFiles(const QString& folder) {
    return QDir(folder)
        .entryList(QDir::Files | QDir::Hidden | QDir::System)
        .filter(QRegularExpression("^\\."));
}

// Runs the built zirs-catalogue program with the given arguments.
ProgramRun Tool(const QStringList& arguments) {
    return RunProgram(QStringLiteral(ZIRS_CATALOGUE_PROGRAM), arguments);
}

} // namespace

class CatalogueToolTest : public QObject {
    Q_OBJECT
private slots:
    void usageErrors_data();
    void usageErrors();
    void checkStatusAndJson();
    void csvRoundTripThroughFiles();
    void exportIntoWhatIsThere_data();
    void exportIntoWhatIsThere();
    void exportOnAFullDiskKeepsTheOldFile();
    void findingsIntoAFullStandardOutput();
    void importWhileAnotherRunsIsRefused();
    void killedImportsLeaveNothingBehind();
    void replacedCatalogueKeepsItsMode();
    void catalogueThatIsNotAFile();

private:
    QTemporaryDir m_dir;
};

// Each malformed command line must end with status 2 and the usage text.
void CatalogueToolTest::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown command") << QStringList{"repair", "x.mdb"};
    QTest::newRow("check without file") << QStringList{"check"};
    QTest::newRow("unknown option") << QStringList{"check", "x.mdb", "--fix"};
    QTest::newRow("export without csv") << QStringList{"export", "x.mdb"};
    QTest::newRow("csv without name") << QStringList{"export", "x.mdb", "--csv"};
    QTest::newRow("import without into") << QStringList{"import", "x.csv"};
    QTest::newRow("two files") << QStringList{"check", "a.mdb", "b.mdb"};
}

void CatalogueToolTest::usageErrors() {
    QFETCH(QStringList, arguments);
    const ProgramRun run = Tool(arguments);
    QCOMPARE(run.ExitCode, 2);
    QVERIFY(run.ErrorText().contains("Использование:"));
}

void CatalogueToolTest::checkStatusAndJson() {
    ProgramRun clean = Tool({"check", ZIRS_BUILT_CATALOGUE});
    QCOMPARE(clean.ExitCode, 0);
    // A clean catalogue gives status 0 and nothing on standard output.
    QVERIFY(clean.Out.isEmpty());

    const QString broken = m_dir.filePath("broken.mdb");
    QFile::copy(ZIRS_BUILT_CATALOGUE, broken);
    // The copy is made writable for the owner so the SQL updates below can change it.
    QFile::setPermissions(broken, QFile::ReadOwner | QFile::WriteOwner);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "broken");
        db.setDatabaseName(broken);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // A NULL wear score on rowid 3 and a weighting flag of 5 on rowid 20 make two findings,
        // reported under those row numbers.
        QVERIFY(q.exec("UPDATE \"Критерии\" SET \"Износ\" = NULL WHERE rowid = 3"));
        QVERIFY(q.exec("UPDATE \"Критерии\" SET \"Утяжеление\" = 5 WHERE rowid = 20"));
        db.close();
    }
    // The connection must be closed and removed before the tool opens the file.
    QSqlDatabase::removeDatabase("broken");

    const ProgramRun lines = Tool({"check", broken});
    QCOMPARE(lines.ExitCode, 1);
    const QStringList found = QString::fromUtf8(lines.Out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(found.size(), 2);
    QVERIFY(found[0].startsWith("ошибка: строка 3 («"));
    QVERIFY(found[1].contains("столбец «Утяжеление»: нужно 0 или 1, а стоит 5"));

    const ProgramRun json = Tool({"check", broken, "--json"});
    QCOMPARE(json.ExitCode, 1);
    // --json gives one array element per finding, with the row and column as fields.
    const QJsonArray array = QJsonDocument::fromJson(json.Out).array();
    QCOMPARE(array.size(), 2);
    QCOMPARE(array[1].toObject()["row"].toInt(), 20);
    QCOMPARE(array[1].toObject()["column"].toString(), QStringLiteral("Утяжеление"));

    // A missing catalogue is a failure with status 1, not a usage error.
    QCOMPARE(Tool({"check", m_dir.filePath("absent.mdb")}).ExitCode, 1);
}

void CatalogueToolTest::csvRoundTripThroughFiles() {
    const QString csv = m_dir.filePath("catalogue.csv");
    const QString copy = m_dir.filePath("copy.mdb");
    const QString again = m_dir.filePath("again.csv");
    // Export, import into a new file, and export again must give the same bytes.
    QCOMPARE(Tool({"export", ZIRS_BUILT_CATALOGUE, "--csv", csv}).ExitCode, 0);
    QCOMPARE(Tool({"import", csv, "--into", copy}).ExitCode, 0);
    QCOMPARE(Tool({"export", copy, "--csv", again}).ExitCode, 0);
    QCOMPARE(FileBytes(again), FileBytes(csv));

    // An existing catalogue is not touched without --replace.
    const QByteArray before = FileBytes(copy);
    const ProgramRun refused = Tool({"import", csv, "--into", copy});
    QCOMPARE(refused.ExitCode, 1);
    QVERIFY(refused.ErrorText().contains("--replace"));
    QCOMPARE(FileBytes(copy), before);

    // A spreadsheet edit that breaks a score is refused, with the finding.
    QByteArray edited = FileBytes(csv);
    // lineEnd is where the first data row starts, just after the header's CRLF; secondLine is
    // where that row ends.
    const int lineEnd = edited.indexOf("\r\n") + 2;
    const int secondLine = edited.indexOf("\r\n", lineEnd);
    QByteArray row = edited.mid(lineEnd, secondLine - lineEnd);
    QList<QByteArray> cells = row.split(';');
    // Counted from the end: the text cells before it hold semicolons.
    const QList<QByteArray> headings = edited.left(lineEnd - 2).split(';');
    // Text cells may hold semicolons, so the column is counted from the end: with 20 headings and
    // the column at index 17, fromEnd is 3. When the heading is missing indexOf gives -1 and
    // fromEnd exceeds the count, which the check below catches.
    const qsizetype fromEnd = headings.size() - headings.indexOf("\"Электроснабжение\"");
    QVERIFY(fromEnd <= headings.size());
    // 7 is not a valid flag, so the import must refuse the file.
    cells[cells.size() - fromEnd] = "7";
    edited.replace(lineEnd, row.size(), cells.join(';'));
    WriteFileBytes(csv, edited);
    const ProgramRun faulty = Tool({"import", csv, "--into", copy, "--replace"});
    QCOMPARE(faulty.ExitCode, 1);
    QVERIFY2(faulty.ErrorText().contains("строка 1 («") &&
                 faulty.ErrorText().contains("«Электроснабжение»"),
             qPrintable(faulty.ErrorText()));
    // The refused import leaves the target as it was and makes no backup.
    QCOMPARE(FileBytes(copy), before);
    QVERIFY(!QFile::exists(copy + ".bak"));
}

// Targets for the export: the null and full character devices, the catalogue itself, and a hard
// link to it.
void CatalogueToolTest::exportIntoWhatIsThere_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("null device") << "null" << 0 << "";
    QTest::newRow("full device") << "full" << 1 << "No space left on device";
    QTest::newRow("the catalogue itself") << "catalogue" << 1 << "тот же файл";
    QTest::newRow("a hard link to the catalogue") << "hard link" << 1 << "тот же файл";
}

void CatalogueToolTest::exportIntoWhatIsThere() {
    QFETCH(QString, target);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString catalogue = dir.filePath("cat.mdb");
    QVERIFY(QFile::copy(ZIRS_BUILT_CATALOGUE, catalogue));
    const QByteArray before = FileBytes(catalogue);
    QString out = dir.filePath("out");
    if (target == "catalogue") {
        out = catalogue;
    } else if (target == "hard link") {
        QVERIFY(::link(QFile::encodeName(catalogue).constData(),
                       QFile::encodeName(out).constData()) == 0);
    } else if (::mknod(QFile::encodeName(out).constData(), S_IFCHR | 0666,
                       makedev(1, target == "null" ? 3 : 7)) != 0) {
        QSKIP("making a device needs root");
    }
    // The file type is recorded before and compared after, so a device must not be replaced by a
    // regular file.
    const mode_t type = ModeOf(out) & S_IFMT;
    const ProgramRun run = Tool({"export", catalogue, "--csv", out});
    QCOMPARE(run.ExitCode, exitCode);
    QVERIFY2(run.ErrorText().contains(message), qPrintable(run.ErrorText()));
    QCOMPARE(ModeOf(out) & S_IFMT, type);
    // In every case the catalogue keeps its bytes.
    QCOMPARE(FileBytes(catalogue), before);
}

void CatalogueToolTest::exportOnAFullDiskKeepsTheOldFile() {
    // The CSV of last week on a disk with 8 KB left: the new one does not
    // fit, and the old one stays whole.
    QTemporaryDir dir;
    const QString disk = dir.filePath("disk");
    QVERIFY(QDir().mkdir(disk));
    // A 64 KB file system is mounted on the folder; when that cannot be done, the reason is given
    // for the skip.
    if (const auto why = MountSmallFileSystem(disk, 64 * 1024))
        QSKIP(qPrintable(*why));
    const QString csv = disk + "/catalogue.csv";
    QCOMPARE(Tool({"export", ZIRS_BUILT_CATALOGUE, "--csv", csv}).ExitCode, 0);
    const QByteArray before = FileBytes(csv);
    QVERIFY(before.size() > 8192);
    // Fill the disk up to 8 KB.
    {
        QFile filler(disk + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly));
        // The CSV's size is rounded up to 4 KB blocks before the filler is sized: a 10000-byte CSV
        // counts as 12288, leaving a filler of 65536 − 12288 − 8192 = 45056 bytes.
        const qint64 used = (before.size() + 4095) / 4096 * 4096;
        filler.write(QByteArray(64 * 1024 - used - 8192, 'f'));
    }
    const ProgramRun run = Tool({"export", ZIRS_BUILT_CATALOGUE, "--csv", csv});
    const QByteArray after = FileBytes(csv);
    const QStringList hidden = HiddenFiles(disk);
    // Unmounting comes before the checks, since a failing QCOMPARE returns from the test and would
    // leave the mount behind.
    Unmount(disk);
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.ErrorText().contains("No space left on device"), qPrintable(run.ErrorText()));
    QCOMPARE(after, before);
    // The failed export leaves no hidden temporary file on the disk.
    QCOMPARE(hidden, QStringList());
}

// The bundled catalogue is clean, so status 1 can only come from the failed write of the JSON to a
// full standard output.
void CatalogueToolTest::findingsIntoAFullStandardOutput() {
    ProgramLaunch launch;
    launch.Program = QStringLiteral(ZIRS_CATALOGUE_PROGRAM);
    launch.Arguments = {"check", ZIRS_BUILT_CATALOGUE, "--json"};
    launch.OutputFile = "/dev/full";
    launch.AppendOutput = true;
    const ProgramRun run = RunProgram(launch);
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.ErrorText().contains("стандартный вывод: No space left on device"),
             qPrintable(run.ErrorText()));
}

void CatalogueToolTest::importWhileAnotherRunsIsRefused() {
    // An import holds ".NAME.lock" beside its target from the check to the
    // rename; a second one meanwhile refuses and touches nothing.
    QTemporaryDir dir;
    const QString csv = dir.filePath("catalogue.csv");
    const QString target = dir.filePath("cat.mdb");
    QCOMPARE(Tool({"export", ZIRS_BUILT_CATALOGUE, "--csv", csv}).ExitCode, 0);
    QVERIFY(QFile::copy(ZIRS_BUILT_CATALOGUE, target));
    const QByteArray original = FileBytes(target);

    // This test process takes the lock the tool uses, so the import it starts finds it held.
    const int held = ::open(QFile::encodeName(dir.filePath(".cat.mdb.lock")).constData(),
                            O_RDWR | O_CREAT, 0600);
    QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);
    const ProgramRun refused = Tool({"import", csv, "--into", target, "--replace"});
    ::close(held);
    QCOMPARE(refused.ExitCode, 1);
    QVERIFY2(refused.ErrorText().contains("другой запуск"), qPrintable(refused.ErrorText()));
    QCOMPARE(FileBytes(target), original);
    QVERIFY(!QFile::exists(target + ".bak"));

    // Two at once, again and again: the original is never lost.
    for (int round = 0; round < 10; ++round) {
        QFile::remove(target + ".bak");
        QFile::remove(target);
        QVERIFY(QFile::copy(ZIRS_BUILT_CATALOGUE, target));
        QProcess first, second;
        for (QProcess* import : {&first, &second})
            import->start(ZIRS_CATALOGUE_PROGRAM, {"import", csv, "--into", target, "--replace"});
        QVERIFY(first.waitForFinished(30000) && second.waitForFinished(30000));
        const int succeeded = (first.exitCode() == 0) + (second.exitCode() == 0);
        for (QProcess* import : {&first, &second}) {
            if (import->exitCode() != 0)
                QVERIFY(
                    QString::fromUtf8(import->readAllStandardError()).contains("другой запуск"));
        }
        // The backup is compared with the original only when exactly one import won.
        if (succeeded == 1)
            QCOMPARE(FileBytes(target + ".bak"), original);
        // Nothing hidden is left after a round, the lock file included.
        QVERIFY(HiddenFiles(dir.path()).isEmpty());
    }
}

void CatalogueToolTest::killedImportsLeaveNothingBehind() {
    // Imports stopped by SIGKILL half-way leave their unfinished files; the
    // next import clears them.
    QTemporaryDir dir;
    const QString csv = dir.filePath("catalogue.csv");
    const QString target = dir.filePath("cat.mdb");
    QCOMPARE(Tool({"export", ZIRS_BUILT_CATALOGUE, "--csv", csv}).ExitCode, 0);
    int left = 0;
    // Up to 40 imports, stopping once three unfinished files are present at the same time.
    for (int attempt = 0; attempt < 40 && left < 3; ++attempt) {
        QProcess import;
        import.start(ZIRS_CATALOGUE_PROGRAM, {"import", csv, "--into", target, "--replace"});
        QVERIFY(import.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        // Waits until an unfinished file for cat.mdb appears (not the lock), the import ends, or 5
        // seconds pass, then kills it.
        while (HiddenFiles(dir.path())
                   .filter(".cat.mdb.")
                   .filter(QRegularExpression("^(?!.*lock)"))
                   .isEmpty() &&
               import.state() == QProcess::Running && clock.elapsed() < 5000)
            ::usleep(200);
        ::kill(pid_t(import.processId()), SIGKILL);
        import.waitForFinished();
        // left counts the hidden non-lock files present now, not a total over attempts.
        left = HiddenFiles(dir.path()).filter(QRegularExpression("^(?!.*lock)")).size();
    }
    // If every import finished before it could be killed, there is nothing to test.
    if (left == 0)
        QSKIP("no import could be stopped half-way");
    // One complete import must clear everything the killed ones left, lock included.
    const ProgramRun clean = Tool({"import", csv, "--into", target, "--replace"});
    QCOMPARE(clean.ExitCode, 0);
    QCOMPARE(HiddenFiles(dir.path()), QStringList());
}

void CatalogueToolTest::replacedCatalogueKeepsItsMode() {
    QTemporaryDir dir;
    const QString csv = dir.filePath("catalogue.csv");
    const QString target = dir.filePath("cat.mdb");
    QCOMPARE(Tool({"export", ZIRS_BUILT_CATALOGUE, "--csv", csv}).ExitCode, 0);
    QVERIFY(QFile::copy(ZIRS_BUILT_CATALOGUE, target));
    // The catalogue is made read-only; replacing it must keep mode 0444 and still write a backup.
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0444) == 0);
    QCOMPARE(Tool({"import", csv, "--into", target, "--replace"}).ExitCode, 0);
    QCOMPARE(ModeOf(target) & 07777, mode_t(0444));
    QVERIFY(QFile::exists(target + ".bak"));
}

// Both commands must fail with status 1 and name the FIFO, and export must not create its output
// file.
void CatalogueToolTest::catalogueThatIsNotAFile() {
    // A FIFO in the catalogue's place is named for what it is, at once.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("cat.mdb");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    for (const QString command : {"check", "export"}) {
        const QStringList arguments =
            command == "check" ? QStringList{"check", fifo}
                               : QStringList{"export", fifo, "--csv", dir.filePath("out.csv")};
        const ProgramRun run = Tool(arguments);
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2((run.ErrorText() + run.Out).contains("FIFO"), qPrintable(run.ErrorText()));
    }
    QVERIFY(!QFile::exists(dir.filePath("out.csv")));
}

QTEST_GUILESS_MAIN(CatalogueToolTest)
#include "tst_catalogue_tool.moc"
