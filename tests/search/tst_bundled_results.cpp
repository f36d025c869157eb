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
// - "constant criteria dropped, two variants": only catalogue rows 5 and 6 pass (the
//   others fail on wear 35, volume 100, temperature -15 or cost 1800): 2
//   admissible, 19 rejected. Injury 6/6, pollution 6/6, fire 8/8,
//   reflectance 0,2/0,2, rain, power, defects and supply are equal and go.
//   Cost 1150/1750 and labour 0,4/0,7 on spread knots: 1 and 0, 1 and 0,5.
//   Fixed scale, t = 4/9, 5/9, 6/9, 7/9 give s = 0,41701, 0,58299, 0,74074,
//   0,87380: reliability 6/8 (w 0,4) 0,833/0,95; waste 5/6 (w 0,1)
//   0,958/0,942; durability 6/8 (w 1) 0,583/0,874; aesthetics 6/7 (w 0,1)
//   0,958/0,974. Laplace 5,332/6 = 0,889 and 4,24/6 = 0,707. Drainage 4/3
//   (falling, w 0,2): 0,948/0,975. Game cells min(L, X) = 0,889 and 0,707,
//   which are the Wald values: row 5 first.
// - "every field clamped": slope 100, volume 40000, thickness 1, temperature
//   45 and wear 100 leave catalogue rows 18 and 21 (cost 3300 and 3500 under 5000);
//   without the clamping no row would pass. Reliability 9/9, waste 4/4,
//   defects 2/2 and drainage 2/2 go. Cost, labour, reflectance (spread):
//   1/0, 1/0,5, 0,9/1. Injury 5/4 (falling, w 0,8) 0,666/0,793; pollution
//   2/4 (w 0,4) 0,986/0,896; fire 3/4 (w 0,7) 0,912/0,819; durability 9/10
//   0,966/1; aesthetics 8/6 0,987/0,958. Laplace 7,417/8 = 0,927 and
//   5,966/8 = 0,746. Rain 8/9 0,825/0,807, power 9/1 0,807/1, supply 7/9
//   0,926/0,903. Game row 18: 0,825, 0,807, 0,926, Wald 0,807; row 21: its
//   Laplace 0,746 throughout. Row 18 first.
// - "README: Laplace ranking", row 10: the cells 1; 0,63; 0,833; 0,583 have
//   the decimal mean 0,7615, but the mean of the read-back doubles summed at
//   extended precision is 0,761499999999999982 to 18 digits, so the text is
//   0,761, not 0,762 (worked in exact binary arithmetic; "contractor" has
//   the same case at 0,796).
// - "Wald with ties": rows 16, 18 and 21 all have the Wald value 0,807 (rain
//   9, power 9, rain 9 with w 0,2 give s = 0,034294 and 0,80686) and row 17
//   0,685, its Laplace value. The quicksort's pivot is row 17's key; its
//   one exchange swaps 17 and 21, and the tied rows are never exchanged
//   with each other: 16, 21, 18, 17.
// Every other ranked row was recomputed by an independent script from the
// closed form of the curves and gave the same texts and order.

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
    const SearchOutcome outcome = RunSearch(inputs, QStringLiteral(ZIRS_BUILT_CATALOGUE), state);
    return GoldenAnswer(outcome, inputs, state);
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
