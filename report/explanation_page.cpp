/*
 * Lays out and paints the one-page explanation of a search: a header block, an outcome section
 * that differs for a ranking, a single variant or no variant, and the list of rejected variants.
 * ExplanationLayout uses one Walk both to measure and to paint. Fit first runs it without drawing
 * at each font scale, then fixes the scale, the columns and how many table rows and list lines to
 * show. Draw then paints with those choices. DrawExplanationPage ties these steps together, and
 * WriteExplanation hands the same drawing to WriteSheet to produce a PDF or SVG.
 */
#include "report/explanation_page.h"

#include "report/sheet_canvas.h"
#include "search/quantity_text.h"
#include "search/repair_cost.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The sizes are tried from the template's own down to the smallest that
// stays legible on paper; below that, rows and lines are cut.
constexpr double Scales[] = {1.0, 0.92, 0.85, 0.78, 0.74};
// More items than this cannot fit at any size: no size is tried for them.
constexpr std::size_t MostItemsTried = 150;

// The kinds of table column, in the left-to-right order LayOutColumns adds them; Laplace appears
// only for a ranking, and Wald and Setter only for a Wald ranking.
enum class ColumnKind { Place, Name, Criterion, Laplace, Wald, Setter, Cost, PerYear };

struct Column {
    ColumnKind Kind = ColumnKind::Place;
    int Criterion = -1; // position in the explanation's criteria
    QString Heading;
    // Width stays 0 for the name column until LayOutColumns gives it what the other columns leave;
    // Left is the running sum of widths from the content's left edge.
    double Left = 0, Width = 0;
};

// True for the two outcomes that show the matrix with Laplace bars and the ranking notes.
bool Ranked(const TSearchExplanation& x) {
    return x.Outcome == TExplainedOutcome::Laplace || x.Outcome == TExplainedOutcome::Wald;
}

// Rounds the estimate to a whole number before formatting; with no estimate it gives an empty
// text, which the cost cell replaces with the template's no-value mark.
QString CostCell(const std::optional<long double>& cost) {
    return cost ? QuantityText(std::round(*cost)) : QString();
}

// Holds one explanation's page geometry and the choices Fit makes, and walks the page the same way
// whether measuring or painting.
class ExplanationLayout {
public:
    // The rejected and nearest lines are built once here because Fit measures them at every scale
    // it tries and Draw paints the same texts.
    ExplanationLayout(TSheetCanvas& canvas, const TSearchExplanation& x)
        : C(canvas), T(canvas.Sheet()), X(x) {
        Left = T.Margin;
        Width = T.PageWidth - 2 * T.Margin;
        Bottom = T.PageHeight - T.Margin;
        for (const TRejectedVariant& r : X.Rejected)
            RejectedLines << T.Text("rejectedLine")
                                 .arg(QString::fromStdString(r.Name), ReasonsText(r.Reasons));
        for (const TNearestVariant& n : X.Nearest)
            NearestLines << n.Text + QLatin1Char('.');
    }

    // Tries each scale with everything shown and keeps the first one at which the measured page
    // ends above Bottom. With more than MostItemsTried items, or when even the last scale
    // overflows, it keeps the last scale and fills the leftover height greedily: table rows, then
    // nearest lines, then rejected lines.
    void Fit() {
        const std::size_t items =
            X.Variants.size() + std::size_t(RejectedLines.size() + NearestLines.size());
        if (items <= MostItemsTried) {
            for (const double scale : Scales) {
                SetScale(scale);
                ShowAll();
                if (Walk(false) <= Bottom)
                    return;
            }
        }
        // Even the smallest size is too large: keep the table's rows first,
        // then the nearest variants, then the rejected ones, as many as fit.
        SetScale(Scales[std::size(Scales) - 1]);
        RowsShown = NearestShown = RejectedShown = 0;
        // Measured with every count at zero, so room is what is left after the fixed text, the
        // table header and the "more" lines; if room is negative, nothing is taken.
        double room = Bottom - Walk(false);
        // Takes items in order while each one fits and subtracts its height, so one tall item ends
        // the list even if shorter ones after it would fit; room is shared by the three calls.
        const auto take = [&room](int total, const std::function<double(int)>& height) {
            int shown = 0;
            while (shown < total && height(shown) <= room)
                room -= height(shown++);
            return shown;
        };
        // RowHeight needs the columns that SetScale has just laid out.
        RowsShown = take(int(X.Variants.size()), [this](int i) { return RowHeight(i); });
        NearestShown = take(int(NearestLines.size()),
                            [this](int i) { return LineHeight(NearestLines.at(i)); });
        RejectedShown = take(int(RejectedLines.size()),
                             [this](int i) { return LineHeight(RejectedLines.at(i)); });
    }

    // Paints with the scale, columns and shown counts Fit left, so the drawing matches the height
    // Fit measured.
    void Draw() { Walk(true); }

private:
    void SetScale(double scale) {
        Scale = scale;
        // Column widths come from unscaled template lengths, so only fonts and gaps shrink with
        // the scale; rebuilding here makes sure Columns is filled before any row is measured.
        Columns = LayOutColumns();
    }

    void ShowAll() {
        RowsShown = int(X.Variants.size());
        NearestShown = int(NearestLines.size());
        RejectedShown = int(RejectedLines.size());
    }

    QFont FontOf(const char* size, bool bold = false) const {
        // Template sizes are multiplied by the scale but never drop below the template's
        // "smallest" size; e.g. with list size 9, smallest 7 and scale 0.74, the 6.66 becomes 7.
        return C.Font(std::max(T.Size(size) * Scale, T.Size("smallest")), bold);
    }

    double Gap() const { return T.Length("gap") * Scale; }
    // Unlike the gap, the padding stays the same at every scale.
    double Pad() const { return T.Length("padding"); }

    // ---- blocks ----------------------------------------------------------

    double Paragraph(double y, const QString& text, const QFont& font, bool draw,
                     int align = Qt::AlignLeft) {
        // Every paragraph spans the full content width; Walk passes draw false to measure and true
        // to paint, and continues from the returned y in both cases.
        return C.Paragraph(Left, y, Width, text, font, draw, align);
    }

    double LineHeight(const QString& line) const {
        return C.WrappedHeight(line, FontOf("list"), Width);
    }

    // Shows the first `shown` lines and, when some are cut, adds one "more" line with the number
    // left out; e.g. 12 lines with 9 shown add a line for 3.
    double List(double y, const QStringList& lines, int shown, bool draw) {
        for (int i = 0; i < shown; ++i)
            y = Paragraph(y, lines.at(i), FontOf("list"), draw);
        if (shown < lines.size())
            y = Paragraph(y, T.Text("more").arg(lines.size() - shown), FontOf("list"), draw);
        return y;
    }

    // The whole page from the top; returns where its content ends.
    double Walk(bool draw) {
        // Each block returns the y below itself, so the order of calls here is the order of the
        // blocks on the page.
        double y = T.Margin;
        y = Paragraph(y, T.Text("title"), FontOf("title", true), draw, Qt::AlignHCenter);
        y += Gap();
        // A blank or whitespace-only address prints the template's no-address text instead.
        const QString address = X.Address.trimmed().isEmpty() ? T.Text("noAddress") : X.Address;
        y = Paragraph(y, T.Text("object").arg(address), FontOf("body"), draw);
        y = Paragraph(y, T.Text("conditions").arg(X.Conditions.join(QStringLiteral("; "))),
                      FontOf("body"), draw);
        y = Paragraph(
            y, T.Text("summary").arg(X.CriteriaGroup).arg(X.AdmissibleCount).arg(X.CatalogueCount),
            FontOf("body"), draw);
        // The outcome block is section 1, so the rejected heading is always numbered 2.
        int section = 1;
        switch (X.Outcome) {
        case TExplainedOutcome::Wald:
        case TExplainedOutcome::Laplace:
            y = Paragraph(
                y, T.Text(X.Outcome == TExplainedOutcome::Wald ? "rankedWald" : "rankedLaplace"),
                FontOf("body"), draw);
            y += Gap();
            y = Paragraph(y, T.Text("matrixHeading"), FontOf("heading", true), draw);
            // Half a gap separates the heading from the table and the table from its notes.
            y = Table(y + Gap() / 2, draw);
            y = Notes(y + Gap() / 2, draw);
            break;
        case TExplainedOutcome::Single:
            y = Paragraph(y, T.Text("single"), FontOf("body"), draw);
            y += Gap();
            y = Paragraph(y, T.Text("singleHeading"), FontOf("heading", true), draw);
            y = Table(y + Gap() / 2, draw);
            // A single variant gets only the cost note after its table, without the tie, legend
            // and bar notes of a ranking.
            y = Paragraph(y + Gap() / 2, CostNote(), FontOf("list"), draw);
            break;
        case TExplainedOutcome::NoVariant:
            y = Paragraph(y, T.Text("noVariant"), FontOf("body", true), draw);
            y += Gap();
            y = Paragraph(y, T.Text("nearestHeading"), FontOf("heading", true), draw);
            // When there is no nearest variant, a fixed sentence stands in for the list.
            y = NearestLines.isEmpty() ? Paragraph(y, T.Text("nearestNone"), FontOf("list"), draw)
                                       : List(y, NearestLines, NearestShown, draw);
            break;
        }
        ++section;
        y += Gap();
        y = Paragraph(
            y, T.Text("rejectedHeading").arg(section).arg(X.Rejected.size()).arg(X.CatalogueCount),
            FontOf("heading", true), draw);
        // When nothing was rejected, a fixed sentence follows the heading instead of a list.
        if (X.Rejected.empty())
            return Paragraph(y, T.Text("rejectedNone"), FontOf("list"), draw);
        return List(y, RejectedLines, RejectedShown, draw);
    }

    QString CostNote() const {
        // An empty price level is replaced by the template's no-price-level text.
        const QString level = X.PriceLevel.isEmpty() ? T.Text("noPriceLevel") : X.PriceLevel;
        return T.Text("costNote").arg(QuantityText(X.RepairVolume), level);
    }

    double Notes(double y, bool draw) {
        // Writes one bold sentence per tie group, giving its first and last place and the
        // criterion text.
        for (const TTieGroup& tie : X.Ties)
            y = Paragraph(y,
                          T.Text("tie")
                              .arg(tie.FirstPlace)
                              .arg(tie.LastPlace)
                              .arg(QString::fromStdString(tie.CriterionText)),
                          FontOf("list", true), draw);
        QStringList legend;
        for (const TExplainedCriterion& c : X.Criteria)
            legend << QStringLiteral("%1 — %2").arg(c.Label,
                                                    QString::fromStdString(c.Heading).toLower());
        // The legend pairs each criterion label with its heading in lower case; it is left out
        // when there are no criteria.
        if (!legend.isEmpty())
            y = Paragraph(y, T.Text("legend").arg(legend.join(QStringLiteral("; "))),
                          FontOf("list"), draw);
        y = Paragraph(y, T.Text("barsNote"), FontOf("list"), draw);
        return Paragraph(y, CostNote(), FontOf("list"), draw);
    }

    // ---- the table -------------------------------------------------------

    std::vector<Column> LayOutColumns() const {
        // `fixed` sums the widths of every column except the name and criterion columns, and
        // matches the columns added below for this outcome.
        std::vector<Column> columns;
        const auto add = [&columns](ColumnKind kind, const QString& heading, double width,
                                    int criterion = -1) {
            columns.push_back({kind, criterion, heading, 0, width});
        };
        add(ColumnKind::Place, T.Text("placeColumn"), T.Length("place"));
        add(ColumnKind::Name, T.Text("nameColumn"), 0);
        double fixed = T.Length("place") + T.Length("cost") + T.Length("perYear");
        if (Ranked(X)) {
            fixed += T.Length("bar");
            if (X.Outcome == TExplainedOutcome::Wald)
                fixed += T.Length("bar") + T.Length("setter");
        }
        const int criteria = int(X.Criteria.size());
        double cell = T.Length("cell");
        // Criterion cells shrink only when the name would otherwise be narrower than
        // narrowestName, and never below narrowestCell. E.g. width 27, fixed 10 and 6 criteria at
        // cell 2 leave 5 for the name; with narrowestName 8 the cell becomes (27 − 10 − 8) / 6 =
        // 1.5, unless narrowestCell is larger.
        if (criteria > 0 && Width - fixed - criteria * cell < T.Length("narrowestName"))
            cell = std::max(T.Length("narrowestCell"),
                            (Width - fixed - T.Length("narrowestName")) / criteria);
        for (int i = 0; i < criteria; ++i)
            add(ColumnKind::Criterion, X.Criteria[std::size_t(i)].Label, cell, i);
        if (Ranked(X))
            add(ColumnKind::Laplace, T.Text("laplaceColumn"), T.Length("bar"));
        if (X.Outcome == TExplainedOutcome::Wald) {
            add(ColumnKind::Wald, T.Text("waldColumn"), T.Length("bar"));
            add(ColumnKind::Setter, T.Text("setterColumn"), T.Length("setter"));
        }
        add(ColumnKind::Cost, T.Text("costColumn"), T.Length("cost"));
        add(ColumnKind::PerYear, T.Text("perYearColumn"), T.Length("perYear"));
        double x = Left;
        for (Column& column : columns) {
            // The name column takes whatever the others leave, so together the columns span
            // exactly Width from Left.
            if (column.Kind == ColumnKind::Name)
                column.Width = Width - fixed - criteria * cell;
            column.Left = x;
            x += column.Width;
        }
        return columns;
    }

    const Column& NameColumn() const {
        // LayOutColumns always adds a name column, so this search finds one once Columns is
        // filled.
        return *std::find_if(Columns.begin(), Columns.end(),
                             [](const Column& c) { return c.Kind == ColumnKind::Name; });
    }

    double HeaderHeight() const {
        // The header is as tall as the tallest heading, each wrapped within its column less
        // padding on both sides.
        double height = 0;
        for (const Column& column : Columns)
            height = std::max(height, C.WrappedHeight(column.Heading, FontOf("table", true),
                                                      column.Width - 2 * Pad()));
        return height + 2 * Pad();
    }

    double RowHeight(int row) const {
        const QFont font = FontOf("table");
        // Only the name wraps, so a row is as tall as its wrapped name (at least one line) plus
        // padding above and below.
        const double name =
            C.WrappedHeight(QString::fromStdString(X.Variants[std::size_t(row)].Name), font,
                            NameColumn().Width - 2 * Pad());
        return std::max(name, C.LineHeight(font)) + 2 * Pad();
    }

    double Table(double y, bool draw) {
        const double top = y;
        const double header = HeaderHeight();
        if (draw) {
            for (const Column& column : Columns)
                C.Text(QRectF(column.Left + Pad(), y, column.Width - 2 * Pad(), header),
                       column.Heading, FontOf("table", true),
                       Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap);
        }
        y += header;
        // Row edges are kept so that the row rules and tie brackets can be drawn after all rows
        // are placed.
        std::vector<std::pair<double, double>> rows; // top and bottom of each row drawn
        for (int i = 0; i < RowsShown; ++i) {
            const double height = RowHeight(i);
            if (draw)
                DrawRow(X.Variants[std::size_t(i)], y, height);
            rows.emplace_back(y, y + height);
            y += height;
        }
        if (draw) {
            const double rule = T.Length("rule");
            // The frame and the rule under the header are one and a half times the row rule's
            // width; the vertical rules start at the second column because the frame already gives
            // the left edge.
            C.Frame(QRectF(Left, top, Width, y - top), rule * 1.5);
            C.Rule(Left, top + header, Left + Width, top + header, rule * 1.5);
            for (const auto& [rowTop, rowBottom] : rows)
                C.Rule(Left, rowBottom, Left + Width, rowBottom, rule);
            for (std::size_t c = 1; c < Columns.size(); ++c)
                C.Rule(Columns[c].Left, top, Columns[c].Left, y, rule);
            DrawTieBrackets(rows);
        }
        // When Fit cut rows, a "more" line below the table says how many variants were left out.
        if (RowsShown < int(X.Variants.size()))
            y = Paragraph(y, T.Text("more").arg(int(X.Variants.size()) - RowsShown), FontOf("list"),
                          draw);
        return y;
    }

    QColor Shade(double value) const {
        // The clamped value blends linearly from the lightest shade at 0 to the darkest at 1; e.g.
        // lightest 1.0 and darkest 0.4 give grey 0.7 for a value of 0.5.
        const double v = std::clamp(value, 0.0, 1.0);
        const double lightest = T.Length("lightestShade"), darkest = T.Length("darkestShade");
        const double g = lightest - v * (lightest - darkest);
        return QColor::fromRgbF(float(g), float(g), float(g));
    }

    void DrawBar(const QRectF& cell, const std::optional<TRoundedValue>& value, double shade) {
        // With no value, the cell is left empty.
        if (!value)
            return;
        const QFont font = FontOf("table");
        const QRectF inner = cell.adjusted(Pad(), Pad(), -Pad(), -Pad());
        // Room as wide as "0,000" plus padding is kept at the right, so the bar never runs under
        // the number.
        const double textWidth = C.TextWidth(QStringLiteral("0,000"), font) + Pad();
        // E.g. a value of 0.6 in an inner width of 3, with 1 kept for the text, gives a bar 1.2
        // long.
        const double length = std::clamp(value->Value, 0.0, 1.0) * (inner.width() - textWidth);
        const double height = std::min(0.25 * Scale, inner.height());
        const QRectF bar(inner.left(), inner.center().y() - height / 2, length, height);
        // A zero-length bar is neither filled nor framed, but the value text is still written.
        if (length > 0) {
            C.Fill(bar, QColor::fromRgbF(float(shade), float(shade), float(shade)));
            C.Frame(bar, T.Length("rule"));
        }
        C.Text(inner, QString::fromStdString(value->Text), font, Qt::AlignRight | Qt::AlignVCenter);
    }

    void DrawRow(const TExplainedVariant& v, double top, double height) {
        const QFont font = FontOf("table");
        const QString none = T.Text("noValue");
        for (const Column& column : Columns) {
            const QRectF cell(column.Left, top, column.Width, height);
            // Text is padded left and right only; fills and frames use the whole cell.
            const QRectF inner = cell.adjusted(Pad(), 0, -Pad(), 0);
            switch (column.Kind) {
            case ColumnKind::Place:
                C.Text(inner, QString::number(v.Place), font, Qt::AlignHCenter | Qt::AlignVCenter);
                // Tied places also get the template's tie mark at the right of the place cell.
                if (v.TieGroup > 0)
                    C.Text(inner, T.Text("tieMark"), FontOf("table", true),
                           Qt::AlignRight | Qt::AlignVCenter);
                break;
            case ColumnKind::Name:
                C.Text(inner, QString::fromStdString(v.Name), font,
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
                break;
            case ColumnKind::Criterion: {
                // A variant with fewer memberships than this column's position leaves the cell
                // blank and unshaded.
                if (std::size_t(column.Criterion) >= v.Memberships.size())
                    break;
                const TRoundedValue& m = v.Memberships[std::size_t(column.Criterion)];
                C.Fill(cell, Shade(m.Value));
                C.Text(cell, QString::fromStdString(m.Text), font,
                       Qt::AlignHCenter | Qt::AlignVCenter);
                // Criteria that set this variant's Wald value get an extra frame just inside the
                // cell.
                const bool decides = std::find(v.WaldSetters.begin(), v.WaldSetters.end(),
                                               column.Criterion) != v.WaldSetters.end();
                if (decides)
                    C.Frame(cell.adjusted(0.04, 0.04, -0.04, -0.04), T.Length("deciderFrame"));
                break;
            }
            case ColumnKind::Laplace:
                DrawBar(cell, v.Laplace, T.Length("laplaceShade"));
                break;
            case ColumnKind::Wald:
                DrawBar(cell, v.Wald, T.Length("waldShade"));
                break;
            case ColumnKind::Setter: {
                QStringList setters;
                // The Laplace setter comes first, then the labels of the deciding criteria,
                // separated by commas.
                if (v.WaldSetByLaplace)
                    setters << T.Text("setterLaplace");
                for (const int position : v.WaldSetters)
                    setters << X.Criteria[std::size_t(position)].Label;
                C.Text(inner, setters.join(QStringLiteral(", ")), font,
                       Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap);
                break;
            }
            case ColumnKind::Cost: {
                // A missing or empty cost and a missing per-year value both print the template's
                // no-value text.
                const QString cost = CostCell(v.EstimatedCost);
                C.Text(inner, cost.isEmpty() ? none : cost, font,
                       Qt::AlignRight | Qt::AlignVCenter);
                break;
            }
            case ColumnKind::PerYear: {
                const QString perYear =
                    v.CostPerYear ? QuantityText(ShownCostPerYear(*v.CostPerYear)) : none;
                C.Text(inner, perYear, font, Qt::AlignRight | Qt::AlignVCenter);
                break;
            }
            }
        }
    }

    // A bracket in the margin joins each group of tied places.
    void DrawTieBrackets(const std::vector<std::pair<double, double>>& rows) {
        // Brackets sit in the left margin, bracketOffset outside the table, with their ticks
        // pointing right toward it.
        const double x = Left - T.Length("bracketOffset");
        const double tick = T.Length("bracketTick");
        const double width = T.Length("deciderFrame");
        for (const TTieGroup& tie : X.Ties) {
            // Place p is taken to be drawn row p − 1. The last place is clamped to the rows Fit
            // kept, so a group cut by the page still gets a bracket over its shown rows, and a
            // group wholly below the cut is skipped.
            const int first = tie.FirstPlace - 1;
            const int last = std::min(tie.LastPlace, int(rows.size())) - 1;
            if (first > last)
                continue;
            // The bracket's ends are inset by the padding from the first row's top and the last
            // row's bottom.
            const double top = rows[std::size_t(first)].first + Pad();
            const double bottom = rows[std::size_t(last)].second - Pad();
            C.Rule(x, top, x, bottom, width);
            C.Rule(x, top, x + tick, top, width);
            C.Rule(x, bottom, x + tick, bottom, width);
        }
    }

    // These are references to the canvas, its template and the explanation, so the layout must not
    // outlive any of them.
    TSheetCanvas& C;
    const TSheetTemplate& T;
    const TSearchExplanation& X;
    // Left and Width bound the content horizontally, and Bottom is the lowest y the page may
    // reach; all three come from the template's margin.
    double Left = 0, Width = 0, Bottom = 0;
    double Scale = 1.0;
    std::vector<Column> Columns;
    QStringList RejectedLines, NearestLines;
    // How many table rows, nearest lines and rejected lines Walk shows; Fit sets them.
    int RowsShown = 0, NearestShown = 0, RejectedShown = 0;
};

} // namespace

void DrawExplanationPage(QPainter& painter, const TSearchExplanation& explanation) {
    // The canvas pairs the painter with the explanation template; the layout measures first, then
    // draws.
    TSheetCanvas canvas(painter, ExplanationTemplate());
    ExplanationLayout layout(canvas, explanation);
    layout.Fit();
    layout.Draw();
}

bool WriteExplanation(const TSearchExplanation& explanation, TSheetFormat format, QIODevice& device,
                      QString* error) {
    // WriteSheet gets the template, a callback that draws this page and the template's title text;
    // its result is returned unchanged.
    return WriteSheet(
        ExplanationTemplate(),
        [&explanation](QPainter& painter) { DrawExplanationPage(painter, explanation); },
        ExplanationTemplate().Text("title"), format, device, error);
}
