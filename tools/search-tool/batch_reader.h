#pragma once
// The rows of a batch: JSON Lines or CSV read into the inputs of one search
// each. A row that cannot be read becomes a row with an error; it never
// stops the batch.

#include "search/search_inputs.h"
#include "tools/search-tool/search_options.h"
#include "tools/spreadsheet/csv_records.h"
#include "tools/spreadsheet/spreadsheet_text.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QIODevice;

struct BatchRow {
    qint64 Line = 0;     // the input line the row starts on, from 1
    QJsonValue Id;       // the row's id as given; undefined when it has none
    QByteArray IdNumber; // a number id exactly as the line wrote it ("12345678901234567890")
    QString Address;     // as given, also when the row has an error
    bool Tables = false;
    std::optional<SearchInputs> Inputs; // set when the row reads
    QString Error;                      // why it does not, otherwise
};

// A record longer than this is an error row; the reader skips to the end of
// the record (in CSV, past the quoted field that runs on), keeping none of
// it, so one runaway record costs no more memory and puts no other row out
// of step.
inline constexpr qsizetype MaxBatchRecordBytes = 1 << 20;

// One JSON Lines line (without its line end). A blank line is no row.
std::optional<BatchRow> ReadJsonLinesRow(const QByteArray& line, qint64 lineNumber);

// The CSV header: its separator (';' or ',', whichever the header holds)
// and one known key per column ("id" or a request key), or an error.
struct CsvHeader {
    char Separator = ',';
    QStringList Keys;
    QString Error;
};

// Records into rows: JSON Lines directly, CSV under the header it reads
// first. Blank records are skipped. CSV may be in UTF-8 or in Windows-1251,
// as Russian office suites save it: the first row that holds a letter
// beyond ASCII tells which.
class BatchRowReader {
public:
    BatchRowReader(QIODevice& device, BatchFormat format);

    // Reads the header of a CSV input; an error text when the input is
    // unusable (UTF-16, no header, an unknown or doubled column).
    std::optional<QString> start();

    // False at the end of the input.
    bool next(BatchRow& row);

    // How many rows the input holds, by reading it through; for a progress
    // count before the batch starts.
    static qint64 countRows(QIODevice& device, BatchFormat format);

private:
    // One record: a line, or in CSV the lines a quoted field spans, as UTF-8.
    bool nextRecord(QByteArray& record, qint64& line, bool& tooLong);

    TextRecordReader m_lines;
    BatchFormat m_format;
    CsvHeader m_header;
    std::optional<TextEncoding> m_encoding; // of a CSV input, once a row tells it
};
