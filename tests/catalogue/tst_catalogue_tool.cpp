// zirs-catalogue as an engineer runs it: exit statuses, the JSON findings,
// the CSV round trip through files, and old Access files that cannot be
// carried over, which must never leave a catalogue behind.

#include "tests/support/catalogue_writer.h"
#include "tests/support/program_run.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the built zirs-catalogue, whose path is fixed at compile time, and returns its exit code
// and output.
ProgramRun Tool(const QStringList& arguments) {
    return RunProgram(QStringLiteral(ZIRS_CATALOGUE_PROGRAM), arguments);
}

// The Jet 4 signature followed by a page 0 of zeros and junk pages.
QByteArray JetLookalike(int pages, char fill) {
    QByteArray bytes("\0\1\0\0Standard Jet DB\0", 20);
    bytes += QByteArray(1, '\1');
    // The signature is padded with zeros to a 4096-byte first page, followed by that many more
    // pages of fill. JetLookalike(3, '\0') is 4096 + 3 * 4096 = 16384 bytes.
    bytes.resize(4096, '\0');
    bytes += QByteArray(4096 * pages, fill);
    return bytes;
}

} // namespace

class CatalogueToolTest : public QObject {
    Q_OBJECT
private slots:
    void usageErrors_data();
    void usageErrors();
    void checkStatusAndJson();
    void csvRoundTripThroughFiles();
    void legacyFilesThatCannotBeCarriedOver_data();
    void legacyFilesThatCannotBeCarriedOver();

private:
    QTemporaryDir m_dir;
};

void CatalogueToolTest::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    // Each row is a command line with a missing, extra or unknown part. The usage error has to win
    // over any file problem: an absent file alone gives 1, as checkStatusAndJson shows.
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
    // Exit status 2 marks a usage error, and the usage text goes to standard error.
    QCOMPARE(run.ExitCode, 2);
    QVERIFY(run.ErrorText().contains("Использование:"));
}

void CatalogueToolTest::checkStatusAndJson() {
    ProgramRun clean = Tool({"check", ZIRS_BUILT_CATALOGUE});
    QCOMPARE(clean.ExitCode, 0);
    QVERIFY(clean.Out.isEmpty());

    const QString broken = m_dir.filePath("broken.mdb");
    QFile::copy(ZIRS_BUILT_CATALOGUE, broken);
    // The copy is made writable by its owner so the two UPDATEs can plant faults: an empty Износ
    // in row 3 and a flag value of 5 in row 20.
    QFile::setPermissions(broken, QFile::ReadOwner | QFile::WriteOwner);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "broken");
        db.setDatabaseName(broken);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("UPDATE \"Критерии\" SET \"Износ\" = NULL WHERE rowid = 3"));
        QVERIFY(q.exec("UPDATE \"Критерии\" SET \"Утяжеление\" = 5 WHERE rowid = 20"));
        db.close();
    }
    QSqlDatabase::removeDatabase("broken");

    // Findings go to standard output one per line in row order, and their presence makes the exit
    // status 1. With --json the same two findings arrive as an array of objects carrying row and
    // column.
    const ProgramRun lines = Tool({"check", broken});
    QCOMPARE(lines.ExitCode, 1);
    const QStringList found = QString::fromUtf8(lines.Out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(found.size(), 2);
    QVERIFY(found[0].startsWith("ошибка: строка 3 («"));
    QVERIFY(found[1].contains("столбец «Утяжеление»: нужно 0 или 1, а стоит 5"));

    const ProgramRun json = Tool({"check", broken, "--json"});
    QCOMPARE(json.ExitCode, 1);
    const QJsonArray array = QJsonDocument::fromJson(json.Out).array();
    QCOMPARE(array.size(), 2);
    QCOMPARE(array[1].toObject()["row"].toInt(), 20);
    QCOMPARE(array[1].toObject()["column"].toString(), QStringLiteral("Утяжеление"));

    QCOMPARE(Tool({"check", m_dir.filePath("absent.mdb")}).ExitCode, 1);
}

void CatalogueToolTest::csvRoundTripThroughFiles() {
    const QString csv = m_dir.filePath("catalogue.csv");
    const QString copy = m_dir.filePath("copy.mdb");
    const QString again = m_dir.filePath("again.csv");
    QCOMPARE(Tool({"export", ZIRS_BUILT_CATALOGUE, "--csv", csv}).ExitCode, 0);
    QCOMPARE(Tool({"import", csv, "--into", copy}).ExitCode, 0);
    QCOMPARE(Tool({"export", copy, "--csv", again}).ExitCode, 0);
    // Export, import and export again must give byte-identical CSV, so the conversion loses
    // nothing in either direction.
    QCOMPARE(FileBytes(again), FileBytes(csv));

    // An existing catalogue is not touched without --replace.
    const QByteArray before = FileBytes(copy);
    const ProgramRun refused = Tool({"import", csv, "--into", copy});
    QCOMPARE(refused.ExitCode, 1);
    QVERIFY(refused.ErrorText().contains("--replace"));
    QCOMPARE(FileBytes(copy), before);

    // A spreadsheet edit that breaks a score is refused, with the finding.
    QByteArray edited = FileBytes(csv);
    // Lines end in CRLF and cells are split on semicolons. lineEnd points past the header, so the
    // edited line is the first data row, and its last cell, the Электроснабжение flag, becomes 7.
    const int lineEnd = edited.indexOf("\r\n") + 2;
    const int secondLine = edited.indexOf("\r\n", lineEnd);
    QByteArray row = edited.mid(lineEnd, secondLine - lineEnd);
    QList<QByteArray> cells = row.split(';');
    cells[cells.size() - 1] = "7";
    edited.replace(lineEnd, row.size(), cells.join(';'));
    WriteFileBytes(csv, edited);
    // Even with --replace, a failing import leaves the existing catalogue byte for byte as it was
    // and leaves no .bak file.
    const ProgramRun faulty = Tool({"import", csv, "--into", copy, "--replace"});
    QCOMPARE(faulty.ExitCode, 1);
    QVERIFY2(faulty.ErrorText().contains("строка 1 («") &&
                 faulty.ErrorText().contains("«Электроснабжение»"),
             qPrintable(faulty.ErrorText()));
    QCOMPARE(FileBytes(copy), before);
    QVERIFY(!QFile::exists(copy + ".bak"));
}

void CatalogueToolTest::legacyFilesThatCannotBeCarriedOver_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    // The expected message is a regular expression. The signature look-alikes may be refused at
    // different stages, so any one of three phrases is accepted for them.
    QTest::newRow("ACCDB") << QByteArray("\0\1\0\0Standard ACE DB\0", 20) + QByteArray(8192, '\0')
                           << "ACCDB";
    QTest::newRow("not Access") << QByteArray("SQLite format 3\0", 16) << "это не файл Access";
    QTest::newRow("signature and zeros")
        << JetLookalike(3, '\0') << "каталог не записан|не открывается|нет таблицы";
    QTest::newRow("signature and junk")
        << JetLookalike(5, '\x5A') << "каталог не записан|не открывается|нет таблицы";
    QTest::newRow("signature only") << QByteArray("\0\1\0\0Standard Jet DB\0", 20)
                                    << "каталог не записан|не открывается|нет таблицы";
}

void CatalogueToolTest::legacyFilesThatCannotBeCarriedOver() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    const QString old = m_dir.filePath("old.mdb");
    const QString target = m_dir.filePath("new.mdb");
    // Whatever the failure, the target must not exist afterwards and the source file must keep its
    // bytes.
    WriteFileBytes(old, file);
    const ProgramRun run = Tool({"import-legacy", old, "--into", target});
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.ErrorText().contains(QRegularExpression(message)), qPrintable(run.ErrorText()));
    QVERIFY(!QFile::exists(target));
    QCOMPARE(FileBytes(old), file);
}

QTEST_GUILESS_MAIN(CatalogueToolTest)
#include "tst_catalogue_tool.moc"
