// zirs-search: one search on the catalogue from the command line, answered
// as JSON on stdout, for scripts and batch work. It runs the very search the
// main window runs.

#include "report/report_module.h"
#include "search/search.h"
#include "tools/output/output_file.h"
#include "tools/search-tool/search_json.h"
#include "tools/search-tool/search_options.h"
#include "tools/zirs-search/batch_main.h"
#include "tools/zirs-search/report_module_path.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLibrary>

#include <cstdio>
#include <memory>

namespace {

void PrintLine(std::FILE* stream, const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stream, "%s\n", line.toUtf8().constData());
}

} // namespace

int main(int argc, char* argv[]) {
    auto application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    QStringList arguments = app.arguments();
    arguments.removeFirst();

    // Whatever goes to standard output must get there whole.
    const auto print = [](const QByteArray& bytes, const std::vector<InputFile>& inputs = {}) {
        QString problem;
        if (WriteStandardOutput(bytes, inputs, &problem))
            return 0;
        PrintLine(stderr, QStringLiteral("zirs-search: ") + problem);
        return 1;
    };

    const SearchToolUsage usage = ReadSearchToolOptions(arguments);
    if (usage.Action == SearchToolAction::Help)
        return print(SearchToolHelpText().toUtf8());
    if (usage.Action == SearchToolAction::Version)
        return print(QByteArray("zirs-search " ZIRS_VERSION "\n"));
    if (!usage.Options) {
        PrintLine(stderr, QStringLiteral("zirs-search: ") + usage.Error);
        std::fputs(SearchToolUsageText().toUtf8().constData(), stderr);
        return 2;
    }
    SearchToolOptions options = *usage.Options;
    if (options.Batch)
        return RunBatchMain(application, argc, argv, options);

    // Like the program's start-up: no catalogue file, no search.
    if (const auto problem = CatalogueFileProblem(options.CataloguePath)) {
        PrintLine(stderr, QStringLiteral("zirs-search: ") + *problem);
        return 1;
    }
    const std::vector<InputFile> inputs = {InputFileAt(options.CataloguePath)};

    // The report's place is checked before the search: a report that could
    // not be written is known before anything is done.
    OutputFile report;
    if (!options.ReportPath.isEmpty() && !report.Open(options.ReportPath, inputs)) {
        PrintLine(stderr, QStringLiteral("zirs-search: ") + report.ProblemText());
        return 1;
    }

    SearchState state;
    const SearchOutcome outcome = RunSearch(options.Inputs, options.CataloguePath, state);
    if (outcome.Kind == SearchOutcomeKind::DatabaseError) {
        PrintLine(stderr, QStringLiteral("zirs-search: ") + outcome.Text);
        return 1;
    }

    if (!options.ReportPath.isEmpty() && outcome.Kind == SearchOutcomeKind::Result) {
        QLibrary module(FindReportModule(app.applicationDirPath()));
        const auto drawReport =
            reinterpret_cast<DrawSearchReportFunction>(module.resolve(DrawSearchReportSymbol));
        if (!drawReport) {
            PrintLine(stderr, QStringLiteral("zirs-search: cannot load the report module: ") +
                                  module.errorString());
            return 1;
        }
        // The module brings its own GUI application object; only one may exist.
        application.reset();
        QByteArray pdf;
        QString error;
        if (!drawReport(argc, argv, options.Inputs, state, options.ReportDate.value_or(QString()),
                        &pdf, &error)) {
            PrintLine(stderr, QStringLiteral("zirs-search: ") + error);
            return 1;
        }
        if (!report.Write(pdf) || !report.Commit()) {
            PrintLine(stderr, QStringLiteral("zirs-search: ") + report.ProblemText());
            return 1;
        }
    }

    const QJsonObject answer =
        SearchAnswerJson(outcome, options.Inputs, state, options.PrintTables);
    return print(QJsonDocument(answer).toJson(QJsonDocument::Indented), inputs);
}
