/*
 * Reads the report template from JSON into pages of positioned items, and finds the table rules
 * around an item. ParseReportTemplate turns the pages array into TReportPage values in file order,
 * reading each item's kind, place (cm), font and text or parameter field by field.
 * BuiltInReportTemplate registers the library's resources, parses the embedded file on its first
 * call and keeps the result for the rest of the run. ReportItemCell scans a page's line items for
 * the nearest vertical and horizontal rules around an item's middle point, so that text can be
 * kept clear of them.
 */
#include "report/report_template.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A resource compiled into a static library is only registered when some
// code of that library asks for it.
static void RegisterReportResources() {
    Q_INIT_RESOURCE(report);
}

namespace {

// Names are matched exactly and case-sensitively; on no match *kind is left untouched and false is
// returned, which fails the whole parse.
bool ReadKind(const QString& text, TReportItemKind* kind) {
    static const std::pair<const char*, TReportItemKind> kinds[] = {
        {"text", TReportItemKind::Text},
        {"memo", TReportItemKind::Memo},
        {"parameterText", TReportItemKind::ParameterText},
        {"parameterMemo", TReportItemKind::ParameterMemo},
        {"hline", TReportItemKind::HorizontalLine},
        {"vline", TReportItemKind::VerticalLine},
    };
    for (const auto& [name, value] : kinds) {
        if (text == QLatin1String(name)) {
            *kind = value;
            return true;
        }
    }
    return false;
}

Qt::Alignment ReadAlignment(const QString& text) {
    if (text == QLatin1String("centre"))
        return Qt::AlignHCenter;
    if (text == QLatin1String("right"))
        return Qt::AlignRight;
    // Any other value, including a missing or empty one, gives left alignment.
    return Qt::AlignLeft;
}

// Face A carries the Cyrillic code page in its name; both are Times New Roman.
QString ReadFace(const QString& text) {
    if (text == QLatin1String("A"))
        return QStringLiteral("Times New Roman CYR");
    if (text == QLatin1String("B"))
        return QStringLiteral("Times New Roman");
    // Any other name, an empty one included, is kept as written.
    return text;
}

// Reads a template from its JSON text; on a malformed text returns an empty
// template and says why in `error`.
TReportTemplate ParseReportTemplate(const QByteArray& json, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A document whose root is not an object, including one that failed to parse, yields an empty
    // template; `error` gets the parser's message when asked for.
    if (!document.isObject()) {
        if (error)
            *error = parseError.errorString();
        return {};
    }
    const QJsonObject root = document.object();
    TReportTemplate report;
    report.ReportName = root.value(QLatin1String("report")).toString();
    // Missing sheet sizes default to A4 in centimetres, 21 by 29.7.
    report.PageWidth = root.value(QLatin1String("pageWidth")).toDouble(21.0);
    report.PageHeight = root.value(QLatin1String("pageHeight")).toDouble(29.7);
    for (const QJsonValue& pageValue : root.value(QLatin1String("pages")).toArray()) {
        // A page entry that is not an object becomes an unnamed page with no items.
        const QJsonObject pageObject = pageValue.toObject();
        TReportPage page;
        page.Name = pageObject.value(QLatin1String("name")).toString();
        for (const QJsonValue& itemValue : pageObject.value(QLatin1String("items")).toArray()) {
            // Missing numbers read as 0 and missing strings as empty; an item entry that is not an
            // object has an empty kind and so fails the parse below.
            const QJsonObject object = itemValue.toObject();
            TReportItem item;
            item.Name = object.value(QLatin1String("name")).toString();
            // One unknown kind discards the whole template, not just the item, and the error names
            // the page and item.
            if (!ReadKind(object.value(QLatin1String("kind")).toString(), &item.Kind)) {
                if (error)
                    *error = QStringLiteral("unknown item kind in %1/%2").arg(page.Name, item.Name);
                return {};
            }
            item.Left = object.value(QLatin1String("left")).toDouble();
            item.Top = object.value(QLatin1String("top")).toDouble();
            item.Width = object.value(QLatin1String("width")).toDouble();
            item.Height = object.value(QLatin1String("height")).toDouble();
            item.FontFace = ReadFace(object.value(QLatin1String("font")).toString());
            item.PointSize = object.value(QLatin1String("size")).toDouble();
            item.Bold = object.value(QLatin1String("bold")).toBool();
            item.Underline = object.value(QLatin1String("underline")).toBool();
            item.Alignment = ReadAlignment(object.value(QLatin1String("align")).toString());
            item.Text = object.value(QLatin1String("text")).toString();
            item.Parameter = object.value(QLatin1String("parameter")).toString();
            page.Items.push_back(item);
        }
        report.Pages.push_back(page);
    }
    return report;
}

} // namespace

TReportCell ReportItemCell(const TReportPage& page, const TReportItem& item) {
    // A one-line item has no height of its own; its middle lies in its line.
    const double x = item.Left + item.Width / 2;
    // Example: a one-line item at Left 2, Width 4, Top 10 gives the point (4, 10.2); a box of
    // Height 3 at the same place gives (4, 11.5).
    const double y = item.Top + (item.isBox() ? item.Height / 2 : 0.2);
    TReportCell cell;
    // Keeps the nearest rule on each side: the largest position for a left or top rule, the
    // smallest for a right or bottom rule.
    const auto nearer = [](std::optional<double>& side, double at, bool larger) {
        if (!side || (larger ? at > *side : at < *side))
            side = at;
    };
    for (const TReportItem& line : page.Items) {
        // A vertical line counts only when its span covers the point's height, ends included.
        if (line.Kind == TReportItemKind::VerticalLine && line.Top <= y &&
            y <= line.Top + line.Height) {
            // A vertical line exactly at the middle's x is taken as the left rule.
            if (line.Left <= x)
                nearer(cell.Left, line.Left, true);
            else
                nearer(cell.Right, line.Left, false);
        } else if (line.Kind == TReportItemKind::HorizontalLine && line.Left <= x &&
                   x <= line.Left + line.Width) {
            // Likewise a horizontal line spanning x at exactly the middle's y is taken as the top
            // rule.
            if (line.Top <= y)
                nearer(cell.Top, line.Top, true);
            else
                nearer(cell.Bottom, line.Top, false);
        }
    }
    return cell;
}

const TReportTemplate& BuiltInReportTemplate() {
    // The lambda runs once, on the first call, under C++ function-local static initialisation;
    // every later call returns the same template.
    static const TReportTemplate report = [] {
        RegisterReportResources();
        QFile file(QStringLiteral(":/report/report_template.json"));
        // If the resource cannot be opened, readAll gives no bytes, the parse fails and an empty
        // template is kept, with no error reported.
        file.open(QIODevice::ReadOnly);
        return ParseReportTemplate(file.readAll(), nullptr);
    }();
    return report;
}
