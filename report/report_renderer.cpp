#include "report/report_renderer.h"

#include "report/text_fit.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <limits>

namespace {

constexpr double CentimetresPerInch = 2.54;

double ToDots(double centimetres, double dotsPerInch) {
    return centimetres / CentimetresPerInch * dotsPerInch;
}

void DrawLine(QPainter& painter, const TReportItem& item, double dpiX, double dpiY) {
    // A cosmetic pen is one device pixel wide on every device.
    QPen pen(Qt::black);
    pen.setWidth(0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    const QPointF start(ToDots(item.Left, dpiX), ToDots(item.Top, dpiY));
    const QPointF end = item.Kind == TReportItemKind::HorizontalLine
                            ? QPointF(ToDots(item.Left + item.Width, dpiX), start.y())
                            : QPointF(start.x(), ToDots(item.Top + item.Height, dpiY));
    painter.drawLine(start, end);
}

// The nearest a text may come to a table rule on its far side or below it:
// the room the template leaves between each row's boxes and the rule under
// them. (Each cell's text starts where the template puts it, 0.05 to 0.1 cm
// inside the rule before it.)
constexpr double CellPadding = 0.07; // cm

constexpr double Unbounded = std::numeric_limits<double>::infinity();

bool IsParameter(const TReportItem& item) {
    return item.Kind == TReportItemKind::ParameterText ||
           item.Kind == TReportItemKind::ParameterMemo;
}

// The span across the page (cm) a text may be drawn in: inside its cell's
// padding, and for a value inside its own item too. Unbounded where no rule
// bounds a fixed text.
std::pair<double, double> AllowedSpan(const TReportItem& item, const TReportCell& cell) {
    double low = cell.Left ? *cell.Left + CellPadding : -Unbounded;
    double high = cell.Right ? *cell.Right - CellPadding : Unbounded;
    if (IsParameter(item)) {
        low = std::max(low, item.Left);
        high = std::min(high, item.Left + item.Width);
    }
    return {low, high};
}

// The widest a one-line text may be (cm) when its item places it by its
// alignment: a left-aligned text starts where the template puts it and must
// end in the span, a right-aligned one ends there, a centred one keeps its
// middle.
double OneLineRoom(const TReportItem& item, const TReportCell& cell) {
    const auto [low, high] = AllowedSpan(item, cell);
    const double left = item.Left, right = item.Left + item.Width;
    if (item.Alignment & Qt::AlignRight)
        return right - low;
    if (item.Alignment & Qt::AlignHCenter) {
        const double middle = (left + right) / 2;
        return 2 * std::min(middle - low, high - middle);
    }
    return high - left;
}

void DrawOneLine(QPainter& painter, const TReportItem& item, const QString& text,
                 const QRectF& box) {
    painter.drawText(box, static_cast<int>(item.Alignment | Qt::AlignTop | Qt::TextSingleLine),
                     text);
}

// Lines break at each line end and wrap at the room's width; they run down
// from the top of the room, each placed by the item's alignment. Only whole
// lines are drawn: a line that would reach below the room is left out.
void DrawBox(QPainter& painter, const TReportItem& item, const QString& text, const QRectF& room) {
    QTextOption option(item.Alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double y = room.top();
    for (const QString& paragraph : BoxParagraphs(text)) {
        QTextLayout layout(paragraph, painter.font(), painter.device());
        layout.setTextOption(option);
        layout.beginLayout();
        double height = 0.0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room.width());
            line.setPosition(QPointF(0.0, height));
            height += line.height();
        }
        layout.endLayout();
        const QPointF origin(room.left(), y);
        if (y + height <= room.bottom() + 1e-6) {
            layout.draw(&painter, origin);
        } else {
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                if (y + line.y() + line.height() > room.bottom() + 1e-6)
                    break;
                line.draw(&painter, origin);
            }
        }
        y += height;
    }
}

// Values are clipped to their items. The report's own one-line wording is
// never cut: where a face's metrics make it a hair wider than its item, the
// clip follows the text.
QRectF ClipRect(const TReportItem& item, const QString& text, const QRectF& box,
                const QPainter& painter) {
    if (item.Kind != TReportItemKind::Text)
        return box;
    const double advance = QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(text);
    if (advance <= box.width())
        return box;
    const double extra = advance - box.width();
    if (item.Alignment & Qt::AlignRight)
        return box.adjusted(-extra, 0, 0, 0);
    if (item.Alignment & Qt::AlignHCenter)
        return box.adjusted(-extra / 2, 0, extra / 2, 0);
    return box.adjusted(0, 0, extra, 0);
}

// The item's box in device units on a device of the given resolution; a
// one-line item is one line of its font high.
QRectF ReportItemRect(const TReportItem& item, double dotsPerInchX, double dotsPerInchY,
                      QPaintDevice* device) {
    const double left = ToDots(item.Left, dotsPerInchX);
    const double top = ToDots(item.Top, dotsPerInchY);
    const double width = ToDots(item.Width, dotsPerInchX);
    if (item.isBox())
        return QRectF(left, top, width, ToDots(item.Height, dotsPerInchY));
    const QFontMetricsF metrics(ReportItemFont(item), device);
    return QRectF(left, top, width, metrics.height());
}

} // namespace

QFont ReportItemFont(const TReportItem& item) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(item.PointSize);
    font.setBold(item.Bold);
    font.setUnderline(item.Underline);
    font.setKerning(false);
    return font;
}

QString ReportItemText(const TReportItem& item, const TReportParameters& parameters) {
    if (item.Kind == TReportItemKind::ParameterText || item.Kind == TReportItemKind::ParameterMemo)
        return parameters.value(item.Parameter);
    return item.Text;
}

TPlacedText PlaceReportText(const TReportPage& page, const TReportItem& item, const QString& text,
                            QPaintDevice* device) {
    const double dpiX = device->logicalDpiX();
    const double dpiY = device->logicalDpiY();
    const TReportCell cell = ReportItemCell(page, item);
    TPlacedText placed;
    placed.Font = ReportItemFont(item);
    TFittedText fitted{text, item.PointSize, false};
    if (item.isBox()) {
        const QRectF box = ReportItemRect(item, dpiX, dpiY, device);
        const double right = std::min(box.right(), ToDots(AllowedSpan(item, cell).second, dpiX));
        const double bottom = cell.Bottom
                                  ? std::min(box.bottom(), ToDots(*cell.Bottom - CellPadding, dpiY))
                                  : box.bottom();
        placed.Room = QRectF(box.topLeft(), QPointF(right, bottom));
        fitted = FitText(text, placed.Font, placed.Room.size(), TTextFlow::Box, device);
    } else {
        const double room = OneLineRoom(item, cell);
        if (room < Unbounded)
            fitted = FitText(text, placed.Font, QSizeF(ToDots(room, dpiX), Unbounded),
                             TTextFlow::OneLine, device);
    }
    placed.Font.setPointSizeF(fitted.PointSize);
    // The report's own wording is only ever made smaller, never cut.
    placed.Cut = fitted.Cut && IsParameter(item);
    placed.Text = placed.Cut || !fitted.Cut ? fitted.Text : text;
    if (!item.isBox()) {
        // A line set smaller keeps its baseline, in line with its neighbours.
        const QFontMetricsF metrics(placed.Font, device);
        const double lowered =
            QFontMetricsF(ReportItemFont(item), device).ascent() - metrics.ascent();
        placed.Room = QRectF(ToDots(item.Left, dpiX), ToDots(item.Top, dpiY) + lowered,
                             ToDots(item.Width, dpiX), metrics.height());
    }
    return placed;
}

void RenderReportPage(QPainter& painter, const TReportPage& page,
                      const TReportParameters& parameters) {
    QPaintDevice* device = painter.device();
    const double dpiX = device->logicalDpiX();
    const double dpiY = device->logicalDpiY();
    for (const TReportItem& item : page.Items) {
        painter.save();
        if (item.isLine()) {
            DrawLine(painter, item, dpiX, dpiY);
        } else {
            const QString text = ReportItemText(item, parameters);
            if (!text.isEmpty()) {
                const TPlacedText placed = PlaceReportText(page, item, text, device);
                painter.setFont(placed.Font);
                painter.setPen(Qt::black);
                if (item.isBox()) {
                    painter.setClipRect(ReportItemRect(item, dpiX, dpiY, device),
                                        Qt::IntersectClip);
                    DrawBox(painter, item, placed.Text, placed.Room);
                } else {
                    painter.setClipRect(ClipRect(item, placed.Text, placed.Room, painter),
                                        Qt::IntersectClip);
                    DrawOneLine(painter, item, placed.Text, placed.Room);
                }
            }
        }
        painter.restore();
    }
}

bool RenderReport(QPainter& painter, QPagedPaintDevice& device, const TReportTemplate& report,
                  const TReportParameters& parameters, const std::function<void(int page)>& onPage,
                  const std::vector<int>& pages) {
    std::vector<int> numbers = pages;
    if (numbers.empty()) {
        for (std::size_t index = 0; index < report.Pages.size(); ++index)
            numbers.push_back(int(index) + 1);
    }
    bool first = true;
    for (const int number : numbers) {
        if (number < 1 || number > int(report.Pages.size()))
            continue;
        if (!first && !device.newPage())
            return false;
        first = false;
        if (onPage)
            onPage(number);
        RenderReportPage(painter, report.Pages[std::size_t(number) - 1], parameters);
    }
    return true;
}

void PrepareReportDevice(QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter,
                                     QMarginsF(0, 0, 0, 0)));
}
