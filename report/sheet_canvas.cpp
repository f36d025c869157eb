/*
 * Measures and draws on a painter in sheet centimetres from the top-left corner, scaling by the
 * device's logical resolution, which is read once at construction. Paragraph both measures and, on
 * request, draws, so a layout can take one measuring pass with draw false and then a drawing pass
 * at the same heights. The calls that set a font or pen save and restore the painter's state
 * around the change.
 */
#include "report/sheet_canvas.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace {

constexpr double CentimetresPerInch = 2.54;
constexpr double PointsPerInch = 72.0;

// Room enough for any text's wrapped height.
constexpr double TallBox = 1e6;

} // namespace

TSheetCanvas::TSheetCanvas(QPainter& painter, const TSheetTemplate& sheet)
    : m_painter(painter), m_sheet(sheet) {
    // Example: at 96 dpi a centimetre is 96 / 2.54 ≈ 37.8 dots; x and y are kept apart for devices
    // whose two resolutions differ.
    m_dotsPerCmX = painter.device()->logicalDpiX() / CentimetresPerInch;
    m_dotsPerCmY = painter.device()->logicalDpiY() / CentimetresPerInch;
}

QFont TSheetCanvas::Font(double points, bool bold) const {
    QFont font(m_sheet.FontFace);
    font.setPointSizeF(points);
    font.setBold(bold);
    // With kerning off, a text's advance is the sum of its characters' advances.
    font.setKerning(false);
    return font;
}

double TSheetCanvas::LineHeight(const QFont& font) const {
    return QFontMetricsF(font, m_painter.device()).height() / m_dotsPerCmY;
}

double TSheetCanvas::TextWidth(const QString& text, const QFont& font) const {
    return QFontMetricsF(font, m_painter.device()).horizontalAdvance(text) / m_dotsPerCmX;
}

double TSheetCanvas::WrappedHeight(const QString& text, const QFont& font, double width) const {
    // Empty text measures zero high, not one line.
    if (text.isEmpty())
        return 0.0;
    // The text is wrapped at the given width (cm) in a box tall enough never to cut it, and the
    // height is turned back into cm.
    const QRectF bounds = QFontMetricsF(font, m_painter.device())
                              .boundingRect(QRectF(0, 0, width * m_dotsPerCmX, TallBox),
                                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return bounds.height() / m_dotsPerCmY;
}

void TSheetCanvas::Text(const QRectF& box, const QString& text, const QFont& font, int flags) {
    m_painter.save();
    m_painter.setFont(font);
    m_painter.setPen(Qt::black);
    m_painter.drawText(Device(box), flags, text);
    m_painter.restore();
}

double TSheetCanvas::Paragraph(double left, double top, double width, const QString& text,
                               const QFont& font, bool draw, int align) {
    const double height = WrappedHeight(text, font, width);
    // The box a little taller than measured, so that rounding in the
    // device's metrics never drops the last line.
    if (draw)
        Text(QRectF(left, top, width, height + 0.05), text, font,
             align | Qt::AlignTop | Qt::TextWordWrap);
    // Returns the measured bottom, not the padded box's, so a run of paragraphs does not drift
    // down 0.05 cm each.
    return top + height;
}

void TSheetCanvas::Fill(const QRectF& box, const QBrush& brush) {
    m_painter.fillRect(Device(box), brush);
}

void TSheetCanvas::Frame(const QRectF& box, double points) {
    m_painter.save();
    QPen pen(Qt::black);
    // The width is given in points: points / 72 inches, times 2.54 cm, times dots per cm; 0.5 pt
    // at 300 dpi is about 2.1 dots. The x resolution is used for every edge.
    pen.setWidthF(points / PointsPerInch * CentimetresPerInch * m_dotsPerCmX);
    // Miter joins give the frame square, filled corners.
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(Device(box));
    m_painter.restore();
}

void TSheetCanvas::Rule(double x1, double y1, double x2, double y2, double points) {
    m_painter.save();
    QPen pen(Qt::black);
    pen.setWidthF(points / PointsPerInch * CentimetresPerInch * m_dotsPerCmX);
    // Flat caps end the rule exactly at its end points, not half a pen width beyond them.
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
    m_painter.drawLine(QPointF(DeviceX(x1), DeviceY(y1)), QPointF(DeviceX(x2), DeviceY(y2)));
    m_painter.restore();
}

QRectF TSheetCanvas::Device(const QRectF& box) const {
    return QRectF(box.left() * m_dotsPerCmX, box.top() * m_dotsPerCmY, box.width() * m_dotsPerCmX,
                  box.height() * m_dotsPerCmY);
}

double TSheetCanvas::DeviceX(double cm) const {
    return cm * m_dotsPerCmX;
}

double TSheetCanvas::DeviceY(double cm) const {
    return cm * m_dotsPerCmY;
}
