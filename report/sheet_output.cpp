/*
 * Writes one drawn page as PDF or SVG into an I/O device. WriteSheet sets up the chosen generator
 * so that device units have a fixed real size, then hands it to Draw. Draw opens a painter on it,
 * runs the caller's drawing and ends the painter. SheetFormatOfName picks the format from a file
 * name's suffix.
 */
#include "report/sheet_output.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace {

// As fine as the report's PDF: rounding to device units moves nothing.
constexpr int PdfResolution = 1200;
// SVG user units of a tenth of a millimetre: an A4 sheet is exactly
// 2970 × 2100 of them, and the file says 297mm × 210mm.
constexpr int SvgResolution = 254;
constexpr double CentimetresPerInch = 2.54;

// The drawing runs only between begin and end, and is never called when the painter cannot begin
// on the device.
bool Draw(QPaintDevice& device, const TSheetDrawing& draw, QString* error) {
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("Не удалось подготовить файл страницы.");
        return false;
    }
    draw(painter);
    painter.end();
    return true;
}

} // namespace

TSheetFormat SheetFormatOfName(const QString& path) {
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ? TSheetFormat::Svg
                                                                     : TSheetFormat::Pdf;
}

bool WriteSheet(const TSheetTemplate& sheet, const TSheetDrawing& draw, const QString& title,
                TSheetFormat format, QIODevice& device, QString* error) {
    if (format == TSheetFormat::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&device);
        svg.setResolution(SvgResolution);
        // Page size in SVG units, from centimetres: a 21 cm wide sheet gives 21 / 2.54 × 254 =
        // 2100, and 29.7 cm gives 2970.
        const QSize size(qRound(sheet.PageWidth / CentimetresPerInch * SvgResolution),
                         qRound(sheet.PageHeight / CentimetresPerInch * SvgResolution));
        svg.setSize(size);
        // The view box equals the size, so one SVG user unit is one device unit and the drawing
        // needs no further scaling.
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        svg.setDescription(QStringLiteral("ЗИРС \"Тавелин\""));
        return Draw(svg, draw, error);
    }
    QPdfWriter pdf(&device);
    pdf.setResolution(PdfResolution);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("ЗИРС \"Тавелин\""));
    // The PDF page is A4, turned by the template's orientation, with zero margins so that the
    // painter's origin is the sheet's top-left corner.
    pdf.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4),
                    sheet.Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0)));
    return Draw(pdf, draw, error);
}
