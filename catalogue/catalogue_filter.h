#pragma once
// The catalogue's one filter query: its text, its eleven parameters, and the
// two ways to run it on a catalogue file read-only: once on the file, or
// many times in a session that keeps the file open and the query prepared.

#include "engine/technology_variant.h"

#include <QString>
#include <QVariant>

struct TCatalogueTable;

#include <memory>
#include <optional>
#include <variant>
#include <vector>

// The eleven values of the filter query.
struct TFilterParameters {
    double k = 0.0;    // roof slope; `Уклон` is at least it
    double s = 0.0;    // the same slope; `Минуклон` is at most it
    int l = 0;         // repair volume; `Объем` is at most it
    int m = 0;         // roof thickness; `Толщина` is at most it
    long double n = 0; // cost limit; `Стоимость` is at most it (no upper bound)
    int o = 0;         // air temperature; `Температура` is at most it
    int p = 0;         // wear; `Износ` is at least it
    int t = 0;         // the same wear; `Минизнос` is at most it
    int r1 = 1;        // 0 when open fire may be used, else 1
    int r2 = 1;        // 0 when the covering may be weighted, else 1
    int r3 = 1;        // 0 when power supply is at hand, else 1
};

// The cost limit as the query binds it: exactly, as a 64-bit integer, where
// it is one; else as the nearest double.
QVariant CostLimitValue(long double limit);

// Filter bounds wide enough to admit every row whose compared cells hold
// numbers, whatever its flags: the whole catalogue through the one query.
TFilterParameters WholeCatalogueParameters();

// The filter query, its 22 lines joined by line breaks, each exactly as the
// catalogue's query has always been written (trailing and doubled blanks
// included).
QString FilterQueryText();

// The database engine's own error text, or a clear one of ours for a missing
// file or a missing column.
struct TCatalogueError {
    QString Text;
};

// The admissible variants in the table's stored order, and the number of
// rows of the table, counted in the same read of the file as the filter.
struct TFilterResult {
    std::vector<TTechnologyVariant> Variants;
    int CatalogueRows = 0;
};

using TCatalogueOutcome = std::variant<TFilterResult, TCatalogueError>;

// Opens the catalogue file read-only, runs the filter query with its eleven
// parameters bound as numbers and returns the admissible variants in the
// table's stored order. The file is never created or written; it is closed
// before returning, so nothing is held between searches. Every failure
// (missing file, not a database, damaged, locked, a table or column
// missing, a bound of the read exceeded) comes back as an error, never as a
// crash. When `wholeTable` is given, a filter that succeeds also reads the
// whole table into it in the same read (one snapshot of the file), for the
// reasons the filter set rows aside; it is left empty if that read fails.
TCatalogueOutcome RunCatalogueFilter(const QString& cataloguePath,
                                     const TFilterParameters& parameters,
                                     TCatalogueTable* wholeTable = nullptr);

// About how many bytes a search holds while it runs on these admissible
// variants, for work that keeps the memory of many searches bounded.
qint64 SearchHeldBytes(const std::vector<TTechnologyVariant>& variants);

// The catalogue file kept open for many searches, for batch work: opened
// read-only once, with the filter query prepared once; each search only
// binds its parameters. A session belongs to the thread that opened it, so
// each thread keeps its own. Every search gets exactly the outcome
// RunCatalogueFilter would give on the same file.
class CatalogueFilterSession {
public:
    CatalogueFilterSession();
    ~CatalogueFilterSession();
    CatalogueFilterSession(const CatalogueFilterSession&) = delete;
    CatalogueFilterSession& operator=(const CatalogueFilterSession&) = delete;

    // Opens the file, prepares the query and checks the result's columns by
    // one run; any failure comes back as the error RunCatalogueFilter would
    // report, and the session stays unusable. One read transaction lasts
    // the session's life: the rows of the table are counted once, and every
    // search sees the same catalogue.
    std::optional<TCatalogueError> open(const QString& cataloguePath);

    TCatalogueOutcome filter(const TFilterParameters& parameters);

private:
    struct Session;
    std::unique_ptr<Session> m_session;
};
