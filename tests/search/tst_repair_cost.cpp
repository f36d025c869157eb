// How much: the estimate takes the volume and the variant's cost of 1 m² and
// nothing else, the cost of a year of service divides by the service life,
// the texts read as Russian print writes them; the service-life file is read
// as untrusted, and the bundled one names every row of the bundled catalogue
// with a life that agrees with the row's durability score.

#include "catalogue/catalogue_filter.h"
#include "catalogue/catalogue_schema.h"
#include "search/repair_cost.h"
#include "search/service_life_table.h"
#include "tools/zirs-catalogue/catalogue_consistency.h"

#include <QFile>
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

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

} // namespace

class RepairCostTest : public QObject {
    Q_OBJECT

private slots:
    void costs_data();
    void costs();
    void texts_data();
    void texts();
    void serviceLifeFile_data();
    void serviceLifeFile();
    void bundledServiceLives();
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

void RepairCostTest::serviceLifeFile_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error"); // empty: reads
    const QByteArray level = R"("price_level": "цены 2025 г.")";
    QTest::newRow("good") << QByteArray("{" + level + R"(, "service_life_years": {"А": 15}})")
                          << QString();
    QTest::newRow("not JSON") << QByteArray("{") << QStringLiteral("не читается как JSON");
    QTest::newRow("no price level")
        << QByteArray(R"({"service_life_years": {}})") << QStringLiteral("уровень цен");
    QTest::newRow("no list") << QByteArray("{" + level + "}")
                             << QStringLiteral("нет списка service_life_years");
    QTest::newRow("life of zero") << QByteArray("{" + level +
                                                R"(, "service_life_years": {"А": 0}})")
                                  << QStringLiteral("срок службы варианта «А»");
    QTest::newRow("life beyond a century")
        << QByteArray("{" + level + R"(, "service_life_years": {"А": 101}})")
        << QStringLiteral("срок службы варианта «А»");
    QTest::newRow("life as text") << QByteArray("{" + level +
                                                R"(, "service_life_years": {"А": "15"}})")
                                  << QStringLiteral("срок службы варианта «А»");
    QTest::newRow("name too long") << QByteArray("{" + level + R"(, "service_life_years": {")" +
                                                 QByteArray(201, 'x') + R"(": 15}})")
                                   << QStringLiteral("слишком длинное имя");
    QTest::newRow("file too large") << QByteArray("{" + level + ", \"pad\": \"" +
                                                  QByteArray(ServiceLifeFileByteLimit, 'x') + "\"}")
                                    << QStringLiteral("больше 1 МБ");
}

void RepairCostTest::serviceLifeFile() {
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    const auto read = ReadServiceLifeTable(json);
    if (error.isEmpty()) {
        QVERIFY(std::holds_alternative<TServiceLifeTable>(read));
        const auto& table = std::get<TServiceLifeTable>(read);
        QCOMPARE(table.PriceLevel, QStringLiteral("цены 2025 г."));
        QCOMPARE(ServiceLifeOf(table, "А"), std::optional<double>(15));
        QCOMPARE(ServiceLifeOf(table, "Б"), std::nullopt);
    } else {
        QVERIFY(std::holds_alternative<QString>(read));
        QVERIFY2(std::get<QString>(read).contains(error), qPrintable(std::get<QString>(read)));
    }
}

// Every row of the bundled catalogue has a life, no life names a row it does
// not hold, and the life lies in the band its durability score gives (the
// rule data/catalogue-sources.md states).
void RepairCostTest::bundledServiceLives() {
    const auto read = ReadServiceLifeTable(ReadFile(QStringLiteral(ZIRS_SERVICE_LIFE)));
    QVERIFY(std::holds_alternative<TServiceLifeTable>(read));
    const TServiceLifeTable& table = std::get<TServiceLifeTable>(read);
    QVERIFY(table.PriceLevel.contains(QStringLiteral("2025")));
    const auto catalogue =
        RunCatalogueFilter(QStringLiteral(ZIRS_BUILT_CATALOGUE), WholeCatalogueParameters());
    const auto& variants = std::get<TFilterResult>(catalogue).Variants;
    QCOMPARE(int(variants.size()), std::get<TFilterResult>(catalogue).CatalogueRows);
    QCOMPARE(table.Years.size(), variants.size());
    // Durability score -> the shortest and longest life it allows.
    const std::map<int, std::pair<double, double>> bands = {
        {3, {3, 3}},   {4, {4, 5}},   {5, {10, 10}}, {6, {10, 15}},
        {7, {10, 15}}, {8, {15, 20}}, {9, {20, 25}}, {10, {30, 30}}};
    for (const TTechnologyVariant& v : variants) {
        const auto life = ServiceLifeOf(table, v.Name);
        QVERIFY2(life, v.Name.c_str());
        const int durability = std::stoi(v.InternalValues[7]);
        const auto band = bands.at(durability);
        QVERIFY2(*life >= band.first && *life <= band.second, v.Name.c_str());
    }
}

QTEST_GUILESS_MAIN(RepairCostTest)
#include "tst_repair_cost.moc"
