// zirs-search: one search on the catalogue from the command line, answered
// as JSON on stdout, for scripts and batch work. It runs the very search the
// main window runs.

#include "search/search.h"
#include "tools/output/output_file.h"
#include "tools/search-tool/answer_details.h"
#include "tools/search-tool/search_json.h"
#include "tools/search-tool/search_options.h"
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
    if (WriteStandardOutput(bytes, inputs, &problem))
        return 0;
    PrintError(problem);
    return 1;
}

// One search, its answer on standard output and, when asked, its report.
int RunSingleSearch(std::unique_ptr<QCoreApplication>& application, int& argc, char** argv,
                    SearchToolOptions& options) {
    const std::vector<InputFile> inputs = {InputFileAt(options.CataloguePath)};

    // The report's place is checked before the search: a report that could
    // not be written is known before anything is done.
    OutputFile report;
    if (!options.ReportPath.isEmpty() && !report.open(options.ReportPath, inputs)) {
        PrintError(report.problemText());
        return 1;
    }

    SearchState state;
    const SearchOutcome outcome = RunSearch(options.Inputs, options.CataloguePath, state);
    if (outcome.Kind == SearchOutcomeKind::DatabaseError) {
        PrintError(outcome.Text);
        return 1;
    }

    if (!options.ReportPath.isEmpty() && outcome.Kind == SearchOutcomeKind::Result) {
        ReportDrawing drawing;
        if (!drawing.load(QCoreApplication::applicationDirPath())) {
            PrintError(drawing.error());
            return 1;
        }
        drawing.start(application, argc, argv);
        QByteArray pdf;
        QString error;
        if (!drawing.draw(options.Inputs, state, options.ReportDate.value_or(QString()), pdf,
                          error)) {
            PrintError(error);
            return 1;
        }
        if (!report.write(pdf) || !report.commit()) {
            PrintError(report.problemText());
            return 1;
        }
    }

    const auto details =
        AnswerDetailsFromFile(outcome, options.Inputs, state, options.CataloguePath);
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
