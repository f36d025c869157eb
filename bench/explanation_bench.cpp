// What the explanations cost, on the bundled catalogue with the README's
// Wald request (8 admissible variants, all 15 criteria): the catalogue
// filtered in memory (against the prepared query of batch_cost_bench), the
// reasons of every rejected variant, the nearest variants, the explanation's
// record, its page as PDF and as SVG, and one roof added to a season plan.
//
//   explanation_bench [CATALOGUE]   (default: database.mdb)

#include "report/explanation_page.h"
#include "search/catalogue_rows.h"
#include "search/filter_parameters.h"
#include "search/nearest_variants.h"
#include "search/search.h"
#include "search/search_explanation.h"
#include "search/search_request.h"
#include "search/season_plan.h"
#include "tools/search-tool/batch_reader.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>

namespace {

// Set in main from the first argument left over once Qt and benchmark have removed their own
// flags, before any benchmark runs.
QString CataloguePath = QString::fromLatin1(DefaultCatalogueFileName);

const QByteArray WaldLine =
    "{\"id\":1,\"address\":\"ул. Ленина, д. "
    "1\",\"group\":\"full\",\"slope\":\"3\",\"volume\":\"300\","
    "\"thickness\":\"20\",\"cost\":\"3000\",\"temperature\":\"10\",\"wear\":\"45\","
    "\"open-fire\":true,\"weighting\":true,\"power-supply\":true}";

// Both optionals are dereferenced directly, so the fixed line must always read as a row that
// carries inputs.
SearchInputs WaldInputs() {
    return *ReadJsonLinesRow(WaldLine, 1)->Inputs;
}

// std::get expects the Wald request to pass validation; a refused request would throw
// bad_variant_access here.
TFilterParameters WaldParameters() {
    SearchInputs inputs = WaldInputs();
    return BindFilterParameters(std::get<TSearchRequest>(ValidateSearchRequest(inputs)));
}

// Reads the table, then its rows. Either failure marks the benchmark skipped and returns an empty
// vector, so the caller's loop over state runs no iteration.
std::vector<TCatalogueRow> Rows(benchmark::State& state) {
    auto table = ReadCatalogueTable(CataloguePath);
    if (!std::holds_alternative<TCatalogueTable>(table)) {
        state.SkipWithError("the catalogue cannot be read");
        return {};
    }
    auto rows = ReadCatalogueRows(std::get<TCatalogueTable>(table));
    if (!std::holds_alternative<std::vector<TCatalogueRow>>(rows)) {
        state.SkipWithError("the catalogue lacks a column");
        return {};
    }
    return std::get<std::vector<TCatalogueRow>>(rows);
}

// Keeps inputs, state and outcome together, because each explanation step below reads all three.
struct Searched {
    SearchInputs Inputs = WaldInputs();
    SearchState State;
    SearchOutcome Outcome;
};

// Runs the whole search from the file, so callers do it once, before their timed loop.
Searched Search() {
    Searched s;
    s.Outcome = RunSearch(s.Inputs, CataloguePath, s.State);
    return s;
}

// The counterpart of batch_cost_bench's FilterQuery: admitted variants computed from rows already
// in memory.
void FilterInMemory(benchmark::State& state) {
    const auto rows = Rows(state);
    const TFilterParameters parameters = WaldParameters();
    for (auto _ : state)
        benchmark::DoNotOptimize(AdmittedVariants(rows, parameters));
}

void RejectedReasons(benchmark::State& state) {
    const auto rows = Rows(state);
    const TFilterParameters parameters = WaldParameters();
    for (auto _ : state)
        benchmark::DoNotOptimize(RejectedVariants(rows, parameters));
}

void Nearest(benchmark::State& state) {
    const auto rows = Rows(state);
    const TFilterParameters parameters = WaldParameters();
    for (auto _ : state)
        benchmark::DoNotOptimize(NearestVariants(rows, parameters));
}

void ExplanationRecord(benchmark::State& state) {
    const auto rows = Rows(state);
    const Searched s = Search();
    for (auto _ : state)
        benchmark::DoNotOptimize(ExplainSearch(s.Outcome, s.Inputs, s.State, rows));
}

// Shared by the PDF and SVG cases. The explanation is built once, and each iteration writes its
// page into a fresh in-memory buffer, so no file output is timed.
void ExplanationPage(benchmark::State& state, TSheetFormat format) {
    const auto rows = Rows(state);
    const Searched s = Search();
    const auto explanation = ExplainSearch(s.Outcome, s.Inputs, s.State, rows);
    // With no explanation to draw, the run is skipped instead of timing nothing.
    if (!explanation) {
        state.SkipWithError("the search cannot be explained");
        return;
    }
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        WriteExplanation(*explanation, format, buffer, nullptr);
        benchmark::DoNotOptimize(buffer.data());
    }
}

void ExplanationPdf(benchmark::State& state) {
    ExplanationPage(state, TSheetFormat::Pdf);
}

void ExplanationSvg(benchmark::State& state) {
    ExplanationPage(state, TSheetFormat::Svg);
}

void SeasonPlanRoof(benchmark::State& state) {
    const auto rows = Rows(state);
    const Searched s = Search();
    TSeasonPlanner planner;
    // The one planner lives across iterations, so each iteration adds another entry to a growing
    // plan.
    for (auto _ : state)
        planner.Add(RoofPlanEntry(s.Outcome, s.Inputs, s.State, rows));
}

BENCHMARK(FilterInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(RejectedReasons)->Unit(benchmark::kMicrosecond);
BENCHMARK(Nearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(ExplanationRecord)->Unit(benchmark::kMicrosecond);
// A page takes milliseconds to draw, while the other steps take microseconds.
BENCHMARK(ExplanationPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(ExplanationSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(SeasonPlanRoof)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Drawing a page needs a QGuiApplication. The offscreen platform, set before the application
    // exists, lets it start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Qt takes its own arguments first, and benchmark::Initialize then removes its flags, which
    // leaves the catalogue path in argv[1].
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        CataloguePath = QString::fromLocal8Bit(argv[1]);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
