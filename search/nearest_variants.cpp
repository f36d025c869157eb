#include "search/nearest_variants.h"

#include "search/quantity_text.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The ranges validation leaves each entered number in.
constexpr double LowestSlope = -2.0, HighestSlope = 100.0;
constexpr int HighestVolume = 40000;
constexpr int LowestThickness = 1, HighestThickness = 100;
constexpr int LowestTemperature = -25, HighestTemperature = 45;
constexpr int HighestWear = 100;

struct Change {
    TRequestEntry Entry;
    long double Needed;
    TFilterParameters Parameters; // the request with the change made
};

// A whole number that admits the bound from the side the entry moves to, if
// the entry's range holds it.
std::optional<int> WholeAtLeast(long double bound, int highest) {
    const long double needed = std::ceil(bound);
    if (needed > highest)
        return std::nullopt;
    return int(needed);
}

std::optional<int> WholeAtMost(long double bound, int lowest) {
    const long double needed = std::floor(bound);
    if (needed < lowest)
        return std::nullopt;
    return int(needed);
}

// The change of the request that makes `condition` hold for `bound`, if the
// entry can take it. The slope and the wear each feed two comparisons, so
// both of their parameters change together.
std::optional<Change> ChangeFor(TFilterCondition condition, long double bound,
                                const TFilterParameters& p) {
    Change c{TRequestEntry::Slope, 0, p};
    switch (condition) {
    case TFilterCondition::MaxSlope:
    case TFilterCondition::MinSlope: {
        const bool lower = condition == TFilterCondition::MaxSlope;
        if (lower ? bound < LowestSlope : bound > HighestSlope)
            return std::nullopt;
        c.Needed = bound;
        c.Parameters.k = c.Parameters.s = double(bound);
        // A bound that no double equals cannot be met by a slope either.
        if (static_cast<long double>(c.Parameters.k) != bound)
            return std::nullopt;
        return c;
    }
    case TFilterCondition::MinVolume: {
        const auto v = WholeAtLeast(bound, HighestVolume);
        if (!v)
            return std::nullopt;
        c.Entry = TRequestEntry::RepairVolume;
        c.Needed = *v;
        c.Parameters.l = *v;
        return c;
    }
    case TFilterCondition::MinThickness: {
        const auto v = WholeAtLeast(bound, HighestThickness);
        if (!v || *v < LowestThickness)
            return std::nullopt;
        c.Entry = TRequestEntry::RoofThickness;
        c.Needed = *v;
        c.Parameters.m = *v;
        return c;
    }
    case TFilterCondition::Cost:
        c.Entry = TRequestEntry::MaxCost;
        c.Needed = std::ceil(bound);
        c.Parameters.n = c.Needed;
        return c;
    case TFilterCondition::MinTemperature: {
        const auto v = WholeAtLeast(bound, HighestTemperature);
        if (!v)
            return std::nullopt;
        c.Entry = TRequestEntry::AirTemperature;
        c.Needed = std::max(*v, LowestTemperature);
        c.Parameters.o = int(c.Needed);
        return c;
    }
    case TFilterCondition::MaxWear:
    case TFilterCondition::MinWear: {
        const auto v = condition == TFilterCondition::MaxWear ? WholeAtMost(bound, 0)
                                                              : WholeAtLeast(bound, HighestWear);
        if (!v)
            return std::nullopt;
        c.Entry = TRequestEntry::Wear;
        c.Needed = *v;
        c.Parameters.p = c.Parameters.t = *v;
        return c;
    }
    case TFilterCondition::OpenFire:
        c.Entry = TRequestEntry::OpenFire;
        c.Needed = 1;
        c.Parameters.r1 = 0;
        return c;
    case TFilterCondition::Weighting:
        c.Entry = TRequestEntry::Weighting;
        c.Needed = 1;
        c.Parameters.r2 = 0;
        return c;
    case TFilterCondition::PowerSupply:
        c.Entry = TRequestEntry::PowerSupply;
        c.Needed = 1;
        c.Parameters.r3 = 0;
        return c;
    }
    return std::nullopt;
}

// The entry's value as the failed comparison got it (the slope and the wear
// feed two comparisons each); a tick as 1 where the condition is available.
long double EntryValue(TRequestEntry entry, TFilterCondition failed, const TFilterParameters& p) {
    switch (entry) {
    case TRequestEntry::OpenFire:
        return p.r1 == 0 ? 1 : 0;
    case TRequestEntry::Weighting:
        return p.r2 == 0 ? 1 : 0;
    case TRequestEntry::PowerSupply:
        return p.r3 == 0 ? 1 : 0;
    case TRequestEntry::MaxCost:
        return p.n;
    default:
        return EnteredValue(p, failed);
    }
}

QString ChangeText(const TNearestVariant& n) {
    const QString needed = QuantityText(n.Needed);
    const QString entered = QuantityText(n.Entered);
    const bool down = n.Needed < n.Entered;
    switch (n.Entry) {
    case TRequestEntry::Slope:
        return QStringLiteral("при уклоне %1 %2 % (задано %3)")
            .arg(down ? QStringLiteral("не более") : QStringLiteral("не менее"), needed, entered);
    case TRequestEntry::RepairVolume:
        return QStringLiteral("при объеме ремонта не менее %1 м² (задано %2)").arg(needed, entered);
    case TRequestEntry::RoofThickness:
        return QStringLiteral("при толщине кровли не менее %1 мм (задано %2)").arg(needed, entered);
    case TRequestEntry::MaxCost:
        return QStringLiteral("при предельной стоимости не менее %1 руб./м² (задано %2)")
            .arg(needed, entered);
    case TRequestEntry::AirTemperature:
        return QStringLiteral("при температуре воздуха не ниже %1 (задано %2)")
            .arg(TemperatureText(n.Needed), entered);
    case TRequestEntry::Wear:
        return QStringLiteral("при износе %1 %2 % (задано %3)")
            .arg(down ? QStringLiteral("не более") : QStringLiteral("не менее"), needed, entered);
    case TRequestEntry::OpenFire:
        return QStringLiteral("если допустить открытый огонь");
    case TRequestEntry::Weighting:
        return QStringLiteral("если допустить утяжеление покрытия ремонтным слоем");
    case TRequestEntry::PowerSupply:
        return QStringLiteral("при доступе к электроснабжению");
    }
    return {};
}

// What the owner decides comes before what the roof is: the budget, the work
// conditions, the season, the scope of the repair; then the roof's own wear,
// slope and thickness, which a change of mind does not change (a nearer look
// at the roof may).
int DecisionOrder(TRequestEntry entry) {
    switch (entry) {
    case TRequestEntry::MaxCost:
        return 0;
    case TRequestEntry::OpenFire:
    case TRequestEntry::Weighting:
    case TRequestEntry::PowerSupply:
        return 1;
    case TRequestEntry::AirTemperature:
        return 2;
    case TRequestEntry::RepairVolume:
        return 3;
    case TRequestEntry::Wear:
        return 4;
    case TRequestEntry::Slope:
        return 5;
    case TRequestEntry::RoofThickness:
        return 6;
    }
    return 7;
}

} // namespace

std::vector<TNearestVariant> NearestVariants(const std::vector<TCatalogueRow>& rows,
                                             const TFilterParameters& parameters) {
    std::vector<TNearestVariant> nearest;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TCatalogueRow& row = rows[i];
        std::vector<TFailedCondition> failed = FailedConditions(row.Bounds, parameters);
        if (failed.size() != 1 || !failed.front().Bound)
            continue;
        const auto change = ChangeFor(failed.front().Condition, *failed.front().Bound, parameters);
        // The changed entry must not break another comparison (a slope above
        // `Уклон` lowered below `Минуклон`, say).
        if (!change || !PassesFilter(row.Bounds, change->Parameters))
            continue;
        TNearestVariant n;
        n.Row = int(i) + 1;
        n.Name = row.Variant.Name;
        n.Failed = std::move(failed.front());
        n.Entry = change->Entry;
        n.Entered = EntryValue(change->Entry, n.Failed.Condition, parameters);
        n.Needed = change->Needed;
        n.Change = ChangeText(n);
        // A clause of condition is set off by a comma: "подойдет, если допустить…".
        const bool clause = n.Change.startsWith(QStringLiteral("если"));
        n.Text = QStringLiteral("«%1» подойдет%2 %3")
                     .arg(QString::fromStdString(n.Name), clause ? QStringLiteral(",") : QString(),
                          n.Change);
        nearest.push_back(std::move(n));
    }
    std::stable_sort(nearest.begin(), nearest.end(), [](const auto& a, const auto& b) {
        return DecisionOrder(a.Entry) < DecisionOrder(b.Entry);
    });
    return nearest;
}
