// What one batch row costs, step by step, on the bundled catalogue with the
// README's Wald request (8 admissible variants, all 15 criteria): reading
// the JSON line, the filter (the prepared query in a kept session, and the
// catalogue's rows filtered in memory as the batch's workers do), the rest
// of the search (validation, criteria, engine), the rejected variants' reasons
// and the costs, and the answer line. WholeRow is the single-core cost per
// row that `zirs-search --batch --jobs 1` pays besides reading and writing
// its streams; WholeRowByQuery the same through the query, without reasons.
//
//   batch_cost_bench [CATALOGUE]   (default: database.mdb)

#include "catalogue/catalogue_file.h"
#include "search/filter_parameters.h"
#include "search/search.h"
#include "tools/search-tool/batch_answer.h"
#include "tools/search-tool/batch_reader.h"
#include "tools/search-tool/catalogue_in_memory.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdlib>

namespace {

QString CataloguePath = QString::fromLatin1(DefaultCatalogueFileName);

const QByteArray WaldLine =
    "{\"id\":1,\"address\":\"ул. Ленина, д. "
    "1\",\"group\":\"full\",\"slope\":\"3\",\"volume\":\"300\","
    "\"thickness\":\"20\",\"cost\":\"3000\",\"temperature\":\"10\",\"wear\":\"45\","
    "\"open-fire\":true,\"weighting\":true,\"power-supply\":true}";

BatchRow WaldRow() {
    return *ReadJsonLinesRow(WaldLine, 1);
}

TFilterParameters WaldParameters() {
    SearchInputs inputs = *WaldRow().Inputs;
    const auto request = ValidateSearchRequest(inputs);
    return BindFilterParameters(std::get<TSearchRequest>(request));
}

void OpenOrSkip(CatalogueFilterSession& session, benchmark::State& state) {
    if (const auto error = session.open(CataloguePath))
        state.SkipWithError(error->Text.toUtf8().constData());
}

void ReadRow(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadJsonLinesRow(WaldLine, 1));
}

void FilterQuery(benchmark::State& state) {
    CatalogueFilterSession session;
    OpenOrSkip(session, state);
    const TFilterParameters parameters = WaldParameters();
    for (auto _ : state)
        benchmark::DoNotOptimize(session.filter(parameters));
}

// The whole search with the filter's answer handed over from memory: what
// the search costs besides the query.
void SearchWithoutQuery(benchmark::State& state) {
    CatalogueFilterSession session;
    OpenOrSkip(session, state);
    const TCatalogueOutcome variants = session.filter(WaldParameters());
    const CatalogueFilterFunction filter = [&](const TFilterParameters&) { return variants; };
    const SearchInputs inputs = *WaldRow().Inputs;
    for (auto _ : state) {
        SearchInputs in = inputs;
        SearchState search;
        benchmark::DoNotOptimize(RunSearchWith(in, filter, search));
    }
}

std::vector<TCatalogueRow> RowsOrSkip(benchmark::State& state) {
    auto rows = ReadCatalogueRowsAt(CataloguePath);
    if (const auto* error = std::get_if<TCatalogueError>(&rows)) {
        state.SkipWithError(error->Text.toUtf8().constData());
        return {};
    }
    return std::get<std::vector<TCatalogueRow>>(std::move(rows));
}

// The table read whole from the file, as each batch worker does once and
// the single search does after its query for the reasons.
void ReadCatalogueWhole(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadCatalogueRowsAt(CataloguePath));
}

void FilterInMemory(benchmark::State& state) {
    const std::vector<TCatalogueRow> rows = RowsOrSkip(state);
    const TFilterParameters parameters = WaldParameters();
    for (auto _ : state)
        benchmark::DoNotOptimize(FilterCatalogueRows(rows, parameters));
}

// A searched row, as a worker holds it before writing its answer.
BatchOutcome Searched(const BatchRow& row, const std::vector<TCatalogueRow>& rows) {
    BatchOutcome outcome;
    outcome.Inputs = *row.Inputs;
    outcome.Outcome = RunSearchWith(
        outcome.Inputs, [&](const TFilterParameters& p) { return FilterCatalogueRows(rows, p); },
        outcome.State);
    return outcome;
}

void Details(benchmark::State& state) {
    const std::vector<TCatalogueRow> rows = RowsOrSkip(state);
    const BatchOutcome outcome = Searched(WaldRow(), rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            AnswerDetails(outcome.Outcome, outcome.Inputs, outcome.State, rows));
}

void AnswerLine(benchmark::State& state) {
    const std::vector<TCatalogueRow> rows = RowsOrSkip(state);
    const BatchRow row = WaldRow();
    BatchOutcome outcome = Searched(row, rows);
    outcome.Details = AnswerDetails(outcome.Outcome, outcome.Inputs, outcome.State, rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(BatchJsonLine(row, &outcome));
}

// All of it for one row, as a worker does it.
void WholeRow(benchmark::State& state) {
    const std::vector<TCatalogueRow> rows = RowsOrSkip(state);
    for (auto _ : state) {
        const BatchRow row = *ReadJsonLinesRow(WaldLine, 1);
        BatchOutcome outcome = Searched(row, rows);
        outcome.Details = AnswerDetails(outcome.Outcome, outcome.Inputs, outcome.State, rows);
        benchmark::DoNotOptimize(BatchJsonLine(row, &outcome));
    }
}

// The same through the prepared query and without the reasons: the row as
// the batch answered it before it filtered in memory.
void WholeRowByQuery(benchmark::State& state) {
    CatalogueFilterSession session;
    OpenOrSkip(session, state);
    const CatalogueFilterFunction filter = [&](const TFilterParameters& p) {
        return session.filter(p);
    };
    for (auto _ : state) {
        const BatchRow row = *ReadJsonLinesRow(WaldLine, 1);
        BatchOutcome outcome;
        outcome.Inputs = *row.Inputs;
        outcome.Outcome = RunSearchWith(outcome.Inputs, filter, outcome.State);
        benchmark::DoNotOptimize(BatchJsonLine(row, &outcome));
    }
}

BENCHMARK(ReadRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(FilterQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadCatalogueWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(FilterInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchWithoutQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(Details)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnswerLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeRowByQuery)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        CataloguePath = QString::fromLocal8Bit(argv[1]);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
