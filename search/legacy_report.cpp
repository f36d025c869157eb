/*
 * Defines a binary report that carries one table (column names, declared types and typed cells)
 * from a child process reading an Access file, and turns that process's outcome into a table or an
 * error. LegacyReportWriter appends to one buffer in this order: begin, then per row beginRow
 * followed by one cell call per column, then end, then take. ParseLegacyReport walks the same
 * layout through a bounds-checked Reader and checks the row counts against each other.
 * InterpretLegacyChild maps how the process ended to a message, and parses the output only on exit
 * code 0.
 */
#include "search/legacy_report.h"

#include "search/catalogue_columns.h"

#include <QSet>
#include <QStringList>

#include <cstring>

namespace {

// Every report starts with these eight bytes; a report that does not is refused before anything
// else is read.
const QByteArray Magic("ZIRSJET1");
// A column count of 0, or of more than this, is taken as a corrupt header.
constexpr quint32 MaxColumns = 255;
// Each cell is one tag byte followed by its payload: nothing for null, eight bytes for an integer
// or a real's bit pattern, and a length-prefixed UTF-8 text for text.
enum CellTag : char { NullTag = 0, IntegerTag = 1, RealTag = 2, TextTag = 3 };

// Written little-endian, lowest byte first, whatever the host's byte order; Reader::unsigned64
// reads the same order back.
void PutU32(QByteArray& out, quint32 value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutU64(QByteArray& out, quint64 value) {
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A text is a 32-bit byte count followed by the bytes, with no terminator.
void PutText(QByteArray& out, const QByteArray& utf8) {
    PutU32(out, static_cast<quint32>(utf8.size()));
    out += utf8;
}

// A cursor over the report that never reads past its end.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}
    qsizetype left() const { return m_bytes.size() - m_at; }
    bool u8(unsigned char& value) {
        if (left() < 1)
            return false;
        value = static_cast<unsigned char>(m_bytes[m_at++]);
        return true;
    }
    bool u32(quint32& value) {
        quint64 wide = 0;
        if (!unsigned64(4, wide))
            return false;
        value = static_cast<quint32>(wide);
        return true;
    }
    bool u64(quint64& value) { return unsigned64(8, value); }
    bool text(QByteArray& value) {
        quint32 size = 0;
        // The size is compared in 64 bits with what is left, so a length beyond the end of the
        // report fails instead of being cut short by mid.
        if (!u32(size) || static_cast<quint64>(size) > static_cast<quint64>(left()))
            return false;
        value = m_bytes.mid(m_at, size);
        m_at += size;
        return true;
    }
    bool bytes(qsizetype count, QByteArray& value) {
        if (left() < count)
            return false;
        value = m_bytes.mid(m_at, count);
        m_at += count;
        return true;
    }

private:
    // Assembles size bytes little-endian: bytes 01 02 00 00 give 0x0201, which is 513. Where fewer
    // bytes are left, it fails without moving the cursor.
    bool unsigned64(int size, quint64& value) {
        if (left() < size)
            return false;
        value = 0;
        for (int i = 0; i < size; ++i)
            value |= static_cast<quint64>(static_cast<unsigned char>(m_bytes[m_at + i])) << (8 * i);
        m_at += size;
        return true;
    }
    // Only a reference is held, so the report must outlive the Reader.
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
};

TLegacyError Broken(const QString& detail) {
    return {QStringLiteral("читатель файла Access вернул испорченные данные (%1); "
                           "каталог не записан")
                .arg(detail)};
}

// The last line the library printed, which usually names the trouble.
QString LastMessage(const QByteArray& errors) {
    // Trimmed lines are scanned from the last; blank lines are passed over, and the message is cut
    // to 300 characters.
    const QList<QByteArray> lines = errors.trimmed().split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = QString::fromUtf8(it->trimmed());
        if (!line.isEmpty())
            return line.left(300);
    }
    return {};
}

} // namespace

void LegacyReportWriter::begin(const QStringList& columns, const QStringList& declaredTypes,
                               quint32 declaredRows) {
    m_bytes += Magic;
    PutU32(m_bytes, static_cast<quint32>(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        PutText(m_bytes, columns[c].toUtf8());
        // value() yields an empty string where declaredTypes is shorter than columns, so each
        // column still gets a type text.
        PutText(m_bytes, declaredTypes.value(c).toUtf8());
    }
    // The count the source declares; the parser compares it with the rows actually sent.
    PutU32(m_bytes, declaredRows);
}

void LegacyReportWriter::beginRow() {
    m_bytes += 'R';
    // m_rows counts beginRow calls and is the count end writes into the trailer.
    ++m_rows;
}

void LegacyReportWriter::nullCell() {
    m_bytes += static_cast<char>(NullTag);
}

void LegacyReportWriter::integerCell(qint64 value) {
    m_bytes += static_cast<char>(IntegerTag);
    PutU64(m_bytes, static_cast<quint64>(value));
}

void LegacyReportWriter::realCell(double value) {
    m_bytes += static_cast<char>(RealTag);
    quint64 bits = 0;
    // The double's bit pattern is copied unchanged, so NaN and negative zero arrive as they were
    // sent.
    std::memcpy(&bits, &value, sizeof bits);
    PutU64(m_bytes, bits);
}

void LegacyReportWriter::textCell(const QByteArray& utf8) {
    m_bytes += static_cast<char>(TextTag);
    PutText(m_bytes, utf8);
}

void LegacyReportWriter::end() {
    m_bytes += 'E';
    PutU32(m_bytes, m_rows);
}

QByteArray LegacyReportWriter::take() {
    QByteArray out;
    // Swapping hands over the bytes without copying and leaves the writer's buffer empty.
    out.swap(m_bytes);
    return out;
}

TLegacyOutcome ParseLegacyReport(const QByteArray& report) {
    if (!report.startsWith(Magic))
        return Broken(QStringLiteral("нет заголовка"));
    Reader in(report);
    QByteArray skipped;
    // startsWith has already checked the magic, so this skip always has the bytes it needs.
    in.bytes(Magic.size(), skipped);

    TCatalogueTable table;
    quint32 columns = 0;
    if (!in.u32(columns) || columns == 0 || columns > MaxColumns)
        return Broken(QStringLiteral("неверное число столбцов"));
    QSet<QString> seen;
    for (quint32 c = 0; c < columns; ++c) {
        QByteArray name, type;
        if (!in.text(name) || !in.text(type))
            return Broken(QStringLiteral("описание столбцов оборвано"));
        const QString column = QString::fromUtf8(name);
        // Empty or repeated names are refused, so each name the table keeps matches exactly one
        // position.
        if (column.isEmpty() || seen.contains(column))
            return Broken(QStringLiteral("пустое или повторное имя столбца"));
        seen.insert(column);
        table.Columns << column;
        table.DeclaredTypes << QString::fromUtf8(type);
    }
    quint32 declaredRows = 0;
    if (!in.u32(declaredRows))
        return Broken(QStringLiteral("нет числа строк"));

    for (;;) {
        unsigned char mark = 0;
        // Running out of bytes where a row mark is due means the output stopped early. That is
        // reported with the rows read so far, not as corruption.
        if (!in.u8(mark))
            return TLegacyError{
                QStringLiteral(
                    "чтение файла Access оборвалось после %1 строк из %2; каталог не записан")
                    .arg(table.Rows.size())
                    .arg(declaredRows)};
        if (mark == 'E')
            break;
        if (mark != 'R')
            return Broken(QStringLiteral("неизвестная метка"));
        // Each cell takes at least one byte: a row count beyond what is left
        // is refused before anything is allocated for it.
        if (in.left() < static_cast<qsizetype>(columns))
            return Broken(QStringLiteral("строка оборвана"));
        std::vector<QVariant> row;
        // The check above guarantees at least one byte per cell, so this reservation is bounded by
        // the report's size.
        row.reserve(columns);
        for (quint32 c = 0; c < columns; ++c) {
            unsigned char tag = 0;
            quint64 bits = 0;
            QByteArray text;
            if (!in.u8(tag))
                return Broken(QStringLiteral("строка оборвана"));
            switch (tag) {
            case NullTag:
                row.emplace_back();
                break;
            case IntegerTag:
                if (!in.u64(bits))
                    return Broken(QStringLiteral("строка оборвана"));
                // The unsigned bits are turned back into the signed value the writer cast them
                // from.
                row.emplace_back(static_cast<qint64>(bits));
                break;
            case RealTag: {
                if (!in.u64(bits))
                    return Broken(QStringLiteral("строка оборвана"));
                double value = 0;
                std::memcpy(&value, &bits, sizeof value);
                row.emplace_back(value);
                break;
            }
            case TextTag:
                if (!in.text(text))
                    return Broken(QStringLiteral("строка оборвана"));
                row.emplace_back(QString::fromUtf8(text));
                break;
            default:
                return Broken(QStringLiteral("неизвестный вид ячейки"));
            }
        }
        table.Rows.push_back(std::move(row));
    }
    quint32 sent = 0;
    // After 'E' the trailer count must equal the rows parsed, and no byte may follow it.
    if (!in.u32(sent) || in.left() != 0 || sent != table.Rows.size())
        return Broken(QStringLiteral("конец отчёта не сходится"));
    // A report consistent with itself can still hold a different number of rows than the source
    // declared; this case gets its own message, distinct from a broken report.
    if (sent != declaredRows)
        return TLegacyError{
            QStringLiteral("в определении таблицы %1 строк, а прочитано %2: файл повреждён; "
                           "каталог не записан")
                .arg(declaredRows)
                .arg(sent)};
    return table;
}

TLegacyOutcome InterpretLegacyChild(const TLegacyChildRun& run, int timeoutSeconds) {
    // The last line of the process's error output, when there is one, is added in parentheses to
    // several of the messages below.
    const QString said = LastMessage(run.Errors);
    const QString because = said.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(said);
    // The exit code is consulted only after the run is known to have started, finished in time and
    // not crashed.
    if (!run.Started)
        return TLegacyError{QStringLiteral("не удалось запустить чтение файла Access")};
    if (run.TimedOut)
        return TLegacyError{
            QStringLiteral("чтение файла Access не закончилось за %1 с: файл, видимо, повреждён; "
                           "каталог не записан")
                .arg(timeoutSeconds)};
    if (run.Crashed)
        return TLegacyError{
            QStringLiteral("файл Access повреждён: его чтение прервалось аварийно%1; "
                           "каталог не записан")
                .arg(because)};
    switch (run.ExitCode) {
    case 0:
        // Only a clean exit gets its output parsed; every other code leaves the output unused.
        return ParseLegacyReport(run.Output);
    case LegacyCannotOpen:
        return TLegacyError{
            QStringLiteral("файл не открывается как база данных Access%1").arg(because)};
    case LegacyTableMissing:
        return TLegacyError{
            QStringLiteral("в файле нет таблицы «%1» (или её не удалось прочитать)%2")
                .arg(QString::fromUtf8(CatalogueTableName), because)};
    case LegacyTextTooLong:
        return TLegacyError{QStringLiteral(
            "в файле есть текст длиннее, чем может прочитать программа; каталог не записан")};
    case LegacyMemoCutShort:
        return TLegacyError{
            QStringLiteral("текст столбца-заметки прочитан не весь%1: страницы с ним в файле нет "
                           "или она повреждена; каталог не записан")
                .arg(because)};
    case LegacyUnreadableColumns:
        return TLegacyError{
            QStringLiteral("не удалось прочитать описание столбцов таблицы%1").arg(because)};
    // An exit code not listed above is shown as its number.
    default:
        return TLegacyError{QStringLiteral("чтение файла Access завершилось с ошибкой %1%2")
                                .arg(run.ExitCode)
                                .arg(because)};
    }
}
