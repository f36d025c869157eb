// The report's parameter set: the criteria text line by line, and the 23
// parameters as the print command assembles them from the results, the
// fields as they stand and the criteria of the search behind the result.

#include "report-data/report_parameters.h"
#include "search/search.h"
#include "tests/support/locale_guard.h"
#include "tests/support/result_builders.h"

#include <QtTest>

// Registering std::vector<std::string> as a metatype lets QTest::addColumn and QFETCH carry the
// heading lists in the data tables below; without it those calls do not compile.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// Every criteria text ends with this paragraph, and its eight leading spaces are part of the
// expected output. A missing or changed indent fails every criteria comparison.
const QString Conclusion = QStringLiteral(
    "        Вывод.  Оптимальным для заданных условий с учетом указанной совокупности локальных "
    "критериев является вариант технологии ремонта многослойной кровли, имеющий наибольшее "
    "значение глобального критерия.");

// Puts CRLF after each line, the last one included, so every expected text ends in "\r\n"; for
// example {"a", " "} becomes "a\r\n \r\n", and an empty list gives an empty string.
QString Lines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// With all three work-condition flags set, the criteria text carries no block of conditions left
// out (see the "all ticked" row), so tests that use this helper check only the criteria lines. The
// other inputs keep their defaults.
SearchInputs AllTicked() {
    SearchInputs inputs;
    inputs.OpenFireAllowed = true;
    inputs.WeightingAllowed = true;
    inputs.PowerSupplyAccess = true;
    return inputs;
}

} // namespace

// Each *_data slot fills a table that QtTest runs the slot of the same name against, once per row.
class TestReportParameters : public QObject {
    Q_OBJECT
private slots:
    void criteriaText_data();
    void criteriaText();
    void workConditions_data();
    void workConditions();
    void namesInOrder();
    void rowsByResultSize_data();
    void rowsByResultSize();
    void fieldsAndFixedTexts();
    void fieldsEditedAndLaterFailedSearch();
    void dateIgnoresLocale();
};

// In these rows the internal headings get a lower-case first letter; every heading but the last
// ends in ";" and the last ends in "."; a " " line follows them. The external section appears only
// when the tick is set. Its heading is followed by " ", the factors formatted the same way, and "
// ", so ticked with no factors gives two " " lines in a row.
void TestReportParameters::criteriaText_data() {
    QTest::addColumn<std::vector<std::string>>("internal");
    QTest::addColumn<std::vector<std::string>>("external");
    QTest::addColumn<bool>("externalTicked");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one criterion, no factor ticked")
        << std::vector<std::string>{"Стоимость ремонта кровли"} << std::vector<std::string>{}
        << false << Lines({"стоимость ремонта кровли.", " ", Conclusion});
    QTest::newRow("several criteria, factors ticked but none kept")
        << std::vector<std::string>{"Стоимость ремонта кровли",
                                    "Загрязняемость атмосферного воздуха при ремонте кровли"}
        << std::vector<std::string>{} << true
        << Lines({"стоимость ремонта кровли;",
                  "загрязняемость атмосферного воздуха при ремонте кровли.", " ",
                  "        б) для учета внешних факторов:", " ", " ", Conclusion});
    QTest::newRow("factors kept")
        << std::vector<std::string>{"Безотказность отремонтированной кровли"}
        << std::vector<std::string>{"Дождливая погода", "Перебои в электроснабжении",
                                    "Опасность нарушения полного водоотвода с отремонтированной "
                                    "кровли"}
        << true
        << Lines({"безотказность отремонтированной кровли.", " ",
                  "        б) для учета внешних факторов:", " ", "дождливая погода;",
                  "перебои в электроснабжении;",
                  "опасность нарушения полного водоотвода с отремонтированной кровли.", " ",
                  Conclusion});
    // A heading kept by an earlier search is still listed only under a tick.
    QTest::newRow("factors kept, no tick now")
        << std::vector<std::string>{"Долговечность отремонтированной кровли"}
        << std::vector<std::string>{"Дождливая погода"} << false
        << Lines({"долговечность отремонтированной кровли.", " ", Conclusion});
    // With no headings at all, only the " " separator comes before the conclusion, and no external
    // heading appears.
    QTest::newRow("no criteria at all") << std::vector<std::string>{} << std::vector<std::string>{}
                                        << false << Lines({" ", Conclusion});
}

void TestReportParameters::criteriaText() {
    QFETCH(std::vector<std::string>, internal);
    QFETCH(std::vector<std::string>, external);
    QFETCH(bool, externalTicked);
    QFETCH(QString, expected);
    SearchInputs inputs = AllTicked();
    // Only tick 3 is varied here; AllTicked leaves ExternalTicks at their defaults.
    inputs.ExternalTicks[3] = externalTicked;
    QCOMPARE(BuildCriteriaText(internal, external, inputs), expected);
}

// For each flag left false, one line follows the heading and a " " line. Lines before the last end
// in ";" and the last ends in "."; for example, fire and power both false give fireMore then
// power.
void TestReportParameters::workConditions_data() {
    QTest::addColumn<bool>("openFire");
    QTest::addColumn<bool>("weighting");
    QTest::addColumn<bool>("power");
    QTest::addColumn<QStringList>("block");

    const QString head =
        QStringLiteral("        4. При выборе допустимых вариантов технологии не учтены:");
    const QString fireEnd = QStringLiteral("возможность применения открытого огня.");
    const QString fireMore = QStringLiteral("возможность применения открытого огня;");
    const QString weightEnd =
        QStringLiteral("возможность утяжеления покрытия ремонтным слоем кровли.");
    const QString weightMore =
        QStringLiteral("возможность утяжеления покрытия ремонтным слоем кровли;");
    const QString power = QStringLiteral("наличие доступа к системе электроснабжения.");

    QTest::newRow("all ticked") << true << true << true << QStringList{};
    QTest::newRow("fire only") << false << true << true << QStringList{head, " ", fireEnd, " "};
    QTest::newRow("weighting only")
        << true << false << true << QStringList{head, " ", weightEnd, " "};
    QTest::newRow("power only") << true << true << false << QStringList{head, " ", power, " "};
    QTest::newRow("fire and weighting")
        << false << false << true << QStringList{head, " ", fireMore, weightEnd, " "};
    QTest::newRow("fire and power")
        << false << true << false << QStringList{head, " ", fireMore, power, " "};
    QTest::newRow("weighting and power")
        << true << false << false << QStringList{head, " ", weightMore, power, " "};
    QTest::newRow("none ticked") << false << false << false
                                 << QStringList{head, " ", fireMore, weightMore, power, " "};
}

void TestReportParameters::workConditions() {
    QFETCH(bool, openFire);
    QFETCH(bool, weighting);
    QFETCH(bool, power);
    QFETCH(QStringList, block);
    SearchInputs inputs;
    inputs.OpenFireAllowed = openFire;
    inputs.WeightingAllowed = weighting;
    inputs.PowerSupplyAccess = power;
    // The conditions block sits between the internal criterion with its " " separator and the
    // conclusion; with all flags true it is empty and adds nothing.
    const QStringList expected =
        QStringList{"трудоемкость ремонта кровли.", " "} + block + QStringList{Conclusion};
    QCOMPARE(BuildCriteriaText({"Трудоемкость ремонта кровли"}, {}, inputs), Lines(expected));
}

// The names must come out in exactly this order, 23 of them, matching ReportParameterNames();
// adding or moving a name breaks this test.
void TestReportParameters::namesInOrder() {
    const TReportParameters parameters =
        BuildReportParameters(SearchState(), AllTicked(), QStringLiteral("01.02.2024"));
    QStringList names;
    for (const auto& entry : parameters.entries())
        names << entry.first;
    QCOMPARE(names, (QStringList{"1variant",  "2variant",    "3variant",   "4variant",  "1tehn",
                                 "2tehn",     "3tehn",       "4tehn",      "1kriterii", "2kriterii",
                                 "3kriterii", "4kriterii",   "uklon",      "obem",      "tolschina",
                                 "stoimost",  "temperatura", "iznos",      "sovokupkr", "variants",
                                 "adres",     "data",        "vnukriterii"}));
    QCOMPARE(parameters.size(), int(ReportParameterNames().size()));
    // Asking for a name that is not in the set gives an empty string rather than failing.
    QVERIFY(parameters.value(QStringLiteral("nosuchname")).isEmpty());
}

// filledRows is the number of admissible variants capped at the four report rows: 5 or 7 variants
// still fill rows 1 to 4, and 2 variants leave rows 3 and 4 empty.
void TestReportParameters::rowsByResultSize_data() {
    QTest::addColumn<int>("admissible");
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("filledRows");

    QTest::newRow("single variant") << 1 << true << 1;
    QTest::newRow("two ranked") << 2 << false << 2;
    QTest::newRow("three ranked") << 3 << false << 3;
    QTest::newRow("five ranked") << 5 << false << 4;
    QTest::newRow("seven ranked") << 7 << false << 4;
}

void TestReportParameters::rowsByResultSize() {
    QFETCH(int, admissible);
    QFETCH(bool, single);
    QFETCH(int, filledRows);

    SearchState state;
    // SingleResult and RankedResult come from the test builders; the expected texts below show
    // that variant n is named "Вариант n" with composition "Состав n".
    state.Result = single ? SingleResult() : RankedResult(admissible);
    const TReportParameters parameters =
        BuildReportParameters(state, AllTicked(), QStringLiteral("01.02.2024"));
    for (int row = 1; row <= 4; ++row) {
        const bool filled = row <= filledRows;
        const QString name = parameters.value(QStringLiteral("%1variant").arg(row));
        const QString composition = parameters.value(QStringLiteral("%1tehn").arg(row));
        const QString criterion = parameters.value(QStringLiteral("%1kriterii").arg(row));
        QCOMPARE(name, filled ? QStringLiteral("Вариант %1").arg(row) : QString());
        QCOMPARE(composition, filled ? QStringLiteral("Состав %1").arg(row) : QString());
        // A ranked variant's criterion value is "0,5" followed by the row number, so row 3 reads
        // "0,53" with a decimal comma. A single variant leaves every criterion cell empty even
        // though its name and composition are filled.
        QCOMPARE(criterion, filled && !single ? QStringLiteral("0,5%1").arg(row) : QString());
    }
    // The sentence carries the full admissible count, not the number of rows shown: with 7
    // variants it says 7 even though only four rows are filled.
    QCOMPARE(parameters.value("variants"),
             QStringLiteral("Указанным условиям удовлетворяют %1 из 21 известного варианта "
                            "технологии ремонта многослойных")
                 .arg(admissible));
}

// The field texts reach the report as typed, with no parsing, so "12,5" keeps its comma and "-5"
// its sign.
void TestReportParameters::fieldsAndFixedTexts() {
    SearchInputs inputs;
    inputs.Address = QStringLiteral("ул. Ленина, 5");
    inputs.CriteriaGroup = SpecialGroup;
    inputs.SlopeText = QStringLiteral("12,5");
    inputs.RepairVolumeText = QStringLiteral("300");
    inputs.RoofThicknessText = QStringLiteral("40");
    inputs.MaxCostText = QStringLiteral("1000");
    inputs.AirTemperatureText = QStringLiteral("-5");
    inputs.WearText = QStringLiteral("60");
    const TReportParameters parameters =
        BuildReportParameters(SearchState(), inputs, QStringLiteral("09.03.2024"));
    QCOMPARE(parameters.value("uklon"), QStringLiteral("12,5"));
    QCOMPARE(parameters.value("obem"), QStringLiteral("300"));
    QCOMPARE(parameters.value("tolschina"), QStringLiteral("40"));
    QCOMPARE(parameters.value("stoimost"), QStringLiteral("1000"));
    QCOMPARE(parameters.value("temperatura"), QStringLiteral("-5"));
    QCOMPARE(parameters.value("iznos"), QStringLiteral("60"));
    QCOMPARE(parameters.value("adres"), QStringLiteral("ул. Ленина, 5"));
    QCOMPARE(
        parameters.value("sovokupkr"),
        QStringLiteral("применена специальная совокупность локальных критериев, в том числе:"));
    // The date passed in is appended after a fixed label.
    QCOMPARE(parameters.value("data"), QStringLiteral("Дата составления отчета: 09.03.2024"));

    // An empty address gives an empty "adres" value. Each criteria group puts its own adjective
    // into the same fixed sentence.
    inputs.Address.clear();
    for (int group : {FullGroup, SelectiveGroup}) {
        inputs.CriteriaGroup = group;
        // An empty date string is passed here; only "adres" and "sovokupkr" are checked for these
        // groups.
        const TReportParameters other = BuildReportParameters(SearchState(), inputs, {});
        QVERIFY(other.value("adres").isEmpty());
        QCOMPARE(other.value("sovokupkr"),
                 QStringLiteral("применена %1 совокупность локальных критериев, в том числе:")
                     .arg(group == FullGroup ? "полная" : "выборочная"));
    }
}

// The report reads the fields and ticks as they stand, but the rows, n and the
// criteria of the shown result, even after a later search stopped with a
// message (which changes neither the result nor the applied criteria).
void TestReportParameters::fieldsEditedAndLaterFailedSearch() {
    SearchState state;
    // Result and applied headings stand for the search the report shows; the fields below are
    // edited after it.
    state.Result = RankedResult(3);
    state.AppliedInternalHeadings = {"Стоимость ремонта кровли", "Пожароопасность технологии"};
    state.AppliedExternalHeadings = {"Дождливая погода"};
    state.Catalogue = TCandidateSet{}; // the later search's filter found nothing
    state.CatalogueRan = true;

    SearchInputs edited = AllTicked();
    edited.SlopeText = QStringLiteral("7");
    // Setting tick 0 in the edited inputs is enough to list the external section. The factor
    // listed comes from AppliedExternalHeadings in the state, not from the current inputs.
    edited.ExternalTicks[0] = true;
    // Power access false in the current inputs adds the conditions block with only the power line,
    // even though the applied search ran with it ticked.
    edited.PowerSupplyAccess = false;
    const TReportParameters parameters =
        BuildReportParameters(state, edited, QStringLiteral("01.02.2024"));
    QCOMPARE(parameters.value("uklon"), QStringLiteral("7"));
    QCOMPARE(parameters.value("1variant"), QStringLiteral("Вариант 1"));
    // Rows, n and criteria still come from RankedResult(3), so row 3 is filled, row 4 is empty and
    // the count reads 3, despite the empty catalogue.
    QCOMPARE(parameters.value("3kriterii"), QStringLiteral("0,53"));
    QVERIFY(parameters.value("4variant").isEmpty());
    QVERIFY(parameters.value("variants").contains(QStringLiteral(" 3 из 21 ")));
    // Expected order: internal headings, " ", the external heading and its factors, " ", the
    // conditions block, then the conclusion.
    QCOMPARE(parameters.value("vnukriterii"),
             Lines({"стоимость ремонта кровли;", "пожароопасность технологии.", " ",
                    "        б) для учета внешних факторов:", " ", "дождливая погода.", " ",
                    "        4. При выборе допустимых вариантов технологии не учтены:", " ",
                    "наличие доступа к системе электроснабжения.", " ", Conclusion}));
}

// With an English (US) default locale set through the guard, the date still comes out as
// day.month.year with leading zeros: 9 March 2024 gives "09.03.2024".
void TestReportParameters::dateIgnoresLocale() {
    const LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(ReportDateText(QDate(2024, 3, 9)), QStringLiteral("09.03.2024"));
}

// Builds main around a non-GUI application object; the class is declared in this .cpp with
// Q_OBJECT, so the generated moc file is included just after.
QTEST_GUILESS_MAIN(TestReportParameters)
#include "tst_report_parameters.moc"
