/*
 * Lays out the season plan page in sheet centimetres through a TSheetCanvas, walking the same
 * sequence of paragraphs twice. Walk steps down the page and returns the next free y; with draw
 * false it only measures. Fit first measures with every technology bar, and when that overflows
 * the page bottom it counts how many bars fit in the room left by the walk with no bars. Draw then
 * walks again with that count, so Fit must run before Draw. Technologies past the last drawn bar
 * are summed in one line.
 */
#include "report/season_plan_page.h"

#include "report/sheet_canvas.h"
#include "search/quantity_text.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QString Roofs(long long count) {
    return CountText(count, "кровля", "кровли", "кровель");
}

QString Money(long double roubles) {
    return RoublesText(roubles);
}

class SeasonPlanLayout {
public:
    SeasonPlanLayout(TSheetCanvas& canvas, const TSeasonPlan& plan)
        : C(canvas), T(canvas.Sheet()), P(plan) {
        // Text runs between equal side margins, and the bottom margin marks where the page's
        // content must end.
        Left = T.Margin;
        Width = T.PageWidth - 2 * T.Margin;
        Bottom = T.PageHeight - T.Margin;
    }

    void Fit() {
        // First tries every bar; if the whole walk ends above the bottom margin, all technologies
        // get a bar.
        BarsShown = int(P.Technologies.size());
        if (Walk(false) <= Bottom)
            return;
        BarsShown = 0;
        // The walk with no bars already includes the line summing every technology, so the room
        // left counts that line. Example: room 3 cm and bar rows of 1.2, 1.0 and 1.1 cm give two
        // bars (0.8 cm left) and the third is summed.
        double room = Bottom - Walk(false);
        while (BarsShown < int(P.Technologies.size()) && BarHeight(BarsShown) <= room)
            room -= BarHeight(BarsShown++);
    }

    // Draws with the count Fit settled; without Fit, BarsShown stays 0 and only the summary line
    // stands in for the bars.
    void Draw() { Walk(true); }

private:
    QFont FontOf(const char* size, bool bold = false) const { return C.Font(T.Size(size), bold); }

    double Paragraph(double y, const QString& text, const QFont& font, bool draw,
                     int align = Qt::AlignLeft) {
        return C.Paragraph(Left, y, Width, text, font, draw, align);
    }

    QString BarNote(const TTechnologyPlan& t) const {
        const QString area = QuantityText(t.Area);
        // Shared roofs are mentioned only when there are some; the two texts take their arguments
        // in the order roofs, shared count, area.
        if (t.SharedRoofs == 0)
            return T.Text("barNote").arg(Roofs(t.Roofs), area);
        return T.Text("barShared").arg(Roofs(t.Roofs)).arg(t.SharedRoofs).arg(area);
    }

    QString BarLabel(const TTechnologyPlan& t) const {
        return QString::fromStdString(t.Name) + QLatin1Char('\n') + BarNote(t);
    }

    // A row is as tall as its wrapped label or the bar, whichever is taller, plus the gap under
    // it; the label wraps at the label column's width.
    double BarHeight(int i) const {
        const double label = C.WrappedHeight(BarLabel(P.Technologies[std::size_t(i)]),
                                             FontOf("chart"), T.Length("label"));
        return std::max(label, T.Length("barHeight")) + T.Length("barGap");
    }

    double Chart(double y, bool draw) {
        if (P.Technologies.empty())
            return Paragraph(y, T.Text("chartNone"), FontOf("list"), draw);
        // The costliest technology, drawn or not, sets the scale, so the longest drawn bar fills
        // barRoom only when that technology is among the drawn bars.
        long double largest = 0;
        for (const TTechnologyPlan& t : P.Technologies)
            largest = std::max(largest, t.Cost);
        // Columns from the left: label, a 0.2 cm gap, the bars, a 0.1 cm gap, then the value
        // column ending at the right margin.
        const double barLeft = Left + T.Length("label") + 0.2;
        const double valueWidth = T.Length("value");
        const double barRoom = Left + Width - valueWidth - barLeft - 0.1;
        const QFont font = FontOf("chart");
        const double top = y;
        for (int i = 0; i < BarsShown; ++i) {
            const TTechnologyPlan& t = P.Technologies[std::size_t(i)];
            const double height = BarHeight(i);
            if (draw) {
                C.Text(QRectF(Left, y, T.Length("label"), height), BarLabel(t), font,
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
                // Example: largest 200 000 and a technology costing 150 000, of which 50 000
                // shared, with barRoom 10 cm, gives a 5 cm solid part and a 2.5 cm shared part
                // after it. A zero largest cost gives scale 0, and no bar is drawn.
                const double scale = largest > 0 ? double(1.0L / largest) : 0.0;
                const double alone = double(t.Cost - t.SharedCost) * scale * barRoom;
                const double shared = double(t.SharedCost) * scale * barRoom;
                // The bar is centred vertically in the part of the row above its gap.
                const double barTop = y + (height - T.Length("barGap") - T.Length("barHeight")) / 2;
                const double barHeight = T.Length("barHeight");
                // Shades are read from the template's lengths as grey levels, 0 black to 1 white.
                const auto shade = [](double g) {
                    return QColor::fromRgbF(float(g), float(g), float(g));
                };
                if (alone > 0) {
                    C.Fill(QRectF(barLeft, barTop, alone, barHeight),
                           shade(T.Length("aloneShade")));
                    C.Frame(QRectF(barLeft, barTop, alone, barHeight), T.Length("rule"));
                }
                if (shared > 0) {
                    const QRectF part(barLeft + alone, barTop, shared, barHeight);
                    C.Fill(part, shade(T.Length("sharedShade")));
                    C.Frame(part, T.Length("rule"));
                }
                // A dash stands for the value when no roof of the technology has a cost; otherwise
                // the cost is rounded to a whole number.
                const QString value = t.RoofsWithoutCost == t.Roofs
                                          ? QStringLiteral("—")
                                          : QuantityText(std::round(t.Cost));
                // The value box reaches 0.2 cm above and below the bar, so the vertically centred
                // text has room beyond the bar's height.
                C.Text(QRectF(Left + Width - valueWidth, barTop - 0.2, valueWidth, barHeight + 0.4),
                       value, font, Qt::AlignRight | Qt::AlignVCenter);
            }
            y += height;
        }
        // One axis rule runs down the bars' left edge over all drawn rows; with no bars it has
        // zero length.
        if (draw)
            C.Rule(barLeft, top, barLeft, y, T.Length("rule"));
        // The technologies left out are named by their count and their summed cost.
        if (BarsShown < int(P.Technologies.size())) {
            long double rest = 0;
            for (std::size_t i = std::size_t(BarsShown); i < P.Technologies.size(); ++i)
                rest += P.Technologies[i].Cost;
            y = Paragraph(y,
                          T.Text("moreTechnologies")
                              .arg(CountText(int(P.Technologies.size()) - BarsShown, "технология",
                                             "технологии", "технологий"),
                                   Money(rest)),
                          FontOf("list"), draw);
        }
        // The legend for the lighter shade appears only when some roof is shared.
        if (P.SharedRoofs > 0)
            y = Paragraph(y + 0.1, T.Text("chartLegend"), FontOf("list"), draw);
        return y;
    }

    // Both passes must take the same steps with the same texts, or the height Fit measures would
    // not match what Draw draws.
    double Walk(bool draw) {
        const double gap = T.Length("gap");
        double y = T.Margin;
        y = Paragraph(y, T.Text("title"), FontOf("title", true), draw, Qt::AlignHCenter) + gap;
        y = Paragraph(y,
                      T.Text("roofs")
                          .arg(P.Roofs)
                          .arg(P.RankedRoofs)
                          .arg(QuantityText(P.RankedArea))
                          .arg(P.SharedRoofs)
                          .arg(P.NoVariantRoofs)
                          .arg(P.ErrorRoofs),
                      FontOf("body"), draw);
        y = Paragraph(y,
                      P.CostLow == P.CostHigh
                          ? T.Text("total").arg(Money(P.CostLow))
                          : T.Text("totalRange").arg(Money(P.CostLow), Money(P.CostHigh)),
                      FontOf("body", true), draw);
        if (P.RoofsWithoutCost > 0)
            y = Paragraph(y, T.Text("withoutCost").arg(Roofs(P.RoofsWithoutCost)), FontOf("body"),
                          draw);
        y = Paragraph(y,
                      T.Text("priceLevel")
                          .arg(P.PriceLevel.isEmpty() ? T.Text("noPriceLevel") : P.PriceLevel),
                      FontOf("body"), draw) +
            gap;

        y = Paragraph(y, T.Text("chartHeading"), FontOf("heading", true), draw) + 0.15;
        y = Chart(y, draw) + gap;

        // The list limit is kept among the template's lengths and truncated to a count; it caps
        // both the reasons and the error rows.
        const int limit = int(T.Length("listLimit"));
        y = Paragraph(
            y, T.Text("noVariantHeading").arg(P.NoVariantRoofs).arg(QuantityText(P.NoVariantArea)),
            FontOf("heading", true), draw);
        if (P.NoVariantRoofs == 0) {
            y = Paragraph(y, T.Text("noVariantNone"), FontOf("list"), draw);
        } else {
            y = Paragraph(y, T.Text("reasonsNote"), FontOf("list"), draw);
            const int shown = std::min(limit, int(P.Reasons.size()));
            for (int i = 0; i < shown; ++i) {
                const TReasonCount& r = P.Reasons[std::size_t(i)];
                y = Paragraph(
                    y, T.Text("reason").arg(ConditionSummaryText(r.Condition), Roofs(r.Roofs)),
                    FontOf("list"), draw);
            }
            if (P.SeveralReasonRoofs > 0)
                y = Paragraph(y, T.Text("severalReasons").arg(Roofs(P.SeveralReasonRoofs)),
                              FontOf("list"), draw);
        }
        y += gap;
        y = Paragraph(y, T.Text("errorsHeading").arg(P.ErrorRoofs), FontOf("heading", true), draw);
        if (P.ErrorRoofs == 0)
            return Paragraph(y, T.Text("errorsNone"), FontOf("list"), draw);
        const int shown = std::min(limit, int(P.Errors.size()));
        for (int i = 0; i < shown; ++i)
            y = Paragraph(y,
                          T.Text("error").arg(P.Errors[std::size_t(i)].Message,
                                              Roofs(P.Errors[std::size_t(i)].Roofs)),
                          FontOf("list"), draw);
        // Error rows past the limit are added to OtherErrorRoofs and shown together in one closing
        // line.
        int rest = P.OtherErrorRoofs;
        for (std::size_t i = std::size_t(shown); i < P.Errors.size(); ++i)
            rest += P.Errors[i].Roofs;
        if (rest > 0)
            y = Paragraph(y, T.Text("otherErrors").arg(Roofs(rest)), FontOf("list"), draw);
        return y;
    }

    TSheetCanvas& C;
    const TSheetTemplate& T;
    const TSeasonPlan& P;
    double Left = 0, Width = 0, Bottom = 0;
    int BarsShown = 0;
};

} // namespace

void DrawSeasonPlanPage(QPainter& painter, const TSeasonPlan& plan) {
    // Fit and Draw share one canvas, so measuring and drawing use the same device resolution.
    TSheetCanvas canvas(painter, SeasonPlanTemplate());
    SeasonPlanLayout layout(canvas, plan);
    layout.Fit();
    layout.Draw();
}

bool WriteSeasonPlan(const TSeasonPlan& plan, TSheetFormat format, QIODevice& device,
                     QString* error) {
    return WriteSheet(
        SeasonPlanTemplate(), [&plan](QPainter& painter) { DrawSeasonPlanPage(painter, plan); },
        SeasonPlanTemplate().Text("title"), format, device, error);
}
