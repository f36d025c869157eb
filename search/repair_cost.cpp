/*
 * Derives repair costs from a variant's first internal value, read as a decimal number of roubles
 * per m². That per-metre cost feeds both the roof estimate and the cost per service year, and the
 * text functions round and format these figures for display. Each calculation yields nothing when
 * that cell is not a finite number.
 */
#include "search/repair_cost.h"

#include "engine/decimal_text.h"
#include "search/quantity_text.h"

#include <cmath>

std::optional<long double> CostPerSquareMetre(const TTechnologyVariant& variant) {
    const std::optional<double> cost = ReadDecimal(variant.InternalValues[0]);
    if (!cost || !std::isfinite(*cost))
        return std::nullopt;
    return *cost;
}

std::optional<long double> EstimatedCost(const TTechnologyVariant& variant,
                                         long double repairVolume) {
    const auto cost = CostPerSquareMetre(variant);
    if (!cost)
        return std::nullopt;
    return repairVolume * *cost;
}

std::optional<long double> CostPerServiceYear(const TTechnologyVariant& variant,
                                              std::optional<double> serviceLifeYears) {
    const auto cost = CostPerSquareMetre(variant);
    // The negated comparison refuses NaN as well as zero and negative lives, so the division below
    // never divides by zero.
    if (!cost || !serviceLifeYears || !(*serviceLifeYears > 0) || !std::isfinite(*serviceLifeYears))
        return std::nullopt;
    return *cost / static_cast<long double>(*serviceLifeYears);
}

QString EstimatedCostText(long double roubles) {
    return RoublesText(roubles);
}

long double ShownCostPerYear(long double value) {
    // Values below 10 roubles keep one decimal: 7.46 shows as 7.5, while 114.6 shows as 115. The
    // magnitude is tested, so negative values round the same way.
    return std::fabs(value) < 10 ? std::round(value * 10) / 10 : std::round(value);
}

QString CostPerYearText(long double value) {
    return QuantityText(ShownCostPerYear(value)) + QStringLiteral(" руб./м² в год");
}

QString ServiceLifeText(double years) {
    // A fractional life always takes "года" ("2,5 года"). Whole years go through CountText for "1
    // год", "3 года" or "15 лет".
    if (years != std::floor(years)) // "2,5 года"
        return QStringLiteral("срок службы %1 года").arg(QuantityText(years));
    return QStringLiteral("срок службы ") +
           CountText(static_cast<long long>(years), "год", "года", "лет");
}
