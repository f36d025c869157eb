#include "tools/search-tool/batch_answer.h"

#include "engine/search_result.h"
#include "tools/search-tool/search_json.h"
#include "tools/spreadsheet/spreadsheet_text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

constexpr int CsvPlaces = 5;

QJsonValue IdValue(const BatchRow& row) {
    return row.Id.isUndefined() ? QJsonValue(QJsonValue::Null) : row.Id;
}

// Stands for a number id in the object until the line is written; the
// quotes around it in the written line can only be the member's own.
const QString IdPlaceholder = QStringLiteral("\x01zirs-id\x01");

// Stands for the rejected variants in the object until the line is written.
const QString RejectedPlaceholder = QStringLiteral("\x01zirs-rejected\x01");

// The object on one line; a number id as the input wrote it, every digit
// kept (a double holds 15 or so); the rejected variants' list, when given,
// in place of its placeholder.
QByteArray CompactLine(QJsonObject object, const BatchRow& row,
                       const std::vector<TRejectedVariant>* rejected = nullptr) {
    if (!row.IdNumber.isEmpty())
        object.insert(QStringLiteral("id"), IdPlaceholder);
    QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (!row.IdNumber.isEmpty())
        line.replace("\"id\":\"\\u0001zirs-id\\u0001\"", "\"id\":" + row.IdNumber);
    if (rejected)
        line.replace("\"rejected_variants\":\"\\u0001zirs-rejected\\u0001\"",
                     "\"rejected_variants\":" + RejectedVariantsJsonText(*rejected));
    return line + '\n';
}

QString IdText(const BatchRow& row) {
    if (!row.IdNumber.isEmpty())
        return QString::fromUtf8(row.IdNumber);
    if (row.Id.isString())
        return row.Id.toString();
    if (row.Id.isDouble())
        return row.Id.toVariant().toString();
    return {};
}

// One field of the answer. Every text is guarded, so that no spreadsheet
// evaluates an address, an id or a catalogue name as a formula; numbers
// (counts, criterion values) are plain numbers and stay as they are.
QByteArray CsvField(const QString& text) {
    QByteArray bytes = GuardSpreadsheetCell(text).toUtf8();
    const bool quote = bytes.contains(';') || bytes.contains('"') || bytes.contains('\n') ||
                       bytes.contains('\r') || bytes.startsWith(' ') || bytes.endsWith(' ');
    if (!quote)
        return bytes;
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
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

// Roubles to the kopeck with the decimal comma and no grouping, as a
// spreadsheet reads a number: "230100", "76,67".
QString MoneyText(const std::optional<long double>& roubles) {
    if (!roubles)
        return {};
    QString text = QString::number(double(*roubles), 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString KindText(TResultKind kind) {
    switch (kind) {
    case TResultKind::Single:
        return QStringLiteral("один вариант");
    case TResultKind::Laplace:
        return QStringLiteral("Лаплас");
    case TResultKind::Wald:
        return QStringLiteral("Вальд");
    }
    return {};
}

} // namespace

QByteArray BatchJsonLine(const BatchRow& row, const BatchOutcome* outcome) {
    if (!outcome || outcome->Outcome.Kind == SearchOutcomeKind::DatabaseError) {
        return CompactLine(
            QJsonObject{{QStringLiteral("line"), row.Line},
                        {QStringLiteral("id"), IdValue(row)},
                        {QStringLiteral("status"),
                         outcome ? QStringLiteral("error") : QStringLiteral("usage")},
                        {QStringLiteral("message"), outcome ? outcome->Outcome.Text : row.Error}},
            row);
    }
    const TAnswerDetails* details = outcome->Details ? &*outcome->Details : nullptr;
    QJsonObject answer = SearchAnswerJson(outcome->Outcome, outcome->Inputs, outcome->State,
                                          row.Tables, details, &RejectedPlaceholder);
    answer.insert(QStringLiteral("line"), row.Line);
    answer.insert(QStringLiteral("id"), IdValue(row));
    if (!outcome->ReportFile.isEmpty())
        answer.insert(QStringLiteral("report"), outcome->ReportFile);
    if (!outcome->ReportError.isEmpty())
        answer.insert(QStringLiteral("report_error"), outcome->ReportError);
    if (!outcome->ExplanationFile.isEmpty())
        answer.insert(QStringLiteral("explanation"), outcome->ExplanationFile);
    if (!outcome->ExplanationError.isEmpty())
        answer.insert(QStringLiteral("explanation_error"), outcome->ExplanationError);
    return CompactLine(answer, row, details ? &details->Rejected : nullptr);
}

QByteArray BatchCsvHeader() {
    QStringList names = {QStringLiteral("line"),    QStringLiteral("id"),
                         QStringLiteral("address"), QStringLiteral("status"),
                         QStringLiteral("outcome"), QStringLiteral("admissible"),
                         QStringLiteral("rejected")};
    for (int p = 1; p <= CsvPlaces; ++p)
        names << QStringLiteral("name%1").arg(p) << QStringLiteral("criterion%1").arg(p);
    names << QStringLiteral("report") << QStringLiteral("report_error");
    names << QStringLiteral("nearest") << QStringLiteral("cost1")
          << QStringLiteral("cost_per_year1") << QStringLiteral("explanation")
          << QStringLiteral("explanation_error");
    // The byte order mark tells spreadsheets the file is UTF-8.
    return "\xEF\xBB\xBF" + CsvLine(names);
}

QByteArray BatchCsvRow(const BatchRow& row, const BatchOutcome* outcome) {
    QStringList fields = {QString::number(row.Line), IdText(row),
                          outcome ? outcome->Inputs.Address : row.Address};
    QString status, text, admissible, rejected;
    QStringList places;
    const TSearchResult* result = nullptr;
    if (!outcome) {
        status = QStringLiteral("usage");
        text = row.Error;
    } else if (outcome->Outcome.Kind == SearchOutcomeKind::DatabaseError) {
        status = QStringLiteral("error");
        text = outcome->Outcome.Text;
    } else if (outcome->Outcome.Kind == SearchOutcomeKind::Message || !outcome->State.Result) {
        status = QStringLiteral("message");
        text = outcome->Outcome.Text;
    } else {
        result = &*outcome->State.Result;
        status = QStringLiteral("result");
        text = KindText(result->Kind);
        admissible = QString::number(result->AdmissibleCount);
        rejected = QString::number(result->RejectedCount);
    }
    fields << status << text << admissible << rejected;
    // The places the single search's answer lists: one for a single variant,
    // else up to the admissible count.
    const int shown = result ? ShownPlaceCount(*result) : 0;
    for (int p = 0; p < CsvPlaces; ++p) {
        if (p < shown) {
            const TRankedVariant& variant = result->Ranked[std::size_t(p)];
            fields << QString::fromStdString(variant.Name)
                   << QString::fromStdString(variant.CriterionText);
        } else {
            fields << QString() << QString();
        }
    }
    fields << (outcome ? outcome->ReportFile : QString())
           << (outcome ? outcome->ReportError : QString());
    const TAnswerDetails* details = outcome && outcome->Details ? &*outcome->Details : nullptr;
    QStringList nearest;
    if (details) {
        for (const TNearestVariant& variant : details->Nearest)
            nearest << variant.Text;
    }
    const TPlaceCost* first =
        result && details && !details->Places.empty() ? &details->Places.front() : nullptr;
    fields << nearest.join(QStringLiteral("; "))
           << (first ? MoneyText(first->EstimatedCost) : QString())
           << (first ? MoneyText(first->CostPerYear) : QString())
           << (outcome ? outcome->ExplanationFile : QString())
           << (outcome ? outcome->ExplanationError : QString());
    return CsvLine(fields);
}

QString BatchReportFileName(qint64 line, const QString& address) {
    const QString number = QStringLiteral("%1").arg(line, 4, 10, QLatin1Char('0'));
    const QString extension = QStringLiteral(".pdf");
    // Long addresses are cut: at most so many characters, and never more
    // bytes than a file name may hold (255), at a character's end.
    constexpr int MaxAddressCharacters = 100;
    constexpr qsizetype MaxNameBytes = 255;
    const qsizetype room = MaxNameBytes - number.size() - 1 - extension.size();
    QString safe;
    qsizetype bytes = 0;
    for (const QChar c : address) {
        // Invisible format characters (bidirectional overrides that would
        // show the name reversed, joiners, marks) are left out.
        if (c.category() == QChar::Other_Format)
            continue;
        const bool unsafe = c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate() ||
                            QStringLiteral("/\\:*?\"<>|").contains(c);
        const QChar kept = unsafe ? QLatin1Char('_') : c;
        bytes += QString(kept).toUtf8().size();
        if (safe.size() >= MaxAddressCharacters || bytes > room)
            break;
        safe += kept;
    }
    return safe.isEmpty() ? number + extension : number + QLatin1Char('-') + safe + extension;
}
