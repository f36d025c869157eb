/*
 * Writes a season plan as a semicolon-separated UTF-8 table, every line six fields wide. It holds
 * a heading line, one line per technology that ranks first somewhere, the totals, the roofs with
 * no variant, the counts of reasons and row errors, the roof count and, when known, the price
 * level. CsvLine joins fields, and CsvField guards each one as a spreadsheet cell before quoting
 * it. Counts are written as plain integers. Areas and money go through PlainNumber, with money
 * rounded to whole roubles first.
 */
#include "tools/search-tool/season_plan_csv.h"

#include "search/filter_reasons.h"
#include "tools/spreadsheet/spreadsheet_text.h"

#include <QStringList>

#include <cmath>

namespace {

// Whole values below 9e15 in size print with no fraction. Any other value prints with two decimals
// and a comma as the decimal mark, so 12.5 gives "12,50" and 40 gives "40".
QString PlainNumber(long double value) {
    if (value == std::floor(value) && std::fabs(value) < 9e15L)
        return QString::number(static_cast<long long>(value));
    return QString::number(double(value), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString Roubles(long double value) {
    return PlainNumber(std::round(value));
}

QByteArray CsvField(const QString& text) {
    QByteArray bytes = GuardSpreadsheetCell(text).toUtf8();
    // Quoting is needed only for the separator, a quote or a line break. Inner quotes are doubled,
    // so a"b;c is written as "a""b;c" inside quotes.
    if (bytes.contains(';') || bytes.contains('"') || bytes.contains('\n') ||
        bytes.contains('\r')) {
        bytes.replace("\"", "\"\"");
        bytes = '"' + bytes + '"';
    }
    return bytes;
}

QByteArray CsvLine(const QStringList& fields) {
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ';';
        line += CsvField(fields.at(i));
    }
    return line + '\n';
}

} // namespace

QByteArray SeasonPlanCsv(const TSeasonPlan& plan) {
    QByteArray csv = "\xEF\xBB\xBF";
    csv += CsvLine({QStringLiteral("раздел"), QStringLiteral("название"), QStringLiteral("кровель"),
                    QStringLiteral("из них с разделенным первым местом"),
                    QStringLiteral("площадь, м²"), QStringLiteral("оценка стоимости, руб.")});
    for (const TTechnologyPlan& t : plan.Technologies) {
        // The cost field is left empty, not zero, when no roof of the technology has a cost.
        csv +=
            CsvLine({QStringLiteral("первое место"), QString::fromStdString(t.Name),
                     QString::number(t.Roofs), QString::number(t.SharedRoofs), PlainNumber(t.Area),
                     t.RoofsWithoutCost == t.Roofs ? QString() : Roubles(t.Cost)});
    }
    const QString ranked = QString::number(plan.RankedRoofs);
    const QString shared = QString::number(plan.SharedRoofs);
    // Equal bounds give one totals line. Otherwise two lines carry CostLow and CostHigh with the
    // same counts and area.
    if (plan.CostLow == plan.CostHigh) {
        csv += CsvLine({QStringLiteral("итого"), QStringLiteral("кровли с вариантом"), ranked,
                        shared, PlainNumber(plan.RankedArea), Roubles(plan.CostLow)});
    } else {
        csv += CsvLine({QStringLiteral("итого"),
                        QStringLiteral("кровли с вариантом, при разделенном месте самый дешевый"),
                        ranked, shared, PlainNumber(plan.RankedArea), Roubles(plan.CostLow)});
        csv += CsvLine({QStringLiteral("итого"),
                        QStringLiteral("кровли с вариантом, при разделенном месте самый дорогой"),
                        ranked, shared, PlainNumber(plan.RankedArea), Roubles(plan.CostHigh)});
    }
    // This line, like the lines for several reasons, other errors and the price level, appears
    // only when there is something to count.
    if (plan.RoofsWithoutCost > 0)
        csv += CsvLine({QStringLiteral("итого"), QStringLiteral("кровли без оценки стоимости"),
                        QString::number(plan.RoofsWithoutCost), QString(), QString(), QString()});
    csv += CsvLine({QStringLiteral("нет варианта"), QStringLiteral("кровли без варианта"),
                    QString::number(plan.NoVariantRoofs), QString(),
                    PlainNumber(plan.NoVariantArea), QString()});
    for (const TReasonCount& reason : plan.Reasons)
        csv += CsvLine({QStringLiteral("причина"), ConditionSummaryText(reason.Condition),
                        QString::number(reason.Roofs), QString(), QString(), QString()});
    if (plan.SeveralReasonRoofs > 0)
        csv += CsvLine({QStringLiteral("причина"),
                        QStringLiteral("у каждого варианта больше одной причины"),
                        QString::number(plan.SeveralReasonRoofs), QString(), QString(), QString()});
    for (const TErrorCount& error : plan.Errors)
        csv += CsvLine({QStringLiteral("ошибка в строке"), error.Message,
                        QString::number(error.Roofs), QString(), QString(), QString()});
    if (plan.OtherErrorRoofs > 0)
        csv += CsvLine({QStringLiteral("ошибка в строке"), QStringLiteral("прочие ошибки"),
                        QString::number(plan.OtherErrorRoofs), QString(), QString(), QString()});
    csv += CsvLine({QStringLiteral("всего кровель"), QString(), QString::number(plan.Roofs),
                    QString(), QString(), QString()});
    if (!plan.PriceLevel.isEmpty())
        csv += CsvLine({QStringLiteral("уровень цен"), plan.PriceLevel, QString(), QString(),
                        QString(), QString()});
    return csv;
}
