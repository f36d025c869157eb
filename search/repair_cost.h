#pragma once
// What a repair costs: the estimate for the roof (repair volume × the
// variant's `Стоимость`, at the price level the catalogue states) and the
// cost of one year of service (`Стоимость` ÷ the expected service life), by
// which owners compare a cheap short-lived repair with a dear lasting one.

#include "engine/technology_variant.h"

#include <QString>

#include <optional>

// The variant's cost of repairing 1 m², roubles; nothing where the catalogue
// cell holds no number.
std::optional<long double> CostPerSquareMetre(const TTechnologyVariant& variant);

// Repair volume (m²) × cost per m²; nothing without a cost.
std::optional<long double> EstimatedCost(const TTechnologyVariant& variant,
                                         long double repairVolume);

// Cost per m² ÷ service life (years): roubles per m² and year; nothing
// without a cost or without a positive service life.
std::optional<long double> CostPerServiceYear(const TTechnologyVariant& variant,
                                              std::optional<double> serviceLifeYears);

// "255 000 руб."
QString EstimatedCostText(long double roubles);

// The cost of a year of service as it is shown: whole roubles, below 10
// roubles to one decimal.
long double ShownCostPerYear(long double roublesPerSquareMetreAndYear);

// "115 руб./м² в год", "7,5 руб./м² в год".
QString CostPerYearText(long double roublesPerSquareMetreAndYear);

// "срок службы 15 лет" with the plural Russian needs ("1 год", "3 года").
QString ServiceLifeText(double years);
