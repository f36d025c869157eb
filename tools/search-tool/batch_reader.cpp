/*
 * Turns batch input into BatchRow values. BatchRowReader pulls records from a TextRecordReader;
 * for CSV, start first reads the header. Each record then goes to ReadCsvRow or ReadJsonLinesRow,
 * which gather the given keys into SearchRequestFields and pass them through MakeSearchInputs. Any
 * failure becomes a row that carries an Error, keeping the Line, Id and Address read so far. start
 * must run before next, since it sets the CSV separator and keys; a CSV file's encoding is settled
 * by its first non-ASCII record and kept for the rest.
 */
#include "tools/search-tool/batch_reader.h"

#include "tools/search-tool/request_fields.h"
#include "tools/search-tool/tool_messages.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Clearing Inputs keeps the rule that a row holds either inputs or an error, never both; Line, Id
// and Address stay as already read.
BatchRow ErrorRow(BatchRow row, const QString& error) {
    row.Error = error;
    row.Inputs.reset();
    return row;
}

// Fills the row's inputs from the fields read, or its error.
BatchRow Finish(BatchRow row, const SearchRequestFields& fields) {
    // MakeSearchInputs gives either the inputs or the text of the first check that refused them.
    auto inputs = MakeSearchInputs(fields);
    if (const auto* error = std::get_if<QString>(&inputs))
        return ErrorRow(std::move(row), *error);
    row.Inputs = std::get<SearchInputs>(std::move(inputs));
    return row;
}

// Only spaces, tabs and carriage returns count as blank, and an empty record is blank too.
bool IsBlank(const QByteArray& bytes) {
    for (const char c : bytes) {
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    }
    return true;
}

// Spreadsheet booleans: 1/0, да/нет, true/false in any letter case.
std::optional<bool> ReadFlag(const QString& text) {
    // Any other word, such as "yes" or "2", is refused; an empty cell reads as false, not as a
    // value not given.
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("1") || word == QLatin1String("true") || word == QStringLiteral("да"))
        return true;
    if (word.isEmpty() || word == QLatin1String("0") || word == QLatin1String("false") ||
        word == QStringLiteral("нет"))
        return false;
    return std::nullopt;
}

qsizetype SkipSpace(const QByteArray& json, qsizetype i) {
    while (i < json.size() &&
           (json[i] == ' ' || json[i] == '\t' || json[i] == '\r' || json[i] == '\n'))
        ++i;
    return i;
}

// The end of the string token starting at `i` (on its opening quote).
qsizetype SkipString(const QByteArray& json, qsizetype i) {
    // A backslash skips the character after it, so an escaped quote does not end the string; a
    // string never closed runs to the end of the text.
    for (++i; i < json.size(); ++i) {
        if (json[i] == '\\')
            ++i;
        else if (json[i] == '"')
            return i + 1;
    }
    return json.size();
}

// The end of the value starting at `i`.
qsizetype SkipValue(const QByteArray& json, qsizetype i) {
    if (i >= json.size())
        return i;
    if (json[i] == '"')
        return SkipString(json, i);
    // Depth is counted over both bracket kinds together, and strings are jumped whole so that
    // brackets inside them do not count.
    if (json[i] == '{' || json[i] == '[') {
        int depth = 0;
        while (i < json.size()) {
            const char c = json[i];
            if (c == '"') {
                i = SkipString(json, i);
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return i + 1;
            ++i;
        }
        return i;
    }
    // A number, true, false or null ends at the next comma, closing bracket or whitespace.
    while (i < json.size() && !QByteArrayView(",}] \t\r\n").contains(json[i]))
        ++i;
    return i;
}

// The text of the member `key` of the JSON object `json` exactly as it is
// written there (the last one, as the parser keeps it); `json` is known to
// parse. Qt reads every number as a double, which cannot hold every id.
QByteArray MemberText(const QByteArray& json, const QString& key) {
    // Only top-level members are walked, because SkipValue steps over nested objects whole, so an
    // "id" inside a nested object is never taken.
    QByteArray found;
    qsizetype i = SkipSpace(json, 0);
    if (i >= json.size() || json[i] != '{')
        return found;
    i = SkipSpace(json, i + 1);
    while (i < json.size() && json[i] == '"') {
        const qsizetype nameEnd = SkipString(json, i);
        const QByteArray token = json.mid(i, nameEnd - i);
        // A name holding escapes is decoded by parsing it as a one-element array, so an escaped
        // spelling compares equal to the plain key; a name without escapes just loses its quotes.
        const QString name =
            token.contains('\\')
                ? QJsonDocument::fromJson("[" + token + "]").array().at(0).toString()
                : QString::fromUtf8(token.mid(1, token.size() - 2));
        i = SkipSpace(json, nameEnd);
        if (i >= json.size() || json[i] != ':')
            break;
        const qsizetype valueStart = SkipSpace(json, i + 1);
        const qsizetype valueEnd = SkipValue(json, valueStart);
        // A later duplicate overwrites an earlier one, so the text found is that of the last
        // member with this name.
        if (name == key)
            found = json.mid(valueStart, valueEnd - valueStart);
        i = SkipSpace(json, valueEnd);
        if (i >= json.size() || json[i] != ',')
            break;
        i = SkipSpace(json, i + 1);
    }
    return found;
}

bool IsRowKey(const QString& key) {
    return key == QLatin1String("id") || RequestTextKeys().contains(key) ||
           RequestFlagKeys().contains(key);
}

CsvHeader ReadCsvHeader(const QByteArray& record) {
    CsvHeader header;
    // The keys hold neither separator, so the header tells which it is.
    header.Separator = record.contains(';') ? ';' : ',';
    const TCsvRecord names = SplitCsvRecord(record, header.Separator);
    if (const auto* fault = std::get_if<TCsvFault>(&names)) {
        header.Error = *fault == TCsvFault::QuoteLeftOpen
                           ? ToolMessageText(TToolMessage::HeaderQuoteOpen)
                           : ToolMessageText(TToolMessage::HeaderTextAfterQuote);
        return header;
    }
    for (const TCsvField& name : std::get<std::vector<TCsvField>>(names)) {
        const QString key = name.Text.trimmed();
        // A column that is neither "id" nor a request key stops the header; "tables" is among
        // them, since only JSON Lines accepts it.
        if (!IsRowKey(key)) {
            header.Error = ToolMessageText(TToolMessage::UnknownColumn).arg(key);
            return header;
        }
        if (header.Keys.contains(key)) {
            header.Error = ToolMessageText(TToolMessage::ColumnTwice).arg(key);
            return header;
        }
        header.Keys.append(key);
    }
    return header;
}

// One CSV record (its lines joined, without the last line end) under the
// header. A record of empty fields only is no row.
std::optional<BatchRow> ReadCsvRow(const QByteArray& record, const CsvHeader& header,
                                   qint64 lineNumber) {
    BatchRow row;
    row.Line = lineNumber;
    // A line end inside a quoted field reads as "\n" whatever the file's own.
    const TCsvRecord split =
        SplitCsvRecord(QByteArray(record).replace("\r\n", "\n"), header.Separator);
    if (const auto* fault = std::get_if<TCsvFault>(&split))
        return ErrorRow(row, *fault == TCsvFault::QuoteLeftOpen
                                 ? ToolMessageText(TToolMessage::QuotedFieldOpen)
                                 : ToolMessageText(TToolMessage::TextAfterQuote));
    QStringList values;
    for (const TCsvField& field : std::get<std::vector<TCsvField>>(split))
        values << field.Text;
    // A record of empty or whitespace-only fields, such as ";;;" from a padded sheet, is skipped
    // rather than reported.
    bool blank = true;
    for (const QString& value : values)
        blank = blank && value.trimmed().isEmpty();
    if (blank)
        return std::nullopt;

    const qsizetype columns = header.Keys.size();
    // Address and id are taken before any check that can fail, so an error row still names its
    // roof; an empty id cell leaves Id undefined.
    for (qsizetype i = 0; i < values.size() && i < columns; ++i) {
        if (header.Keys.at(i) == QLatin1String("address"))
            row.Address = values.at(i);
        else if (header.Keys.at(i) == QLatin1String("id") && !values.at(i).isEmpty())
            row.Id = values.at(i);
    }
    // Spreadsheets pad short rows with separators; only a value past the
    // last column is an error.
    for (qsizetype i = columns; i < values.size(); ++i) {
        // With columns id;address and the record 7;A;;x, the x past the second column gives a
        // FieldCount error citing 4 fields and 2 columns.
        if (!values.at(i).trimmed().isEmpty())
            return ErrorRow(
                row, ToolMessageText(TToolMessage::FieldCount).arg(values.size()).arg(columns));
    }

    SearchRequestFields fields;
    for (qsizetype i = 0; i < values.size() && i < columns; ++i) {
        const QString& key = header.Keys.at(i);
        const QString& value = values.at(i);
        if (key == QLatin1String("id"))
            continue;
        // A flag cell is always set, and an empty one means false; a text cell is set only when it
        // holds something.
        if (RequestFlagKeys().contains(key)) {
            const auto flag = ReadFlag(value);
            if (!flag)
                return ErrorRow(row, ToolMessageText(TToolMessage::BadFlag).arg(key, value));
            SetRequestFlag(fields, key, *flag);
        } else if (!value.isEmpty()) {
            // An empty cell is a value not given, as a missing column is.
            SetRequestText(fields, key, value);
        }
    }
    return Finish(std::move(row), fields);
}

} // namespace

std::optional<BatchRow> ReadJsonLinesRow(const QByteArray& line, qint64 lineNumber) {
    if (IsBlank(line))
        return std::nullopt;
    BatchRow row;
    row.Line = lineNumber;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    // The message carries Qt's parse error and the byte offset where parsing stopped.
    if (parseError.error != QJsonParseError::NoError)
        return ErrorRow(row, ToolMessageText(TToolMessage::NotJson)
                                 .arg(JsonParseErrorText(parseError.error))
                                 .arg(parseError.offset));
    if (!document.isObject())
        return ErrorRow(row, ToolMessageText(TToolMessage::NotJsonObject));
    const QJsonObject object = document.object();

    // The id and the address first, so that a row with an error still
    // tells which it was.
    const QJsonValue id = object.value(QLatin1String("id"));
    // A number id keeps its exact text in IdNumber alongside the double in Id; any other type,
    // such as null or an object, is an error.
    if (id.isString()) {
        row.Id = id;
    } else if (id.isDouble()) {
        row.Id = id;
        row.IdNumber = MemberText(line, QStringLiteral("id"));
    } else if (!id.isUndefined())
        return ErrorRow(row, ToolMessageText(TToolMessage::IdType));
    // A non-string address is not taken here; the loop below refuses it with MustBeString.
    if (const QJsonValue address = object.value(QLatin1String("address")); address.isString())
        row.Address = address.toString();

    SearchRequestFields fields;
    // The first key of the wrong type or an unknown name ends the row with an error; "tables" is a
    // row option stored on the row, not a request field.
    for (auto item = object.begin(); item != object.end(); ++item) {
        const QString key = item.key();
        const QJsonValue value = item.value();
        if (key == QLatin1String("id"))
            continue;
        if (RequestTextKeys().contains(key)) {
            if (!value.isString())
                return ErrorRow(row, ToolMessageText(TToolMessage::MustBeString).arg(key));
            SetRequestText(fields, key, value.toString());
        } else if (RequestFlagKeys().contains(key) || key == QLatin1String("tables")) {
            if (!value.isBool())
                return ErrorRow(row, ToolMessageText(TToolMessage::MustBeTrueOrFalse).arg(key));
            if (key == QLatin1String("tables"))
                row.Tables = value.toBool();
            else
                SetRequestFlag(fields, key, value.toBool());
        } else {
            return ErrorRow(row, ToolMessageText(TToolMessage::UnknownKey).arg(key));
        }
    }
    return Finish(std::move(row), fields);
}

BatchRowReader::BatchRowReader(QIODevice& device, BatchFormat format)
    : m_lines(device, MaxBatchRecordBytes), m_format(format) {}

bool BatchRowReader::nextRecord(QByteArray& record, qint64& line, bool& tooLong) {
    // Only CSV records may span lines, so only CSV hands its separator to the line reader for
    // tracking quotes.
    const auto separator =
        m_format == BatchFormat::Csv ? std::optional<char>(m_header.Separator) : std::nullopt;
    if (!m_lines.next(record, tooLong, separator))
        return false;
    line = m_lines.lineNumber();
    // JSON Lines, overlong records and pure-ASCII records pass through unchanged.
    if (m_format != BatchFormat::Csv || tooLong || !HasNonAscii(record))
        return true;
    // The first row beyond ASCII tells the file's encoding; rows are read
    // on as UTF-8.
    if (!m_encoding)
        m_encoding = DetectTextEncoding(record);
    // A record that fails to decode becomes an empty record.
    if (*m_encoding == TextEncoding::Windows1251)
        record = DecodeText(record, *m_encoding).value_or(QString()).toUtf8();
    return true;
}

std::optional<QString> BatchRowReader::start() {
    // Only the first 512 bytes are checked for UTF-16, which is refused for both formats.
    if (DetectTextEncoding(m_lines.peek().left(512)) == TextEncoding::Utf16)
        return ToolMessageText(TToolMessage::Utf16Input);
    if (m_format != BatchFormat::Csv)
        return std::nullopt;
    QByteArray record;
    bool tooLong = false;
    // The header's own separator is not known yet; its keys hold no quotes,
    // so where the record ends does not depend on it.
    do {
        if (!m_lines.next(record, tooLong, ';'))
            return ToolMessageText(TToolMessage::NoHeaderRow);
    } while (IsBlank(record));
    // An overlong header is refused outright rather than read in part.
    if (tooLong)
        return ToolMessageText(TToolMessage::HeaderTooLong);
    m_header = ReadCsvHeader(record);
    if (!m_header.Error.isEmpty())
        return m_header.Error;
    return std::nullopt;
}

bool BatchRowReader::next(BatchRow& row) {
    QByteArray record;
    qint64 line = 0;
    bool tooLong = false;
    while (nextRecord(record, line, tooLong)) {
        // The overlong record's text is not kept, so the row carries only its line and the error,
        // with no id or address.
        if (tooLong) {
            row = BatchRow{};
            row.Line = line;
            row.Error = ToolMessageText(TToolMessage::RowTooLong).arg(MaxBatchRecordBytes);
            return true;
        }
        auto read = m_format == BatchFormat::Csv ? ReadCsvRow(record, m_header, line)
                                                 : ReadJsonLinesRow(record, line);
        // A blank record gives nullopt and the loop reads on, so next returns false only at the
        // end of the input.
        if (read) {
            row = std::move(*read);
            return true;
        }
    }
    return false;
}

qint64 BatchRowReader::countRows(QIODevice& device, BatchFormat format) {
    // A separate reader reads the device through, and a header error counts as no rows.
    BatchRowReader reader(device, format);
    if (reader.start())
        return 0;
    qint64 rows = 0;
    BatchRow row;
    while (reader.next(row))
        ++rows;
    return rows;
}
