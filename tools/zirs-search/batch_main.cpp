#include "tools/zirs-search/batch_main.h"

#include "report/report_module.h"
#include "tools/output/output_file.h"
#include "tools/search-tool/batch_answer.h"
#include "tools/search-tool/batch_progress.h"
#include "tools/search-tool/batch_queue.h"
#include "tools/zirs-report/batch_report_module.h"
#include "tools/zirs-search/report_module_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Rows between the reader and the writer at most: enough to keep every
// worker busy while one slow row holds the order, few enough to keep
// memory flat.
constexpr qint64 RowsInFlight = 1024;

void PrintError(const QString& text) {
    QString line = QStringLiteral("zirs-search: ") + text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

struct ReportWriter {
    DrawBatchReportFunction Draw = nullptr;
    QString Dir;
    QString Date;
    std::vector<InputFile> Inputs; // never overwritten by a report
};

// One worker: its own connection, opened once, then rows until the queue
// closes.
class BatchWorker {
public:
    BatchWorker(const SearchToolOptions& options, const ReportWriter& reports, BatchQueue& queue)
        : Options(options), Reports(reports), Queue(queue) {}

    // Opens the connection; with `measure`, also runs the search that
    // admits the whole catalogue once, to learn the most a search holds.
    std::optional<TCatalogueError> Open(bool measure) {
        if (auto error = Connection.emplace().open(Options.CataloguePath))
            return error;
        if (!measure)
            return std::nullopt;
        const TCatalogueOutcome whole = Connection->filter(WholeCatalogueParameters());
        if (const auto* error = std::get_if<TCatalogueError>(&whole))
            return *error;
        LargestSearch = SearchHeldBytes(std::get<TFilterResult>(whole).Variants);
        return std::nullopt;
    }
    qint64 LargestSearchBytes() const { return LargestSearch; }
    // Connections belong to their thread: the worker's thread closes it.
    void Close() { Connection.reset(); }

    void Run() {
        const CatalogueFilterFunction filter = [this](const TFilterParameters& parameters) {
            return Connection->filter(parameters);
        };
        const bool csv = Options.Batch->Format == BatchFormat::Csv;
        BatchTask task;
        while (Queue.Take(task)) {
            // --tables on the command line asks for the matrices of every row.
            task.Row.Tables = task.Row.Tables || Options.PrintTables;
            BatchAnswerText answer;
            if (!task.Row.Inputs) {
                answer.Text =
                    csv ? BatchCsvRow(task.Row, nullptr) : BatchJsonLine(task.Row, nullptr);
            } else {
                BatchOutcome outcome;
                outcome.Inputs = *task.Row.Inputs;
                outcome.Outcome = RunSearchWith(outcome.Inputs, filter, outcome.State);
                answer.CatalogueFailed = outcome.Outcome.Kind == SearchOutcomeKind::DatabaseError;
                if (Reports.Draw && outcome.Outcome.Kind == SearchOutcomeKind::Result)
                    answer.ReportFailed = !WriteReport(task.Row, outcome);
                answer.Text =
                    csv ? BatchCsvRow(task.Row, &outcome) : BatchJsonLine(task.Row, &outcome);
            }
            Queue.Finish(task.Sequence, std::move(answer));
        }
    }

private:
    // A report file is made new or replaces a regular file of that name;
    // a link or anything else planted in its place is left alone.
    bool WriteReport(const BatchRow& row, BatchOutcome& outcome) {
        const QString path =
            QDir(Reports.Dir).filePath(BatchReportFileName(row.Line, outcome.Inputs.Address));
        QByteArray pdf;
        QString error;
        if (!Reports.Draw(outcome.Inputs, outcome.State, Reports.Date, &pdf, &error)) {
            outcome.ReportError =
                error.isEmpty() ? QStringLiteral("the report could not be drawn") : error;
            return false;
        }
        OutputFile file;
        if (!file.Open(path, Reports.Inputs, OutputFile::Place::InFolder) || !file.Write(pdf) ||
            !file.Commit()) {
            outcome.ReportError = file.ProblemText();
            return false;
        }
        outcome.ReportFile = path;
        return true;
    }

    const SearchToolOptions& Options;
    const ReportWriter& Reports;
    BatchQueue& Queue;
    std::optional<CatalogueFilterSession> Connection;
    qint64 LargestSearch = 0;
};

// The searches of a batch together hold no more than this at once: with a
// catalogue whose largest search holds more than this over the jobs asked
// for, fewer searches run at once (one at least). A real catalogue's search
// holds well under a megabyte, so its batch runs every job asked for.
constexpr qint64 BatchMemoryBudget = qint64(512) << 20;

int JobsWithinBudget(int asked, qint64 perSearch) {
    if (perSearch <= 0)
        return asked;
    return int(std::clamp<qint64>(BatchMemoryBudget / perSearch, 1, asked));
}

bool OpenInput(QFile& input, const QString& path) {
    if (path == QLatin1String("-"))
        return input.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered);
    input.setFileName(path);
    return input.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

// Only a regular file can be read twice: a pipe, a FIFO or a terminal gives
// each byte once, and a count would steal the rows from the batch.
bool CanBeReadAgain(const QFile& input) {
    struct stat info {};
    return fstat(input.handle(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

int RunBatchMain(std::unique_ptr<QCoreApplication>& application, int& argc, char** argv,
                 const SearchToolOptions& options) {
    const BatchOptions& batch = *options.Batch;

    // Like the single search: no catalogue file, no batch.
    if (const auto problem = CatalogueFileProblem(options.CataloguePath)) {
        PrintError(*problem);
        return 1;
    }

    const std::vector<InputFile> inputs = {InputFileAt(options.CataloguePath),
                                           InputFileAt(batch.InputPath)};
    QFile input;
    if (!OpenInput(input, batch.InputPath)) {
        PrintError(
            QStringLiteral("cannot read \"%1\": %2").arg(batch.InputPath, input.errorString()));
        return 1;
    }

    ReportWriter reports;
    QLibrary module;
    std::unique_ptr<QCoreApplication> reportApplication;
    if (!batch.ReportDir.isEmpty()) {
        if (!QDir().mkpath(batch.ReportDir)) {
            PrintError(QStringLiteral("cannot make the report folder \"%1\"").arg(batch.ReportDir));
            return 1;
        }
        // The module is found as for a single report.
        module.setFileName(FindReportModule(QCoreApplication::applicationDirPath()));
        const auto start = reinterpret_cast<StartReportApplicationFunction>(
            module.resolve(StartReportApplicationSymbol));
        reports.Draw =
            reinterpret_cast<DrawBatchReportFunction>(module.resolve(DrawBatchReportSymbol));
        if (!start || !reports.Draw) {
            PrintError(QStringLiteral("cannot load the report module: ") + module.errorString());
            return 1;
        }
        reports.Dir = batch.ReportDir;
        reports.Date = options.ReportDate.value_or(QString());
        reports.Inputs = inputs;
        // The module brings its own GUI application object; only one may exist.
        application.reset();
        application.reset(start(argc, argv));
    }

    // Every worker opens its connection before any row is read, so a
    // catalogue that cannot be read stops the batch before any answer. The
    // first one also learns what a search on this catalogue holds, which
    // tells how many may run at once.
    BatchQueue queue;
    std::vector<std::unique_ptr<BatchWorker>> workers;
    std::vector<std::optional<TCatalogueError>> opened;
    std::vector<std::thread> threads;
    std::mutex openMutex;
    std::condition_variable openDone;
    std::size_t openCount = 0;
    bool proceed = false;
    // The lists never grow past the jobs asked for, so a running thread's
    // entries never move.
    workers.reserve(std::size_t(batch.Jobs));
    opened.reserve(std::size_t(batch.Jobs));
    threads.reserve(std::size_t(batch.Jobs));
    const auto startWorkers = [&](int count) {
        std::unique_lock lock(openMutex);
        while (workers.size() < std::size_t(count)) {
            const std::size_t i = workers.size();
            BatchWorker* worker =
                workers.emplace_back(std::make_unique<BatchWorker>(options, reports, queue)).get();
            opened.emplace_back();
            threads.emplace_back([&, i, worker] {
                auto error = worker->Open(i == 0);
                std::unique_lock lock(openMutex);
                opened[i] = std::move(error);
                ++openCount;
                openDone.notify_all();
                openDone.wait(lock, [&] { return proceed; });
                const bool usable = !opened[i];
                lock.unlock();
                if (usable)
                    worker->Run();
                worker->Close();
            });
        }
        openDone.wait(lock, [&] { return openCount == workers.size(); });
    };
    startWorkers(1);
    if (!opened.front())
        startWorkers(JobsWithinBudget(batch.Jobs, workers.front()->LargestSearchBytes()));
    std::optional<TCatalogueError> openError;
    {
        std::unique_lock lock(openMutex);
        for (const auto& error : opened) {
            if (error && !openError)
                openError = error;
        }
        proceed = true;
        openDone.notify_all();
    }
    const auto stopWorkers = [&] {
        queue.Close();
        for (std::thread& thread : threads)
            thread.join();
    };
    if (openError) {
        stopWorkers();
        PrintError(openError->Text);
        return 1;
    }

    // The rows are counted for the progress line before they are read, and
    // only where the input can be read twice.
    qint64 total = 0;
    if (isatty(fileno(stderr)) && CanBeReadAgain(input)) {
        total = BatchRowReader::CountRows(input, batch.Format);
        if (!input.seek(0)) {
            stopWorkers();
            PrintError(
                QStringLiteral("cannot read \"%1\": %2").arg(batch.InputPath, input.errorString()));
            return 1;
        }
    }

    BatchRowReader reader(input, batch.Format);
    if (const auto error = reader.Start()) {
        stopWorkers();
        PrintError(QStringLiteral("%1: %2").arg(batch.InputPath, *error));
        return 1;
    }
    // Answers go to standard output as they come, or into --out, which is
    // replaced only once the batch is done.
    OutputFile out;
    if (!out.Open(batch.OutputPath, inputs)) {
        stopWorkers();
        PrintError(out.ProblemText());
        return 1;
    }
    BatchProgress progress(stderr, total);

    bool outputFailed = false;
    if (batch.Format == BatchFormat::Csv)
        outputFailed = !out.Write(BatchCsvHeader());
    qint64 written = 0;
    bool catalogueFailed = false;
    bool reportFailed = false;
    const auto write = [&](const BatchAnswerText& answer) {
        outputFailed = outputFailed || !out.Write(answer.Text);
        catalogueFailed = catalogueFailed || answer.CatalogueFailed;
        reportFailed = reportFailed || answer.ReportFailed;
        progress.Update(++written);
    };
    qint64 sequence = 0;
    BatchRow row;
    // An output that fails stops the reading: nothing more can be answered.
    while (!outputFailed && reader.Next(row)) {
        while (queue.InFlight() >= RowsInFlight) {
            outputFailed = outputFailed || !out.Flush();
            write(*queue.Next(true));
        }
        queue.Push(BatchTask{sequence++, std::move(row)});
        while (const auto answer = queue.Next(false))
            write(*answer);
    }
    queue.Close();
    while (const auto answer = queue.Next(true))
        write(*answer);
    for (std::thread& thread : threads)
        thread.join();
    progress.Finish(written);

    if (outputFailed || !out.Commit()) {
        PrintError(out.ProblemText());
        return 1;
    }
    if (catalogueFailed) {
        PrintError(
            QStringLiteral("the catalogue could not be read for some rows; see their answers"));
        return 1;
    }
    if (reportFailed) {
        PrintError(QStringLiteral("some reports could not be written; see their answers"));
        return 1;
    }
    return 0;
}
