// Whole searches on the bundled catalogue, compared exactly with the golden
// table tests/data/bundled_results.json: the README's five requests and the
// requests that between them reach every criterion's rule, a criterion that is
// constant over the admissible variants, k = 0, Laplace with several criteria
// and Wald with ties.
//
// The table is made by the program itself; when the bundled catalogue or the
// method changes on purpose, remake it with
//     cmake --build build --target regenerate-bundled-results
// and read the difference before committing it.
//
// Rows checked by hand against the method on the catalogue as it stands
// (membership s = 3t^2 - 2t^3 with t = (x - lower knot) / (upper - lower),
// 1 - s on a falling curve, weighted w*s + 1 - w; three significant digits):
// - "constant criteria dropped, two variants": only catalogue rows 6 and 11
//   pass (the others fail on wear 45, temperature -15 or cost 2100): 2
//   admissible, 19 rejected. Injury 6/6, waste 5/5, pollution 6/6, fire 8/8,
//   durability 8/8, aesthetics 7/7, reflectance 0,2/0,2, rain, power,
//   defects and drainage are equal and go. Cost 1750/2100 and labour
//   0,7/0,8 on spread knots: 1 and 0, 1 and 0,5. Reliability 8/9 (fixed
//   scale, w 0,4; t = 7/9, 8/9 give s = 0,87380, 0,96571): 0,95/0,986.
//   Laplace 2,95/3 = 0,983 and 1,486/3 = 0,495. Supply 3/4 (falling, w
//   0,1): 0,987/0,974. Game cells min(L, X) = 0,983 and 0,495, which are the
//   Wald values: row 6 first.
// - "every field clamped": slope 100, volume 40000, thickness 1, temperature
//   45 and wear 100 leave catalogue rows 18 and 21 (cost 3900 and 3800 under
//   5000); without the clamping no row would pass. Reliability 9/9, waste
//   4/4, defects 2/2 and drainage 2/2 go. Cost, labour, reflectance
//   (spread): 0/1, 1/0,5, 0,9/1. Injury 5/4 (falling, w 0,8) 0,666/0,793;
//   pollution 2/4 (w 0,4) 0,986/0,896; fire 3/4 (w 0,7) 0,912/0,819;
//   durability 9/10 0,966/1; aesthetics 8/6 0,987/0,958. Laplace 6,417/8 =
//   0,802 and 6,966/8 = 0,871. Rain 8/10 0,825/0,8, power 9/1 0,807/1,
//   supply 7/9 0,926/0,903. Game row 18: its Laplace 0,802 throughout; row
//   21: 0,8, 0,871, 0,871, Wald 0,8. Row 18 first.
// - "contractor", row 6: the cells 0,95; 0,388; 0,874; 0,974 (reliability
//   8, fire 8, durability 8, aesthetics 7) have the decimal mean 0,7965, but
//   the mean of the read-back doubles summed at extended precision falls
//   just below it, so the text is 0,796, not 0,797.
// - "Wald with ties": rows 16 and 18 both have the Wald value 0,807 (rain 9
//   and power 9 with w 0,2 give s = 0,034294 and 0,80686), row 21 0,8 (rain
//   10), rows 7 and 17 their Laplace values 0,794 and 0,689. In catalogue
//   order 7, 16, 17, 18, 21 the quicksort's first pivot is row 17's key; its
//   one exchange swaps 17 and 21. The left part's pivot is row 16's key; its
//   one exchange swaps 7 and 18, and the tied rows are never exchanged with
//   each other: 18, 16, 21, 7, 17.
// The other rows were read against the previous table when the catalogue
// changed: each difference follows from a changed catalogue figure
// (data/catalogue-sources.md).

#include "tests/support/golden_search.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QtTest>

#include <cstring>

namespace {

const QString GoldenPath = QStringLiteral(ZIRS_TEST_DATA_DIR "/bundled_results.json");

QJsonObject SearchAnswer(const QJsonObject& request) {
    auto read = GoldenRequestInputs(request);
    if (const auto* error = std::get_if<QString>(&read))
        return QJsonObject{{QStringLiteral("request error"), *error}};
    SearchInputs& inputs = std::get<SearchInputs>(read);
    SearchState state;
    const QString catalogue = QStringLiteral(ZIRS_BUILT_CATALOGUE);
    const SearchOutcome outcome = RunSearch(inputs, catalogue, state);
    return GoldenAnswer(outcome, inputs, state, catalogue);
}

// Recomputes every row's answer from its request and writes the table back.
int Regenerate() {
    QString error;
    QJsonArray rows = ReadGoldenRows(GoldenPath, &error);
    if (rows.isEmpty()) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(GoldenPath), qPrintable(error));
        return 1;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows.at(i).toObject();
        row.insert(QStringLiteral("answer"),
                   SearchAnswer(row.value(QLatin1String("request")).toObject()));
        rows.replace(i, row);
    }
    QSaveFile file(GoldenPath);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(rows).toJson(QJsonDocument::Indented)) < 0 || !file.commit()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(GoldenPath),
                     qPrintable(file.errorString()));
        return 1;
    }
    std::printf("%s: %d rows\n", qPrintable(GoldenPath), int(rows.size()));
    return 0;
}

} // namespace

class BundledResultsTest : public QObject {
    Q_OBJECT
private slots:
    void wholeSearch_data();
    void wholeSearch();
};

void BundledResultsTest::wholeSearch_data() {
    AddGoldenRows(GoldenPath);
}

void BundledResultsTest::wholeSearch() {
    QFETCH(QJsonObject, request);
    QFETCH(QJsonObject, answer);
    const QJsonObject actual = SearchAnswer(request);
    QCOMPARE(QJsonDocument(actual).toJson(), QJsonDocument(answer).toJson());
}

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--regenerate") == 0)
        return Regenerate();
    BundledResultsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_bundled_results.moc"
