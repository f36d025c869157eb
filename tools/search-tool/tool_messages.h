#pragma once
// What zirs-search says to the people who read its answers, in Russian: every
// message about a row, a file or the command line, beside the English text
// the tool prints today, with the same %1, %2 in the same meaning. Option
// names, row keys, JSON keys and status values, and the text of --help and
// --version keep their English: they are the interface scripts, spreadsheets
// and the manual page key on, and a translated key would break every one of
// them.

#include <QJsonParseError>
#include <QString>

#include <vector>

enum class TToolMessage {
    // A batch row that cannot be read.
    NotJson, // %1: what is wrong (JsonParseErrorText), %2: the offset
    NotJsonObject,
    IdType,
    MustBeString,      // %1: the key
    MustBeTrueOrFalse, // %1: the key
    UnknownKey,        // %1: the key
    HeaderQuoteOpen,
    UnknownColumn, // %1: the column
    ColumnTwice,   // %1: the column
    QuotedFieldOpen,
    FieldCount, // %1: the row's fields, %2: the header's
    BadFlag,    // %1: the key, %2: the value
    Utf16Input,
    NoHeaderRow,
    HeaderTooLong,
    RowTooLong, // %1: the byte limit
    HeaderTextAfterQuote,
    TextAfterQuote,
    // A request's fields (a row or the command line).
    UnknownGroup, // %1: the value
    SubjectNeedsSpecial,
    ListsNeedSelective,
    UnknownSubject,  // %1: the value
    BadInternalList, // %1: the value
    BadExternalList, // %1: the value
    // The command line.
    CatalogueNotFound,  // %1: the path
    CatalogueNotAFile,  // %1: the path, %2: FileKindText
    UnexpectedArgument, // %1: the argument
    OptionTwice,        // %1: the option's name
    RowKeyAsOption,     // %1: the key
    ReportWithBatch,
    BatchNeedsName,
    UnknownFormat,    // %1: the value
    BatchNeedsFormat, // %1: the input's name
    TablesNeedJsonLines,
    OutNeedsName,
    ReportDirNeedsName,
    DateNeedsReportDir,
    BadJobs,    // %1: the value
    NeedsBatch, // %1: the option's name
    DateNeedsReport,
    ReportNeedsName,
    ExplainWithBatch,
    ExplainNeedsName,
    ExplainDirNeedsName,
    ExplainDirIsReportDir,
    SummaryNeedsName,
    SummaryIsOut,
    // Running.
    CannotRead,             // %1: the path, %2: why (SystemErrorText)
    CannotMakeReportDir,    // %1: the folder
    CannotLoadReportModule, // %1: the loader's reason
    SomeRowsWithoutCatalogue,
    SomeReportsNotWritten,
    ReportNotDrawn,
    NoResultToReport,
    CannotMakeExplainDir, // %1: the folder
    SomeExplanationsNotWritten,
    ExplanationNotDrawn,
    SeasonPlanNotDrawn,
    NothingToExplain,
    CatalogueNotReadWhole,
};

struct TToolMessageText {
    TToolMessage Id;
    const char* English; // as the tool prints it today
    const char* Russian; // as it is to print it
};

// The whole table, one entry per message, in the order of TToolMessage.
const std::vector<TToolMessageText>& ToolMessageTable();

// The Russian text of a message, its %1, %2 still to fill.
QString ToolMessageText(TToolMessage id);

// What a JSON parser found wrong, in Russian (Qt's own text is English).
QString JsonParseErrorText(QJsonParseError::ParseError error);

// What a catalogue path names when it is no regular file ("a FIFO", "a
// socket", "a device" today).
enum class TFileKind { Fifo, Socket, Device };
QString FileKindText(TFileKind kind);
