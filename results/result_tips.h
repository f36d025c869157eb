#pragma once
// The tool tips of the results window: which variants the roof and work
// conditions set aside and why, and what each shown place would cost. They
// say more where the user points; the window's own texts stay as they are.

#include "search/search_explanation.h"

#include <QStringList>

#include <vector>

// At most this many set-aside variants are named in the tip; the rest are
// counted ("… и еще 7").
inline constexpr int RejectedTipLineLimit = 20;

// Plain lines of text; the window shows them as one tool tip each.
struct TResultTips {
    QStringList Rejected;            // empty: nothing set aside
    std::vector<QStringList> Places; // one per shown place, in place order
};

// The set-aside variants, each with every condition it fails.
QStringList RejectedVariantLines(const std::vector<TRejectedVariant>& rejected);

// The estimate of one place: repair volume × its cost of 1 m², the cost of a
// year of service where the catalogue gives the variant's service life, and
// the price level. Empty where the cost is no number.
QStringList PlaceCostLines(const TExplainedVariant& place, long double repairVolume,
                           const QString& priceLevel);

// The tips of the places the window shows (at most `shownPlaces`).
TResultTips ResultTips(const TSearchExplanation& explanation, int shownPlaces);
