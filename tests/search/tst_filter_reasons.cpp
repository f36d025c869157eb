// Why the filter sets variants aside: the reasons function against the
// filter query itself over random catalogues and requests (the database is
// the judge), the Russian sentence of every kind of reason, and the nearest
// variants, whose changes the query must confirm.

#include "catalogue/catalogue_filter.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/catalogue_table.h"
#include "search/catalogue_rows.h"
#include "search/nearest_variants.h"
#include "tests/support/catalogue_writer.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// The values a random cell or request draws from per comparison: few and
// shared, so that a bound equal to the entered value comes up often; and the
// cell that passes every request, which most rows hold, so that rows pass.
struct Domain {
    TFilterCondition Condition;
    std::vector<double> Values;
    double Permissive;
};

// Entries must stay in the order of the TFilterCondition values, because RandomParameters reaches
// a condition's domain as Domains()[int(c)]; swapping two entries would draw a request from the
// wrong column's values.
const std::vector<Domain>& Domains() {
    static const std::vector<Domain> domains = {
        {TFilterCondition::MaxSlope, {-2, 0, 1.5, 2.5, 10, 25, 100}, 100},
        {TFilterCondition::MinVolume, {0, 1, 10, 50, 300}, 0},
        {TFilterCondition::MinThickness, {1, 3, 5, 10}, 1},
        {TFilterCondition::Cost, {0, 380, 850.5, 1000, 2000}, 0},
        {TFilterCondition::MinTemperature, {-25, -15, -5, 0, 5, 45}, -25},
        {TFilterCondition::MaxWear, {0, 20, 40, 60, 100}, 100},
        {TFilterCondition::OpenFire, {0, 1}, 1},
        {TFilterCondition::Weighting, {0, 1}, 1},
        {TFilterCondition::PowerSupply, {0, 1}, 1},
        {TFilterCondition::MinSlope, {-2, 0, 1.5, 2.5, 10}, -2},
        {TFilterCondition::MinWear, {0, 20, 40, 60.5}, 0},
    };
    return domains;
}

double Pick(QRandomGenerator& random, const std::vector<double>& values) {
    // bounded(n) returns 0 to n−1, so every value of a non-empty list can come up with equal
    // chance.
    return values[std::size_t(random.bounded(int(values.size())))];
}

// A compared cell: mostly a number of the domain, sometimes what a careless
// or hostile catalogue holds (nothing, a text, a number as text, a number
// off the domain, a flag that is neither 0 nor 1).
QVariant RandomCell(QRandomGenerator& random, const Domain& domain) {
    // Out of 1000 rolls: 0–14 no value, 15–24 a word, 25–34 an empty text, 35–44 a domain number
    // written as text, 45–59 a number off the domain, 60–699 the permissive cell, 700–999 a random
    // domain number.
    const int roll = random.bounded(1000);
    if (roll < 15)
        return QVariant();
    if (roll < 25)
        return QStringLiteral("нет");
    if (roll < 35)
        return QString();
    if (roll < 45)
        return QString::number(Pick(random, domain.Values));
    if (roll < 60)
        return Pick(random, {-1, 0.5, 2, 1e300, -7.25});
    const double value = roll < 700 ? domain.Permissive : Pick(random, domain.Values);
    // Whole values such as 380 or −15 go into the catalogue as integers and fractions such as
    // 850.5 as doubles, so both cell types reach the reader.
    if (value == std::floor(value))
        return qint64(value);
    return value;
}

// The parameters the binding could give and some it never gives (a slope
// and its twin apart, a cost limit beyond every 64-bit integer).
TFilterParameters RandomParameters(QRandomGenerator& random) {
    const auto pick = [&](TFilterCondition c) { return Pick(random, Domains()[int(c)].Values); };
    TFilterParameters p;
    p.k = pick(TFilterCondition::MaxSlope);
    // Three requests in four keep the two slopes equal; the fourth may draw a lowest slope such as
    // 10 above a highest slope of 1.5.
    p.s = random.bounded(4) == 0 ? pick(TFilterCondition::MinSlope) : p.k;
    p.l = int(pick(TFilterCondition::MinVolume));
    p.m = int(pick(TFilterCondition::MinThickness));
    // One request in ten carries a cost limit of 1e20, above the 64-bit maximum of about 9.2e18;
    // otherwise the drawn cost is floored, so 850.5 becomes 850.
    p.n = random.bounded(10) == 0 ? 1e20L : std::floor(pick(TFilterCondition::Cost));
    p.o = int(pick(TFilterCondition::MinTemperature));
    p.p = int(pick(TFilterCondition::MaxWear));
    // As with the slopes, the lowest wear equals the highest wear three times in four.
    p.t = random.bounded(4) == 0 ? int(pick(TFilterCondition::MinWear)) : p.p;
    p.r1 = random.bounded(2);
    p.r2 = random.bounded(2);
    p.r3 = random.bounded(2);
    return p;
}

// Each row starts permissive and then has every compared column replaced. Rows are named "Вариант
// 1", "Вариант 2" and so on, so names are unique within a catalogue and QueryAdmits can match on
// them. Internal criterion 3 gets a value from 1 to 10.
QList<QVariantMap> RandomCatalogue(QRandomGenerator& random, int rows) {
    QList<QVariantMap> catalogue;
    for (int r = 0; r < rows; ++r) {
        QVariantMap row = PermissiveRow(QStringLiteral("Вариант %1").arg(r + 1));
        for (const Domain& domain : Domains())
            row[ConditionColumn(domain.Condition)] = RandomCell(random, domain);
        // bounded(1, 11) excludes its upper end, so the value is 1 to 10.
        row[CriterionColumn(TCriterionKind::Internal, 3).Name] = random.bounded(1, 11);
        catalogue << row;
    }
    return catalogue;
}

// Used only in the failure message, so a failing random request can be read back and rerun by
// hand.
QString Describe(const TFilterParameters& p) {
    return QStringLiteral("k=%1 s=%2 l=%3 m=%4 n=%5 o=%6 p=%7 t=%8 r=%9%10%11")
        .arg(p.k)
        .arg(p.s)
        .arg(p.l)
        .arg(p.m)
        .arg(double(p.n))
        .arg(p.o)
        .arg(p.p)
        .arg(p.t)
        .arg(p.r1)
        .arg(p.r2)
        .arg(p.r3);
}

// Joins every text field, flag and criterion value with '|'. Two lists of these strings are then
// equal only if the records match field for field and in the same order.
QString Describe(const TTechnologyVariant& v) {
    QStringList cells{
        QString::fromStdString(v.Name),         QString::fromStdString(v.MaxSlope),
        QString::fromStdString(v.MinSlope),     QString::fromStdString(v.MinVolume),
        QString::fromStdString(v.MinThickness), QString::fromStdString(v.MinTemperature),
        QString::fromStdString(v.MaxWear),      QString::fromStdString(v.MinWear),
        QString::number(v.NoOpenFire),          QString::number(v.NoWeighting),
        QString::number(v.NoPowerSupply)};
    for (const std::string& value : v.InternalValues)
        cells << QString::fromStdString(value);
    for (const std::string& value : v.ExternalValues)
        cells << QString::fromStdString(value);
    return cells.join(QLatin1Char('|'));
}

QStringList Describe(const std::vector<TTechnologyVariant>& variants) {
    QStringList list;
    for (const TTechnologyVariant& v : variants)
        list << Describe(v);
    return list;
}

// A catalogue that cannot be read back stops the whole run with qFatal, because nothing after this
// can be checked without its rows.
std::vector<TCatalogueRow> ReadRows(const QString& path) {
    auto table = ReadCatalogueTable(path);
    if (!std::holds_alternative<TCatalogueTable>(table))
        qFatal("the catalogue cannot be read back");
    auto rows = ReadCatalogueRows(std::get<TCatalogueTable>(table));
    if (!std::holds_alternative<std::vector<TCatalogueRow>>(rows))
        qFatal("the catalogue's rows cannot be read");
    return std::get<std::vector<TCatalogueRow>>(rows);
}

// The request with a nearest variant's change made, as the window would send it.
TFilterParameters WithChange(TFilterParameters p, TRequestEntry entry, long double value) {
    switch (entry) {
    case TRequestEntry::Slope:
        p.k = p.s = double(value);
        break;
    case TRequestEntry::RepairVolume:
        p.l = int(value);
        break;
    case TRequestEntry::RoofThickness:
        p.m = int(value);
        break;
    case TRequestEntry::MaxCost:
        p.n = value;
        break;
    case TRequestEntry::AirTemperature:
        p.o = int(value);
        break;
    case TRequestEntry::Wear:
        p.p = p.t = int(value);
        break;
    case TRequestEntry::OpenFire:
        p.r1 = value == 1 ? 0 : 1;
        break;
    case TRequestEntry::Weighting:
        p.r2 = value == 1 ? 0 : 1;
        break;
    case TRequestEntry::PowerSupply:
        p.r3 = value == 1 ? 0 : 1;
        break;
    }
    return p;
}

// Assumes the query succeeds: std::get throws if the outcome holds anything but a TFilterResult.
// The variant is found by name, which is unique in these catalogues.
bool QueryAdmits(const QString& path, const TFilterParameters& p, const std::string& name) {
    const auto outcome = RunCatalogueFilter(path, p);
    const auto& variants = std::get<TFilterResult>(outcome).Variants;
    return std::any_of(variants.begin(), variants.end(),
                       [&](const TTechnologyVariant& v) { return v.Name == name; });
}

// Each bound is the permissive value of its domain, except the cost of 100. Request() asks for a
// cost limit of 1000, so this row still passes.
TVariantBounds OpenBounds() {
    TVariantBounds b;
    b[TFilterCondition::MaxSlope] = 100;
    b[TFilterCondition::MinVolume] = 0;
    b[TFilterCondition::MinThickness] = 1;
    b[TFilterCondition::Cost] = 100;
    b[TFilterCondition::MinTemperature] = -25;
    b[TFilterCondition::MaxWear] = 100;
    b[TFilterCondition::OpenFire] = 1;
    b[TFilterCondition::Weighting] = 1;
    b[TFilterCondition::PowerSupply] = 1;
    b[TFilterCondition::MinSlope] = -2;
    b[TFilterCondition::MinWear] = 0;
    return b;
}

// A request every OpenBounds() row passes: slope 2, volume 200, thickness 10,
// cost limit 1000, 0 °С, wear 30, no work condition available.
TFilterParameters Request() {
    TFilterParameters p;
    p.k = p.s = 2;
    p.l = 200;
    p.m = 10;
    p.n = 1000;
    p.o = 0;
    p.p = p.t = 30;
    p.r1 = p.r2 = p.r3 = 1;
    return p;
}

// The other conditions keep their open bounds, so a row built here fails at most the one condition
// given. std::nullopt stands for a cell with no number.
TCatalogueRow RowWith(const QString& name, TFilterCondition condition,
                      std::optional<long double> cell) {
    TCatalogueRow row;
    row.Variant.Name = name.toStdString();
    row.Bounds = OpenBounds();
    row.Bounds[condition] = cell;
    return row;
}

} // namespace

// Needed so QTest::addColumn and QFETCH can carry these enums as data columns.
Q_DECLARE_METATYPE(TFilterCondition)
Q_DECLARE_METATYPE(TRequestEntry)

class FilterReasonsTest : public QObject {
    Q_OBJECT

private slots:
    void admittedRowsAreTheQueryRows_data();
    void admittedRowsAreTheQueryRows();
    void reasonTexts_data();
    void reasonTexts();
    void everyFailedComparisonIsGiven();
    void nearestVariants_data();
    void nearestVariants();
    void tableWithoutAColumn();
};

// Fixed seeds make every run draw the same catalogues and requests, so a failure can be repeated.
void FilterReasonsTest::admittedRowsAreTheQueryRows_data() {
    QTest::addColumn<bool>("declaredTypes");
    QTest::addColumn<quint32>("seed");
    // Columns with the bundled catalogue's types turn a number written as
    // text into a number; columns without a type keep it a text.
    QTest::newRow("typed columns") << true << quint32(23);
    QTest::newRow("untyped columns") << false << quint32(2023);
}

// The rows the reasons function admits are exactly the rows the query
// returns, record for record and in the same order; every other row has a
// reason; and every nearest variant's change makes the query admit it, while
// a change one step smaller does not.
void FilterReasonsTest::admittedRowsAreTheQueryRows() {
    QFETCH(bool, declaredTypes);
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // The directory and every catalogue written into it are removed when the test ends.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    CatalogueLayout layout;
    layout.DeclaredTypes = declaredTypes;
    int admittedRows = 0, rejectedRows = 0, nearestRows = 0;
    // 60 catalogues of 1 to 12 rows, each searched with 25 requests, gives 1500 comparisons per
    // data row.
    for (int catalogue = 0; catalogue < 60; ++catalogue) {
        const QString path = dir.filePath(QStringLiteral("catalogue-%1.mdb").arg(catalogue));
        QVERIFY(WriteCatalogue(path, RandomCatalogue(random, random.bounded(1, 13)), layout));
        const std::vector<TCatalogueRow> rows = ReadRows(path);
        for (int request = 0; request < 25; ++request) {
            const TFilterParameters p = RandomParameters(random);
            const auto queried = RunCatalogueFilter(path, p);
            QVERIFY(std::holds_alternative<TFilterResult>(queried));
            const auto& expected = std::get<TFilterResult>(queried).Variants;
            const std::vector<TTechnologyVariant> admitted = AdmittedVariants(rows, p);
            // The strings are compared first so that qWarning can name the catalogue and the
            // request before QCOMPARE stops the test.
            if (Describe(admitted) != Describe(expected)) {
                qWarning("catalogue %d, %s", catalogue, qPrintable(Describe(p)));
                QCOMPARE(Describe(admitted), Describe(expected));
            }
            const auto rejected = RejectedVariants(rows, p);
            // Every row is either admitted or rejected, never both and never neither, so the two
            // counts add up to the catalogue's size.
            QCOMPARE(admitted.size() + rejected.size(), rows.size());
            for (const TRejectedVariant& r : rejected)
                QVERIFY(!r.Reasons.empty());
            admittedRows += int(admitted.size());
            rejectedRows += int(rejected.size());

            for (const TNearestVariant& n : NearestVariants(rows, p)) {
                ++nearestRows;
                const TFilterParameters changed = WithChange(p, n.Entry, n.Needed);
                QVERIFY2(QueryAdmits(path, changed, n.Name), qPrintable(n.Text));
                // Slope can be fractional and a flag has only 0 and 1, so only whole-number
                // entries get the one-step-shorter check.
                const bool whole =
                    n.Entry != TRequestEntry::Slope && n.Entry != TRequestEntry::OpenFire &&
                    n.Entry != TRequestEntry::Weighting && n.Entry != TRequestEntry::PowerSupply;
                if (whole) {
                    // Steps one unit back toward the entered value. For an entered volume of 200
                    // and a needed 300, this tries 299. For wear lowered from 30 to a needed 25,
                    // it tries 26. In both cases the query must still reject the row, which proves
                    // the needed value is the nearest one.
                    const long double shorter = n.Needed + (n.Needed > n.Entered ? -1 : 1);
                    QVERIFY2(!QueryAdmits(path, WithChange(p, n.Entry, shorter), n.Name),
                             qPrintable(n.Text));
                }
            }
        }
    }
    // The draw must exercise every outcome, or the comparison proves little.
    qInfo("%d rows admitted, %d set aside, %d nearest", admittedRows, rejectedRows, nearestRows);
    // With these seeds, these floors show that the random draw reached admission, rejection and
    // nearest variants often enough to be a test.
    QVERIFY(admittedRows > 100);
    QVERIFY(rejectedRows > 100);
    QVERIFY(nearestRows > 50);
}

void FilterReasonsTest::reasonTexts_data() {
    QTest::addColumn<TFilterCondition>("condition");
    QTest::addColumn<QVariant>("cell"); // invalid: no number
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("boundText");
    QTest::addColumn<QString>("text");
    using C = TFilterCondition;
    const auto row = [](const char* name, C c, QVariant cell, const char* column, const char* bound,
                        const char* text) {
        QTest::newRow(name) << c << cell << QString::fromUtf8(column) << QString::fromUtf8(bound)
                            << QString::fromUtf8(text);
    };
    row("highest slope", C::MaxSlope, 1.5, "Уклон", "1,5",
        "применима при уклоне до 1,5 %, задано 2");
    row("lowest slope", C::MinSlope, 2.5, "Минуклон", "2,5",
        "применима при уклоне от 2,5 %, задано 2");
    row("volume", C::MinVolume, 300, "Объем", "300", "наименьший объем 300 м², задано 200");
    row("volume grouped", C::MinVolume, 45000, "Объем", "45\u00A0000",
        "наименьший объем 45\u00A0000 м², задано 200");
    row("thickness", C::MinThickness, 15, "Толщина", "15",
        "наименьшая толщина кровли 15 мм, задано 10");
    row("cost", C::Cost, 1150.5, "Стоимость", "1150,5",
        "стоимость ремонта 1 м² 1150,5 руб., задано не более 1000");
    row("temperature", C::MinTemperature, 5, "Температура", "5",
        "работы ведутся при температуре воздуха не ниже +5 °С, задано 0");
    row("highest wear", C::MaxWear, 20, "Износ", "20", "применима при износе до 20 %, задано 30");
    row("lowest wear", C::MinWear, 40.5, "Минизнос", "40,5",
        "применима при износе от 40,5 %, задано 30");
    row("open fire", C::OpenFire, 0, "Огнеопасность", "0", "требует открытого огня");
    row("weighting", C::Weighting, 0, "Утяжеление", "0", "утяжеляет покрытие ремонтным слоем");
    row("power supply", C::PowerSupply, 0, "Электроснабжение", "0",
        "требует доступа к электроснабжению");
    row("flag out of range", C::OpenFire, -1, "Огнеопасность", "−1",
        "в столбце «Огнеопасность» значение −1 вместо 0 или 1");
    row("no number", C::MaxSlope, QVariant(), "Уклон", "", "в столбце «Уклон» нет числа");
}

// The cell goes through BoundCell as a read cell would. Only this one bound differs from the open
// ones, so exactly one comparison may fail, and its column, bound text and sentence are checked.
void FilterReasonsTest::reasonTexts() {
    QFETCH(TFilterCondition, condition);
    QFETCH(QVariant, cell);
    QFETCH(QString, column);
    QFETCH(QString, boundText);
    QFETCH(QString, text);
    TVariantBounds bounds = OpenBounds();
    bounds[condition] = BoundCell(cell);
    const auto failed = FailedConditions(bounds, Request());
    QCOMPARE(failed.size(), std::size_t(1));
    QCOMPARE(int(failed.front().Condition), int(condition));
    QCOMPARE(failed.front().Column, column);
    QCOMPARE(failed.front().BoundText, boundText);
    QCOMPARE(failed.front().Text, text);
}

// A row that fails several comparisons gets all of them, in the query's
// order, and a negative entered temperature reads with the minus sign.
void FilterReasonsTest::everyFailedComparisonIsGiven() {
    TVariantBounds bounds = OpenBounds();
    bounds[TFilterCondition::MaxWear] = 60;
    bounds[TFilterCondition::MinTemperature] = -5;
    bounds[TFilterCondition::OpenFire] = 0;
    TFilterParameters p = Request();
    // Wear 65 exceeds the highest 60 and −10 °С is below −5. r1 stays 1 against an OpenFire bound
    // of 0, so three comparisons fail.
    p.p = p.t = 65;
    p.o = -10;
    const auto failed = FailedConditions(bounds, p);
    QCOMPARE(ReasonsText(failed),
             QStringLiteral("работы ведутся при температуре воздуха не ниже −5 °С, задано −10; "
                            "применима при износе до 60 %, задано 65; требует открытого огня"));
    // EnteredText for a flag describes what the request allowed, not a number.
    QCOMPARE(failed.back().EnteredText, QStringLiteral("открытый огонь не допускается"));
    QVERIFY(!PassesFilter(bounds, p));
    // Setting each value exactly to its bound makes the row pass, so every comparison includes its
    // bound.
    p.p = p.t = 60;
    p.o = -5;
    p.r1 = 0;
    QVERIFY(FailedConditions(bounds, p).empty());
}

// Row «А» always passes. «В» cannot be reached by any one slope, since its highest slope 1 lies
// below its lowest 1.5. Only «Б» can be a nearest variant. Fractional bounds round up toward the
// needed side (250.5 to 251, 1150.25 to 1151). A bound past what the form accepts (volume 40001,
// 46 °С), a second failed condition, a flag of −1, or a missing number gives no nearest variant.
void FilterReasonsTest::nearestVariants_data() {
    QTest::addColumn<TFilterCondition>("condition");
    QTest::addColumn<double>("cell");
    QTest::addColumn<bool>("secondFailure");
    QTest::addColumn<QString>("text"); // empty: not a nearest variant
    using C = TFilterCondition;
    const auto row = [](const char* name, C c, double cell, bool second, const char* text) {
        QTest::newRow(name) << c << cell << second << QString::fromUtf8(text);
    };
    row("volume", C::MinVolume, 300, false,
        "«Б» подойдет при объеме ремонта не менее 300 м² (задано 200)");
    row("fractional volume rounds up", C::MinVolume, 250.5, false,
        "«Б» подойдет при объеме ремонта не менее 251 м² (задано 200)");
    row("volume beyond what can be entered", C::MinVolume, 40001, false, "");
    row("two failures", C::MinVolume, 300, true, "");
    row("slope down", C::MaxSlope, 1.5, false, "«Б» подойдет при уклоне не более 1,5 % (задано 2)");
    row("slope below its own lowest bound", C::MaxSlope, -3, false, "");
    row("wear down", C::MaxWear, 25, false, "«Б» подойдет при износе не более 25 % (задано 30)");
    row("cost", C::Cost, 1150.25, false,
        "«Б» подойдет при предельной стоимости не менее 1151 руб./м² (задано 1000)");
    row("temperature", C::MinTemperature, 5, false,
        "«Б» подойдет при температуре воздуха не ниже +5 °С (задано 0)");
    row("temperature beyond what can be entered", C::MinTemperature, 46, false, "");
    row("open fire", C::OpenFire, 0, false, "«Б» подойдет, если допустить открытый огонь");
    row("flag no tick mends", C::PowerSupply, -1, false, "");
    row("no number", C::MinThickness, std::nan(""), false, "");
}

void FilterReasonsTest::nearestVariants() {
    QFETCH(TFilterCondition, condition);
    QFETCH(double, cell);
    QFETCH(bool, secondFailure);
    QFETCH(QString, text);
    std::vector<TCatalogueRow> rows;
    rows.push_back(RowWith(QStringLiteral("А"), TFilterCondition::MinVolume, 0));
    // A NaN cell from the data row becomes std::nullopt, the bound with no number.
    rows.push_back(RowWith(QStringLiteral("Б"), condition,
                           std::isnan(cell) ? std::nullopt : std::optional<long double>(cell)));
    if (secondFailure)
        rows.back().Bounds[TFilterCondition::MinThickness] = 20;
    // Lowering the slope would cross this row's lowest slope.
    TCatalogueRow crossed = RowWith(QStringLiteral("В"), TFilterCondition::MaxSlope, 1);
    crossed.Bounds[TFilterCondition::MinSlope] = 1.5;
    rows.push_back(crossed);

    const auto nearest = NearestVariants(rows, Request());
    QStringList texts;
    for (const TNearestVariant& n : nearest)
        texts << n.Text;
    // The expected list is empty or holds «Б»'s single sentence; «А» passes already and «В» must
    // never appear.
    QCOMPARE(texts, text.isEmpty() ? QStringList() : QStringList{text});
}

// The table itself still reads. Reading its rows must fail with an error that names the missing
// column, rather than filling the column's bounds with nothing.
void FilterReasonsTest::tableWithoutAColumn() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("catalogue.mdb"));
    QVERIFY(WriteCatalogue(path, {PermissiveRow(QStringLiteral("А"))},
                           WithoutColumns({QString::fromUtf8(ColumnName(TColumn::MinWear))})));
    const auto table = ReadCatalogueTable(path);
    QVERIFY(std::holds_alternative<TCatalogueTable>(table));
    const auto rows = ReadCatalogueRows(std::get<TCatalogueTable>(table));
    QVERIFY(std::holds_alternative<TCatalogueError>(rows));
    QCOMPARE(std::get<TCatalogueError>(rows).Text,
             QStringLiteral("В таблице \"Критерии\" каталога нет столбца \"Минизнос\"."));
}

// Builds main without a GUI application, since no test here opens a window.
QTEST_GUILESS_MAIN(FilterReasonsTest)
#include "tst_filter_reasons.moc"
