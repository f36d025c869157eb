#pragma once
// The season plan written for a spreadsheet.

#include "search/season_plan.h"

#include <QByteArray>

// The plan as a spreadsheet: one table separated by ';' with a header row,
// UTF-8 with a byte order mark, numbers with the decimal comma and no
// grouping, texts guarded against being taken for formulas. Each row says
// what it counts in its first column ("первое место", "итого", "нет варианта",
// "причина", "ошибка в строке", "всего кровель", "уровень цен").
QByteArray SeasonPlanCsv(const TSeasonPlan& plan);
