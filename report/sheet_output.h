#pragma once
// A computed one-page sheet written as PDF or SVG: the same drawing on the
// sheet of the template (A4, either way round), the painter's origin at the
// sheet's top-left corner.

#include "report/sheet_template.h"

#include <QString>

#include <functional>

class QIODevice;
class QPainter;

using TSheetDrawing = std::function<void(QPainter&)>;

enum class TSheetFormat { Pdf, Svg };

// The format a file name asks for: ".svg" (any case) is SVG, anything else PDF.
TSheetFormat SheetFormatOfName(const QString& path);

// Draws the page into `device`. False, with `error` set, when the device
// cannot be painted on.
bool WriteSheet(const TSheetTemplate& sheet, const TSheetDrawing& draw, const QString& title,
                TSheetFormat format, QIODevice& device, QString* error);
