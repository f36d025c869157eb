#include "catalogue/catalogue_filter.h"

#include "catalogue/catalogue_cell.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_record.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/catalogue_table.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

void BindParameters(QSqlQuery& query, const TFilterParameters& p) {
    query.bindValue(QStringLiteral(":k"), p.k);
    query.bindValue(QStringLiteral(":s"), p.s);
    query.bindValue(QStringLiteral(":l"), p.l);
    query.bindValue(QStringLiteral(":m"), p.m);
    query.bindValue(QStringLiteral(":n"), CostLimitValue(p.n));
    query.bindValue(QStringLiteral(":o"), p.o);
    query.bindValue(QStringLiteral(":p"), p.p);
    query.bindValue(QStringLiteral(":t"), p.t);
    query.bindValue(QStringLiteral(":r1"), p.r1);
    query.bindValue(QStringLiteral(":r2"), p.r2);
    query.bindValue(QStringLiteral(":r3"), p.r3);
}

// Where each column of the schema stands in the query's result; a missing
// required column is named.
std::variant<TColumnPositions, TCatalogueError> LocateColumns(const QSqlRecord& record) {
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return LocateCatalogueColumns(names);
}

TTechnologyVariant ReadVariant(const QSqlQuery& query, const TColumnPositions& at) {
    return ReadCatalogueVariant(at, [&query](int position) { return query.value(position); });
}

// The bytes of text a variant holds.
qint64 TextBytes(const TTechnologyVariant& v) {
    qint64 bytes = qint64(v.Name.size() + v.ProcessComposition.size() + v.MaxSlope.size() +
                          v.MinSlope.size() + v.MinThickness.size() + v.MinTemperature.size() +
                          v.MinVolume.size() + v.MaxWear.size() + v.MinWear.size());
    for (const std::string& value : v.InternalValues)
        bytes += qint64(value.size());
    for (const std::string& value : v.ExternalValues)
        bytes += qint64(value.size());
    return bytes;
}

// SQLite ranks any text above every number, so a text cell (an empty
// string, say) would pass an "at least" bound; every bound is a numeric
// comparison, and a cell that holds no number fails it.
bool EveryComparedCellIsNumber(const QSqlQuery& query, const TColumnPositions& at) {
    return std::all_of(
        CatalogueSchema.begin(), CatalogueSchema.end(), [&](const TCatalogueColumn& column) {
            return !IsCompared(column) ||
                   IsCatalogueNumber(query.value(at[static_cast<std::size_t>(column.Id)]));
        });
}

// Steps through the executed filter query and reads the rows it admits,
// keeping no more text than a catalogue may hold.
TCatalogueOutcome ReadAdmittedRows(QSqlQuery& query, const TColumnPositions& columns,
                                   int catalogueRows) {
    TFilterResult result;
    qint64 textBytes = 0;
    while (query.next()) {
        if (!EveryComparedCellIsNumber(query, columns))
            continue;
        result.Variants.push_back(ReadVariant(query, columns));
        textBytes += TextBytes(result.Variants.back());
        if (textBytes > CatalogueTextByteLimit) {
            query.finish();
            return TCatalogueError{CatalogueTextLimitText()};
        }
    }
    // A page damaged further into the table shows up only while stepping.
    const QSqlError error = query.lastError();
    query.finish();
    if (error.isValid())
        return TCatalogueError{EngineErrorText(error)};
    result.CatalogueRows = catalogueRows;
    return result;
}

// The number of rows of the catalogue table, the figure the results speak of
// as the known variants; read inside the caller's transaction. A table of
// more rows than a catalogue may hold is refused before any row is read.
std::variant<int, TCatalogueError> CountCatalogueRows(QSqlDatabase& db) {
    QSqlQuery count(db);
    if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(Utf8(CatalogueTableName))) ||
        !count.next())
        return TCatalogueError{EngineErrorText(count.lastError())};
    const qint64 rows = count.value(0).toLongLong();
    if (rows > CatalogueRowLimit)
        return TCatalogueError{CatalogueRowLimitText(rows)};
    return int(rows);
}

// What a started filter knows before it reads a row.
struct TStartedFilter {
    TColumnPositions Columns{};
    int CatalogueRows = 0;
};

// Opens the read transaction, counts the catalogue's rows and runs the
// filter query with `parameters` on `query`, so that the count and the filter
// read one snapshot of the file. The result's columns are located before any
// row, so a catalogue without one of them fails even when no row is admitted.
std::variant<TStartedFilter, TCatalogueError> StartFilter(QSqlDatabase& db, QSqlQuery& query,
                                                          const TFilterParameters& parameters) {
    if (!db.transaction())
        return TCatalogueError{EngineErrorText(db.lastError())};
    TStartedFilter started;
    auto rows = CountCatalogueRows(db);
    if (const auto* error = std::get_if<TCatalogueError>(&rows))
        return *error;
    started.CatalogueRows = std::get<int>(rows);
    query.setForwardOnly(true);
    if (!query.prepare(FilterQueryText()))
        return TCatalogueError{EngineErrorText(query.lastError())};
    BindParameters(query, parameters);
    if (!query.exec())
        return TCatalogueError{EngineErrorText(query.lastError())};
    auto located = LocateColumns(query.record());
    if (const auto* error = std::get_if<TCatalogueError>(&located))
        return *error;
    started.Columns = std::get<TColumnPositions>(located);
    return started;
}

} // namespace

// The cost limit has no upper bound: within 64 bits it is bound exactly as
// an integer, beyond that as the nearest double, which still exceeds every
// value a DECIMAL(19,4) column can hold.
QVariant CostLimitValue(long double limit) {
    constexpr long double low = static_cast<long double>(std::numeric_limits<qint64>::min());
    constexpr long double high = 9223372036854775807.0L;
    if (limit >= low && limit <= high)
        return QVariant(static_cast<qint64>(limit));
    return QVariant(static_cast<double>(limit));
}

TFilterParameters WholeCatalogueParameters() {
    // Every bound compares a 16-bit or small decimal column, so these are
    // beyond any value a row can hold; the flags admit 0 and 1 alike.
    constexpr int far = 1000000;
    TFilterParameters p;
    p.k = -far;
    p.s = far;
    p.l = far;
    p.m = far;
    p.n = far;
    p.o = far;
    p.p = -far;
    p.t = far;
    p.r1 = 0;
    p.r2 = 0;
    p.r3 = 0;
    return p;
}

QString FilterQueryText() {
    static const QStringList lines = {
        QStringLiteral("SELECT * FROM Критерии"),
        QStringLiteral("WHERE Уклон >= :k "),
        QStringLiteral("AND "),
        QStringLiteral("Объем <= :l"),
        QStringLiteral("AND "),
        QStringLiteral("Толщина <= :m"),
        QStringLiteral("AND "),
        QStringLiteral("Стоимость <= :n"),
        QStringLiteral("AND "),
        QStringLiteral("Температура <= :o"),
        QStringLiteral("AND "),
        QStringLiteral("Износ >= :p"),
        QStringLiteral("AND "),
        QStringLiteral("Огнеопасность >= :r1"),
        QStringLiteral("AND"),
        QStringLiteral("Утяжеление >= :r2"),
        QStringLiteral("AND"),
        QStringLiteral("Электроснабжение >= :r3"),
        QStringLiteral("AND "),
        QStringLiteral("Минуклон <=  :s"),
        QStringLiteral("AND "),
        QStringLiteral("Минизнос <=  :t"),
    };
    return lines.join(u'\n');
}

qint64 SearchHeldBytes(const std::vector<TTechnologyVariant>& variants) {
    // Measured on a catalogue at the text bound: a search holds about three
    // times the text of its admissible variants (the variants, the tables
    // of admissible variants, the ranked places) and some 8 KB a variant
    // beyond it (its cells in the three matrices, the rest of its record).
    constexpr qint64 PerVariant = 8 * 1024;
    qint64 bytes = 0;
    for (const TTechnologyVariant& v : variants)
        bytes += 3 * TextBytes(v) + PerVariant;
    return bytes;
}

TCatalogueOutcome RunCatalogueFilter(const QString& cataloguePath,
                                     const TFilterParameters& parameters,
                                     TCatalogueTable* wholeTable) {
    ReadOnlyCatalogueFile file(cataloguePath);
    if (!file.isOpen())
        return TCatalogueError{file.error()};
    file.startRead();
    TCatalogueOutcome outcome;
    {
        QSqlQuery query(file.database());
        auto started = StartFilter(file.database(), query, parameters);
        if (auto* error = std::get_if<TCatalogueError>(&started))
            outcome = *error;
        else
            outcome = ReadAdmittedRows(query, std::get<TStartedFilter>(started).Columns,
                                       std::get<TStartedFilter>(started).CatalogueRows);
    }
    // The filter's answer stands whatever this read meets: a table that
    // cannot be read whole only leaves the reasons unknown.
    if (wholeTable && std::holds_alternative<TFilterResult>(outcome)) {
        auto table = ReadCatalogueTableFrom(file.database());
        *wholeTable = std::holds_alternative<TCatalogueTable>(table)
                          ? std::move(std::get<TCatalogueTable>(table))
                          : TCatalogueTable{};
    }
    file.database().rollback();
    return outcome;
}

struct CatalogueFilterSession::Session {
    explicit Session(const QString& cataloguePath) : File(cataloguePath) {}
    ~Session() {
        Query.reset();
        if (File.isOpen())
            File.database().rollback();
    }

    ReadOnlyCatalogueFile File;
    std::optional<QSqlQuery> Query;
    TStartedFilter Started;
};

CatalogueFilterSession::CatalogueFilterSession() = default;
CatalogueFilterSession::~CatalogueFilterSession() = default;

std::optional<TCatalogueError> CatalogueFilterSession::open(const QString& cataloguePath) {
    m_session.reset();
    auto session = std::make_unique<Session>(cataloguePath);
    if (!session->File.isOpen())
        return TCatalogueError{session->File.error()};
    QSqlDatabase& db = session->File.database();
    session->File.startRead();
    // One read transaction for the session's life: the file is locked for
    // reading once, not again for every search, and the row count and
    // every search of the batch see the same catalogue.
    QSqlQuery& query = session->Query.emplace(db);
    auto started = StartFilter(db, query, TFilterParameters{});
    if (auto* error = std::get_if<TCatalogueError>(&started))
        return *error;
    session->Started = std::get<TStartedFilter>(started);
    query.finish();
    m_session = std::move(session);
    return std::nullopt;
}

TCatalogueOutcome CatalogueFilterSession::filter(const TFilterParameters& parameters) {
    if (!m_session)
        return TCatalogueError{QStringLiteral("Каталог не открыт.")};
    QSqlQuery& query = *m_session->Query;
    m_session->File.startRead();
    BindParameters(query, parameters);
    if (!query.exec())
        return TCatalogueError{EngineErrorText(query.lastError())};
    return ReadAdmittedRows(query, m_session->Started.Columns, m_session->Started.CatalogueRows);
}
