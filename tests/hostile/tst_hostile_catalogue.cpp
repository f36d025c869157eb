// Damaged, foreign and oversized catalogue files through the real search.
// Each file gives either the right result or a clear database error, never
// a crash; and the search only reads: the file's bytes stay as they were and
// no journal, WAL or shared-memory file appears beside it. The files are
// the test support's hostile catalogues, built in a temporary directory for
// each row.

#include "search/search.h"
#include "search/search_messages.h"
#include "tests/support/catalogue_writer.h"
#include "tests/support/hostile_catalogues.h"
#include "tests/support/search_fields.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// Hidden and system entries are listed too, so a journal, -wal or -shm file, or a file of any
// other kind appearing beside the catalogue, changes the list.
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

// Each row name is also the key under which HostileCatalogues() holds the builder for that file.
void HostileCatalogueTest::searchSurvivesTheFile_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<SearchOutcomeKind>("kind");
    QTest::addColumn<int>("admissible"); // checked for results only
    QTest::addColumn<QString>("why");    // in a database error's text, when given

    const auto error = SearchOutcomeKind::DatabaseError;
    const auto result = SearchOutcomeKind::Result;
    const auto message = SearchOutcomeKind::Message;
    // An empty `why` is contained in any text, so for these rows only a non-empty cause is
    // checked.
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
    // Damaged values in single cells do not end the search; the expected admissible count is still
    // checked.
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
    // The cause is matched as a fragment of the error text, not as the whole text.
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
    QTest::newRow("not a database") << "not a database" << error << 0 << "not a database";
    QTest::newRow("truncated after two pages")
        << "truncated after two pages" << error << 0 << "malformed";
    QTest::newRow("pages after the first overwritten")
        << "pages after the first overwritten" << error << 0 << "malformed";
    QTest::newRow("criterion column missing, no rows")
        << "criterion column missing, no rows" << error << 0 << "нет столбца \"Безотказность\"";
    QTest::newRow("composition with a Cyrillic с")
        << "composition with a Cyrillic с" << error << 0 << "нет столбца \"Состав процеcса\"";
    QTest::newRow("old Access (Jet) file")
        << "old Access (Jet) file" << error << 0 << "Microsoft Access (Jet)";
    QTest::newRow("Access 2007 (ACCDB) file")
        << "Access 2007 (ACCDB) file" << error << 0 << "ACCDB";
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
        // QTest::qSkip only records the skip and does not leave the function, so this return is
        // needed.
        return;
    }

    // Every row gets its own temporary directory, which is removed with everything in it when the
    // row ends.
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    // A working directory whose name a database URI must escape (the WAL-mode
    // catalogue there is opened by URI).
    const QString folder = fixture == "awkward folder name" ? "Кровля №1 #2?a=b&c%20" : ".";
    // For the other rows the folder is ".", so the catalogue lies directly in the temporary
    // directory.
    QVERIFY(QDir(directory.path()).mkpath(folder));
    const QString path = QDir(directory.filePath(folder)).filePath("database.mdb");
    // The builder writes the fixture at `path` and reports its own failures through QTest.
    HostileCatalogues().at(fixture)(path);
    // A builder that failed leaves no reliable file to search, so the row stops here.
    if (QTest::currentTestFailed())
        return;
    // A FIFO is never opened here: it would wait for a writer.
    const bool fifo = fixture == "FIFO";
    const QByteArray before = fifo ? QByteArray() : FileBytes(path);
    const QString folderPath = QFileInfo(path).absolutePath();
    // The list is taken after the fixture is built, so files it puts beside the catalogue, such as
    // a copied -wal, count as already there.
    const QStringList entriesBefore = DirectoryEntries(folderPath);

    SearchInputs inputs = WideOpenInputs();
    SearchState state;
    const SearchOutcome outcome = RunSearch(inputs, path, state);

    QCOMPARE(outcome.Kind, kind);
    switch (kind) {
    case SearchOutcomeKind::DatabaseError:
        QVERIFY2(!outcome.Text.trimmed().isEmpty(), "a database error names its cause");
        QVERIFY2(outcome.Text.contains(why), qPrintable(outcome.Text));
        // A database error must leave no admissible variants behind.
        QVERIFY(!state.CatalogueRan);
        break;
    case SearchOutcomeKind::Message:
        QCOMPARE(outcome.Text, QString::fromUtf8(NoVariantMessage));
        break;
    case SearchOutcomeKind::Result:
        QVERIFY(state.Result);
        QCOMPARE(state.Result->AdmissibleCount, admissible);
        // The result's count and the variants actually read must match.
        QCOMPARE(static_cast<int>(state.Catalogue.Variants.size()), admissible);
        for (const TTechnologyVariant& variant : state.Catalogue.Variants)
            QVERIFY(!variant.Name.empty());
        break;
    }
    if (fixture == "WAL copied with its -wal") // the changes in the -wal are read
        QCOMPARE(QString::fromStdString(state.Catalogue.Variants.front().Name),
                 QStringLiteral("Из WAL"));
    // The 200-character name and the 10000-character composition come back whole, and the
    // composition reaches the first ranked place unchanged.
    if (fixture == "long texts") {
        const TTechnologyVariant& first = state.Catalogue.Variants.front();
        QCOMPARE(QString::fromStdString(first.Name), QString(200, u'Щ'));
        QCOMPARE(QString::fromStdString(first.ProcessComposition), QString(10000, u'ж'));
        QCOMPARE(QString::fromStdString(state.Result->Ranked[0].ProcessComposition),
                 QString(10000, u'ж'));
    }

    // The FIFO is never read, so only its directory entries are compared.
    if (!fifo)
        QCOMPARE(FileBytes(path), before);
    QCOMPARE(DirectoryEntries(folderPath), entriesBefore);
}

// Creates a core application without a GUI, then runs the test rows.
QTEST_GUILESS_MAIN(HostileCatalogueTest)
#include "tst_hostile_catalogue.moc"
