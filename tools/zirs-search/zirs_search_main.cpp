// zirs-search: one search on the catalogue from the command line, answered
// as JSON on stdout, for scripts and batch work. It runs the very search the
// main window runs.

#include "search/search.h"
#include "search/search_explanation.h"
#include "tools/output/output_file.h"
#include "tools/search-tool/answer_details.h"
#include "tools/search-tool/catalogue_in_memory.h"
#include "tools/search-tool/search_json.h"
#include "tools/search-tool/search_options.h"
#include "tools/search-tool/tool_messages.h"
#include "tools/zirs-search/batch_main.h"
#include "tools/zirs-search/error_line.h"
#include "tools/zirs-search/report_drawing.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstdio>
#include <memory>

namespace {

// Whatever goes to standard output must get there whole.
int PrintOut(const QByteArray& bytes, const std::vector<InputFile>& inputs = {}) {
    QString problem;
    if (WriteStandardOutput(bytes, inputs, &problem, OutputLanguage::Russian))
        return 0;
    PrintError(problem);
    return 1;
}

// One search, its answer on standard output and, when asked, its report and
// its explanation page.
int RunSingleSearch(std::unique_ptr<QCoreApplication>& application, int& argc, char** argv,
                    SearchToolOptions& options) {
    const std::vector<InputFile> inputs = {InputFileAt(options.CataloguePath)};

    // The places of the report and the explanation are checked before the
    // search: a file that could not be written is known before anything is
    // done.
    OutputFile report, explanation;
    if (!options.ReportPath.isEmpty() && !report.open(options.ReportPath, inputs)) {
        PrintError(report.problemText(OutputLanguage::Russian));
        return 1;
    }
    if (!options.ExplainPath.isEmpty() && !explanation.open(options.ExplainPath, inputs)) {
        PrintError(explanation.problemText(OutputLanguage::Russian));
        return 1;
    }

    SearchState state;
    const SearchOutcome outcome =
        RunSearch(options.Inputs, options.CataloguePath, state, TCatalogueRowsKept::Yes);
    if (outcome.Kind == SearchOutcomeKind::DatabaseError) {
        PrintError(outcome.Text);
        return 1;
    }

    // The catalogue's rows, as the search's own read saw them, tell why the
    // other variants are out and what each ranked one costs. Where that read
    // kept none (an empty table, or one that does not read whole), the file
    // is read once more, and the answer leaves the details out unless those
    // rows are the ones the search filtered.
    std::optional<std::vector<TCatalogueRow>> rows;
    if (state.CatalogueRan && !state.CatalogueRows.empty()) {
        rows = state.CatalogueRows;
    } else if (state.CatalogueRan) {
        auto read = ReadCatalogueRowsAt(options.CataloguePath);
        if (auto* ok = std::get_if<std::vector<TCatalogueRow>>(&read))
            rows = std::move(*ok);
    }

    const bool drawReport =
        !options.ReportPath.isEmpty() && outcome.Kind == SearchOutcomeKind::Result;
    std::optional<TSearchExplanation> explained;
    if (!options.ExplainPath.isEmpty()) {
        if (rows)
            explained = ExplainSearch(outcome, options.Inputs, state, *rows);
        if (!explained) {
            PrintError(ToolMessageText(TToolMessage::NothingToExplain));
            return 1;
        }
    }
    ReportDrawing drawing;
    if (drawReport || explained) {
        if (!drawing.load(QCoreApplication::applicationDirPath())) {
            PrintError(drawing.error());
            return 1;
        }
        drawing.start(application, argc, argv);
    }
    if (drawReport) {
        QByteArray pdf;
        QString error;
        if (!drawing.draw(options.Inputs, state, options.ReportDate.value_or(QString()), pdf,
                          error)) {
            PrintError(error);
            return 1;
        }
        if (!report.write(pdf) || !report.commit()) {
            PrintError(report.problemText(OutputLanguage::Russian));
            return 1;
        }
    }
    if (explained) {
        const bool svg = options.ExplainPath.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
        QByteArray page;
        QString error;
        if (!drawing.drawExplanation(*explained, svg, page, error)) {
            PrintError(error);
            return 1;
        }
        if (!explanation.write(page) || !explanation.commit()) {
            PrintError(explanation.problemText(OutputLanguage::Russian));
            return 1;
        }
    }

    const auto details = rows ? AnswerDetails(outcome, options.Inputs, state, *rows) : std::nullopt;
    const QJsonObject answer = SearchAnswerJson(outcome, options.Inputs, state, options.PrintTables,
                                                details ? &*details : nullptr);
    return PrintOut(QJsonDocument(answer).toJson(QJsonDocument::Indented), inputs);
}

} // namespace

int main(int argc, char* argv[]) {
    auto application = std::make_unique<QCoreApplication>(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    const SearchToolUsage usage = ReadSearchToolOptions(arguments);
    if (usage.Action == SearchToolAction::Help)
        return PrintOut(SearchToolHelpText().toUtf8());
    if (usage.Action == SearchToolAction::Version)
        return PrintOut(QByteArray("zirs-search " ZIRS_VERSION "\n"));
    if (!usage.Options) {
        PrintError(usage.Error);
        std::fputs(SearchToolUsageText().toUtf8().constData(), stderr);
        return 2;
    }
    SearchToolOptions options = *usage.Options;

    // Like the program's start-up: no catalogue file, no search.
    if (const auto problem = CatalogueFileProblem(options.CataloguePath)) {
        PrintError(*problem);
        return 1;
    }
    if (options.Batch)
        return RunBatchMain(application, argc, argv, options);
    return RunSingleSearch(application, argc, argv, options);
}
