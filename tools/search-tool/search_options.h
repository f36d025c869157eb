#pragma once
// The command line of zirs-search: one search, or a batch of them.

#include "catalogue/catalogue_file.h"
#include "search/search_inputs.h"

#include <QString>
#include <QStringList>

#include <optional>

enum class BatchFormat { Unknown, JsonLines, Csv };

struct BatchOptions {
    QString InputPath;  // "-" is standard input
    QString OutputPath; // empty: standard output
    BatchFormat Format = BatchFormat::Unknown;
    QString ReportDir;   // empty: no reports
    QString ExplainDir;  // empty: no explanation pages
    QString SummaryPath; // empty: no season plan; ".pdf" a page, else a spreadsheet
    int Jobs = 1;
};

struct SearchToolOptions {
    QString CataloguePath = QString::fromLatin1(DefaultCatalogueFileName);
    SearchInputs Inputs;
    bool PrintTables = false;
    QString ReportPath;  // empty: no report
    QString ExplainPath; // empty: no explanation page; ".svg" SVG, else PDF
    std::optional<QString> ReportDate;
    std::optional<BatchOptions> Batch; // set for --batch; Inputs are then unused
};

enum class SearchToolAction { Run, Help, Version, UsageError };

struct SearchToolUsage {
    SearchToolAction Action = SearchToolAction::UsageError;
    std::optional<SearchToolOptions> Options; // set when the command line is sound
    QString Error;                            // what is wrong with it otherwise
};

// Reads the arguments (without the program name). With the full or special
// group the ticks follow the main window's rules for the group and subject;
// whatever the window could not express is a usage error.
SearchToolUsage ReadSearchToolOptions(const QStringList& arguments);

// Why the catalogue file cannot be searched before it is opened, as the
// program's start-up tells: missing (a folder of that name counts as
// missing), or a pipe, a device or a socket, which would keep the search
// waiting. Nothing when it is a file.
std::optional<QString> CatalogueFileProblem(const QString& path);

// The short usage printed after a usage error.
QString SearchToolUsageText();

// The usage, every option with its meaning, and the criterion names.
QString SearchToolHelpText();
