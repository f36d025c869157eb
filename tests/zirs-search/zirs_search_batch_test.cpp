// zirs-search --batch as a maintenance office meets it: answers equal to the
// single search, row errors that never stop the batch, input order under
// several workers, exit codes, the atomic --out and a report per roof.

#include "search/search.h"
#include "search/search_messages.h"
#include "tests/support/catalogue_writer.h"
#include "tests/support/hostile_catalogues.h"
#include "tests/support/program_run.h"
#include "tests/support/search_fields.h"
#include "tools/search-tool/answer_details.h"
#include "tools/search-tool/catalogue_in_memory.h"
#include "tools/search-tool/request_fields.h"
#include "tools/search-tool/search_json.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A run of zirs-search, its output read as answer lines.
struct ToolRun : ProgramRun {
    // The split leaves one empty piece after a final line end; only that piece is dropped. So
    // "a\nb\n" gives two lines and empty output gives none, while empty lines inside the output
    // are kept and counted.
    QList<QByteArray> Lines() const {
        QList<QByteArray> lines = Out.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

// Wraps RunProgram's result in a ToolRun so that Lines() can be used. The program path comes from
// the ZIRS_SEARCH_PROGRAM build macro, and input is handed on to RunProgram.
ToolRun RunTool(const QStringList& arguments, const QByteArray& input = {}) {
    return {RunProgram(QStringLiteral(ZIRS_SEARCH_PROGRAM), arguments, input)};
}

// Every batch run searches the built catalogue. The input is a file path or "-"; runs that read
// "-" also pass --format, because the usage test shows standard input without a format exits 2.
QStringList Batch(const QString& input, const QStringList& more = {}) {
    return QStringList{"--catalogue", ZIRS_BUILT_CATALOGUE, "--batch", input} + more;
}

// Text that is not a JSON object gives an empty object, so later value() calls return Undefined
// and the test's comparison fails, rather than the helper.
QJsonObject ObjectOf(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

// QJsonObject keeps its keys sorted, so two objects with equal content serialize to the same
// compact bytes whatever order their keys were inserted in; the byte comparisons rely on this.
QByteArray Compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A batch answer without what the batch adds, as the single search prints it.
QByteArray WithoutBatchKeys(const QByteArray& line) {
    // Only "line" and "id" are removed. Every other key, including "status" and "message", stays
    // in the text compared byte for byte.
    QJsonObject answer = ObjectOf(line);
    answer.remove("line");
    answer.remove("id");
    return Compact(answer);
}

// The single search's answer worked out in this process: the same reading
// of the request and the same RunSearch the tool runs.
QByteArray ExpectedAnswer(const QJsonObject& request,
                          const QString& catalogue = QStringLiteral(ZIRS_BUILT_CATALOGUE)) {
    // Boolean values become flags and every other key becomes text. "id" is skipped because only
    // the batch reads it; a non-string value other than "id" would be read as empty text by
    // toString().
    SearchRequestFields fields;
    for (auto item = request.begin(); item != request.end(); ++item) {
        if (item.value().isBool())
            SetRequestFlag(fields, item.key(), item.value().toBool());
        else if (item.key() != "id")
            SetRequestText(fields, item.key(), item.value().toString());
    }
    // A failed reading gives a QString in place of SearchInputs. The "usage: " prefix marks this,
    // and callers only check the prefix, comparing the batch answer's status rather than its
    // message.
    auto inputs = MakeSearchInputs(fields);
    if (!std::holds_alternative<SearchInputs>(inputs))
        return "usage: " + std::get<QString>(inputs).toUtf8();
    SearchInputs& in = std::get<SearchInputs>(inputs);
    // A fresh SearchState for each request, so no request sees state left by an earlier one.
    SearchState state;
    const SearchOutcome outcome = RunSearch(in, catalogue, state);
    // A database error becomes the two-key error object, compared whole against the batch's line.
    if (outcome.Kind == SearchOutcomeKind::DatabaseError)
        return Compact(QJsonObject{{"status", "error"}, {"message", outcome.Text}});
    // When no details can be had, a null pointer is passed, and the answer is built without them.
    const auto details = AnswerDetailsFromFile(outcome, in, state, catalogue);
    return Compact(SearchAnswerJson(outcome, in, state, false, details ? &*details : nullptr));
}

// The requests of the README's table, as JSON rows.
QList<QJsonObject> GoldenRequests() {
    // The numbers are taken in the order slope, volume, thickness, cost, temperature, wear, so
    // each list must hold at least six texts. All three condition flags get the same value.
    const auto row = [](const QString& group, const QStringList& numbers, bool conditions) {
        QJsonObject r{{"address", "ул. Садовая, д. 5"}, {"group", group}};
        const QStringList keys = {"slope", "volume", "thickness", "cost", "temperature", "wear"};
        for (int i = 0; i < 6; ++i)
            r.insert(keys[i], numbers[i]);
        for (const char* flag : {"open-fire", "weighting", "power-supply"})
            r.insert(flag, conditions);
        return r;
    };
    // The row order matters: the selective row (index 2) and the special row (index 4) are
    // completed below by index.
    QList<QJsonObject> rows = {
        row("full", {"3", "200", "20", "3000", "-25", "30"}, true),
        row("full", {"1", "1000", "15", "9999", "-3", "80"}, true),
        row("selective", {"2", "500", "20", "2500", "10", "45"}, true),
        row("full", {"3", "300", "20", "3000", "10", "45"}, true),
        row("special", {"3", "300", "20", "3000", "10", "45"}, true),
    };
    // A selective row needs both lists; an empty "external" is kept as an empty text, so the
    // single tool gets an empty argument for it.
    rows[2].insert("internal", "cost,labour,reliability,durability");
    rows[2].insert("external", "");
    rows[4].insert("subject", "owner");
    return rows;
}

// Requests over the whole range of the fields, with now and then a text
// that is out of range, no number, or a decimal comma.
QList<QJsonObject> RandomRequests(int count, quint32 seed) {
    // A fixed seed gives the same rows on every run, so a failure repeats.
    QRandomGenerator random(seed);
    const auto pick = [&](const QStringList& items) { return items[random.bounded(items.size())]; };
    const auto number = [&](int low, int high) {
        // Of twelve equal outcomes, one gives an empty text, one gives "x" and one gives a number
        // above the range; the other nine fall in [low, high] inclusive. For number(0, 100), case
        // 2 gives 101 to 1100, since bounded(1000) yields 0 to 999.
        switch (random.bounded(12)) {
        case 0:
            return QString();
        case 1:
            return QStringLiteral("x");
        case 2:
            return QString::number(high + 1 + random.bounded(1000));
        default:
            return QString::number(low + random.bounded(high - low + 1));
        }
    };
    QList<QJsonObject> rows;
    for (int i = 0; i < count; ++i) {
        // The id is the row's index, so row i carries id i, which inputOrderKeptWhateverTheJobs
        // checks.
        QJsonObject r{{"id", i}, {"address", QStringLiteral("дом %1").arg(i)}};
        // "full" is listed twice, so it is picked twice as often as each other choice. An empty
        // pick leaves the "group" key out altogether.
        const QString group = pick({"full", "full", "special", "selective", ""});
        if (!group.isEmpty())
            r.insert("group", group);
        // A special row gets a subject seven times in eight and none otherwise.
        if (group == "special" && random.bounded(8) != 0)
            r.insert("subject", pick({"owner", "contractor", "designer"}));
        if (group == "selective") {
            QStringList internal, external;
            // Each internal criterion is taken with odd one half. A taken name is replaced half
            // the time by the count of entries already picked, written as digits.
            for (const QString& name : InternalCriterionNames())
                if (random.bounded(2))
                    internal << (random.bounded(2) ? name : QString::number(internal.size()));
            // Each external factor is taken with odds of one in three.
            for (const QString& name : ExternalFactorNames())
                if (random.bounded(3) == 0)
                    external << name;
            r.insert("internal", internal.join(','));
            r.insert("external", external.join(','));
        }
        // Only a real number gets a decimal comma and a digit, once in four times. For example "5"
        // becomes "5,3", and an out-of-range "1005" can become "1005,7".
        QString slope = number(-3, 12);
        if (random.bounded(4) == 0 && !slope.isEmpty() && slope != "x")
            slope += QStringLiteral(",%1").arg(random.bounded(10));
        r.insert("slope", slope);
        r.insert("volume", number(0, 2000));
        r.insert("thickness", number(1, 60));
        r.insert("cost", number(100, 10000));
        r.insert("temperature", number(-25, 45));
        r.insert("wear", number(0, 100));
        // Each flag is true three times in four; false flags are still written as keys.
        for (const char* flag : {"open-fire", "weighting", "power-supply"})
            r.insert(flag, random.bounded(4) != 0);
        rows << r;
    }
    return rows;
}

// One compact object per line, each ended by '\n', the form the batch reads in jsonl.
QByteArray JsonLines(const QList<QJsonObject>& rows) {
    QByteArray text;
    for (const QJsonObject& row : rows)
        text += Compact(row) + '\n';
    return text;
}

// Truncates any earlier content. Returns true only when the file opened and every byte was
// written.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs pdftotext from PATH with -layout and "-" for standard output. Its text ends each page with
// a form feed, which the report test counts.
QString PdfText(const QString& path) {
    return QString::fromUtf8(RunProgram("pdftotext", {"-layout", path, "-"}).Out);
}

// The object is left open on purpose: callers append "}" or more keys such as ",\"id\":7}" to
// close it. It is a full-group request with all three conditions set.
const QByteArray WaldRow = "{\"group\":\"full\",\"slope\":\"3\",\"volume\":\"300\",\"thickness\":"
                           "\"20\",\"cost\":\"2000\",\"temperature\":\"10\",\"wear\":\"45\",\"open-"
                           "fire\":true,\"weighting\":true,\"power-supply\":true";

} // namespace

// Each private slot runs the built zirs-search program, or the library calls it shares, and checks
// answers, exit codes and written files.
class ZirsSearchBatchTest : public QObject {
    Q_OBJECT
private slots:
    // The fixed seed makes the 300 random requests the same on every run. The golden ones come
    // first, so indices 0 to 4 in the input are the golden rows.
    void jsonLinesAnswersEqualSingleSearches() {
        QList<QJsonObject> requests = GoldenRequests() + RandomRequests(300, 20261211);
        const ToolRun run =
            RunTool(Batch("-", {"--format", "jsonl", "--jobs", "2"}), JsonLines(requests));
        QCOMPARE(run.ExitCode, 0);
        QVERIFY(run.Err.isEmpty());
        const QList<QByteArray> lines = run.Lines();
        // One answer per request, in input order, even with two workers.
        QCOMPARE(lines.size(), requests.size());
        int results = 0;
        for (int i = 0; i < requests.size(); ++i) {
            const QJsonObject answer = ObjectOf(lines[i]);
            // "line" counts input lines from 1, so request i is on line i + 1.
            QCOMPARE(answer.value("line").toInt(), i + 1);
            // A request without "id" is answered with a JSON null id rather than a missing key.
            QCOMPARE(answer.value("id"), requests[i].value("id").isUndefined()
                                             ? QJsonValue(QJsonValue::Null)
                                             : requests[i].value("id"));
            const QByteArray expected = ExpectedAnswer(requests[i]);
            // For a request the tool refuses, only the status is compared, not the message.
            if (expected.startsWith("usage: ")) {
                QCOMPARE(answer.value("status").toString(), QStringLiteral("usage"));
                continue;
            }
            QCOMPARE(WithoutBatchKeys(lines[i]), expected);
            // Counts the answers that reached a ranking. The threshold below checks that the
            // random mix does not end mostly in usage errors or messages.
            results += answer.value("status") == "result";
        }
        // The random requests reach every ending, results among them.
        QVERIFY(results > 30);

        // And the golden ones equal what the single tool itself prints.
        for (int i = 0; i < GoldenRequests().size(); ++i) {
            // Each key becomes an option. A boolean key becomes a bare flag whatever its value,
            // which is sound here because every golden row's conditions are true.
            QStringList options = {"--catalogue", ZIRS_BUILT_CATALOGUE};
            const QJsonObject request = requests[i];
            for (auto item = request.begin(); item != request.end(); ++item) {
                if (item.value().isBool())
                    options << "--" + item.key();
                else
                    options << "--" + item.key() << item.value().toString();
            }
            const ToolRun single = RunTool(options);
            QCOMPARE(single.ExitCode, 0);
            // The single tool's output is compacted, so whitespace and line ends cannot cause a
            // mismatch.
            QCOMPARE(WithoutBatchKeys(lines[i]), Compact(ObjectOf(single.Out)));
        }
    }

    // The batch filters in memory what the single search asks the database
    // for: on odd and hostile catalogues alike, every answer is the one the
    // filter query gives, byte for byte, or the batch refuses the catalogue
    // before any answer, as the query's session would.
    void batchAnswersEqualTheQueryOnOddCatalogues_data() {
        // One data row per named builder, so a failure names the catalogue.
        QTest::addColumn<QString>("name");
        for (const auto& [name, build] : HostileCatalogues())
            QTest::newRow(qPrintable(name)) << name;
    }
    void batchAnswersEqualTheQueryOnOddCatalogues() {
        QFETCH(QString, name);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString catalogue = folder.filePath(QStringLiteral("database.mdb"));
        // Builds that catalogue at the path, inside a folder removed after the test.
        HostileCatalogues().at(name)(catalogue);
        const QList<QJsonObject> requests = GoldenRequests() + RandomRequests(40, 20261213);
        const ToolRun run =
            RunTool({"--catalogue", catalogue, "--batch", "-", "--format", "jsonl", "--jobs", "2"},
                    JsonLines(requests));
        // A refusal must be exit code 1 with nothing on standard output, that is, before any
        // answer line.
        if (run.ExitCode != 0) {
            QCOMPARE(run.ExitCode, 1);
            QVERIFY(run.Out.isEmpty());
            return;
        }
        const QList<QByteArray> lines = run.Lines();
        QCOMPARE(lines.size(), requests.size());
        for (int i = 0; i < requests.size(); ++i) {
            // Expected answers come from the same odd catalogue. Requests the tool refuses are
            // skipped, since their text does not depend on the catalogue.
            const QByteArray expected = ExpectedAnswer(requests[i], catalogue);
            if (!expected.startsWith("usage: "))
                QCOMPARE(WithoutBatchKeys(lines[i]), expected);
        }
    }

    // The batch writes the rejected variants' list directly: byte for byte
    // what JSON values would give, whatever the names, texts and numbers.
    void rejectedListWrittenAsJsonWritesIt() {
        // The name mixes «» and straight quotes, a backslash, tab, control bytes, DEL, a newline,
        // an emoji, a slash and "</script>", so every escaping rule of the direct writer is
        // exercised.
        TRejectedVariant odd;
        odd.Row = 7;
        odd.Name = "«Кровля» \"A\\B\"\t\x01\b\f\x7f\n😀/</script>";
        TFailedCondition reason;
        reason.Column = QStringLiteral("Объем");
        // A tiny value, a large bound and a negative fraction test number formatting against
        // QJsonDocument's own.
        reason.Entered = 1e-7L;
        reason.Text = QStringLiteral("текст \u2028 и \x1f");
        odd.Reasons = {reason, reason};
        odd.Reasons[1].Bound = 12345678901234567.0L;
        odd.Reasons[1].Entered = -0.1L;
        const std::vector<TRejectedVariant> rejected = {odd, odd};
        TAnswerDetails details;
        details.Rejected = rejected;
        // A no-variant message outcome, so the answer carries "rejected_variants" built from
        // details.
        const SearchOutcome noVariant{SearchOutcomeKind::Message,
                                      QString::fromUtf8(NoVariantMessage)};
        const QJsonObject answer =
            SearchAnswerJson(noVariant, SearchInputs(), SearchState(), false, &details);
        // The direct writer's bytes must equal QJsonDocument's compact form of the same array
        // taken from the answer.
        QCOMPARE(RejectedVariantsJsonText(rejected),
                 QJsonDocument(answer.value("rejected_variants").toArray())
                     .toJson(QJsonDocument::Compact));
        // An empty list gives exactly "[]".
        QCOMPARE(RejectedVariantsJsonText({}), QByteArray("[]"));
    }

    // Reasons and costs are told only from the rows the search filtered: a
    // row missing or two rows swapped (the file changed between two reads)
    // leave the details out rather than tell another catalogue's.
    void detailsOnlyFromTheRowsTheSearchFiltered() {
        // A search run against the built catalogue must end in a result, so some rows are admitted
        // for the checks below.
        const QString catalogue = QStringLiteral(ZIRS_BUILT_CATALOGUE);
        SearchInputs in = WideOpenInputs();
        SearchState state;
        const SearchOutcome outcome = RunSearch(in, catalogue, state);
        QCOMPARE(outcome.Kind, SearchOutcomeKind::Result);
        // A second, separate read of the file's rows, standing for the read that gives details
        // after the search.
        auto read = ReadCatalogueRowsAt(catalogue);
        QVERIFY(std::holds_alternative<std::vector<TCatalogueRow>>(read));
        const std::vector<TCatalogueRow> rows = std::get<std::vector<TCatalogueRow>>(read);
        // The unchanged rows must give details, so the two failures below come from the changes
        // alone.
        QVERIFY(AnswerDetails(outcome, in, state, rows).has_value());
        // The first two rows the search admitted.
        std::vector<std::size_t> admitted;
        // Walks the file's rows in order and matches them by name against the admitted variants in
        // order. It stops once two are found; the loop assumes the admitted ones appear in the
        // file's order.
        for (std::size_t i = 0; i < rows.size() && admitted.size() < 2; ++i) {
            if (rows[i].Variant.Name == state.Catalogue.Variants[admitted.size()].Name)
                admitted.push_back(i);
        }
        QCOMPARE(admitted.size(), std::size_t(2));

        // Removing the first admitted row must leave the details out.
        std::vector<TCatalogueRow> missing = rows;
        missing.erase(missing.begin() + std::ptrdiff_t(admitted[0]));
        QVERIFY(!AnswerDetails(outcome, in, state, missing).has_value());
        // The same rows in another order must also leave the details out.
        std::vector<TCatalogueRow> swapped = rows;
        std::swap(swapped[admitted[0]], swapped[admitted[1]]);
        QVERIFY(!AnswerDetails(outcome, in, state, swapped).has_value());
    }

    void jsonLinesRowErrorsNeverStopTheBatch() {
        // A byte order mark, CRLF line ends, an empty line and every kind of
        // bad row between good ones.
        const QByteArray input = "\xEF\xBB\xBF" + WaldRow + ",\"id\":\"a\"}\r\n" +
                                 "{\"group\": \"full\",\r\n" +  // malformed
                                 "\r\n" +                       // empty: no row
                                 "[1, 2]\n" +                   // not an object
                                 "{\"colour\": \"red\"}\n" +    // unknown key
                                 "{\"open-fire\": \"yes\"}\n" + // wrong type
                                 "{\"slope\": 3}\n" +           // a number for a text
                                 "{\"group\": \"partial\"}\n" + // unknown group
                                 "{\"internal\": \"cost\", \"group\": \"full\"}\n" + WaldRow +
                                 ",\"id\":7}"; // no final line end
        // No --jobs is given, so the default worker count is used.
        const ToolRun run = RunTool(Batch("-", {"--format", "jsonl"}), input);
        QCOMPARE(run.ExitCode, 0);
        const QList<QByteArray> lines = run.Lines();
        QCOMPARE(lines.size(), 9);
        const QList<int> expectedLines = {1, 2, 4, 5, 6, 7, 8, 9, 10};
        const QStringList statuses = {"result", "usage", "usage", "usage", "usage",
                                      "usage",  "usage", "usage", "result"};
        for (int i = 0; i < lines.size(); ++i) {
            const QJsonObject answer = ObjectOf(lines[i]);
            QCOMPARE(answer.value("line").toInt(), expectedLines[i]);
            QCOMPARE(answer.value("status").toString(), statuses[i]);
            if (statuses[i] == "usage") {
                // QJsonObject::keys() returns keys in sorted order, so this asserts exactly these
                // four keys and nothing else.
                QCOMPARE(answer.keys(), QStringList({"id", "line", "message", "status"}));
                QVERIFY(!answer.value("message").toString().isEmpty());
            }
        }
        // The byte order mark is stripped before parsing, so the first row's id reads as "a".
        QCOMPARE(ObjectOf(lines[0]).value("id").toString(), QStringLiteral("a"));
        // Without --tables, no answer carries matrices.
        QVERIFY(!ObjectOf(lines[0]).contains("tables"));

        // --tables adds the matrices to every row's answer.
        const ToolRun tables = RunTool(Batch("-", {"--format", "jsonl", "--tables"}), input);
        QCOMPARE(tables.ExitCode, 0);
        // With --tables, the first answer carries a "tables" object holding "game".
        QVERIFY(ObjectOf(tables.Lines()[0]).value("tables").toObject().contains("game"));
        QCOMPARE(ObjectOf(lines[8]).value("id").toInt(), 7);
        QCOMPARE(WithoutBatchKeys(lines[0]), WithoutBatchKeys(lines[8]));
        // Messages name the offending key, so a user can find the column.
        QVERIFY(ObjectOf(lines[3]).value("message").toString().contains("colour"));
        QVERIFY(ObjectOf(lines[4]).value("message").toString().contains("open-fire"));
    }

    void csvAsASpreadsheetSavesIt() {
        // Comma-separated this time, with a BOM, CRLF, columns in another
        // order, no "subject" column, a quoted field spanning two lines, a
        // padded row, an empty row, a row with a field too many and the
        // flag spellings a spreadsheet uses.
        const QByteArray input =
            "\xEF\xBB\xBF"
            "wear,slope,volume,thickness,cost,temperature,group,open-fire,weighting,power-supply,"
            "address,id,internal,external\r\n"
            "45,3,300,20,2000,10,full,да,Да,1,\"ул. Мира, д. 2\",r1,,\r\n"
            "30,2,500,20,1000,10,selective,TRUE,true,1,\"две\r\nстроки\",r2,"
            "\"cost,labour,reliability,durability\",\r\n"
            "45,3,300,20,2000,10,full,1,1,1,,r3,,,,,\r\n"
            ",,,,,,,,,,,,,\r\n"
            "45,3,300,20,2000,10,full,1,1,1,a,r4,,,surplus\r\n"
            "45,3,300,20,2000,10,full,может быть,1,1,b,r5,,\r\n"
            "80,1,1000,15,9999,-3,full,1,да,true,c,r6,,\r\n"
            "45,3,300,20,2000,10,,,,,d,r7,,\r\n";
        // Three workers, yet rows must come out in input order.
        const ToolRun run = RunTool(Batch("-", {"--format", "csv", "--jobs", "3"}), input);
        QCOMPARE(run.ExitCode, 0);
        // The output starts with a BOM and a ';'-separated header even though the input used ','.
        QVERIFY(run.Out.startsWith("\xEF\xBB\xBF"
                                   "line;id;address;status;outcome;admissible;"
                                   "rejected;name1;criterion1;"));

        // Read back by the batch's own rules (';' and quotes) via a JSON twin.
        const QByteArray twin = JsonLines(
            {ObjectOf(WaldRow + ",\"address\":\"ул. Мира, д. 2\"}"),
             ObjectOf("{\"group\":\"selective\",\"slope\":\"2\",\"volume\":\"500\",\"thickness\":"
                      "\"20\",\"cost\":\"1000\",\"temperature\":\"10\",\"wear\":\"30\",\"open-"
                      "fire\":true,\"weighting\":true,\"power-supply\":true,\"internal\":\"cost,"
                      "labour,reliability,durability\",\"external\":\"\"}"),
             ObjectOf("{\"group\":\"full\",\"slope\":\"1\",\"volume\":\"1000\",\"thickness\":"
                      "\"15\",\"cost\":\"9999\",\"temperature\":\"-3\",\"wear\":\"80\",\"open-"
                      "fire\":true,\"weighting\":true,\"power-supply\":true}")});
        const QList<QByteArray> twinLines =
            RunTool(Batch("-", {"--format", "jsonl"}), twin).Lines();
        QCOMPARE(twinLines.size(), 3);
        const QJsonObject wald = ObjectOf(twinLines[0]);
        const QJsonObject laplace = ObjectOf(twinLines[1]);
        const QJsonObject one = ObjectOf(twinLines[2]);
        // JSON gives the ranking kind in English; the CSV "outcome" cell gives it in Russian.
        QCOMPARE(wald.value("kind").toString(), QStringLiteral("Wald"));
        QCOMPARE(laplace.value("kind").toString(), QStringLiteral("Laplace"));
        QCOMPARE(one.value("kind").toString(), QStringLiteral("Single"));
        // Gives "admissible;rejected" as the CSV writes those two cells.
        const auto countsOf = [](const QJsonObject& answer) {
            return QByteArray::number(answer.value("admissible").toInt()) + ';' +
                   QByteArray::number(answer.value("rejected").toInt());
        };
        // Five ";name;criterion" pairs. A place beyond the ranking gives an empty object, so a
        // short ranking still yields five pairs of empty cells.
        const auto placesOf = [](const QJsonObject& answer) {
            QByteArray places;
            const QJsonArray ranked = answer.value("ranked").toArray();
            for (int p = 0; p < 5; ++p) {
                const QJsonObject variant = ranked.at(p).toObject();
                places += ';' + variant.value("name").toString().toUtf8() + ';' +
                          variant.value("criterion").toString().toUtf8();
            }
            return places;
        };
        // Some criterion text must begin "0," and therefore be written with a decimal comma.
        const QByteArray waldPlaces = placesOf(wald);
        QVERIFY(waldPlaces.contains(";0,"));

        // Quotes a cell that holds ';', '"' or a newline, doubling inner quotes: a"b becomes
        // "a""b". Cells are joined with ';' and the row ends with a bare '\n'.
        const auto csvRow = [](const QStringList& fields) {
            QStringList cells;
            for (QString cell : fields) {
                if (cell.contains(';') || cell.contains('"') || cell.contains('\n'))
                    cell = '"' + cell.replace("\"", "\"\"") + '"';
                cells << cell;
            }
            return cells.join(';').toUtf8() + '\n';
        };
        // Five empty places, no report and no report error, no nearest
        // variants, no costs, no explanation and no explanation error.
        const QStringList none(10 + 2 + 3 + 2);
        // Place 1's estimate (whole roubles here) and its cost of a year of
        // service (the bundled catalogue gives every row's life), as the
        // single search's answer gives them, with the decimal comma.
        const auto costOf = [](const QJsonObject& answer) {
            const double cost = answer.value("ranked")[0]["estimated_cost"].toDouble();
            const double perYear = answer.value("ranked")[0]["cost_per_year"].toDouble();
            return QByteArray::number(qint64(cost)) + ';' +
                   QByteArray::number(perYear, 'g', 12).replace('.', ',') + ";;";
        };
        const QByteArray counts = countsOf(wald);
        QByteArray expected =
            "\xEF\xBB\xBF" + csvRow({"line",           "id",          "address",
                                     "status",         "outcome",     "admissible",
                                     "rejected",       "name1",       "criterion1",
                                     "name2",          "criterion2",  "name3",
                                     "criterion3",     "name4",       "criterion4",
                                     "name5",          "criterion5",  "report",
                                     "report_error",   "nearest",     "cost1",
                                     "cost_per_year1", "explanation", "explanation_error"});
        expected += "2;r1;ул. Мира, д. 2;result;Вальд;" + counts + waldPlaces + ";;;;" +
                    costOf(wald) + '\n';
        expected += "3;r2;\"две\nстроки\";result;Лаплас;" + countsOf(laplace) + placesOf(laplace) +
                    ";;;;" + costOf(laplace) + '\n';
        // r3 has two extra empty fields, 16 against 14, and is still answered: empty surplus
        // fields are tolerated.
        expected += "5;r3;;result;Вальд;" + counts + waldPlaces + ";;;;" + costOf(wald) + '\n';
        // r4's extra field is not empty, so the row is refused and the message counts 15 fields
        // against the header's 14.
        expected += csvRow(
            QStringList{"7", "r4", "a", "usage", "полей в строке: 15, а в заголовке: 14", "", ""} +
            none);
        // "может быть" is no accepted flag spelling; the accepted ones above include да, Да, 1,
        // TRUE and true.
        expected += csvRow(QStringList{"8", "r5", "b", "usage",
                                       "поле «open-fire» должно быть 1/0, да/нет или "
                                       "true/false, а не «может быть»",
                                       "", ""} +
                           none);
        // A single-variant answer fills only name1, with no criterion. Thirteen ';' then skip the
        // twelve empty cells up to cost1.
        expected += "9;r6;c;result;один вариант;" + countsOf(one) + ';' +
                    one.value("ranked")[0]["name"].toString().toUtf8() + QByteArray(13, ';') +
                    costOf(one) + '\n';
        // An empty group gives status "message". The text holds straight quotes, so csvRow quotes
        // the cell and doubles them.
        expected +=
            csvRow(QStringList{"10", "r7", "d", "message",
                               "Следует заполнить \"Группу учитываемых критериев\".", "", ""} +
                   none);
        // Row by row first, so that a difference shows whole.
        const QList<QByteArray> actualRows = run.Out.split('\n');
        const QList<QByteArray> expectedRows = expected.split('\n');
        for (qsizetype i = 0; i < std::min(actualRows.size(), expectedRows.size()); ++i)
            QCOMPARE(QString::fromUtf8(actualRows[i]), QString::fromUtf8(expectedRows[i]));
        QCOMPARE(QString::fromUtf8(run.Out), QString::fromUtf8(expected));
    }

    void inputOrderKeptWhateverTheJobs() {
        // Rows of very different cost (messages before the filter, empty
        // results, Wald rankings) so that workers finish out of order.
        const QByteArray input = JsonLines(RandomRequests(3000, 7));
        const ToolRun one = RunTool(Batch("-", {"--format", "jsonl", "--jobs", "1"}), input);
        const ToolRun four = RunTool(Batch("-", {"--format", "jsonl", "--jobs", "4"}), input);
        QCOMPARE(one.ExitCode, 0);
        QCOMPARE(four.ExitCode, 0);
        QCOMPARE(four.Lines().size(), 3000);
        // Four workers must give byte-for-byte the output of one.
        QVERIFY(four.Out == one.Out);
        const QList<QByteArray> lines = four.Lines();
        // Samples ids 0, 499, ..., 2994; each must equal its position, because row i was given id
        // i.
        for (int i = 0; i < lines.size(); i += 499)
            QCOMPARE(ObjectOf(lines[i]).value("id").toInt(), i);
    }

    void unusableCatalogueExitsOneWithNoAnswer_data() {
        // A single zero byte counts as non-empty bytes, so that case writes a one-byte file, while
        // the "missing" case writes nothing.
        QTest::addColumn<QByteArray>("catalogueBytes"); // empty: no file at all
        QTest::addColumn<QString>("errorText");
        QTest::newRow("missing") << QByteArray() << "не найден файл каталога";
        QTest::newRow("not a database") << QByteArray(4096, 'x') << "not a database";
        // An empty expected text is contained in any error output, so this case checks only the
        // exit, the silence on stdout and the single stderr line.
        QTest::newRow("empty file is no catalogue") << QByteArray(1, '\0') << "";
    }
    void unusableCatalogueExitsOneWithNoAnswer() {
        QFETCH(QByteArray, catalogueBytes);
        QFETCH(QString, errorText);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString catalogue = dir.filePath("database.mdb");
        // For the "missing" case no file is written, so the catalogue path does not exist.
        if (!catalogueBytes.isEmpty())
            QVERIFY(WriteFile(catalogue, catalogueBytes));
        const QString out = dir.filePath("answers.jsonl");
        // The earlier content of the out file must survive every failed run below.
        QVERIFY(WriteFile(out, "earlier answers\n"));
        // Both formats, each once to standard output and once to --out: four runs per data row,
        // all refused alike.
        for (const QString format : {"jsonl", "csv"}) {
            const QByteArray input = format == "csv" ? "group\nfull\n" : WaldRow + "}\n";
            for (const QStringList& target : {QStringList(), QStringList{"--out", out}}) {
                const ToolRun run = RunTool(QStringList{"--catalogue", catalogue, "--batch", "-",
                                                        "--format", format, "--jobs", "2"} +
                                                target,
                                            input);
                QCOMPARE(run.ExitCode, 1);
                QVERIFY(run.Out.isEmpty());
                // Exactly one line on standard error, the reason for refusing.
                QCOMPARE(run.Err.count('\n'), 1);
                QVERIFY2(run.Err.contains(errorText.toUtf8()), run.Err.constData());
            }
        }
        // The out file keeps its earlier bytes.
        QCOMPARE(FileBytes(out), QByteArray("earlier answers\n"));
        // Only the out file, plus the catalogue when one was written, remains, hidden files
        // included: no temporary answer file is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
                 catalogueBytes.isEmpty() ? 1 : 2);
    }

    void outReplacedOnlyWhenTheBatchIsDone() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString out = dir.filePath("answers.jsonl");
        const QString input = dir.filePath("roofs.jsonl");
        QVERIFY(WriteFile(out, "earlier answers\n"));
        // This two-row input file is used only by the last run below.
        QVERIFY(WriteFile(input, WaldRow + "}\n" + WaldRow + "}\n"));

        // Run under way: the old answers stay in place until the end. The
        // run reads its input 64 KB at a time and keeps at most 1024 rows
        // in flight, so of these rows it has answered hundreds, more than
        // it keeps in memory, by the time it waits for the last ones: their
        // answers are in the new file beside the old one.
        constexpr int Rows = 2000;
        // QProcess rather than RunTool, so the folder can be watched while the run is still going.
        QProcess process;
        process.start(QStringLiteral(ZIRS_SEARCH_PROGRAM),
                      Batch("-", {"--format", "jsonl", "--out", out}));
        QVERIFY(process.waitForStarted());
        // Standard input is left open after these rows, so the tool waits for more and cannot yet
        // finish or replace the out file.
        process.write((WaldRow + "}\n").repeated(Rows));
        // Size of the first hidden file in the folder, or 0 when there is none. QDir::Files leaves
        // out "." and "..".
        const auto newFileBytes = [&dir] {
            const QStringList hidden =
                QDir(dir.path()).entryList({".*"}, QDir::Files | QDir::Hidden);
            return hidden.isEmpty() ? 0 : QFileInfo(dir.filePath(hidden.front())).size();
        };
        // Waits up to a minute for answers to appear in the hidden file.
        QTRY_VERIFY_WITH_TIMEOUT(newFileBytes() > 0, 60000);
        // Meanwhile the out file still holds the old answers.
        QCOMPARE(FileBytes(out), QByteArray("earlier answers\n"));
        // Closing standard input ends the input, so the run can finish and replace the file.
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        // With --out, nothing is written to standard output.
        QVERIFY(process.readAllStandardOutput().isEmpty());
        // trimmed() drops the final line end so the split gives exactly one piece per answer.
        const QList<QByteArray> answers = FileBytes(out).trimmed().split('\n');
        QCOMPARE(answers.size(), Rows);
        QCOMPARE(ObjectOf(answers.last()).value("status").toString(), QStringLiteral("result"));

        // From a file named .jsonl, no --format needed.
        const ToolRun run = RunTool(Batch(input, {"--out", out}));
        QCOMPARE(run.ExitCode, 0);
        // The out file is replaced whole, not appended to: two lines from the two rows.
        QCOMPARE(FileBytes(out).count('\n'), 2);
        // Only the input and the out file remain; the hidden file is gone.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void batchUsageErrorsExitTwo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("format unknown by name") << QStringList{"--batch", "roofs.txt"};
        QTest::newRow("standard input without format") << QStringList{"--batch", "-"};
        QTest::newRow("unknown format") << QStringList{"--batch", "-", "--format", "xml"};
        QTest::newRow("no jobs") << QStringList{"--batch", "a.csv", "--jobs", "0"};
        QTest::newRow("jobs not a number") << QStringList{"--batch", "a.csv", "--jobs", "two"};
        QTest::newRow("signed jobs") << QStringList{"--batch", "a.csv", "--jobs", "+2"};
        QTest::newRow("request option in a batch")
            << QStringList{"--batch", "a.csv", "--group", "full"};
        QTest::newRow("flag in a batch") << QStringList{"--batch", "a.csv", "--open-fire"};
        QTest::newRow("single report in a batch")
            << QStringList{"--batch", "a.csv", "--report", "r.pdf"};
        QTest::newRow("date without report dir") << QStringList{"--batch", "a.csv", "--date", "1"};
        QTest::newRow("out without batch") << QStringList{"--out", "a.jsonl"};
        QTest::newRow("jobs without batch") << QStringList{"--jobs", "2"};
        QTest::newRow("report dir without batch") << QStringList{"--report-dir", "r"};
        QTest::newRow("batch twice") << QStringList{"--batch", "a.csv", "--batch", "b.csv"};
        QTest::newRow("tables in CSV") << QStringList{"--batch", "a.csv", "--tables"};
        QTest::newRow("single explanation in a batch")
            << QStringList{"--batch", "a.csv", "--explain", "x.pdf"};
        QTest::newRow("explanations and reports in one folder")
            << QStringList{"--batch", "a.csv", "--report-dir", "r", "--explain-dir", "./r/"};
        QTest::newRow("explain dir without batch") << QStringList{"--explain-dir", "x"};
        QTest::newRow("summary without batch") << QStringList{"--summary", "plan.csv"};
        QTest::newRow("summary onto the answers")
            << QStringList{"--batch", "a.csv", "--out", "plan.csv", "--summary", "./plan.csv"};
    }
    void batchUsageErrorsExitTwo() {
        QFETCH(QStringList, arguments);
        // The catalogue does not exist, so exit code 2 shows the usage error is found before the
        // catalogue is opened, which would end in 1.
        const ToolRun run = RunTool(QStringList{"--catalogue", "/nonexistent/x.mdb"} + arguments);
        QCOMPARE(run.ExitCode, 2);
        QVERIFY(run.Out.isEmpty());
        QVERIFY(run.Err.contains("usage: zirs-search"));
    }

    void unreadableInputOrHeaderExitsOne_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("no header") << QByteArray("\n\n") << "нет строки заголовка";
        // The header may use ';' or ','; "column twice" below uses ','.
        QTest::newRow("unknown column") << QByteArray("group;colour\nfull;red\n") << "colour";
        QTest::newRow("column twice") << QByteArray("slope,slope\n1,2\n") << "дважды";
        QTest::newRow("request-only option") << QByteArray("group;report\nfull;x\n") << "report";
    }
    void unreadableInputOrHeaderExitsOne() {
        QFETCH(QByteArray, csv);
        QFETCH(QString, errorText);
        // The CSV goes through standard input, with the format given.
        const ToolRun run = RunTool(Batch("-", {"--format", "csv"}), csv);
        QCOMPARE(run.ExitCode, 1);
        QVERIFY(run.Out.isEmpty());
        QVERIFY2(run.Err.contains(errorText.toUtf8()), run.Err.constData());

        // Run for each data row: an input file that cannot be opened exits 1 and names its path.
        const ToolRun missing = RunTool(Batch("/nonexistent/roofs.csv"));
        QCOMPARE(missing.ExitCode, 1);
        QVERIFY(missing.Err.contains("/nonexistent/roofs.csv"));
    }

    void reportPerAnsweredRoof() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The report folder does not exist yet; the run creates it.
        const QString reports = dir.filePath("отчеты");
        const QByteArray roof = WaldRow + ",\"address\":\"ул. Строителей, д. 5/7 \\\"А\\\"\"}";
        const QByteArray input =
            roof + "\n" + "{\"group\":\"full\",\"address\":\"нет условий\"}\n" + WaldRow + "}\n";
        const ToolRun run = RunTool(
            Batch("-", {"--format", "jsonl", "--report-dir", reports, "--date", "01.02.2027"}),
            input);
        QCOMPARE(run.ExitCode, 0);
        const QList<QByteArray> lines = run.Lines();
        QCOMPARE(lines.size(), 3);
        // A report's name is the 4-digit input line, a '-' and the address, with '/' and '"'
        // turned to '_': "д. 5/7 \"А\"" becomes "д. 5_7 _А_". A row without an address is named by
        // its line alone, as in "0003.pdf".
        const QString first = reports + "/0001-ул. Строителей, д. 5_7 _А_.pdf";
        QCOMPARE(ObjectOf(lines[0]).value("report").toString(), first);
        QVERIFY(!ObjectOf(lines[1]).contains("report")); // a message: no report
        QCOMPARE(ObjectOf(lines[2]).value("report").toString(), reports + "/0003.pdf");
        QCOMPARE(QDir(reports).entryList(QDir::Files).size(), 2);

        // The very report the single search writes for the same roof.
        const QString single = dir.filePath("single.pdf");
        QStringList options = {"--catalogue", ZIRS_BUILT_CATALOGUE, "--report", single,
                               "--date",      "01.02.2027"};
        const QJsonObject request = ObjectOf(roof);
        // A boolean key becomes a bare option and any other key an option and its value, mirroring
        // the JSON request.
        for (auto item = request.begin(); item != request.end(); ++item)
            options << "--" + item.key()
                    << (item.value().isBool() ? QStringList()
                                              : QStringList{item.value().toString()});
        QCOMPARE(RunTool(options).ExitCode, 0);
        const QString text = PdfText(first);
        QVERIFY(text.contains("Дата составления отчета: 01.02.2027"));
        // Two form feeds from pdftotext mean two pages.
        QCOMPARE(text.count('\f'), 2);
        // The batch report's text must equal the single search's for the same roof and date.
        QCOMPARE(text, PdfText(single));

        // A folder that cannot be made: exit 1 before any answer.
        QVERIFY(WriteFile(dir.filePath("file"), "x"));
        const ToolRun blocked =
            RunTool(Batch("-", {"--format", "jsonl", "--report-dir", dir.filePath("file/sub")}),
                    WaldRow + "}\n");
        QCOMPARE(blocked.ExitCode, 1);
        QVERIFY(blocked.Out.isEmpty());
    }

    // An explanation page per roof that reached the filter, named as its
    // report would be; a season plan counting every row; a link planted
    // where a page goes is left alone and said to be.
    void explanationPerRoofAndSeasonPlan() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pages = dir.filePath("пояснения");
        const QByteArray roof = WaldRow + ",\"address\":\"ул. Строителей, д. 5/7\"}";
        // Five rows: a roof with an address, a full group without conditions, a row with no
        // conditions at all, a row with an unreadable flag, and an unnamed Wald row.
        const QByteArray input = roof + "\n" +
                                 "{\"group\":\"full\",\"slope\":\"3\",\"volume\":\"200\","
                                 "\"thickness\":\"20\",\"cost\":\"3000\",\"temperature\":\"-"
                                 "25\",\"wear\":\"30\"}\n" +
                                 "{\"group\":\"full\",\"address\":\"нет условий\"}\n" +
                                 "{\"group\":\"full\",\"open-fire\":\"может быть\"}\n" + WaldRow +
                                 "}\n";
        QVERIFY(QDir().mkpath(pages));
        const QString planted = dir.filePath("чужой.pdf");
        QVERIFY(WriteFile(planted, "not ours"));
        QVERIFY(QFile::link(planted, pages + "/0005.pdf"));
        const QString plan = dir.filePath("plan.csv");
        const ToolRun run = RunTool(
            Batch("-", {"--format", "jsonl", "--explain-dir", pages, "--summary", plan}), input);
        // Exit code 1 because a page was not written, yet all five answers are still printed.
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2(run.Err.contains("некоторые пояснения не записаны"), run.Err.constData());
        const QList<QByteArray> lines = run.Lines();
        QCOMPARE(lines.size(), 5);
        const QString first = pages + "/0001-ул. Строителей, д. 5_7.pdf";
        QCOMPARE(ObjectOf(lines[0]).value("explanation").toString(), first);
        QCOMPARE(ObjectOf(lines[1]).value("explanation").toString(), pages + "/0002.pdf");
        for (int i : {2, 3}) {
            QVERIFY(!ObjectOf(lines[i]).contains("explanation"));
            QVERIFY(!ObjectOf(lines[i]).contains("explanation_error"));
        }
        QVERIFY(ObjectOf(lines[4]).contains("explanation_error"));
        QCOMPARE(FileBytes(planted), QByteArray("not ours"));

        const QString text = PdfText(first);
        QVERIFY(text.contains("Обоснование выбора"));
        // simplified() joins the layout's broken lines, so the first 30 characters of the best
        // variant's name can be found even when wrapped.
        const QString best = ObjectOf(lines[0]).value("ranked")[0]["name"].toString();
        QVERIFY(text.simplified().contains(best.left(30)));
        // The very page the single search writes for the same roof.
        const QString single = dir.filePath("single.pdf");
        QStringList options = {"--catalogue", ZIRS_BUILT_CATALOGUE, "--explain", single};
        const QJsonObject request = ObjectOf(roof);
        for (auto item = request.begin(); item != request.end(); ++item)
            options << "--" + item.key()
                    << (item.value().isBool() ? QStringList()
                                              : QStringList{item.value().toString()});
        QCOMPARE(RunTool(options).ExitCode, 0);
        QCOMPARE(text, PdfText(single));

        // The plan counts every row: two ranked, one without a variant, two
        // row errors (a message and a row that could not be read).
        const QString csv = QString::fromUtf8(FileBytes(plan));
        // The total row has an empty second cell and counts all five rows.
        QVERIFY2(csv.contains("\nвсего кровель;;5"), qPrintable(csv));
        QVERIFY2(csv.contains("\nнет варианта;кровли без варианта;1;"), qPrintable(csv));
        const QString page = dir.filePath("plan.pdf");
        // A summary path ending in .pdf gives a PDF plan. No --explain-dir is given here, so the
        // planted link plays no part and the run exits 0.
        QCOMPARE(RunTool(Batch("-", {"--format", "jsonl", "--summary", page}), input).ExitCode, 0);
        QVERIFY(PdfText(page).contains("План ремонта кровель на сезон"));
    }

    void roofListsAsOfficeSuitesSaveThem_data() {
        // Saved by LibreOffice Calc 7.4 from roofs-utf-8.csv as "Text CSV"
        // with ';' in Windows-1251 (soffice --headless --convert-to
        // 'csv:Text - txt - csv (StarCalc):59,34,34'), once in a Russian
        // locale (decimal comma) and once in the C locale (full stop).
        QTest::addColumn<QString>("file");
        QTest::newRow("Windows-1251, decimal comma") << "roofs-calc-windows-1251.csv";
        QTest::newRow("Windows-1251, full stop") << "roofs-calc-windows-1251-full-stop.csv";
    }
    void roofListsAsOfficeSuitesSaveThem() {
        QFETCH(QString, file);
        const QString data = QStringLiteral(ZIRS_TOOLS_TEST_DATA "/");
        // The UTF-8 sheet is the reference: a header and four rows, each ending in a result.
        const ToolRun utf8 = RunTool(Batch(data + "roofs-utf-8.csv"));
        QCOMPARE(utf8.ExitCode, 0);
        QCOMPARE(utf8.Lines().size(), 5);
        for (const QByteArray& line : utf8.Lines().mid(1))
            QVERIFY2(line.contains(";result;"), line.constData());
        const ToolRun saved = RunTool(Batch(data + file));
        QCOMPARE(saved.ExitCode, 0);
        // Each Windows-1251 export, with decimal comma or full stop, must give exactly the UTF-8
        // sheet's output.
        QCOMPARE(QString::fromUtf8(saved.Out), QString::fromUtf8(utf8.Out));
    }

    void utf16IsRefusedByName() {
        // The same sheet saved by Calc as "Unicode" (UTF-16 with its mark).
        const ToolRun run =
            RunTool(Batch(QStringLiteral(ZIRS_TOOLS_TEST_DATA "/roofs-calc-utf-16.csv")));
        // A UTF-16 file is refused with exit 1 and a message naming the encoding, before any
        // answer.
        QCOMPARE(run.ExitCode, 1);
        QVERIFY(run.Out.isEmpty());
        QVERIFY2(run.Err.contains("UTF-16"), run.Err.constData());
    }

    void damagedPagesStopTheBatchBeforeAnyAnswer() {
        // The table's later pages are damaged: the file opens and the
        // query prepares, but each connection's first run through the rows
        // meets the damage, so no row is answered from a broken catalogue.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString catalogue = dir.filePath("database.mdb");
        QList<QVariantMap> rows;
        // Forty rows with a 300-character text each, so the table fills many 4096-byte pages.
        for (int i = 0; i < 40; ++i) {
            QVariantMap row = PermissiveRow(QString("Вариант %1").arg(i));
            row["Состав процеcса"] = QString(300, QChar(u'ж')); // spread over many pages
            rows << row;
        }
        QVERIFY(WriteCatalogue(catalogue, rows));
        QFile file(catalogue);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Rounds half the file size down to a multiple of 4096: a 100000-byte file is overwritten
        // from byte 49152 to its end.
        const qint64 half = file.size() / 2 / 4096 * 4096;
        file.seek(half);
        file.write(QByteArray(file.size() - half, char(0x5A)));
        file.close();

        // The first row is a usage error that needs no catalogue, yet it must get no answer
        // either: the damage is found before any row is answered.
        const ToolRun run =
            RunTool({"--catalogue", catalogue, "--batch", "-", "--format", "jsonl", "--jobs", "2"},
                    "{\"group\":\"partial\"}\n" + WaldRow + "}\n");
        QCOMPARE(run.ExitCode, 1);
        QVERIFY(run.Out.isEmpty());
        QCOMPARE(run.Err.count('\n'), 1);
        // SQLite's own "malformed" text reaches the single error line.
        QVERIFY(run.Err.contains("malformed"));
    }
};

// Builds main without a GUI application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(ZirsSearchBatchTest)
#include "zirs_search_batch_test.moc"
