#pragma once
// Draws the report's pages on any paint device (screen preview, printer,
// PDF). The painter's origin must be the sheet's top-left corner; sizes come
// from the device's resolution, so one template serves every device.

#include "report-data/report_parameters.h"
#include "report/report_template.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QPaintDevice;

// The font an item is drawn with: both faces of the template stand for Times
// New Roman, which fontconfig resolves to its metric twin.
QFont ReportItemFont(const TReportItem& item);

// The text an item shows: its fixed text, or its parameter's value.
QString ReportItemText(const TReportItem& item, const TReportParameters& parameters);

// How an item's text is set on its page: the font it is drawn in, the text
// (cut after a whole word with a closing "…" only when even the smallest size
// leaves a value too long) and, in device units, the room it is drawn in: for
// a box the rectangle its lines run in, for one line the item's own line.
// Text keeps clear of the table rules around it.
struct TPlacedText {
    QFont Font;
    QString Text;
    QRectF Room;
    bool Cut = false;
};
TPlacedText PlaceReportText(const TReportPage& page, const TReportItem& item, const QString& text,
                            QPaintDevice* device);

// Draws one page. Every text is set whole into its room (made smaller where
// it is too long), never over a table rule or onto the next item.
void RenderReportPage(QPainter& painter, const TReportPage& page,
                      const TReportParameters& parameters);

// Lays out pages of the report on a paged device that `painter` is already
// active on, starting each page after the first with newPage(): the pages
// numbered (from 1) in `pages`, in that order, or every page when it is
// empty. `onPage` hears the number of each page before it is drawn. Returns
// false when the device refuses a new page.
bool RenderReport(QPainter& painter, QPagedPaintDevice& device, const TReportTemplate& report,
                  const TReportParameters& parameters,
                  const std::function<void(int page)>& onPage = {},
                  const std::vector<int>& pages = {});

// Sets the device to the template's sheet: A4 portrait with no margins, so
// that the painter's origin is the corner of the sheet.
void PrepareReportDevice(QPagedPaintDevice& device);
