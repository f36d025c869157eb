#pragma once
// A cell of the catalogue as the database hands it over: an integer, a real,
// a text or nothing.

#include <QVariant>

#include <string>

// Whether the cell holds a number: an integer or a real, which the database
// compares as numbers. A text, even one of digits, is no number (the
// database would compare it as text), and neither is an empty cell.
bool IsCatalogueNumber(const QVariant& cell);

// The cell as the criterion text the rest of the system reads: integers as
// digits, reals in their shortest exact fixed-point form with the decimal
// comma ("0,45", "350,5"), an empty cell and a real that is no finite
// number as empty text, any other text as it stands.
std::string CatalogueCellText(const QVariant& cell);
