#include "tools/zirs-search/batch_main.h"

#include "search/search_explanation.h"
#include "search/search_messages.h"
#include "search/season_plan.h"
#include "tools/output/output_file.h"
#include "tools/search-tool/batch_answer.h"
#include "tools/search-tool/batch_progress.h"
#include "tools/search-tool/batch_queue.h"
#include "tools/search-tool/catalogue_in_memory.h"
#include "tools/search-tool/season_plan_csv.h"
#include "tools/search-tool/tool_messages.h"
#include "tools/zirs-search/error_line.h"
#include "tools/zirs-search/report_drawing.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Rows between the reader and the writer at most: enough to keep every
// worker busy while one slow row holds the order, few enough to keep
// memory flat.
constexpr qint64 RowsInFlight = 1024;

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

// Where the reports and explanation pages of a batch go and how they are
// drawn (no drawing when none is asked for), and whether a season plan
// counts the roofs.
struct BatchReports {
    const ReportDrawing* Drawing = nullptr;
    QString Folder;        // empty: no reports
    QString ExplainFolder; // empty: no explanation pages
    QString Date;
    std::vector<InputFile> Inputs; // never overwritten by a report or a page
    bool Summary = false;
};

// The catalogue's rows, read once for the batch and shared by its workers.
using SharedCatalogueRows = std::shared_ptr<const std::vector<TCatalogueRow>>;

// One worker: the shared rows (or a catalogue session of its own), then
// rows of the batch until the queue closes.
class BatchWorker {
public:
    BatchWorker(const SearchToolOptions& options, const BatchReports& reports, BatchQueue& queue)
        : m_options(options), m_reports(reports), m_queue(queue) {}

    // The first worker opens the session, runs the search that admits the
    // whole catalogue once, to learn the most a search holds, and reads the
    // table once into `rows`, which every worker then shares read-only: from
    // there on each row is filtered in memory, with the same outcome as the
    // query at a fraction of its time, and the catalogue is held once
    // however many workers run. A catalogue whose table cannot be read whole
    // (beyond a bound the query's columns stay within) keeps being searched
    // through a session per worker.
    std::optional<TCatalogueError> open(bool first, SharedCatalogueRows& rows) {
        if (!first && rows) {
            m_rows = rows;
            return std::nullopt;
        }
        if (auto error = m_session.emplace().open(m_options.CataloguePath))
            return error;
        if (first) {
            const TCatalogueOutcome whole = m_session->filter(WholeCatalogueParameters());
            if (const auto* error = std::get_if<TCatalogueError>(&whole))
                return *error;
            m_largestSearch = SearchHeldBytes(std::get<TFilterResult>(whole).Variants);
            auto read = ReadCatalogueRowsAt(m_options.CataloguePath);
            if (auto* table = std::get_if<std::vector<TCatalogueRow>>(&read))
                rows = std::make_shared<const std::vector<TCatalogueRow>>(std::move(*table));
        }
        if (rows) {
            m_rows = rows;
            m_session.reset();
        }
        return std::nullopt;
    }
    qint64 largestSearchBytes() const { return m_largestSearch; }
    // A session belongs to its thread: the worker's thread closes it.
    void close() { m_session.reset(); }

    void run() {
        const CatalogueFilterFunction filter = [this](const TFilterParameters& parameters) {
            return m_rows ? FilterCatalogueRows(*m_rows, parameters)
                          : m_session->filter(parameters);
        };
        BatchTask task;
        while (m_queue.take(task)) {
            // --tables on the command line asks for the matrices of every row.
            task.Row.Tables = task.Row.Tables || m_options.PrintTables;
            m_queue.finish(task.Sequence, answer(task.Row, filter));
        }
    }

private:
    BatchAnswerText answer(const BatchRow& row, const CatalogueFilterFunction& filter) {
        const bool csv = m_options.Batch->Format == BatchFormat::Csv;
        BatchAnswerText answer;
        if (!row.Inputs) {
            answer.Text = csv ? BatchCsvRow(row, nullptr) : BatchJsonLine(row, nullptr);
            if (m_reports.Summary)
                answer.PlanEntry = RoofPlanError(row.Error);
            return answer;
        }
        BatchOutcome outcome;
        outcome.Inputs = *row.Inputs;
        outcome.Outcome = RunSearchWith(outcome.Inputs, filter, outcome.State);
        answer.CatalogueFailed = outcome.Outcome.Kind == SearchOutcomeKind::DatabaseError;
        if (m_rows && outcome.State.CatalogueRan)
            outcome.Details =
                AnswerDetails(outcome.Outcome, outcome.Inputs, outcome.State, *m_rows);
        if (!m_reports.Folder.isEmpty() && outcome.Outcome.Kind == SearchOutcomeKind::Result)
            answer.ReportFailed = !writeReport(row, outcome);
        if (!m_reports.ExplainFolder.isEmpty())
            answer.ExplanationFailed = !writeExplanation(row, outcome);
        if (m_reports.Summary)
            answer.PlanEntry =
                RoofPlanEntry(outcome.Outcome, outcome.Inputs, outcome.State, rowsOrNone());
        answer.Text = csv ? BatchCsvRow(row, &outcome) : BatchJsonLine(row, &outcome);
        return answer;
    }

    // A report file is made new or replaces a regular file of that name;
    // a link or anything else planted in its place is left alone.
    bool writeReport(const BatchRow& row, BatchOutcome& outcome) const {
        const QString path =
            QDir(m_reports.Folder).filePath(BatchReportFileName(row.Line, outcome.Inputs.Address));
        QByteArray pdf;
        if (!m_reports.Drawing->draw(outcome.Inputs, outcome.State, m_reports.Date, pdf,
                                     outcome.ReportError))
            return false;
        OutputFile file;
        if (!file.open(path, m_reports.Inputs, OutputFile::Place::InFolder) || !file.write(pdf) ||
            !file.commit()) {
            outcome.ReportError = file.problemText(OutputLanguage::Russian);
            return false;
        }
        outcome.ReportFile = path;
        return true;
    }

    // The explanation page of a search that reached the filter, named as
    // its report is, in its own folder; a search that ended before has none.
    bool writeExplanation(const BatchRow& row, BatchOutcome& outcome) const {
        if (!outcome.State.CatalogueRan || outcome.Outcome.Kind == SearchOutcomeKind::DatabaseError)
            return true;
        std::optional<TSearchExplanation> explanation;
        if (m_rows)
            explanation = ExplainSearch(outcome.Outcome, outcome.Inputs, outcome.State, *m_rows);
        if (!explanation) {
            if (outcome.Outcome.Kind != SearchOutcomeKind::Result &&
                outcome.Outcome.Text != QString::fromUtf8(NoVariantMessage))
                return true; // a message after the filter: nothing ranked, nothing to explain
            outcome.ExplanationError = ToolMessageText(TToolMessage::CatalogueNotReadWhole);
            return false;
        }
        const QString path = QDir(m_reports.ExplainFolder)
                                 .filePath(BatchReportFileName(row.Line, outcome.Inputs.Address));
        QByteArray pdf;
        if (!m_reports.Drawing->drawExplanation(*explanation, false, pdf, outcome.ExplanationError))
            return false;
        OutputFile file;
        if (!file.open(path, m_reports.Inputs, OutputFile::Place::InFolder) || !file.write(pdf) ||
            !file.commit()) {
            outcome.ExplanationError = file.problemText(OutputLanguage::Russian);
            return false;
        }
        outcome.ExplanationFile = path;
        return true;
    }

    // The shared rows, or none when the table could not be read whole.
    const std::vector<TCatalogueRow>& rowsOrNone() const {
        static const std::vector<TCatalogueRow> none;
        return m_rows ? *m_rows : none;
    }

    const SearchToolOptions& m_options;
    const BatchReports& m_reports;
    BatchQueue& m_queue;
    std::optional<CatalogueFilterSession> m_session;
    SharedCatalogueRows m_rows; // the table, once read whole
    qint64 m_largestSearch = 0;
};

// The workers of a batch, each on a thread of its own. Every worker opens
// its session before any row is read, so a catalogue that cannot be read
// stops the batch before any answer; the first one also learns what a
// search on this catalogue holds, which tells how many may run at once.
class BatchWorkers {
public:
    BatchWorkers(const SearchToolOptions& options, const BatchReports& reports, BatchQueue& queue)
        : m_options(options), m_reports(reports), m_queue(queue) {
        // The lists never grow past the jobs asked for, so a running
        // thread's entries never move.
        const auto jobs = std::size_t(options.Batch->Jobs);
        m_workers.reserve(jobs);
        m_opened.reserve(jobs);
        m_threads.reserve(jobs);
    }
    ~BatchWorkers() { stop(); }
    BatchWorkers(const BatchWorkers&) = delete;
    BatchWorkers& operator=(const BatchWorkers&) = delete;

    // Starts the workers and waits until each has opened its session; the
    // first error of any of them, or nothing. The workers then take rows.
    std::optional<TCatalogueError> start() {
        startUpTo(1);
        if (!m_opened.front())
            startUpTo(
                JobsWithinBudget(m_options.Batch->Jobs, m_workers.front()->largestSearchBytes()));
        std::unique_lock lock(m_mutex);
        std::optional<TCatalogueError> error;
        for (const auto& opened : m_opened) {
            if (opened && !error)
                error = opened;
        }
        m_proceed = true;
        m_changed.notify_all();
        return error;
    }

    // The price level the catalogue's rows state, once start() has returned;
    // empty when they state none or the table could not be read whole.
    QString priceLevel() const { return m_rows ? CataloguePriceLevel(*m_rows) : QString(); }

    // Closes the queue and waits for every worker to end.
    void stop() {
        m_queue.close();
        for (std::thread& thread : m_threads) {
            if (thread.joinable())
                thread.join();
        }
    }

private:
    void startUpTo(int count) {
        std::unique_lock lock(m_mutex);
        while (m_workers.size() < std::size_t(count)) {
            const std::size_t i = m_workers.size();
            BatchWorker* worker =
                m_workers.emplace_back(std::make_unique<BatchWorker>(m_options, m_reports, m_queue))
                    .get();
            m_opened.emplace_back();
            m_threads.emplace_back([this, i, worker] { work(i, *worker); });
        }
        m_changed.wait(lock, [&] { return m_openCount == m_workers.size(); });
    }

    void work(std::size_t i, BatchWorker& worker) {
        // The first worker has opened before any other starts.
        auto error = worker.open(i == 0, m_rows);
        std::unique_lock lock(m_mutex);
        m_opened[i] = std::move(error);
        ++m_openCount;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_proceed; });
        const bool usable = !m_opened[i];
        lock.unlock();
        if (usable)
            worker.run();
        worker.close();
    }

    const SearchToolOptions& m_options;
    const BatchReports& m_reports;
    BatchQueue& m_queue;
    std::vector<std::unique_ptr<BatchWorker>> m_workers;
    std::vector<std::optional<TCatalogueError>> m_opened;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_openCount = 0;
    bool m_proceed = false;
    SharedCatalogueRows m_rows; // set by the first worker, then only read
};

// Where the answers go, in input order: standard output as they come, or
// --out, replaced only once the batch is done; with the progress line and
// what went wrong on the way.
class BatchSink {
public:
    BatchSink(OutputFile& out, qint64 total, TSeasonPlanner* planner)
        : m_out(out), m_progress(stderr, total), m_planner(planner) {}

    void write(const QByteArray& bytes) { m_outputFailed = m_outputFailed || !m_out.write(bytes); }
    void write(const BatchAnswerText& answer) {
        write(answer.Text);
        m_catalogueFailed = m_catalogueFailed || answer.CatalogueFailed;
        m_reportFailed = m_reportFailed || answer.ReportFailed;
        m_explanationFailed = m_explanationFailed || answer.ExplanationFailed;
        if (m_planner && answer.PlanEntry)
            m_planner->Add(*answer.PlanEntry);
        m_progress.update(++m_written);
    }
    // Hands what is buffered on, while the sink waits for a slow row.
    void flush() { m_outputFailed = m_outputFailed || !m_out.flush(); }
    // An output that fails stops the reading: nothing more can be answered.
    bool failed() const { return m_outputFailed; }

    // The exit code of the batch, once every answer is written.
    int finish() {
        m_progress.finish(m_written);
        if (m_outputFailed || !m_out.commit()) {
            PrintError(m_out.problemText(OutputLanguage::Russian));
            return 1;
        }
        if (m_catalogueFailed) {
            PrintError(ToolMessageText(TToolMessage::SomeRowsWithoutCatalogue));
            return 1;
        }
        if (m_reportFailed) {
            PrintError(ToolMessageText(TToolMessage::SomeReportsNotWritten));
            return 1;
        }
        if (m_explanationFailed) {
            PrintError(ToolMessageText(TToolMessage::SomeExplanationsNotWritten));
            return 1;
        }
        return 0;
    }

private:
    OutputFile& m_out;
    BatchProgress m_progress;
    qint64 m_written = 0;
    bool m_outputFailed = false;
    bool m_catalogueFailed = false;
    bool m_reportFailed = false;
    bool m_explanationFailed = false;
    TSeasonPlanner* m_planner; // null: no season plan
};

// Reads every row, hands it to the workers and writes the answers as they
// come back in order, keeping no more than RowsInFlight rows between.
void PumpRows(BatchRowReader& reader, BatchQueue& queue, BatchSink& sink) {
    qint64 sequence = 0;
    BatchRow row;
    while (!sink.failed() && reader.next(row)) {
        while (queue.inFlight() >= RowsInFlight) {
            sink.flush();
            sink.write(*queue.next(true));
        }
        queue.push(BatchTask{sequence++, std::move(row)});
        while (const auto answer = queue.next(false))
            sink.write(*answer);
    }
    queue.close();
    while (const auto answer = queue.next(true))
        sink.write(*answer);
}

// The season plan as a spreadsheet, or as a page when `drawing` is given.
bool WriteSummary(const TSeasonPlan& plan, const ReportDrawing* drawing, OutputFile& file) {
    QByteArray bytes;
    if (drawing) {
        QString error;
        if (!drawing->drawSeasonPlan(plan, false, bytes, error)) {
            PrintError(error);
            return false;
        }
    } else {
        bytes = SeasonPlanCsv(plan);
    }
    if (!file.write(bytes) || !file.commit()) {
        PrintError(file.problemText(OutputLanguage::Russian));
        return false;
    }
    return true;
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

// The rows of the input, counted for the progress line before they are
// read, and only on a terminal and where the input can be read twice; 0
// otherwise, or -1 when the input cannot be read again from its start.
qint64 RowsForProgress(QFile& input, BatchFormat format) {
    if (!isatty(fileno(stderr)) || !CanBeReadAgain(input))
        return 0;
    const qint64 total = BatchRowReader::countRows(input, format);
    return input.seek(0) ? total : -1;
}

} // namespace

int RunBatchMain(std::unique_ptr<QCoreApplication>& application, int& argc, char** argv,
                 const SearchToolOptions& options) {
    const BatchOptions& batch = *options.Batch;
    const std::vector<InputFile> inputs = {InputFileAt(options.CataloguePath),
                                           InputFileAt(batch.InputPath)};
    QFile input;
    if (!OpenInput(input, batch.InputPath)) {
        PrintError(
            ToolMessageText(TToolMessage::CannotRead).arg(batch.InputPath, input.errorString()));
        return 1;
    }

    // The season plan's place is checked before any row is searched.
    OutputFile summary;
    const bool summaryPage = batch.SummaryPath.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    if (!batch.SummaryPath.isEmpty() && !summary.open(batch.SummaryPath, inputs)) {
        PrintError(summary.problemText(OutputLanguage::Russian));
        return 1;
    }

    ReportDrawing drawing;
    BatchReports reports{nullptr,          batch.ReportDir,
                         batch.ExplainDir, options.ReportDate.value_or(QString()),
                         inputs,           !batch.SummaryPath.isEmpty()};
    if (!batch.ReportDir.isEmpty() && !QDir().mkpath(batch.ReportDir)) {
        PrintError(ToolMessageText(TToolMessage::CannotMakeReportDir).arg(batch.ReportDir));
        return 1;
    }
    if (!batch.ExplainDir.isEmpty() && !QDir().mkpath(batch.ExplainDir)) {
        PrintError(ToolMessageText(TToolMessage::CannotMakeExplainDir).arg(batch.ExplainDir));
        return 1;
    }
    if (!batch.ReportDir.isEmpty() || !batch.ExplainDir.isEmpty() || summaryPage) {
        if (!drawing.load(QCoreApplication::applicationDirPath())) {
            PrintError(drawing.error());
            return 1;
        }
        drawing.start(application, argc, argv);
        reports.Drawing = &drawing;
    }

    BatchQueue queue;
    BatchWorkers workers(options, reports, queue);
    if (const auto error = workers.start()) {
        workers.stop();
        PrintError(error->Text);
        return 1;
    }

    const qint64 total = RowsForProgress(input, batch.Format);
    if (total < 0) {
        PrintError(
            ToolMessageText(TToolMessage::CannotRead).arg(batch.InputPath, input.errorString()));
        return 1;
    }
    BatchRowReader reader(input, batch.Format);
    if (const auto error = reader.start()) {
        PrintError(QStringLiteral("%1: %2").arg(batch.InputPath, *error));
        return 1;
    }
    OutputFile out;
    if (!out.open(batch.OutputPath, inputs)) {
        PrintError(out.problemText(OutputLanguage::Russian));
        return 1;
    }

    TSeasonPlanner planner(workers.priceLevel());
    BatchSink sink(out, total, batch.SummaryPath.isEmpty() ? nullptr : &planner);
    if (batch.Format == BatchFormat::Csv)
        sink.write(BatchCsvHeader());
    PumpRows(reader, queue, sink);
    workers.stop();
    const int code = sink.finish();
    if (batch.SummaryPath.isEmpty())
        return code;
    return WriteSummary(planner.Plan(), summaryPage ? &drawing : nullptr, summary) ? code : 1;
}
