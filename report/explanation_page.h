#pragma once
// The explanation of one search on one A4 page (landscape): the entered
// conditions; for a ranking, a table of every admissible variant by every
// criterion that took part, each cell the weighted membership printed and
// shaded from 0 (white) to 1 (dark grey, still legible in black and white),
// the Laplace and Wald values as bars, what sets each Wald value, tied places
// marked with a sentence saying their order is the sort's, the estimated
// cost and the cost of a year of service; the variants the filter set aside
// with their reasons (and, where nothing passed, the nearest ones). Whatever
// does not fit the page is cut with a line saying how much.

#include "report/sheet_output.h"
#include "search/search_explanation.h"

class QIODevice;
class QPainter;

// Draws the page on a painter whose origin is the sheet's top-left corner.
void DrawExplanationPage(QPainter& painter, const TSearchExplanation& explanation);

// The page as PDF or SVG into `device`.
bool WriteExplanation(const TSearchExplanation& explanation, TSheetFormat format, QIODevice& device,
                      QString* error);
