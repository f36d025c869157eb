#pragma once
// CSV as the tools read it, the roof lists of zirs-search --batch and the
// catalogue files of zirs-catalogue alike, by one set of rules:
//
// - A record ends at a line end outside quotes: "\r\n", "\n" or a lone "\r"
//   (as Excel for the Mac writes them).
// - A field that begins with a quote is quoted: it runs to the next quote
//   that is not doubled; a doubled quote inside reads as one quote, and
//   separators and line ends inside belong to the field.
// - A quote inside a field that does not begin with one is a plain
//   character ("5\" wide").
// - After a quoted field's closing quote only the separator or the line end
//   may follow. Text there is a fault of its record: spreadsheets disagree
//   on what it means (LibreOffice Calc keeps the quotes as text, others drop
//   them), so it is never guessed. A quote left open to the end of the
//   input is a fault too.
//
// The separator is the one option. The bytes are UTF-8 or Windows-1251: the
// quote, the separators and the line ends are single ASCII bytes in both.

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

class QIODevice;

struct TCsvField {
    QString Text;
    bool Quoted = false; // an unquoted empty field is an empty cell
};

enum class TCsvFault { QuoteLeftOpen, TextAfterQuote };

using TCsvRecord = std::variant<std::vector<TCsvField>, TCsvFault>;

// The fields of one record as TextRecordReader gives it (UTF-8, without its
// line end).
TCsvRecord SplitCsvRecord(const QByteArray& record, char separator);

// Pulls records out of a device as it streams: lines without their line ends
// ("\r\n" or "\n"), or CSV records, whose quoted fields may span lines. A
// UTF-8 byte order mark at the very start is dropped. A record longer than
// the bound comes back empty with `tooLong` set; the rest of it is read past,
// never kept, so one runaway record costs no memory and puts no other record
// out of step.
class TextRecordReader {
public:
    TextRecordReader(QIODevice& device, qsizetype maxRecordBytes);

    // The next line, or with `csvSeparator` the next CSV record (line ends
    // inside quoted fields kept as they stand). False at the end of the
    // input.
    bool next(QByteArray& record, bool& tooLong, std::optional<char> csvSeparator = {});
    // The line the last record started on, from 1.
    qint64 lineNumber() const { return m_recordLine; }
    // The first bytes of the input, to tell its encoding before any record.
    QByteArray peek();

private:
    bool fill();

    QIODevice& m_device;
    qsizetype m_maxRecordBytes;
    QByteArray m_pending;
    qsizetype m_position = 0;
    bool m_ended = false;
    bool m_started = false;
    // A CSV record ended at a "\r": a "\n" right after it is that line end's.
    bool m_skipLineFeed = false;
    qint64 m_linesRead = 0;
    qint64 m_recordLine = 0;
};
