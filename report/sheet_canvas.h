#pragma once
// Drawing a computed page in centimetres from the sheet's top-left corner on
// any paint device (PDF, SVG, an image for a test): texts measured and
// wrapped in the device's own metrics, shaded boxes and rules. One canvas
// serves every device, so the PDF and the SVG of a page are the same page.

#include "report/sheet_template.h"

#include <QBrush>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

class TSheetCanvas {
public:
    TSheetCanvas(QPainter& painter, const TSheetTemplate& sheet);

    const TSheetTemplate& Sheet() const { return m_sheet; }
    QPainter& Painter() { return m_painter; }

    // The template's face in `points`; kerning off, as in the report.
    QFont Font(double points, bool bold = false) const;
    // Height of one line and width of a text, cm.
    double LineHeight(const QFont& font) const;
    double TextWidth(const QString& text, const QFont& font) const;
    // Height of `text` wrapped at word boundaries into `width` cm.
    double WrappedHeight(const QString& text, const QFont& font, double width) const;

    // Draws `text` in the box (cm) with Qt's alignment and wrap flags.
    void Text(const QRectF& box, const QString& text, const QFont& font,
              int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    // A paragraph wrapped into `width` cm with its top at `top`, drawn only
    // when `draw` (a page is measured first, then drawn); returns where it
    // ends.
    double Paragraph(double left, double top, double width, const QString& text, const QFont& font,
                     bool draw, int align = Qt::AlignLeft);
    void Fill(const QRectF& box, const QBrush& brush);
    // A rectangle's outline or a straight rule, `points` wide.
    void Frame(const QRectF& box, double points);
    void Rule(double x1, double y1, double x2, double y2, double points);

    QRectF Device(const QRectF& box) const;
    double DeviceX(double cm) const;
    double DeviceY(double cm) const;

private:
    QPainter& m_painter;
    const TSheetTemplate& m_sheet;
    double m_dotsPerCmX = 0, m_dotsPerCmY = 0;
};
