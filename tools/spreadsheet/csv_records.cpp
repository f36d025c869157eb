#include "tools/spreadsheet/csv_records.h"

#include <QIODevice>

namespace {

constexpr qsizetype ReadChunk = 1 << 16;

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Follows CSV text byte by byte and tells what each byte is.
class CsvScanner {
public:
    explicit CsvScanner(char separator) : m_separator(separator) {}

    enum class Step {
        Text,             // belongs to the text of the current field
        Quote,            // a quote that opens or closes a field, or the first of a doubled one
        FieldEnd,         // the separator: the field ends, the next one begins
        LineEnd,          // a line end outside quotes: the record ends
        LineEndContinued, // the "\n" of a "\r\n" outside quotes, already ended
    };
    Step feed(char c);

    // Inside a quoted field; a quote in it counts as its closing quote until
    // a second one makes it a doubled quote.
    bool inQuotes() const { return m_state == State::Quoted; }
    // Text followed a closing quote since the scanner began (each record
    // gets a scanner of its own).
    bool textAfterQuote() const { return m_textAfterQuote; }
    // Line ends seen so far, inside quoted fields too; "\r\n" is one.
    qint64 lineEnds() const { return m_lineEnds; }

private:
    enum class State { FieldStart, Plain, Quoted, QuoteInQuoted, AfterQuote };
    Step outside(char c, bool lineEndContinued);

    char m_separator;
    State m_state = State::FieldStart;
    bool m_afterCarriageReturn = false;
    bool m_textAfterQuote = false;
    qint64 m_lineEnds = 0;
};

CsvScanner::Step CsvScanner::feed(char c) {
    const bool continued = m_afterCarriageReturn && c == '\n';
    m_afterCarriageReturn = c == '\r';
    switch (m_state) {
    case State::Quoted:
        if (c == '"') {
            m_state = State::QuoteInQuoted;
            return Step::Quote;
        }
        if (IsLineEnd(c) && !continued)
            ++m_lineEnds;
        return Step::Text;
    case State::QuoteInQuoted:
        if (c == '"') { // a doubled quote: the second one is text
            m_state = State::Quoted;
            return Step::Text;
        }
        m_state = State::AfterQuote;
        return outside(c, continued);
    default:
        return outside(c, continued);
    }
}

CsvScanner::Step CsvScanner::outside(char c, bool lineEndContinued) {
    if (lineEndContinued)
        return Step::LineEndContinued;
    if (IsLineEnd(c)) {
        ++m_lineEnds;
        m_state = State::FieldStart;
        return Step::LineEnd;
    }
    if (c == m_separator) {
        m_state = State::FieldStart;
        return Step::FieldEnd;
    }
    if (m_state == State::FieldStart && c == '"') {
        m_state = State::Quoted;
        return Step::Quote;
    }
    if (m_state == State::AfterQuote)
        m_textAfterQuote = true;
    else
        m_state = State::Plain;
    return Step::Text;
}

} // namespace

TCsvRecord SplitCsvRecord(const QByteArray& record, char separator) {
    CsvScanner scanner(separator);
    std::vector<TCsvField> fields;
    QByteArray text;
    bool quoted = false;
    bool fieldBegins = true;
    for (const char c : record) {
        switch (scanner.feed(c)) {
        case CsvScanner::Step::Text:
            text += c;
            break;
        case CsvScanner::Step::Quote:
            quoted = quoted || fieldBegins;
            break;
        case CsvScanner::Step::FieldEnd:
            fields.push_back({QString::fromUtf8(text), quoted});
            text.clear();
            quoted = false;
            fieldBegins = true;
            continue;
        case CsvScanner::Step::LineEnd:
        case CsvScanner::Step::LineEndContinued:
            // Never in a record the reader gave: kept where it stands.
            text += c;
            break;
        }
        fieldBegins = false;
    }
    if (scanner.inQuotes())
        return TCsvFault::QuoteLeftOpen;
    if (scanner.textAfterQuote())
        return TCsvFault::TextAfterQuote;
    fields.push_back({QString::fromUtf8(text), quoted});
    return fields;
}

TextRecordReader::TextRecordReader(QIODevice& device, qsizetype maxRecordBytes)
    : m_device(device), m_maxRecordBytes(maxRecordBytes) {}

bool TextRecordReader::fill() {
    if (m_ended)
        return false;
    m_pending.remove(0, m_position);
    m_position = 0;
    const QByteArray chunk = m_device.read(ReadChunk);
    if (chunk.isEmpty()) {
        m_ended = true;
        return false;
    }
    m_pending.append(chunk);
    if (!m_started) {
        m_started = true;
        // A pipe may give the first bytes one at a time: the mark is looked
        // for in three of them at least.
        while (m_pending.size() < 3) {
            const QByteArray more = m_device.read(ReadChunk);
            if (more.isEmpty())
                break;
            m_pending.append(more);
        }
        if (m_pending.startsWith("\xEF\xBB\xBF"))
            m_position = 3;
    }
    return true;
}

QByteArray TextRecordReader::peek() {
    if (!m_started)
        fill();
    return m_pending.mid(m_position);
}

bool TextRecordReader::next(QByteArray& record, bool& tooLong, std::optional<char> csvSeparator) {
    record.clear();
    tooLong = false;
    m_recordLine = m_linesRead + 1;
    CsvScanner quotes(csvSeparator.value_or(','));
    bool consumed = false;
    for (;;) {
        if (m_position >= m_pending.size() && !fill()) {
            if (!consumed)
                return false;
            // A last record without a line end.
            m_linesRead += csvSeparator ? quotes.lineEnds() + 1 : 1;
            break;
        }
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (m_pending.at(m_position) == '\n') {
                ++m_position;
                continue;
            }
        }
        consumed = true;
        // The end of the record: the next line end, in CSV the next one
        // outside quotes.
        qsizetype end = m_position;
        bool ended = false;
        if (!csvSeparator) {
            const qsizetype newline = m_pending.indexOf('\n', m_position);
            ended = newline >= 0;
            end = ended ? newline : m_pending.size();
        } else {
            for (; end < m_pending.size() && !ended; ++end)
                ended = quotes.feed(m_pending.at(end)) == CsvScanner::Step::LineEnd;
            if (ended)
                --end;
        }
        const qsizetype room = m_maxRecordBytes - record.size();
        if (end - m_position > room)
            tooLong = true;
        if (!tooLong)
            record.append(m_pending.constData() + m_position, end - m_position);
        m_position = end;
        if (ended) {
            m_skipLineFeed = csvSeparator && m_pending.at(end) == '\r';
            m_position = end + 1;
            m_linesRead += csvSeparator ? quotes.lineEnds() : 1;
            break;
        }
    }
    if (tooLong) {
        record.clear();
        return true;
    }
    if (!csvSeparator && record.endsWith('\r'))
        record.chop(1);
    return true;
}
