#include "tools/zirs-catalogue/catalogue_csv.h"

#include "catalogue/catalogue_cell.h"
#include "catalogue/catalogue_schema.h"
#include "tools/spreadsheet/csv_records.h"
#include "tools/spreadsheet/spreadsheet_text.h"

#include <QBuffer>

#include <charconv>
#include <cmath>
#include <string>

namespace {

const QByteArray ByteOrderMark("\xEF\xBB\xBF");

bool IsTextType(const QString& declared) {
    const QString upper = declared.toUpper();
    return upper.contains(QStringLiteral("CHAR")) || upper.contains(QStringLiteral("CLOB")) ||
           upper.contains(QStringLiteral("TEXT")) || upper.contains(QStringLiteral("MEMO"));
}

// A text cell, quoted and guarded so that no spreadsheet evaluates it.
void AppendQuoted(QByteArray& out, const QString& text) {
    out += '"';
    QByteArray bytes = GuardSpreadsheetCell(text).toUtf8();
    bytes.replace('"', "\"\"");
    out += bytes;
    out += '"';
}

void AppendCell(QByteArray& out, const QVariant& cell) {
    if (cell.isNull())
        return;
    if (IsCatalogueNumber(cell))
        out += QByteArray::fromStdString(CatalogueCellText(cell));
    else if (cell.typeId() == QMetaType::QByteArray)
        AppendQuoted(out, QString::fromUtf8(cell.toByteArray()));
    else
        AppendQuoted(out, cell.toString());
}

// The records of the file, each as its fields, blank lines left out.
std::variant<std::vector<std::vector<TCsvField>>, TCsvError> SplitRecords(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    QBuffer buffer(&utf8);
    buffer.open(QIODevice::ReadOnly);
    // The file was read whole: no record is longer than it.
    TextRecordReader reader(buffer, utf8.size() + 1);
    std::vector<std::vector<TCsvField>> records;
    QByteArray record;
    bool tooLong = false;
    while (reader.next(record, tooLong, ';')) {
        TCsvRecord fields = SplitCsvRecord(record, ';');
        if (const auto* fault = std::get_if<TCsvFault>(&fields)) {
            if (*fault == TCsvFault::QuoteLeftOpen)
                return TCsvError{QStringLiteral("файл кончается внутри поля в кавычках")};
            return TCsvError{QStringLiteral("строка %1 файла: текст после закрывающей кавычки")
                                 .arg(reader.lineNumber())};
        }
        auto& list = std::get<std::vector<TCsvField>>(fields);
        // A blank line is no record.
        if (list.size() == 1 && !list[0].Quoted && list[0].Text.isEmpty())
            continue;
        records.push_back(std::move(list));
    }
    return records;
}

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The type the catalogue declares for one of its own columns ("SMALLINT",
// "DECIMAL(19,4)", …), or empty for a column it does not know.
QString KnownColumnType(const QString& column) {
    const TCatalogueColumn* known = FindCatalogueColumn(column.toStdString());
    return known ? QString::fromLatin1(known->SqlType) : QString();
}

} // namespace

QVariant NumberFromText(const QString& text) {
    // Digits, one optional sign, one decimal separator, an optional
    // exponent: nothing else ("inf", "0x1p3", "1 200") reads as a number.
    const int start = text.startsWith(u'-') ? 1 : 0;
    if (text.size() <= start || !IsAsciiDigit(text[start]))
        return {};
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()));
    bool integral = true;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsAsciiDigit(c) || (c == u'-' && i == 0)) {
            ascii += static_cast<char>(c.unicode());
        } else if (c == u',' || c == u'.') {
            ascii += '.';
            integral = false;
        } else if (c == u'e' || c == u'E' || c == u'+' || c == u'-') {
            ascii += static_cast<char>(c.unicode());
            integral = false;
        } else {
            return {};
        }
    }
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    if (integral) {
        qint64 value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        if (error == std::errc() && end == last)
            return QVariant(value);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc() || end != last || !std::isfinite(value))
        return {};
    return QVariant(value);
}

QByteArray CatalogueCsv(const TCatalogueTable& table) {
    QByteArray out = ByteOrderMark;
    for (int c = 0; c < table.Columns.size(); ++c) {
        if (c > 0)
            out += ';';
        AppendQuoted(out, table.Columns[c]);
    }
    out += "\r\n";
    for (const auto& row : table.Rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += ';';
            AppendCell(out, row[c]);
        }
        out += "\r\n";
    }
    return out;
}

std::variant<TCatalogueTable, TCsvError> CatalogueFromCsv(const QByteArray& bytes) {
    // What Calc and Excel save: UTF-8 with or without a byte order mark, or
    // Windows-1251 from a Russian office suite.
    const auto text = DecodeText(bytes, DetectTextEncoding(bytes));
    if (!text)
        return TCsvError{QStringLiteral("файл в кодировке UTF-16; сохраните его как CSV в "
                                        "кодировке UTF-8 или Windows-1251")};

    auto split = SplitRecords(*text);
    if (const auto* error = std::get_if<TCsvError>(&split))
        return *error;
    auto& records = std::get<std::vector<std::vector<TCsvField>>>(split);
    if (records.empty())
        return TCsvError{QStringLiteral("файл пуст: нет даже строки заголовка")};

    TCatalogueTable table;
    for (const TCsvField& heading : records.front()) {
        const QString name = UnguardSpreadsheetCell(heading.Text);
        if (name.isEmpty())
            return TCsvError{QStringLiteral("в строке заголовка пустое имя столбца")};
        if (table.Columns.contains(name))
            return TCsvError{QStringLiteral("столбец «%1» в заголовке дважды").arg(name)};
        table.Columns << name;
        table.DeclaredTypes << KnownColumnType(name);
    }
    for (std::size_t r = 1; r < records.size(); ++r) {
        const auto& record = records[r];
        if (record.size() != static_cast<std::size_t>(table.Columns.size()))
            return TCsvError{QStringLiteral("запись %1: полей %2, а столбцов в заголовке %3")
                                 .arg(r + 1)
                                 .arg(record.size())
                                 .arg(table.Columns.size())};
        std::vector<QVariant> row;
        row.reserve(record.size());
        for (std::size_t c = 0; c < record.size(); ++c) {
            const TCsvField& field = record[c];
            if (!field.Quoted && field.Text.isEmpty()) {
                row.emplace_back();
                continue;
            }
            // A field may carry the guard the export put on it, quoted as the
            // export wrote it or bare as a spreadsheet saves it again.
            const QString value = UnguardSpreadsheetCell(field.Text);
            // Columns of ours with a number type read numbers, quoted or not;
            // a column the catalogue does not know keeps a quoted field as
            // text, as it was exported.
            const QString& declared = table.DeclaredTypes[static_cast<int>(c)];
            const bool numeric = declared.isEmpty() ? !field.Quoted : !IsTextType(declared);
            if (numeric) {
                const QVariant number = NumberFromText(value);
                if (number.isValid()) {
                    row.push_back(number);
                    continue;
                }
            }
            row.emplace_back(value);
        }
        table.Rows.push_back(std::move(row));
    }
    return table;
}
