#pragma once
// The answer to one batch row, as a JSON line or a CSV row.

#include "search/search.h"
#include "tools/search-tool/answer_details.h"
#include "tools/search-tool/batch_reader.h"

#include <QByteArray>
#include <QString>

// What a row's search left: the outcome, the inputs as validation left them
// (clamped texts), the state, and the report written for it, if any.
struct BatchOutcome {
    SearchOutcome Outcome;
    SearchInputs Inputs;
    SearchState State;
    std::optional<TAnswerDetails> Details; // when the worker holds the catalogue's rows
    QString ReportFile;                    // the report's path, when one was written
    QString ReportError;                   // why the report could not be written
    QString ExplanationFile;               // the explanation page's path, when one was written
    QString ExplanationError;              // why it could not be written
};

// The single search's JSON object, compact on one line, with "line" and
// "id" added (and "report" or "report_error" when a report was asked for,
// "explanation" or "explanation_error" when an explanation page was).
// A row that could not be read (`outcome` null) answers
// {"line", "id", "status": "usage", "message"}; a catalogue failure
// {"line", "id", "status": "error", "message"}.
QByteArray BatchJsonLine(const BatchRow& row, const BatchOutcome* outcome);

// The CSV answer: a header row, then one row per input row with the line,
// id, address, status, outcome text ("Лаплас", "Вальд", "один вариант" or
// the message), the admissible and rejected counts, name and criterion of
// places 1-5, the report's path and why the report could not be written;
// then (added last, so the columns before keep their places) the nearest
// variants of a roof no variant fits, the estimated cost and the cost of a
// year of service of place 1, the explanation page's path and why it could
// not be written.
// Separated by ';', so the criterion texts keep their decimal comma
// unquoted; a text a spreadsheet would take for a formula gets a leading
// apostrophe.
QByteArray BatchCsvHeader();
QByteArray BatchCsvRow(const BatchRow& row, const BatchOutcome* outcome);

// The report file of a row: "NNNN-<address>.pdf", NNNN the input line
// (at least four digits), every character unsafe in a file name in the
// address replaced by '_', invisible format characters (bidirectional
// controls among them) left out, and the address cut to 100 characters and
// to a whole name of at most 255 bytes.
QString BatchReportFileName(qint64 line, const QString& address);
