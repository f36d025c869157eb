// Arbitrary bytes as the catalogue file "database.mdb", read by the filter,
// by a whole search, and whole as the batch reads it to filter in memory. Whatever the file holds,
// the reader gives variants or a clear error, never a crash; the search ends in a message, a result
// or a database error with its text; where the table reads whole, filtering its rows in memory
// gives the query's very variants, and the reasons, the costs and the explanation of the search
// follow without a crash; and the file is only read: its bytes stay as they were and no journal,
// WAL or shared-memory file appears beside it.
//
// The seed corpus holds small valid catalogues, so mutations land in real
// table pages. SQLite itself comes with Qt's driver and is not instrumented;
// the coverage that guides the fuzzer is that of the reader and the engine.

#include "catalogue/catalogue_filter.h"
#include "search/filter_parameters.h"
#include "search/search.h"
#include "search/search_explanation.h"
#include "search/search_request.h"
#include "tests/support/search_fields.h"
#include "tools/search-tool/answer_details.h"
#include "tools/search-tool/catalogue_in_memory.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdlib.h>

namespace {

QString g_directory;
QString g_catalogue;

[[noreturn]] void Fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "invariant broken: %s [%s]\n", what, detail.toUtf8().constData());
    std::abort();
}

void RemoveDirectory() {
    if (!g_directory.isEmpty())
        QDir(g_directory).removeRecursively();
}

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

bool SameVariant(const TTechnologyVariant& a, const TTechnologyVariant& b) {
    return a.Name == b.Name && a.ProcessComposition == b.ProcessComposition &&
           a.MaxSlope == b.MaxSlope && a.MinSlope == b.MinSlope &&
           a.MinThickness == b.MinThickness && a.MinTemperature == b.MinTemperature &&
           a.MinVolume == b.MinVolume && a.MaxWear == b.MaxWear && a.MinWear == b.MinWear &&
           a.NoOpenFire == b.NoOpenFire && a.NoWeighting == b.NoWeighting &&
           a.NoPowerSupply == b.NoPowerSupply && a.InternalValues == b.InternalValues &&
           a.ExternalValues == b.ExternalValues;
}

// The table read whole and filtered in memory, as the batch's workers do:
// where both readings succeed they give the same variants and count.
void CheckInMemoryFilter(const TCatalogueOutcome& filtered, const TFilterParameters& parameters,
                         const SearchOutcome& outcome, const SearchInputs& inputs,
                         const SearchState& state) {
    const auto rows = ReadCatalogueRowsAt(g_catalogue);
    const auto* read = std::get_if<std::vector<TCatalogueRow>>(&rows);
    const auto* queried = std::get_if<TFilterResult>(&filtered);
    if (!read || !queried)
        return;
    const TFilterResult memory = std::get<TFilterResult>(FilterCatalogueRows(*read, parameters));
    if (memory.CatalogueRows != queried->CatalogueRows)
        Fail("the rows in memory are the rows the query counts");
    if (memory.Variants.size() != queried->Variants.size() ||
        !std::equal(memory.Variants.begin(), memory.Variants.end(), queried->Variants.begin(),
                    SameVariant))
        Fail("the filter in memory admits the query's variants");
    if (const auto details = AnswerDetails(outcome, inputs, state, *read)) {
        if (int(details->Rejected.size()) !=
            memory.CatalogueRows - int(state.Catalogue.Variants.size()))
            Fail("every row the filter sets aside is rejected with its reasons");
    }
    (void)ExplainSearch(outcome, inputs, state, *read);
}

void CheckFileUntouched(const QByteArray& written) {
    QFile file(g_catalogue);
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != written)
        Fail("the catalogue file is never written");
    const QStringList beside =
        QDir(g_directory).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    if (beside != QStringList{QStringLiteral("database.mdb")})
        Fail("no file appears beside the catalogue", beside.join(u' '));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static int appArgc = 1;
    static char* appArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    new QCoreApplication(appArgc, appArgv);
    qInstallMessageHandler(Quiet);
    QByteArray pattern = QDir::tempPath().toUtf8() + "/zirs-fuzz-catalogue-XXXXXX";
    if (!mkdtemp(pattern.data()))
        Fail("temporary directory");
    g_directory = QString::fromUtf8(pattern);
    g_catalogue = g_directory + QStringLiteral("/database.mdb");
    std::atexit(RemoveDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        QFile file(g_catalogue);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            Fail("writing the catalogue file");
    }

    // The filter runs the very query the search will run: SQLite reads a
    // row's later columns only when its earlier comparisons pass, so other
    // limits may step past a damaged page that these reach, or the reverse.
    SearchInputs inputs = WideOpenInputs();
    SearchInputs validated = inputs;
    const TFilterParameters parameters =
        BindFilterParameters(std::get<TSearchRequest>(ValidateSearchRequest(validated)));
    const TCatalogueOutcome filtered = RunCatalogueFilter(g_catalogue, parameters);
    if (const auto* error = std::get_if<TCatalogueError>(&filtered)) {
        if (error->Text.trimmed().isEmpty())
            Fail("a failure comes with its text");
    }
    CheckFileUntouched(bytes);

    SearchState state;
    const SearchOutcome outcome = RunSearch(inputs, g_catalogue, state);
    switch (outcome.Kind) {
    case SearchOutcomeKind::DatabaseError:
        if (outcome.Text.trimmed().isEmpty())
            Fail("a database error comes with its text");
        if (state.CatalogueRan)
            Fail("a failed query leaves no admissible variants");
        break;
    case SearchOutcomeKind::Message:
        if (outcome.Text.isEmpty())
            Fail("a message has its text");
        break;
    case SearchOutcomeKind::Result:
        if (!state.Result || state.Catalogue.Variants.empty())
            Fail("a result comes from admissible variants");
        break;
    }
    // Both readings of the same file agree on whether it can be read.
    if (std::holds_alternative<TCatalogueError>(filtered) !=
        (outcome.Kind == SearchOutcomeKind::DatabaseError))
        Fail("the filter and the search agree on the file");
    CheckInMemoryFilter(filtered, parameters, outcome, inputs, state);
    CheckFileUntouched(bytes);
    return 0;
}
