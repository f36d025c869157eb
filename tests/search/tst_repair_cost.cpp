// How much: the estimate takes the volume and the variant's cost of 1 m² and
// nothing else, the cost of a year of service divides by the service life,
// the texts read as Russian print writes them; a service-life cell reads only
// as a sane number of years, and the bundled catalogue gives every row a life
// that agrees with the row's durability score, and its price level.

#include "catalogue/catalogue_record.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/catalogue_table.h"
#include "search/catalogue_rows.h"
#include "search/repair_cost.h"
#include "search/search_explanation.h"
#include "tests/support/catalogue_writer.h"
#include "tests/support/search_fields.h"

#include <QtTest>

#include <cmath>

namespace {

// A variant whose every number differs from every other, so that a figure
// taken from the wrong field gives a wrong estimate.
TTechnologyVariant DistinctVariant(const std::string& cost) {
    TTechnologyVariant v;
    v.Name = "Вариант";
    v.MaxSlope = "25";
    v.MinSlope = "1,5";
    v.MinThickness = "3";
    v.MinTemperature = "-15";
    v.MinVolume = "10";
    v.MaxWear = "60";
    v.MinWear = "20";
    v.NoOpenFire = 1;
    for (int i = 0; i < InternalCriterionCount; ++i)
        v.InternalValues[std::size_t(i)] = std::to_string(i + 2);
    v.InternalValues[0] = cost;
    v.InternalValues[1] = "0,55";
    v.InternalValues[9] = "0,8";
    for (int j = 0; j < ExternalFactorCount; ++j)
        v.ExternalValues[std::size_t(j)] = std::to_string(j + 3);
    return v;
}

} // namespace

class RepairCostTest : public QObject {
    Q_OBJECT

private slots:
    void costs_data();
    void costs();
    void texts_data();
    void texts();
    void serviceLifeCell_data();
    void serviceLifeCell();
    void bundledServiceLives();
    void optionalColumnsInTheSearch_data();
    void optionalColumnsInTheSearch();
};

void RepairCostTest::costs_data() {
    QTest::addColumn<QString>("cost");
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("life"); // 0: none known
    QTest::addColumn<double>("estimate");
    QTest::addColumn<double>("perYear"); // -1: none
    QTest::newRow("whole") << "1150" << 300.0 << 10.0 << 345000.0 << 115.0;
    QTest::newRow("fraction") << "850,5" << 40000.0 << 15.0 << 34020000.0 << 56.7;
    QTest::newRow("no volume") << "700" << 0.0 << 3.0 << 0.0 << 700.0 / 3;
    QTest::newRow("no life known") << "700" << 10.0 << 0.0 << 7000.0 << -1.0;
    QTest::newRow("no cost") << "" << 10.0 << 3.0 << -1.0 << -1.0;
}

void RepairCostTest::costs() {
    QFETCH(QString, cost);
    QFETCH(double, volume);
    QFETCH(double, life);
    QFETCH(double, estimate);
    QFETCH(double, perYear);
    const TTechnologyVariant v = DistinctVariant(cost.toStdString());
    const auto estimated = EstimatedCost(v, volume);
    QCOMPARE(estimated.has_value(), estimate >= 0);
    if (estimated)
        QCOMPARE(double(*estimated), estimate);
    const auto year = CostPerServiceYear(v, life > 0 ? std::optional<double>(life) : std::nullopt);
    QCOMPARE(year.has_value(), perYear >= 0);
    if (year)
        QVERIFY(std::fabs(double(*year) - perYear) < 1e-9);
}

void RepairCostTest::texts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString nbsp(QChar(0x00A0));
    QTest::newRow("roubles grouped")
        << EstimatedCostText(34020000.4L)
        << QStringLiteral("34") + nbsp + QStringLiteral("020") + nbsp + QStringLiteral("000 руб.");
    QTest::newRow("four digits ungrouped")
        << EstimatedCostText(7000) << QStringLiteral("7000 руб.");
    QTest::newRow("per year whole") << CostPerYearText(56.7L) << QStringLiteral("57 руб./м² в год");
    QTest::newRow("per year below ten")
        << CostPerYearText(7.46L) << QStringLiteral("7,5 руб./м² в год");
    QTest::newRow("1 год") << ServiceLifeText(1) << QStringLiteral("срок службы 1 год");
    QTest::newRow("3 года") << ServiceLifeText(3) << QStringLiteral("срок службы 3 года");
    QTest::newRow("5 лет") << ServiceLifeText(5) << QStringLiteral("срок службы 5 лет");
    QTest::newRow("12 лет") << ServiceLifeText(12) << QStringLiteral("срок службы 12 лет");
    QTest::newRow("21 год") << ServiceLifeText(21) << QStringLiteral("срок службы 21 год");
    QTest::newRow("2,5 года") << ServiceLifeText(2.5) << QStringLiteral("срок службы 2,5 года");
}

void RepairCostTest::texts() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void RepairCostTest::serviceLifeCell_data() {
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<double>("years"); // 0: no life
    QTest::newRow("whole years") << QVariant(15) << 15.0;
    QTest::newRow("a fraction") << QVariant(2.5) << 2.5;
    QTest::newRow("a century, the longest") << QVariant(100) << 100.0;
    QTest::newRow("beyond a century") << QVariant(101) << 0.0;
    QTest::newRow("zero") << QVariant(0) << 0.0;
    QTest::newRow("negative") << QVariant(-5) << 0.0;
    QTest::newRow("not a number") << QVariant(std::nan("")) << 0.0;
    QTest::newRow("digits as text") << QVariant(QStringLiteral("15")) << 0.0;
    QTest::newRow("empty") << QVariant() << 0.0;
}

void RepairCostTest::serviceLifeCell() {
    QFETCH(QVariant, cell);
    QFETCH(double, years);
    const std::optional<double> life = ServiceLifeIn(cell);
    QCOMPARE(life.value_or(0.0), years);
    QCOMPARE(CostPerServiceYear(DistinctVariant("1200"), life).has_value(), years > 0);
}

// Every row of the bundled catalogue has a life in the band its durability
// score gives (the rule data/catalogue-sources.md states), and the catalogue
// states the price level of its costs.
void RepairCostTest::bundledServiceLives() {
    const auto table = ReadCatalogueTable(QStringLiteral(ZIRS_BUILT_CATALOGUE));
    QVERIFY(std::holds_alternative<TCatalogueTable>(table));
    const auto read = ReadCatalogueRows(std::get<TCatalogueTable>(table));
    QVERIFY(std::holds_alternative<std::vector<TCatalogueRow>>(read));
    const auto& rows = std::get<std::vector<TCatalogueRow>>(read);
    QCOMPARE(int(rows.size()), BundledCatalogueSize);
    QCOMPARE(CataloguePriceLevel(rows),
             QStringLiteral("уровень цен каталога: 2025 г., Москва и Московская область, "
                            "работа и материалы, с НДС 20 %"));
    // Durability score -> the shortest and longest life it allows.
    const std::map<int, std::pair<double, double>> bands = {
        {3, {3, 3}},   {4, {4, 5}},   {5, {10, 10}}, {6, {10, 15}},
        {7, {10, 15}}, {8, {15, 20}}, {9, {20, 25}}, {10, {30, 30}}};
    for (const TCatalogueRow& row : rows) {
        const auto& life = row.ServiceLife;
        QVERIFY2(life, row.Variant.Name.c_str());
        const int durability = std::stoi(row.Variant.InternalValues[7]);
        const auto band = bands.at(durability);
        QVERIFY2(*life >= band.first && *life <= band.second, row.Variant.Name.c_str());
    }
}

// The search, its reasons and its estimates run alike on a catalogue without
// the optional columns, or with them empty: the estimate then simply has no
// cost of a year of service, and no price level is claimed.
void RepairCostTest::optionalColumnsInTheSearch_data() {
    QTest::addColumn<QStringList>("omitted");
    QTest::addColumn<QVariant>("life");
    QTest::addColumn<QVariant>("level");
    QTest::addColumn<double>("perYear"); // 0: none
    QTest::addColumn<QString>("priceLevel");
    const QStringList both = {"Срок службы, лет", "Уровень цен"};
    QTest::newRow("both missing") << both << QVariant() << QVariant() << 0.0 << QString();
    QTest::newRow("both empty") << QStringList() << QVariant() << QVariant() << 0.0 << QString();
    QTest::newRow("no level") << QStringList{"Уровень цен"} << QVariant(8) << QVariant() << 150.0
                              << QString();
    QTest::newRow("both given") << QStringList() << QVariant(8) << QVariant(" 2026 г. ") << 150.0
                                << QStringLiteral("уровень цен каталога: 2026 г.");
}

void RepairCostTest::optionalColumnsInTheSearch() {
    QFETCH(QStringList, omitted);
    QFETCH(QVariant, life);
    QFETCH(QVariant, level);
    QFETCH(double, perYear);
    QFETCH(QString, priceLevel);
    QVariantMap priced = PermissiveRow("Дороже");
    priced["Стоимость"] = 1200;
    priced["Срок службы, лет"] = life;
    priced["Уровень цен"] = level;
    QVariantMap large = PermissiveRow("Только для больших кровель");
    large["Объем"] = 1000;
    QTemporaryDir dir;
    const QString path = dir.filePath("database.mdb");
    QVERIFY(
        WriteCatalogue(path, {PermissiveRow("Дешевле"), large, priced}, WithoutColumns(omitted)));

    SearchInputs inputs = WideOpenInputs();
    inputs.RepairVolumeText = QStringLiteral("200");
    SearchState state;
    const SearchOutcome outcome = RunSearch(inputs, path, state, TCatalogueRowsKept::Yes);
    QCOMPARE(outcome.Kind, SearchOutcomeKind::Result);
    QCOMPARE(state.Result->AdmissibleCount, 2);
    QCOMPARE(int(state.CatalogueRows.size()), 3);

    const auto x = ExplainSearch(outcome, inputs, state, state.CatalogueRows);
    QVERIFY(x);
    QCOMPARE(int(x->Rejected.size()), 1);
    QCOMPARE(x->Rejected.front().Name, std::string("Только для больших кровель"));
    QCOMPARE(x->PriceLevel, priceLevel);
    for (const TExplainedVariant& v : x->Variants) {
        const bool dear = v.Name == "Дороже";
        QCOMPARE(double(*v.EstimatedCost), dear ? 240000.0 : 20000.0);
        QCOMPARE(double(v.CostPerYear.value_or(0)), dear ? perYear : 0.0);
    }
}

QTEST_GUILESS_MAIN(RepairCostTest)
#include "tst_repair_cost.moc"
