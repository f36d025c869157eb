/*
 * Turns a search explanation into plain tool-tip lines. One list names the set-aside variants and
 * the conditions each fails, capped at RejectedTipLineLimit with a count of the rest. The other is
 * a list per shown place with its cost estimate. ResultTips drives both, pairing the first
 * shownPlaces variants with the explanation's shared repair volume and price level.
 */
#include "results/result_tips.h"

#include "search/quantity_text.h"
#include "search/repair_cost.h"

#include <algorithm>

QStringList RejectedVariantLines(const std::vector<TRejectedVariant>& rejected) {
    QStringList lines;
    // With 23 rejected and a limit of 20, twenty variants are named and one more line counts the
    // other 3.
    const int shown = std::min(int(rejected.size()), RejectedTipLineLimit);
    for (int i = 0; i < shown; ++i) {
        const TRejectedVariant& r = rejected[std::size_t(i)];
        lines << QStringLiteral("«%1»: %2.")
                     .arg(QString::fromStdString(r.Name), ReasonsText(r.Reasons));
    }
    if (int(rejected.size()) > shown)
        lines << QStringLiteral("… и еще %1").arg(int(rejected.size()) - shown);
    return lines;
}

QStringList PlaceCostLines(const TExplainedVariant& place, long double repairVolume,
                           const QString& priceLevel) {
    // Both the total and the cost per m² must be known; if either is missing the place gets no
    // lines at all, year cost and price level included.
    if (!place.EstimatedCost || !place.CostPerSquareMetre)
        return {};
    QStringList lines;
    lines << QStringLiteral("Оценка стоимости: %1 (%2 м² × %3 руб./м²)")
                 .arg(EstimatedCostText(*place.EstimatedCost), QuantityText(repairVolume),
                      QuantityText(*place.CostPerSquareMetre));
    if (place.CostPerYear && place.ServiceLife)
        lines << QStringLiteral("Стоимость года службы: %1 (%2)")
                     .arg(CostPerYearText(*place.CostPerYear), ServiceLifeText(*place.ServiceLife));
    // The level begins a sentence of its own here.
    QString level =
        priceLevel.isEmpty() ? QStringLiteral("уровень цен каталога не указан") : priceLevel;
    // Safe to index: an empty priceLevel was replaced by the fallback text, so level always has a
    // first letter.
    level[0] = level[0].toUpper();
    lines << level + QLatin1Char('.');
    return lines;
}

TResultTips ResultTips(const TSearchExplanation& explanation, int shownPlaces) {
    TResultTips tips;
    tips.Rejected = RejectedVariantLines(explanation.Rejected);
    // A negative shownPlaces leaves the place tips empty.
    const int places = std::min(shownPlaces, int(explanation.Variants.size()));
    for (int p = 0; p < places; ++p)
        tips.Places.push_back(PlaceCostLines(explanation.Variants[std::size_t(p)],
                                             explanation.RepairVolume, explanation.PriceLevel));
    return tips;
}
