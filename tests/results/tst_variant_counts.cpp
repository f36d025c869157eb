// The number of known variants comes from the catalogue searched: the
// rejected count, the results window's line and the report's sentence agree
// with it for any catalogue size.

#include "report-data/report_parameters.h"
#include "results/considered_count.h"
#include "results/results_window.h"
#include "search/search.h"
#include "tests/support/catalogue_writer.h"
#include "tests/support/search_fields.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns the text of the window's label that has this object name.
QString LabelText(const QWidget& window, const char* name) {
    return window.findChild<QLabel*>(name)->text();
}

} // namespace

class VariantCountsTest : public QObject {
    Q_OBJECT
private slots:
    void searchCountsTheCatalogue_data();
    void searchCountsTheCatalogue();
    void consideredWording_data();
    void consideredWording();
    void rejectedWording_data();
    void rejectedWording();
    void reportSentence_data();
    void reportSentence();
    void resultsWindowLine();

private:
    // A single folder serves the whole test object, so each data row writes its own catalogue
    // there, named by its row count.
    QTemporaryDir m_dir;
};

void VariantCountsTest::searchCountsTheCatalogue_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("needFire");
    QTest::newRow("24, three need open fire") << 24 << 3;
    QTest::newRow("21, none rejected") << 21 << 0;
    QTest::newRow("2, one left") << 2 << 1;
}

void VariantCountsTest::searchCountsTheCatalogue() {
    QFETCH(int, rows);
    QFETCH(int, needFire);
    QList<QVariantMap> list;
    // Costs (100 + r) are all distinct and reliability cycles through 1 to 10. Only the first
    // needFire rows have 0 in "Огнеопасность"; with the inputs below, the test expects exactly
    // those rows to be rejected.
    for (int r = 0; r < rows; ++r) {
        QVariantMap row = PermissiveRow(QStringLiteral("Вариант %1").arg(r));
        row["Стоимость"] = 100 + r;
        row["Безотказность"] = 1 + r % 10;
        row["Огнеопасность"] = r < needFire ? 0 : 1;
        list << row;
    }
    const QString path = m_dir.filePath(QStringLiteral("size%1.mdb").arg(rows));
    QVERIFY(WriteCatalogue(path, list));

    SearchInputs in = WindowInputs(FullGroup, "3|100|20|1000|10|30", "000");
    SearchState state;
    const SearchOutcome outcome = RunSearch(in, path, state);
    QCOMPARE(outcome.Kind, SearchOutcomeKind::Result);
    // For 24 rows with 3 needing open fire, this gives 24 known, 21 admissible and 3 rejected.
    QCOMPARE(state.Result->CatalogueCount, rows);
    QCOMPARE(state.Result->AdmissibleCount, rows - needFire);
    QCOMPARE(state.Result->RejectedCount, needFire);
    const TReportParameters report = BuildReportParameters(state, in, QStringLiteral("01.02.2027"));
    // The report's sentence must name the catalogue's own row count as the known total, for
    // example " из 2 " for the smallest catalogue.
    QVERIFY(report.value("variants").contains(QStringLiteral(" из %1 ").arg(rows)));
}

void VariantCountsTest::consideredWording_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("line");
    // Numbers ending in 1, except 11, take "Рассмотрен … вариант". Those ending in 2 to 4 take
    // "Рассмотрено … варианта". Every other number, 11 and 12 included, takes "Рассмотрено …
    // вариантов".
    QTest::newRow("21") << 21 << "Рассмотрен 21 вариант технологии, из них отклонено с учетом ";
    QTest::newRow("24") << 24 << "Рассмотрено 24 варианта технологии, из них отклонено с учетом ";
    QTest::newRow("25") << 25 << "Рассмотрено 25 вариантов технологии, из них отклонено с учетом ";
    QTest::newRow("11") << 11 << "Рассмотрено 11 вариантов технологии, из них отклонено с учетом ";
    QTest::newRow("12") << 12 << "Рассмотрено 12 вариантов технологии, из них отклонено с учетом ";
    QTest::newRow("101") << 101 << "Рассмотрен 101 вариант технологии, из них отклонено с учетом ";
    QTest::newRow("2000") << 2000
                          << "Рассмотрено 2000 вариантов технологии, из них отклонено с учетом ";
}

void VariantCountsTest::consideredWording() {
    QFETCH(int, count);
    QFETCH(QString, line);
    const ConsideredCountTexts t = ConsideredCountWording(count);
    // The three parts are joined with single spaces; Rest keeps its trailing space.
    QCOMPARE(t.Verb + ' ' + t.Count + ' ' + t.Rest, line);
}

void VariantCountsTest::rejectedWording_data() {
    QTest::addColumn<int>("rejected");
    QTest::addColumn<QString>("text");
    // The count 1 keeps "вариантов", as the row's name says. Every other row follows the usual
    // agreement, so 111 and 112 take "вариантов".
    QTest::newRow("1 as the window always wrote it") << 1 << "1 вариантов.";
    QTest::newRow("4") << 4 << "4 варианта.";
    QTest::newRow("20") << 20 << "20 вариантов.";
    QTest::newRow("21") << 21 << "21 вариант.";
    QTest::newRow("23") << 23 << "23 варианта.";
    QTest::newRow("111") << 111 << "111 вариантов.";
    QTest::newRow("112") << 112 << "112 вариантов.";
    QTest::newRow("1999") << 1999 << "1999 вариантов.";
}

void VariantCountsTest::rejectedWording() {
    QFETCH(int, rejected);
    QFETCH(QString, text);
    QCOMPARE(RejectedCountText(rejected), text);
}

void VariantCountsTest::reportSentence_data() {
    QTest::addColumn<int>("admissible");
    QTest::addColumn<int>("known");
    QTest::addColumn<QString>("text");
    // After "из" the known count takes the genitive: "известного варианта" when it ends in 1 but
    // not 11 (21, 101), and "известных вариантов" otherwise (24, 11).
    QTest::newRow("bundled") << 5 << 21
                             << "Указанным условиям удовлетворяют 5 из 21 известного варианта "
                                "технологии ремонта многослойных";
    QTest::newRow("24") << 5 << 24
                        << "Указанным условиям удовлетворяют 5 из 24 известных вариантов "
                           "технологии ремонта многослойных";
    QTest::newRow("101") << 1 << 101
                         << "Указанным условиям удовлетворяют 1 из 101 известного варианта "
                            "технологии ремонта многослойных";
    QTest::newRow("11") << 3 << 11
                        << "Указанным условиям удовлетворяют 3 из 11 известных вариантов "
                           "технологии ремонта многослойных";
}

void VariantCountsTest::reportSentence() {
    QFETCH(int, admissible);
    QFETCH(int, known);
    QFETCH(QString, text);
    QCOMPARE(SatisfiedVariantsText(admissible, known), text);
}

void VariantCountsTest::resultsWindowLine() {
    TForm4 window;
    // The places of the count and rest labels are taken before any result is shown; the last check
    // compares against them.
    const QRect countPlace = window.findChild<QLabel*>("Label15")->geometry();
    const QRect restPlace = window.findChild<QLabel*>("Label17")->geometry();
    TSearchResult result;
    result.Kind = TResultKind::Single;
    result.AdmissibleCount = 1;
    result.Ranked[0].Name = "Вариант";

    // 2024 known and 2023 rejected: the plural verb, and "варианта" for both numbers.
    result.CatalogueCount = 2024;
    result.RejectedCount = 2023;
    window.ShowSearchResult(result, SearchInputs{});
    QCOMPARE(LabelText(window, "Label9"), QStringLiteral("Рассмотрено"));
    QCOMPARE(LabelText(window, "Label15"), QStringLiteral("2024"));
    QCOMPARE(LabelText(window, "Label17"),
             QStringLiteral("варианта технологии, из них отклонено с учетом "));
    QCOMPARE(LabelText(window, "Label13"), QStringLiteral("2023 варианта."));
    // The longer verb and number push the rest of the line along.
    const QRect moved = window.findChild<QLabel*>("Label17")->geometry();
    // The rest label must move right and begin after the count label's right edge.
    QVERIFY(moved.x() > restPlace.x());
    QVERIFY(window.findChild<QLabel*>("Label15")->geometry().right() < moved.x());

    // With 21 known and 20 rejected, the singular verb returns. Both labels must go back to their
    // first places, so the shift made for 2024 does not stay.
    result.CatalogueCount = 21;
    result.RejectedCount = 20;
    window.ShowSearchResult(result, SearchInputs{});
    QCOMPARE(LabelText(window, "Label9"), QStringLiteral("Рассмотрен"));
    QCOMPARE(LabelText(window, "Label15"), QStringLiteral("21"));
    QCOMPARE(LabelText(window, "Label17"),
             QStringLiteral("вариант технологии, из них отклонено с учетом "));
    QCOMPARE(LabelText(window, "Label13"), QStringLiteral("20 вариантов."));
    QCOMPARE(window.findChild<QLabel*>("Label15")->geometry(), countPlace);
    QCOMPARE(window.findChild<QLabel*>("Label17")->geometry(), restPlace);
}

QTEST_MAIN(VariantCountsTest)
#include "tst_variant_counts.moc"
