#pragma once
// The season plan on one A4 page: the counts and the season's estimate, a
// bar chart of the estimated cost per technology that ranks first (the roofs
// where it shares the first place in a lighter shade), the roofs no variant
// fits with the commonest reasons, and the rows with errors. Technologies
// beyond the page are summed in one line.

#include "report/sheet_output.h"
#include "search/season_plan.h"

class QIODevice;
class QPainter;

void DrawSeasonPlanPage(QPainter& painter, const TSeasonPlan& plan);

bool WriteSeasonPlan(const TSeasonPlan& plan, TSheetFormat format, QIODevice& device,
                     QString* error);
