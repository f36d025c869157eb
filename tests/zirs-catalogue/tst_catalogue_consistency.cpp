// The consistency rules over catalogue rows: each rule caught on a row that
// breaks it and silent on rows that keep it, and the bundled catalogue clean.

#include "catalogue/catalogue_filter.h"
#include "catalogue/catalogue_schema.h"
#include "tools/zirs-catalogue/catalogue_consistency.h"

#include <QtTest>

namespace {

// A row as the rules see it: process words, three flags (fire, weighting,
// power: 1 = admissible without) and the five risk scores.
TTechnologyVariant Row(const char* name, const char* process, const char* flags,
                       std::array<int, 5> risks) {
    // Only the fields the rules read are filled in; the minimum temperature and the internal
    // values are held at "5" on every row, so a test row differs from the sound ones only where
    // its edit says.
    TTechnologyVariant v;
    v.Name = name;
    v.ProcessComposition = process;
    // The flags are read by position, so the string needs at least three characters: "011" gives
    // NoOpenFire false, NoWeighting true and NoPowerSupply true.
    v.NoOpenFire = flags[0] == '1';
    v.NoWeighting = flags[1] == '1';
    v.NoPowerSupply = flags[2] == '1';
    v.MinTemperature = "5";
    v.InternalValues.fill("5");
    // Scores are stored as text, as in the catalogue, so 5 becomes "5"; a test can also write ""
    // for a missing score. Index 0 is the rain risk, 1 the power need and 2 the hidden-defect
    // risk, as the expected findings below show.
    for (std::size_t j = 0; j < 5; ++j)
        v.ExternalValues[j] = std::to_string(risks[j]);
    return v;
}

// Rows that keep every rule; each test row changes one of them.
const TTechnologyVariant TorchOnLayer = Row(
    "Наплавляемый слой", "Огрунтовка; наплавление слоя газовой горелкой.", "001", {5, 1, 4, 3, 3});
// Hot work with a kettle: not admissible without open fire, but admissible where weighting is
// forbidden or there is no power.
const TTechnologyVariant HotMastic =
    Row("Горячая мастика", "Разогрев мастики в котле; нанесение горячей мастики.", "011",
        {6, 1, 4, 3, 4});
// Hot-air welding needs power, so its power-need score of 8 sits on the high side that a row with
// NoPowerSupply false must keep.
const TTechnologyVariant WeldedMembrane =
    Row("Мембрана", "Крепление мембраны; сварка швов горячим воздухом.", "110", {3, 8, 4, 7, 2});
// The carpet comes off down to the base, so its rain risk is 9 and its hidden-defect risk may be
// lower than the overlays' shared 4.
const TTechnologyVariant TearOff =
    Row("Замена", "Снятие изношенного кровельного ковра до основания; наплавление двух слоев.",
        "011", {9, 2, 2, 3, 2});
// The only sound row admissible under all three conditions; it takes off the top layers, so it
// adds no weight.
const TTechnologyVariant TopLayers =
    Row("Замена верхних слоев", "Снятие верхних слоев; приклейка самоклеящегося материала.", "111",
        {7, 1, 3, 7, 3});

// Each call returns fresh copies in a fixed order; position 0 is reported as row 1, and the data
// rows below index into this order, so reordering it changes every expectation.
std::vector<TTechnologyVariant> Sound() {
    return {TorchOnLayer, HotMastic, WeldedMembrane, TearOff, TopLayers};
}

// Each finding is reduced to "row column" and the list keeps the checker's order, so the
// comparison checks both which findings appear and in what order, but not their text.
QStringList Describe(const std::vector<TConsistencyFinding>& findings) {
    QStringList out;
    for (const TConsistencyFinding& f : findings)
        out << QStringLiteral("%1 %2").arg(f.Row).arg(QString::fromStdString(f.Column));
    return out;
}

using Edit = std::function<void(std::vector<TTechnologyVariant>&)>;

} // namespace

// Needed so QTest::addColumn and QFETCH can carry a std::function through the data table.
Q_DECLARE_METATYPE(Edit)

class CatalogueConsistencyTest : public QObject {
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void findingNamesTheRow();
    void bundledCatalogueKeepsEveryRule();
};

// Each data row is an edit applied to the sound rows and the findings expected after it; appended
// rows become row 6.
void CatalogueConsistencyTest::rules_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("expected");
    // The baseline: with no edit nothing is reported, so every finding below comes from its own
    // edit.
    QTest::newRow("sound rows") << Edit([](auto&) {}) << QStringList();
    QTest::newRow("torch-on admitted where open fire is forbidden")
        << Edit([](auto& rows) { rows[0].NoOpenFire = 1; }) << QStringList{"1 Огнеопасность"};
    QTest::newRow("hot mastic admitted where open fire is forbidden")
        << Edit([](auto& rows) { rows[1].NoOpenFire = 1; }) << QStringList{"2 Огнеопасность"};
    // Declaring the welded row admissible without power is itself a finding; lowering its
    // power-need score to 2 removes the second finding that the next row shows.
    QTest::newRow("hot-air welding without power: flag and its low risk") << Edit([](auto& rows) {
        rows[2].NoPowerSupply = 1;
        rows[2].ExternalValues[1] = "2";
    }) << QStringList{"3 Электроснабжение"};
    // Flag and score are both wrong here, so two findings come out, the flag's column first.
    QTest::newRow("hot-air welding without power, risk left high")
        << Edit([](auto& rows) { rows[2].NoPowerSupply = 1; })
        << QStringList{"3 Электроснабжение", "3 Потребность в электроснабжении"};
    // A row that needs power with a power-need score of 4 is flagged, while the sound 8 is not.
    QTest::newRow("needs power, low outage risk")
        << Edit([](auto& rows) { rows[2].ExternalValues[1] = "4"; })
        << QStringList{"3 Потребность в электроснабжении"};
    // The tear-off does without power (flags "011"), so its sound score is 2; raising it to 7 is
    // flagged.
    QTest::newRow("does without power, high outage risk")
        << Edit([](auto& rows) { rows[3].ExternalValues[1] = "7"; })
        << QStringList{"4 Потребность в электроснабжении"};
    // For a tear-off the sound rain risk is 9; 7 is flagged, while 8 passes, as a later row shows.
    QTest::newRow("tear-off with a low rain risk")
        << Edit([](auto& rows) { rows[3].ExternalValues[0] = "7"; })
        << QStringList{"4 Дождливая погода"};
    // The process no longer says "down to the base", yet the row still counts as a tear-off and a
    // rain risk of 5 is flagged.
    QTest::newRow("tear-off named without the base, low rain risk") << Edit([](auto& rows) {
        rows[3].ProcessComposition = "Снятие изношенного кровельного ковра; наплавление.";
        rows[3].ExternalValues[0] = "5";
    }) << QStringList{"4 Дождливая погода"};
    // The boundary case: 8 passes for a tear-off.
    QTest::newRow("tear-off at the high rain risk itself")
        << Edit([](auto& rows) { rows[3].ExternalValues[0] = "8"; }) << QStringList();
    // The three overlay rows share a hidden-defect score of 4; the welded one dropped to 2 is
    // flagged.
    QTest::newRow("one overlay below the shared hidden-defect risk")
        << Edit([](auto& rows) { rows[2].ExternalValues[2] = "2"; })
        << QStringList{"3 Опасность наличия скрытых дефектов"};
    // Rows 4 and 5 take material off, so lower hidden-defect scores of 1 and 2 pass.
    QTest::newRow("tear-offs and partial replacements may score lower") << Edit([](auto& rows) {
        rows[3].ExternalValues[2] = "1";
        rows[4].ExternalValues[2] = "2";
    }) << QStringList();
    // An empty score on a row that keeps the carpet is reported under the hidden-defect column.
    QTest::newRow("a missing hidden-defect score on a kept carpet")
        << Edit([](auto& rows) { rows[0].ExternalValues[2] = ""; })
        << QStringList{"1 Опасность наличия скрытых дефектов"};
    // A continuous layer over the kept carpet weights it from 4 kg/m2 up,
    // whatever the material; taking off what is laid, or laying no
    // continuous layer, weights nothing.
    QTest::newRow("hot mastic layer admitted where weighting is forbidden") << Edit([](auto& rows) {
        // Flags "011" mark this hot-mastic repair layer as admissible where weighting is
        // forbidden, which the rule rejects; it becomes row 6.
        rows.push_back(Row("Устройство ремонтного слоя из горячей мастики",
                           "Разогрев мастики в котле; два слоя горячей мастики со "
                           "стеклосеткой.",
                           "011", {5, 1, 4, 4, 5}));
    }) << QStringList{"6 Утяжеление"};
    // The same torch-on top layer passes with NoWeighting false ("001") and is flagged with it
    // true ("011") in the next row.
    QTest::newRow("torch-on top layer after cutting out blisters, weighting kept")
        << Edit([](auto& rows) {
               rows.push_back(Row("Частичная замена",
                                  "Вырезка вздутий; наплавление сплошного верхнего слоя.", "001",
                                  {7, 2, 3, 3, 3}));
           })
        << QStringList();
    QTest::newRow("torch-on top layer after cutting out blisters, weighting forbidden")
        << Edit([](auto& rows) {
               rows.push_back(Row("Частичная замена",
                                  "Вырезка вздутий; наплавление сплошного верхнего слоя.", "011",
                                  {7, 2, 3, 3, 3}));
           })
        << QStringList{"6 Утяжеление"};
    // Changing only the name and setting NoWeighting false makes the welded membrane count as
    // weighting, which the rule reports for this layer.
    QTest::newRow("light membrane layer counted as weighting") << Edit([](auto& rows) {
        rows[2].Name = "Устройство ремонтного слоя из мембраны";
        rows[2].NoWeighting = 0;
    }) << QStringList{"3 Утяжеление"};
    // A row that lays no repair layer is admissible everywhere ("111") and draws no weighting
    // finding.
    QTest::newRow("no repair layer, weighting not judged") << Edit([](auto& rows) {
        rows.push_back(Row("Восстановление без нанесения ремонтного слоя",
                           "Пропитка трещин битумной эмульсией.", "111", {9, 1, 4, 2, 6}));
    }) << QStringList();
    // Torch-on after the top layers come off keeps NoWeighting true and now needs open fire;
    // neither draws a finding.
    QTest::newRow("top layers taken off, heavy layer laid") << Edit([](auto& rows) {
        rows[4].ProcessComposition = "Снятие верхних слоев; наплавление двух слоев.";
        rows[4].NoOpenFire = 0;
    }) << QStringList();
    // Hot-air welding in frost: each material to its own limit.
    QTest::newRow("bitumen-polymer laps welded at -15 °C") << Edit([](auto& rows) {
        // Bitumen-polymer laps at -15 are flagged, while -5 in the next row passes.
        rows[2].Name = "Битумно-полимерный материал с механическим креплением";
        rows[2].MinTemperature = "-15";
    }) << QStringList{"3 Температура"};
    QTest::newRow("bitumen-polymer laps welded at -5 °C") << Edit([](auto& rows) {
        rows[2].Name = "Битумно-полимерный материал с механическим креплением";
        rows[2].MinTemperature = "-5";
    }) << QStringList();
    // PVC at -15 passes, so the limit depends on the material named.
    QTest::newRow("PVC welded at -15 °C") << Edit([](auto& rows) {
        rows[2].Name = "ПВХ-мембрана";
        rows[2].MinTemperature = "-15";
    }) << QStringList();
    // When the process names both PVC and TPO, the stricter TPO limit decides, so -15 is flagged.
    QTest::newRow("PVC or TPO welded at -15 °C: TPO's limit holds") << Edit([](auto& rows) {
        rows[2].ProcessComposition =
            "Раскатка ПВХ- или ТПО-мембраны; сварка швов горячим воздухом.";
        rows[2].MinTemperature = "-15";
    }) << QStringList{"3 Температура"};
    // With no material named, even -10 is flagged.
    QTest::newRow("an unnamed material welded at -10 °C")
        << Edit([](auto& rows) { rows[2].MinTemperature = "-10"; }) << QStringList{"3 Температура"};
    // A welded row with no temperature at all is reported under the temperature column.
    QTest::newRow("no temperature on a welded row")
        << Edit([](auto& rows) { rows[2].MinTemperature = ""; }) << QStringList{"3 Температура"};
    // Peeling off a protective film is not taking off the carpet.
    QTest::newRow("self-adhesive layer keeps the carpet") << Edit([](auto& rows) {
        // The process starts with "Снятие", yet the row keeps the carpet, so its hidden-defect
        // score of 6 against the shared 4 is flagged.
        rows.push_back(Row("Самоклеящийся слой", "Снятие защитной пленки и приклейка материала.",
                           "101", {6, 1, 6, 7, 4}));
    }) << QStringList{"6 Опасность наличия скрытых дефектов"};
}

// A fresh copy of the sound rows for every data row, so no edit reaches another case.
void CatalogueConsistencyTest::rules() {
    QFETCH(Edit, edit);
    QFETCH(QStringList, expected);
    std::vector<TTechnologyVariant> rows = Sound();
    edit(rows);
    QCOMPARE(Describe(CheckCatalogueConsistency(rows)), expected);
}

// Checks the fields Describe drops: the 1-based row, the name copied from the row, and a text that
// names the open-fire problem.
void CatalogueConsistencyTest::findingNamesTheRow() {
    std::vector<TTechnologyVariant> rows = Sound();
    rows[1].NoOpenFire = 1;
    const auto findings = CheckCatalogueConsistency(rows);
    QCOMPARE(findings.size(), std::size_t(1));
    QCOMPARE(findings[0].Row, 2);
    QCOMPARE(findings[0].Name, HotMastic.Name);
    QVERIFY(QString::fromStdString(findings[0].Text).contains(QStringLiteral("открытым огнем")));
}

// The built catalogue is read through the same filter the program uses; the size check makes sure
// the rules saw every row, not a filtered part.
void CatalogueConsistencyTest::bundledCatalogueKeepsEveryRule() {
    const TCatalogueOutcome outcome =
        RunCatalogueFilter(QStringLiteral(ZIRS_BUILT_CATALOGUE), WholeCatalogueParameters());
    QVERIFY(std::holds_alternative<TFilterResult>(outcome));
    const auto& variants = std::get<TFilterResult>(outcome).Variants;
    QCOMPARE(int(variants.size()), BundledCatalogueSize);
    // The findings are printed before the verdict, so a failure shows which row broke which rule.
    for (const TConsistencyFinding& f : CheckCatalogueConsistency(variants))
        qWarning("row %d, %s: %s", f.Row, f.Column.c_str(), f.Text.c_str());
    QVERIFY(CheckCatalogueConsistency(variants).empty());
}

// QtTest's main without a GUI application object.
QTEST_GUILESS_MAIN(CatalogueConsistencyTest)
#include "tst_catalogue_consistency.moc"
