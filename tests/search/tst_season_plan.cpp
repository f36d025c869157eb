// The season plan: the counts, areas and costs over roofs with a sole, a
// shared and no first place, the reasons and the row errors, its spreadsheet
// text; and the plan entries made from real searches (a three-way tie shares
// the first place three ways, a roof without a variant names what keeps the
// variants out, a message is a row error).

#include "catalogue/catalogue_table.h"
#include "search/season_plan.h"
#include "tests/support/catalogue_writer.h"
#include "tests/support/search_fields.h"
#include "tools/search-tool/season_plan_csv.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a roof that reached a ranking. Listing more than one first-place variant makes the first
// place shared.
TRoofPlanEntry Ranked(long double area, std::vector<TFirstPlaceVariant> first) {
    TRoofPlanEntry roof;
    roof.Status = TRoofPlanStatus::Ranked;
    roof.Area = area;
    roof.FirstPlace = std::move(first);
    return roof;
}

// Builds a roof that no variant fits. The obstacles are the filter conditions recorded for it, and
// an empty list is what the plan counts as several reasons.
TRoofPlanEntry Nothing(long double area, std::vector<TFilterCondition> obstacles) {
    TRoofPlanEntry roof;
    roof.Status = TRoofPlanStatus::NoVariant;
    roof.Area = area;
    roof.SoleObstacles = std::move(obstacles);
    return roof;
}

// Nine roofs: 100 m² with the first variant alone, 200 m² shared by both, 50 m² with the second
// alone, then 60, 40 and 10 m² without a variant, and three row errors, two of which share a
// message. The planner's constructor text becomes the price-level line of the spreadsheet.
TSeasonPlan SamplePlan() {
    const TFirstPlaceVariant first{"Первая", 1000}, second{"Вторая", 1500};
    TSeasonPlanner planner(QStringLiteral("цены 2025 г."));
    planner.Add(Ranked(100, {first}));
    planner.Add(Ranked(200, {first, second}));
    planner.Add(Ranked(50, {second}));
    planner.Add(Nothing(60, {TFilterCondition::MinVolume, TFilterCondition::MinTemperature}));
    planner.Add(Nothing(40, {TFilterCondition::MinVolume}));
    planner.Add(Nothing(10, {}));
    planner.Add(RoofPlanError(QStringLiteral("=нет уклона")));
    planner.Add(RoofPlanError(QStringLiteral("=нет уклона")));
    planner.Add(RoofPlanError(QStringLiteral("нет износа; и объема")));
    return planner.Plan();
}

// std::get throws if either read returned its other alternative, so a catalogue that cannot be
// read ends the test with an exception rather than a comparison.
std::vector<TCatalogueRow> Rows(const QString& catalogue) {
    auto table = ReadCatalogueTable(catalogue);
    return std::get<std::vector<TCatalogueRow>>(
        ReadCatalogueRows(std::get<TCatalogueTable>(table)));
}

// Runs one search from a fresh state and turns its outcome, the inputs as RunSearch rewrote them,
// and the state into a plan entry, using the catalogue's rows.
TRoofPlanEntry Searched(const QString& catalogue, SearchInputs inputs) {
    SearchState state;
    const SearchOutcome outcome = RunSearch(inputs, catalogue, state);
    return RoofPlanEntry(outcome, inputs, state, Rows(catalogue));
}

QStringList FirstNames(const TRoofPlanEntry& roof) {
    QStringList names;
    for (const TFirstPlaceVariant& v : roof.FirstPlace)
        names << QString::fromStdString(v.Name);
    return names;
}

} // namespace

class SeasonPlanTest : public QObject {
    Q_OBJECT

private slots:
    void countsAreasAndCosts();
    void spreadsheetText();
    void errorKindsAreBounded();
    void entriesFromSearches();
};

// The ranked area is 100 + 200 + 50 = 350. The low cost is 375000 and the high cost is 475000,
// because only the shared 200 m² roof changes price between them.
void SeasonPlanTest::countsAreasAndCosts() {
    const TSeasonPlan plan = SamplePlan();
    QCOMPARE(plan.Roofs, 9);
    QCOMPARE(plan.RankedRoofs, 3);
    QCOMPARE(plan.SharedRoofs, 1);
    QCOMPARE(double(plan.RankedArea), 350.0);
    // The shared roof by its cheaper (200 × 1000) or dearer (200 × 1500) variant.
    QCOMPARE(double(plan.CostLow), 100 * 1000.0 + 200 * 1000.0 + 50 * 1500.0);
    QCOMPARE(double(plan.CostHigh), 100 * 1000.0 + 200 * 1500.0 + 50 * 1500.0);
    // The dearer technology first; the shared roof counted at both.
    QCOMPARE(plan.Technologies.size(), std::size_t(2));
    // The dearer technology covers the 200 m² shared roof and the 50 m² roof: 250 m² and 250 ×
    // 1500 = 375000. Of that, 200 × 1500 = 300000 comes from the shared roof.
    const TTechnologyPlan& second = plan.Technologies[0];
    QCOMPARE(second.Name, std::string("Вторая"));
    QCOMPARE(second.Roofs, 2);
    QCOMPARE(second.SharedRoofs, 1);
    QCOMPARE(double(second.Area), 250.0);
    QCOMPARE(double(second.Cost), 375000.0);
    QCOMPARE(double(second.SharedCost), 300000.0);
    // The cheaper technology costs 100 × 1000 + 200 × 1000 = 300000.
    QCOMPARE(double(plan.Technologies[1].Cost), 300000.0);

    // The three roofs without a variant cover 60 + 40 + 10 = 110 m².
    QCOMPARE(plan.NoVariantRoofs, 3);
    QCOMPARE(double(plan.NoVariantArea), 110.0);
    // The volume condition blocks two roofs (60 and 40 m²) and the temperature condition blocks
    // one. The roof with an empty obstacle list counts as the one with several reasons.
    QCOMPARE(plan.Reasons.size(), std::size_t(2));
    QCOMPARE(int(plan.Reasons[0].Condition), int(TFilterCondition::MinVolume));
    QCOMPARE(plan.Reasons[0].Roofs, 2);
    QCOMPARE(plan.SeveralReasonRoofs, 1);
    // Three roofs are errors. The first error kind is the repeated message, met twice.
    QCOMPARE(plan.ErrorRoofs, 3);
    QCOMPARE(plan.Errors[0].Roofs, 2);
}

// The expected text starts with the UTF-8 byte order mark and uses semicolons between fields.
// Cells that do not apply to a line stay empty. The error beginning with '=' gains a leading
// apostrophe, and the one containing a semicolon is quoted.
void SeasonPlanTest::spreadsheetText() {
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "раздел;название;кровель;из них с разделенным первым местом;площадь, м²;оценка "
        "стоимости, руб.\n"
        "первое место;Вторая;2;1;250;375000\n"
        "первое место;Первая;2;1;300;300000\n"
        "итого;кровли с вариантом, при разделенном месте самый дешевый;3;1;350;375000\n"
        "итого;кровли с вариантом, при разделенном месте самый дорогой;3;1;350;475000\n"
        "нет варианта;кровли без варианта;3;;110;\n"
        "причина;объем ремонта меньше наименьшего;2;;;\n"
        "причина;температура воздуха ниже допустимой;1;;;\n"
        "причина;у каждого варианта больше одной причины;1;;;\n"
        "ошибка в строке;'=нет уклона;2;;;\n"
        "ошибка в строке;\"нет износа; и объема\";1;;;\n"
        "всего кровель;;9;;;\n"
        "уровень цен;цены 2025 г.;;;;\n";
    // Comparing as QString makes a mismatch print readable text instead of bytes.
    QCOMPARE(QString::fromUtf8(SeasonPlanCsv(SamplePlan())), QString::fromUtf8(expected));
}

// DistinctErrorLimit + 10 different messages arrive, then a repeat of the first. Only the first
// DistinctErrorLimit kinds are kept, and the ten beyond go to OtherErrorRoofs. The repeat still
// counts on its kept kind, which gives 2, and every roof counts in ErrorRoofs: DistinctErrorLimit
// + 11.
void SeasonPlanTest::errorKindsAreBounded() {
    TSeasonPlanner planner;
    for (int i = 0; i < DistinctErrorLimit + 10; ++i)
        planner.Add(RoofPlanError(QStringLiteral("ошибка %1").arg(i)));
    planner.Add(RoofPlanError(QStringLiteral("ошибка 0")));
    const TSeasonPlan plan = planner.Plan();
    QCOMPARE(int(plan.Errors.size()), DistinctErrorLimit);
    QCOMPARE(plan.Errors.front().Message, QStringLiteral("ошибка 0"));
    QCOMPARE(plan.Errors.front().Roofs, 2);
    QCOMPARE(plan.OtherErrorRoofs, 10);
    QCOMPARE(plan.ErrorRoofs, DistinctErrorLimit + 11);
}

void SeasonPlanTest::entriesFromSearches() {
    // Three variants alike in everything, a fourth worse: all three share
    // the first place, each with its own cost.
    QTemporaryDir dir;
    // The tied catalogue is written fresh into the temporary directory from ThreeWayTieRows, where
    // the fourth row is the worse one.
    const QString tied = dir.filePath(QStringLiteral("tied.mdb"));
    QVERIFY(WriteCatalogue(tied, ThreeWayTieRows()));
    const TRoofPlanEntry shared =
        Searched(tied, WindowInputs(FullGroup, "2|300|10|3000|5|35", "111"));
    QCOMPARE(int(shared.Status), int(TRoofPlanStatus::Ranked));
    // The roof's area is the second field of the inputs, 300.
    QCOMPARE(double(shared.Area), 300.0);
    QCOMPARE(FirstNames(shared).size(), 3);
    QVERIFY(!FirstNames(shared).contains(QStringLiteral("Дельта")));
    // Each of the three tied variants carries its own cost per square metre of 300.
    for (const TFirstPlaceVariant& v : shared.FirstPlace)
        QCOMPARE(double(*v.CostPerSquareMetre), 300.0);

    const QString bundled = QStringLiteral(ZIRS_BUILT_CATALOGUE);
    // A 60 m² flat roof worn 65 % at −5 °С: the capital repair with a
    // membrane wants 100 m², the one with torch-on layers +5 °С.
    const TRoofPlanEntry none =
        Searched(bundled, WindowInputs(FullGroup, "0|60|10|10000|-5|65", "111"));
    QCOMPARE(int(none.Status), int(TRoofPlanStatus::NoVariant));
    QCOMPARE(double(none.Area), 60.0);
    QVERIFY(std::find(none.SoleObstacles.begin(), none.SoleObstacles.end(),
                      TFilterCondition::MinVolume) != none.SoleObstacles.end());
    QVERIFY(std::find(none.SoleObstacles.begin(), none.SoleObstacles.end(),
                      TFilterCondition::MinTemperature) != none.SoleObstacles.end());

    // A 1 % slope worn 80 % at -3 °C leaves one variant, as OneVariantFields does, so the first
    // place has exactly one name.
    const TRoofPlanEntry single =
        Searched(bundled, WindowInputs(FullGroup, "1|300|10|10000|-3|80", "111"));
    QCOMPARE(FirstNames(single).size(), 1);

    // An empty slope field stops the search with a message. The plan turns that message into a row
    // error carrying its text.
    const TRoofPlanEntry message =
        Searched(bundled, WindowInputs(FullGroup, "|300|10|10000|-3|80", "111"));
    QCOMPARE(int(message.Status), int(TRoofPlanStatus::RowError));
    QCOMPARE(message.Error, QStringLiteral("Следует заполнить \"Условия производства работ\"."));
}

QTEST_GUILESS_MAIN(SeasonPlanTest)
#include "tst_season_plan.moc"
