#include "tools/zirs-catalogue/catalogue_consistency.h"

#include "catalogue/catalogue_schema.h"

#include <QString>

#include <algorithm>
#include <map>
#include <optional>

namespace {

// The risk scores the rules read, by their external factor's index.
constexpr std::size_t RainRisk = CatalogueColumn(TColumn::RainyWeather).Index;
constexpr std::size_t PowerRisk = CatalogueColumn(TColumn::PowerCuts).Index;
constexpr std::size_t HiddenDefectRisk = CatalogueColumn(TColumn::HiddenDefects).Index;

// A tear-off leaves the building open to rain; from this score up the risk
// is counted as high.
constexpr int HighRainRisk = 8;
// A row that needs power runs the risk of an outage (at least this score);
// one that does without power hardly does (at most the lower one).
constexpr int PowerNeededRisk = 5;
constexpr int NoPowerRisk = 3;

bool Mentions(const TTechnologyVariant& v, std::initializer_list<const char*> words) {
    const QString process = QString::fromStdString(v.ProcessComposition);
    return std::any_of(words.begin(), words.end(), [&](const char* word) {
        return process.contains(QString::fromUtf8(word), Qt::CaseInsensitive);
    });
}

bool UsesOpenFire(const TTechnologyVariant& v) {
    return Mentions(v, {"наплавл", "горелк", "разогрев", "горячей мастик", "горячей битумн"});
}

bool WeldsWithHotAir(const TTechnologyVariant& v) {
    return Mentions(v, {"горячим воздухом"});
}

bool TearsOff(const TTechnologyVariant& v) {
    return Mentions(v, {"до основания", "снятие изношенного кровельного ковра"});
}

bool KeepsOldCarpet(const TTechnologyVariant& v) {
    return !TearsOff(v) && !Mentions(v, {"снятие верхних", "снятие вздут", "вырезка"});
}

// A continuous layer laid over a carpet that stays, wholly or but for its
// blisters: a row named for a repair layer, or one whose process lays a
// continuous layer. Local repairs lay none, and a row that takes off the
// carpet or its top layers takes off about what it lays.
bool LaysLayerOverKeptCarpet(const TTechnologyVariant& v) {
    const QString name = QString::fromStdString(v.Name);
    const bool namedLayer = name.contains(QStringLiteral("ремонтного слоя"), Qt::CaseInsensitive) &&
                            !name.contains(QStringLiteral("без нанесения"), Qt::CaseInsensitive);
    return !TearsOff(v) && !Mentions(v, {"снятие верхних"}) &&
           (namedLayer || Mentions(v, {"сплошного"}));
}

// From this mass per m2 a continuous layer over the kept carpet weights the
// covering, whatever its material: about one torch-on layer.
constexpr double WeightingMass = 4.0;

// The usual mass of one repair layer, kg per m2, by the words naming its
// material in the process; the first that matches counts.
struct TLayerMass {
    const char* Word;
    double KgPerM2;
};
const TLayerMass LayerMasses[] = {
    {"грави", 20.0},                        // protective gravel bedded in mastic
    {"мембран", 1.5},                       // PVC or TPO sheet 1,2-1,5 mm, EPDM 1,1-1,5 mm
    {"полиуретанов", 3.0},                  // two coats, 2-3 kg/m2 of mastic
    {"эмульс", 3.0},                        // a sprayed bitumen-rubber film of 2-3 mm
    {"горячей мастик", 5.5},                // two 2-mm layers with mesh and bedded chips
    {"наплавл", 4.5},                       // a torch-on sheet, 4-5,5 kg/m2
    {"самоклеящ", 4.0},                     // a self-adhesive bitumen-polymer sheet
    {"битумно-полимерного материала", 4.5}, // any other bitumen-polymer sheet
};

std::optional<double> LayerMass(const TTechnologyVariant& v) {
    for (const TLayerMass& layer : LayerMasses) {
        if (Mentions(v, {layer.Word}))
            return layer.KgPerM2;
    }
    return std::nullopt;
}

// The coldest air at which laps are welded with hot air, by the material
// welded: a bitumen-polymer (SBS) lap sets too fast below -5 °C to fuse
// without test welds, TPO is welded down to -10 °C and PVC down to -15 °C.
// Where several materials are named the warmest limit counts; an unnamed
// material gets the bitumen-polymer limit.
struct TWeldingLimit {
    const char* Word;
    int LeastTemperature;
};
const TWeldingLimit WeldingLimits[] = {
    {"битумно-полимерн", -5},
    {"ТПО", -10},
    {"ПВХ", -15},
};
constexpr int UnknownWeldingLimit = -5;

int LeastWeldingTemperature(const TTechnologyVariant& v) {
    std::optional<int> least;
    const auto names = [&](const char* word) {
        return Mentions(v, {word}) || QString::fromStdString(v.Name).contains(
                                          QString::fromUtf8(word), Qt::CaseInsensitive);
    };
    for (const TWeldingLimit& limit : WeldingLimits) {
        if (names(limit.Word))
            least = std::max(least.value_or(limit.LeastTemperature), limit.LeastTemperature);
    }
    return least.value_or(UnknownWeldingLimit);
}

// A score as a whole number, or nothing when the cell holds no whole number.
std::optional<int> Score(const std::string& text) {
    bool ok = false;
    const int value = QString::fromStdString(text).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The hidden-defect score most rows that keep the old carpet carry (the
// smaller one on a tie): the rest of them should carry it too, since the
// same carpet stays under each.
std::optional<int> SharedHiddenDefectScore(const std::vector<TTechnologyVariant>& variants) {
    std::map<int, int> counts;
    for (const TTechnologyVariant& v : variants) {
        if (!KeepsOldCarpet(v))
            continue;
        if (const auto score = Score(v.ExternalValues[HiddenDefectRisk]))
            ++counts[*score];
    }
    std::optional<int> shared;
    int most = 0;
    for (const auto& [score, count] : counts) {
        if (count > most) {
            most = count;
            shared = score;
        }
    }
    return shared;
}

struct TRule {
    const char* Column;
    // Whether the row falls under the rule, and if so whether it keeps it.
    bool (*Applies)(const TTechnologyVariant&);
    bool (*Holds)(const TTechnologyVariant&, std::optional<int> sharedHiddenDefect);
    const char* Text;
};

const TRule Rules[] = {
    {ColumnName(TColumn::NoOpenFire), UsesOpenFire,
     [](const TTechnologyVariant& v, std::optional<int>) { return v.NoOpenFire == 0; },
     "Процесс ведется открытым огнем (наплавление или горячая мастика), а вариант допущен там, "
     "где открытый огонь запрещен."},
    {ColumnName(TColumn::NoWeighting),
     [](const TTechnologyVariant& v) { return LaysLayerOverKeptCarpet(v) && LayerMass(v); },
     [](const TTechnologyVariant& v, std::optional<int>) {
         return (v.NoWeighting == 0) == (*LayerMass(v) >= WeightingMass);
     },
     "Флаг \"Утяжеление\" не согласуется с массой сплошного слоя поверх сохраняемого ковра: "
     "слой от 4 кг/м2 утяжеляет кровлю (0), более легкий - нет (1)."},
    {ColumnName(TColumn::MinTemperature), WeldsWithHotAir,
     [](const TTechnologyVariant& v, std::optional<int>) {
         const auto least = Score(v.MinTemperature);
         return least && *least >= LeastWeldingTemperature(v);
     },
     "Швы свариваются горячим воздухом при температуре ниже допустимой для свариваемого "
     "материала: битумно-полимерного - ниже -5 °С, ТПО - ниже -10 °С, ПВХ - ниже -15 °С."},
    {ColumnName(TColumn::NoPowerSupply), WeldsWithHotAir,
     [](const TTechnologyVariant& v, std::optional<int>) { return v.NoPowerSupply == 0; },
     "Швы свариваются горячим воздухом, а вариант допущен без электроснабжения."},
    {ColumnName(TColumn::PowerCuts),
     [](const TTechnologyVariant& v) { return Score(v.ExternalValues[PowerRisk]).has_value(); },
     [](const TTechnologyVariant& v, std::optional<int>) {
         const int risk = *Score(v.ExternalValues[PowerRisk]);
         return v.NoPowerSupply == 0 ? risk >= PowerNeededRisk : risk <= NoPowerRisk;
     },
     "Риск перебоев в электроснабжении не согласуется с флагом \"Электроснабжение\": "
     "варианту, которому нужно электроснабжение, положено не менее 5 баллов, "
     "обходящемуся без него - не более 3."},
    {ColumnName(TColumn::RainyWeather), TearsOff,
     [](const TTechnologyVariant& v, std::optional<int>) {
         const auto risk = Score(v.ExternalValues[RainRisk]);
         return risk && *risk >= HighRainRisk;
     },
     "Кровля снимается до основания, а риск дождливой погоды ниже 8 баллов."},
    {ColumnName(TColumn::HiddenDefects), KeepsOldCarpet,
     [](const TTechnologyVariant& v, std::optional<int> shared) {
         return !shared || Score(v.ExternalValues[HiddenDefectRisk]) == shared;
     },
     "Старый ковер остается, а риск скрытых дефектов отличается от общего для вариантов, "
     "сохраняющих старый ковер."},
};

} // namespace

std::vector<TConsistencyFinding>
CheckCatalogueConsistency(const std::vector<TTechnologyVariant>& variants) {
    const std::optional<int> shared = SharedHiddenDefectScore(variants);
    std::vector<TConsistencyFinding> findings;
    for (std::size_t r = 0; r < variants.size(); ++r) {
        const TTechnologyVariant& v = variants[r];
        for (const TRule& rule : Rules) {
            if (rule.Applies(v) && !rule.Holds(v, shared))
                findings.push_back({int(r) + 1, v.Name, rule.Column, rule.Text});
        }
    }
    return findings;
}
