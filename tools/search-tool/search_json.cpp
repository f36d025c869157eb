/*
 * Turns one search's outcome, inputs and state into the tool's JSON answer, with helpers that map
 * each engine structure (matrices, rejected variants, nearest variants, place costs) to
 * QJsonObject or QJsonArray values. SearchAnswerJson is the entry point. It always writes the
 * entered field texts, then either a message answer or a result answer with ranked places,
 * headings and, when asked, the three matrices. RejectedVariantsJsonText writes the same rejected
 * list as raw bytes with its own escaping, for a caller that splices it in where SearchAnswerJson
 * left a placeholder string.
 */
#include "tools/search-tool/search_json.h"

#include "engine/search_result.h"

#include <QJsonArray>

#include <cmath>

namespace {

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Gives an empty string for a value outside the three listed kinds, so the answer's kind is then
// "".
QString KindName(TResultKind kind) {
    switch (kind) {
    case TResultKind::Single:
        return QStringLiteral("Single");
    case TResultKind::Laplace:
        return QStringLiteral("Laplace");
    case TResultKind::Wald:
        return QStringLiteral("Wald");
    }
    return {};
}

// Writes one heading per matrix column, plus the aggregate heading when the matrix has one, and
// each row as its name, composition and cell texts.
QJsonObject MatrixJson(const TNormalizedMatrix& matrix) {
    QJsonArray headings;
    for (const TNormalizedColumn& column : matrix.Columns)
        headings.append(Utf8(column.Heading));
    if (matrix.HasAggregate())
        headings.append(Utf8(matrix.AggregateHeading));
    QJsonArray rows;
    for (const TNormalizedRow& row : matrix.Rows) {
        QJsonArray cells;
        for (const TRoundedValue& cell : row.Cells)
            cells.append(Utf8(cell.Text));
        // With an aggregate column every row gets a last cell, empty when that row has no
        // aggregate, so each row stays as long as the headings list.
        if (matrix.HasAggregate())
            cells.append(row.Aggregate ? Utf8(row.Aggregate->Text) : QString());
        rows.append(QJsonObject{{QStringLiteral("name"), Utf8(row.Name)},
                                {QStringLiteral("composition"), Utf8(row.ProcessComposition)},
                                {QStringLiteral("cells"), cells}});
    }
    return QJsonObject{{QStringLiteral("headings"), headings}, {QStringLiteral("rows"), rows}};
}

// Money as the answer gives it: roubles to the kopeck.
QJsonValue MoneyValue(const std::optional<long double>& roubles) {
    if (!roubles)
        return QJsonValue(QJsonValue::Null);
    // Rounds to two places before converting: 1234.567 becomes 123456.7 kopecks, rounds to 123457
    // and is written as 1234.57.
    return double(std::round(*roubles * 100) / 100);
}

// An absent value becomes JSON null, not zero, so a reader can tell a missing figure from a real
// 0.
QJsonValue NumberOrNull(const std::optional<long double>& value) {
    return value ? QJsonValue(double(*value)) : QJsonValue(QJsonValue::Null);
}

QJsonArray ReasonsJson(const std::vector<TFailedCondition>& reasons) {
    QJsonArray list;
    for (const TFailedCondition& reason : reasons) {
        list.append(QJsonObject{{QStringLiteral("column"), reason.Column},
                                {QStringLiteral("bound"), NumberOrNull(reason.Bound)},
                                {QStringLiteral("entered"), double(reason.Entered)},
                                {QStringLiteral("text"), reason.Text}});
    }
    return list;
}

QJsonArray RejectedJson(const std::vector<TRejectedVariant>& rejected) {
    QJsonArray list;
    for (const TRejectedVariant& variant : rejected) {
        list.append(QJsonObject{{QStringLiteral("row"), variant.Row},
                                {QStringLiteral("name"), Utf8(variant.Name)},
                                {QStringLiteral("reasons"), ReasonsJson(variant.Reasons)}});
    }
    return list;
}

QJsonArray NearestJson(const std::vector<TNearestVariant>& nearest) {
    QJsonArray list;
    for (const TNearestVariant& variant : nearest) {
        list.append(QJsonObject{{QStringLiteral("row"), variant.Row},
                                {QStringLiteral("name"), Utf8(variant.Name)},
                                {QStringLiteral("column"), variant.Failed.Column},
                                {QStringLiteral("entry"), RequestEntryKey(variant.Entry)},
                                {QStringLiteral("entered"), double(variant.Entered)},
                                {QStringLiteral("needed"), double(variant.Needed)},
                                {QStringLiteral("text"), variant.Text}});
    }
    return list;
}

// What the details add to every answer they are known for.
void InsertDetails(QJsonObject& answer, const TAnswerDetails& details,
                   const QString* rejectedPlaceholder) {
    // With a placeholder the list is not built at all, and that string stands where the list text
    // goes.
    answer.insert(QStringLiteral("rejected_variants"),
                  rejectedPlaceholder ? QJsonValue(*rejectedPlaceholder)
                                      : QJsonValue(RejectedJson(details.Rejected)));
    answer.insert(QStringLiteral("price_level"), details.PriceLevel.isEmpty()
                                                     ? QJsonValue(QJsonValue::Null)
                                                     : QJsonValue(details.PriceLevel));
}

// UTF-8 text as a JSON string: quotes, backslashes and control characters
// escaped, runs of other bytes copied whole (the bytes of a character past
// the first 128 are never any of those).
void AppendJsonString(QByteArray& json, QByteArrayView utf8) {
    json += '"';
    qsizetype run = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // Only bytes below 0x20, the double quote and the backslash end a run. Every other byte
        // stays in the run and is copied unchanged, including each byte of a multibyte UTF-8
        // character.
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        // Flushes the bytes since the last escape before writing this one. For a"b the quote
        // copies a and writes \", and the append after the loop copies b, giving "a\"b".
        json.append(utf8.data() + run, i - run);
        run = i + 1;
        switch (byte) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        case '\b':
            json += "\\b";
            break;
        case '\f':
            json += "\\f";
            break;
        default:
            json += "\\u00" + QByteArray::number(int(byte), 16).rightJustified(2, '0');
        }
    }
    // Copies the run left after the last escaped byte, or the whole text when nothing needed
    // escaping.
    json.append(utf8.data() + run, utf8.size() - run);
    json += '"';
}

// A number as JSON writes it.
void AppendJsonNumber(QByteArray& json, const std::optional<long double>& value) {
    // Infinities and NaN have no JSON spelling, so they are written as null like an absent value.
    // Finite values use the shortest text that reads back to the same double.
    if (!value || !std::isfinite(double(*value)))
        json += "null";
    else
        json += QByteArray::number(double(*value), 'g', QLocale::FloatingPointShortest);
}

} // namespace

// Writes the same keys as RejectedJson, with no whitespace. The keys of each object come in
// alphabetical order (bound, column, entered, text; then name, reasons, row), which is the order a
// QJsonObject keeps and writes its keys.
QByteArray RejectedVariantsJsonText(const std::vector<TRejectedVariant>& rejected) {
    QByteArray json = "[";
    // A capacity hint per variant to cut reallocations; a longer text still grows the array.
    json.reserve(qsizetype(rejected.size()) * 400);
    for (const TRejectedVariant& variant : rejected) {
        // The array starts as "[", so any size above one means a variant was already written and
        // needs a separating comma.
        if (json.size() > 1)
            json += ',';
        json += "{\"name\":";
        // The name is already UTF-8 bytes, the same encoding Utf8 reads it as, and is escaped
        // directly without passing through QString.
        AppendJsonString(json, QByteArrayView(variant.Name.data(), qsizetype(variant.Name.size())));
        json += ",\"reasons\":[";
        for (std::size_t i = 0; i < variant.Reasons.size(); ++i) {
            const TFailedCondition& reason = variant.Reasons[i];
            json += i > 0 ? ",{\"bound\":" : "{\"bound\":";
            AppendJsonNumber(json, reason.Bound);
            json += ",\"column\":";
            AppendJsonString(json, reason.Column.toUtf8());
            json += ",\"entered\":";
            AppendJsonNumber(json, reason.Entered);
            json += ",\"text\":";
            AppendJsonString(json, reason.Text.toUtf8());
            json += '}';
        }
        json += "],\"row\":" + QByteArray::number(variant.Row) + '}';
    }
    return json + ']';
}

QJsonArray TextList(const std::vector<std::string>& texts) {
    QJsonArray list;
    for (const std::string& text : texts)
        list.append(Utf8(text));
    return list;
}

QJsonObject SearchAnswerJson(const SearchOutcome& outcome, const SearchInputs& inputs,
                             const SearchState& state, bool withTables,
                             const TAnswerDetails* details, const QString* rejectedPlaceholder) {
    QJsonObject answer;
    answer.insert(QStringLiteral("fields"),
                  QJsonObject{{QStringLiteral("slope"), inputs.SlopeText},
                              {QStringLiteral("volume"), inputs.RepairVolumeText},
                              {QStringLiteral("thickness"), inputs.RoofThicknessText},
                              {QStringLiteral("cost"), inputs.MaxCostText},
                              {QStringLiteral("temperature"), inputs.AirTemperatureText},
                              {QStringLiteral("wear"), inputs.WearText}});
    // A result outcome whose state holds no result is still answered as a message, so the part
    // below always has a result to read.
    if (outcome.Kind != SearchOutcomeKind::Result || !state.Result) {
        answer.insert(QStringLiteral("status"), QStringLiteral("message"));
        answer.insert(QStringLiteral("message"), outcome.Text);
        if (details) {
            InsertDetails(answer, *details, rejectedPlaceholder);
            // Only a message answer carries the nearest variants; a result answer never gets that
            // key.
            answer.insert(QStringLiteral("nearest"), NearestJson(details->Nearest));
        }
        return answer;
    }

    const TSearchResult& result = *state.Result;
    answer.insert(QStringLiteral("status"), QStringLiteral("result"));
    answer.insert(QStringLiteral("kind"), KindName(result.Kind));
    answer.insert(QStringLiteral("admissible"), result.AdmissibleCount);
    answer.insert(QStringLiteral("rejected"), result.RejectedCount);
    answer.insert(QStringLiteral("criterion_heading"), Utf8(result.CriterionHeading));
    // Only the first ShownPlaceCount places of result.Ranked are written; any ranked entries past
    // that count never appear in the answer.
    const int places = ShownPlaceCount(result);
    QJsonArray ranked;
    for (int p = 0; p < places; ++p) {
        const TRankedVariant& variant = result.Ranked[std::size_t(p)];
        QJsonObject place{{QStringLiteral("place"), variant.Place},
                          {QStringLiteral("name"), Utf8(variant.Name)},
                          {QStringLiteral("composition"), Utf8(variant.ProcessComposition)},
                          {QStringLiteral("criterion"), Utf8(variant.CriterionText)}};
        // Costs are matched to places by position. A place beyond the end of details->Places gets
        // no cost keys at all, not nulls.
        if (details && std::size_t(p) < details->Places.size()) {
            const TPlaceCost& cost = details->Places[std::size_t(p)];
            place.insert(QStringLiteral("cost_per_m2"), NumberOrNull(cost.CostPerSquareMetre));
            place.insert(QStringLiteral("estimated_cost"), MoneyValue(cost.EstimatedCost));
            place.insert(QStringLiteral("cost_per_year"), MoneyValue(cost.CostPerYear));
        }
        ranked.append(place);
    }
    answer.insert(QStringLiteral("ranked"), ranked);
    // Without details the answer has no rejected_variants or price_level keys.
    if (details)
        InsertDetails(answer, *details, rejectedPlaceholder);
    answer.insert(QStringLiteral("internal_headings"), TextList(result.InternalHeadings));
    answer.insert(QStringLiteral("external_headings"), TextList(result.ExternalHeadings));

    // A fresh state per run: the matrices, if any, are this search's own.
    if (withTables && result.Kind != TResultKind::Single && state.EngineRan) {
        // A Single result, or a search that did not run the engine, gets no tables key at all,
        // even with withTables.
        answer.insert(QStringLiteral("tables"),
                      QJsonObject{{QStringLiteral("internal"), MatrixJson(state.Internal)},
                                  {QStringLiteral("external"), MatrixJson(state.External)},
                                  {QStringLiteral("game"), MatrixJson(state.Game)}});
    }
    return answer;
}
