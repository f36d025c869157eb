/*
 * Repeats the catalogue filter's eleven comparisons in memory on one row's bounds and turns each
 * failure into a record with its texts. EnteredValue picks the request value a condition is
 * compared with, and ConditionHolds makes one comparison in the direction CellAtLeastEntered
 * chooses. PassesFilter and FailedConditions both run the comparisons in enum order: the first
 * stops at the first failure, the second collects every one. FailedConditions fills the bound and
 * entered numbers, then their display texts, and only then the sentence from ReasonText, which
 * reads those texts. ConditionSummaryText and ReasonsText supply the short and joined wording.
 */
#include "search/filter_reasons.h"

#include "catalogue/catalogue_filter.h"
#include "catalogue/catalogue_schema.h"
#include "search/quantity_text.h"

#include <QStringList>

#include <array>

namespace {

// The cost limit exactly as the filter query binds it: a 64-bit integer where
// it is one, else the nearest double.
long double BoundCostLimit(long double limit) {
    // Reading back what CostLimitValue gives makes the in-memory comparison use the same integer
    // or double the database sees, not the unrounded long double.
    const QVariant bound = CostLimitValue(limit);
    // Any type other than LongLong is read as a double.
    if (bound.typeId() == QMetaType::LongLong)
        return static_cast<long double>(bound.toLongLong());
    return static_cast<long double>(bound.toDouble());
}

// Whether the row's cell must be at least the entered value (a highest
// bound) rather than at most it (a lowest bound or a cost).
bool CellAtLeastEntered(TFilterCondition condition) {
    // MinTemperature is absent here, so the row's temperature must be at most the entered one: a
    // cell of -10 against an entered -5 holds, while a cell of 0 fails.
    switch (condition) {
    case TFilterCondition::MaxSlope:
    case TFilterCondition::MaxWear:
    case TFilterCondition::OpenFire:
    case TFilterCondition::Weighting:
    case TFilterCondition::PowerSupply:
        return true;
    default:
        return false;
    }
}

QString Column(TFilterCondition condition) {
    return QString::fromUtf8(ConditionColumn(condition));
}

bool IsFlag(TFilterCondition condition) {
    return condition == TFilterCondition::OpenFire || condition == TFilterCondition::Weighting ||
           condition == TFilterCondition::PowerSupply;
}

// What the entered tick means for a flag's comparison: 1 where the work
// condition is not available.
QString FlagEnteredText(TFilterCondition condition, long double entered) {
    // Any entered value of 1 or more reads as unavailable; anything below 1 reads as available.
    const bool unavailable = entered >= 1;
    switch (condition) {
    case TFilterCondition::OpenFire:
        return unavailable ? QStringLiteral("открытый огонь не допускается")
                           : QStringLiteral("открытый огонь допускается");
    case TFilterCondition::Weighting:
        return unavailable ? QStringLiteral("утяжеление покрытия не допускается")
                           : QStringLiteral("утяжеление покрытия допускается");
    // Every condition other than the first two gets the power-supply wording; FailedConditions
    // calls this only for conditions IsFlag accepts.
    default:
        return unavailable ? QStringLiteral("нет доступа к электроснабжению")
                           : QStringLiteral("есть доступ к электроснабжению");
    }
}

// The sentence of a flag whose cell is 0 where the condition is unavailable.
QString FlagNeedText(TFilterCondition condition) {
    switch (condition) {
    case TFilterCondition::OpenFire:
        return QStringLiteral("требует открытого огня");
    case TFilterCondition::Weighting:
        return QStringLiteral("утяжеляет покрытие ремонтным слоем");
    default:
        return QStringLiteral("требует доступа к электроснабжению");
    }
}

QString ReasonText(const TFailedCondition& f) {
    // A cell without a number gets the same sentence whatever the condition, which lets the switch
    // below dereference Bound.
    if (!f.Bound)
        return QStringLiteral("в столбце «%1» нет числа").arg(f.Column);
    const QString& b = f.BoundText;
    const QString& e = f.EnteredText;
    switch (f.Condition) {
    case TFilterCondition::MaxSlope:
        return QStringLiteral("применима при уклоне до %1 %, задано %2").arg(b, e);
    case TFilterCondition::MinSlope:
        return QStringLiteral("применима при уклоне от %1 %, задано %2").arg(b, e);
    case TFilterCondition::MinVolume:
        return QStringLiteral("наименьший объем %1 м², задано %2").arg(b, e);
    case TFilterCondition::MinThickness:
        return QStringLiteral("наименьшая толщина кровли %1 мм, задано %2").arg(b, e);
    case TFilterCondition::Cost:
        return QStringLiteral("стоимость ремонта 1 м² %1 руб., задано не более %2").arg(b, e);
    case TFilterCondition::MinTemperature:
        // Only the temperature formats its bound through TemperatureText instead of BoundText; the
        // entered side keeps QuantityText's form.
        return QStringLiteral("работы ведутся при температуре воздуха не ниже %1, задано %2")
            .arg(TemperatureText(*f.Bound), e);
    case TFilterCondition::MaxWear:
        return QStringLiteral("применима при износе до %1 %, задано %2").arg(b, e);
    case TFilterCondition::MinWear:
        return QStringLiteral("применима при износе от %1 %, задано %2").arg(b, e);
    case TFilterCondition::OpenFire:
    case TFilterCondition::Weighting:
    case TFilterCondition::PowerSupply:
        // A flag holds 0 or 1; any other value that fails is the catalogue's
        // own fault, said as such.
        if (*f.Bound == 0 && f.Entered == 1)
            return FlagNeedText(f.Condition);
        return QStringLiteral("в столбце «%1» значение %2 вместо 0 или 1").arg(f.Column, b);
    }
    // Reached only for a condition value outside the enum.
    return {};
}

} // namespace

TColumn ConditionColumnId(TFilterCondition condition) {
    // The compared columns in the order of the filter query's comparisons.
    constexpr std::array<TColumn, FilterConditionCount> compared = {
        TColumn::MaxSlope,       TColumn::MinVolume, TColumn::MinThickness, TColumn::Cost,
        TColumn::MinTemperature, TColumn::MaxWear,   TColumn::NoOpenFire,   TColumn::NoWeighting,
        TColumn::NoPowerSupply,  TColumn::MinSlope,  TColumn::MinWear,
    };
    // The enum's value indexes the array directly, so the entries must follow the enum's order,
    // with MinSlope and MinWear last in both.
    return compared[std::size_t(condition)];
}

const char* ConditionColumn(TFilterCondition condition) {
    return ColumnName(ConditionColumnId(condition));
}

long double EnteredValue(const TFilterParameters& p, TFilterCondition condition) {
    switch (condition) {
    case TFilterCondition::MaxSlope:
        return p.k;
    case TFilterCondition::MinVolume:
        return p.l;
    case TFilterCondition::MinThickness:
        return p.m;
    case TFilterCondition::Cost:
        // The cost is the only value transformed; every other value is used as the parameters hold
        // it.
        return BoundCostLimit(p.n);
    case TFilterCondition::MinTemperature:
        return p.o;
    case TFilterCondition::MaxWear:
        return p.p;
    case TFilterCondition::OpenFire:
        return p.r1;
    case TFilterCondition::Weighting:
        return p.r2;
    case TFilterCondition::PowerSupply:
        return p.r3;
    case TFilterCondition::MinSlope:
        return p.s;
    case TFilterCondition::MinWear:
        return p.t;
    }
    return 0;
}

bool ConditionHolds(const TVariantBounds& bounds, const TFilterParameters& parameters,
                    TFilterCondition condition) {
    const std::optional<long double>& cell = bounds[condition];
    // A missing number fails before the direction is considered, so it fails at-least and at-most
    // comparisons alike.
    if (!cell)
        return false;
    const long double entered = EnteredValue(parameters, condition);
    // For example, MaxSlope with a cell of 12 and k of 10 gives 12 >= 10 and holds, while
    // MinVolume with a cell of 300 and l of 200 gives 300 <= 200 and fails. Equal values hold,
    // because both bounds are inclusive.
    return CellAtLeastEntered(condition) ? *cell >= entered : *cell <= entered;
}

bool PassesFilter(const TVariantBounds& bounds, const TFilterParameters& parameters) {
    // This stops at the first failure; FailedConditions makes the same comparisons but goes on to
    // collect every failing one.
    for (int c = 0; c < FilterConditionCount; ++c) {
        if (!ConditionHolds(bounds, parameters, TFilterCondition(c)))
            return false;
    }
    return true;
}

std::vector<TFailedCondition> FailedConditions(const TVariantBounds& bounds,
                                               const TFilterParameters& parameters) {
    std::vector<TFailedCondition> failed;
    for (int c = 0; c < FilterConditionCount; ++c) {
        const auto condition = TFilterCondition(c);
        if (ConditionHolds(bounds, parameters, condition))
            continue;
        TFailedCondition f;
        f.Condition = condition;
        f.Column = Column(condition);
        f.Bound = bounds[condition];
        f.Entered = EnteredValue(parameters, condition);
        // BoundText stays empty where the cell has no number, and ReasonText then does not use it.
        if (f.Bound)
            f.BoundText = QuantityText(*f.Bound);
        // Flags get a sentence about the entered tick instead of a bare 0 or 1.
        f.EnteredText =
            IsFlag(condition) ? FlagEnteredText(condition, f.Entered) : QuantityText(f.Entered);
        // ReasonText reads BoundText and EnteredText, so it must run after both are set.
        f.Text = ReasonText(f);
        failed.push_back(std::move(f));
    }
    return failed;
}

QString ConditionSummaryText(TFilterCondition condition) {
    switch (condition) {
    case TFilterCondition::MaxSlope:
        return QStringLiteral("уклон больше допустимого");
    case TFilterCondition::MinSlope:
        return QStringLiteral("уклон меньше допустимого");
    case TFilterCondition::MinVolume:
        return QStringLiteral("объем ремонта меньше наименьшего");
    case TFilterCondition::MinThickness:
        return QStringLiteral("кровля тоньше допустимого");
    case TFilterCondition::Cost:
        return QStringLiteral("предел стоимости ниже стоимости варианта");
    case TFilterCondition::MinTemperature:
        return QStringLiteral("температура воздуха ниже допустимой");
    case TFilterCondition::MaxWear:
        return QStringLiteral("износ больше допустимого");
    case TFilterCondition::MinWear:
        return QStringLiteral("износ меньше наименьшего");
    case TFilterCondition::OpenFire:
        return QStringLiteral("нужен открытый огонь");
    case TFilterCondition::Weighting:
        return QStringLiteral("вариант утяжеляет покрытие");
    case TFilterCondition::PowerSupply:
        return QStringLiteral("нужно электроснабжение");
    }
    return {};
}

// An empty list gives an empty string.
QString ReasonsText(const std::vector<TFailedCondition>& reasons) {
    QStringList texts;
    for (const TFailedCondition& reason : reasons)
        texts << reason.Text;
    return texts.join(QStringLiteral("; "));
}
