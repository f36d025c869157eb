/*
 * Turns a catalogue table held in memory into rows that each carry the variant, one numeric bound
 * per filter condition, the service life and the price level, then judges those rows against
 * filter parameters without running a query. ReadCatalogueRows locates the columns once and must
 * run first. The admitting and rejecting functions all judge the same Bounds, through PassesFilter
 * or FailedConditions.
 */
#include "search/catalogue_rows.h"

#include "catalogue/catalogue_cell.h"
#include "catalogue/catalogue_record.h"
#include "catalogue/catalogue_schema.h"

#include <QStringList>

#include <optional>

// A cell that holds text or nothing gives no bound at all. A text cell therefore cannot pass a
// comparison merely by ranking above numbers.
std::optional<long double> BoundCell(const QVariant& cell) {
    if (!IsCatalogueNumber(cell))
        return std::nullopt;
    switch (cell.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        // Integers keep their exact value in long double within 64 bits.
        return static_cast<long double>(cell.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return static_cast<long double>(cell.toULongLong());
    default:
        return static_cast<long double>(cell.toDouble());
    }
}

std::variant<std::vector<TCatalogueRow>, TCatalogueError>
ReadCatalogueRows(const TCatalogueTable& table) {
    auto located = LocateCatalogueColumns(table.Columns);
    // A missing column fails the whole table before any row is read, even when the table has no
    // rows.
    if (const auto* error = std::get_if<TCatalogueError>(&located))
        return *error;
    const TColumnPositions& at = std::get<TColumnPositions>(located);
    std::vector<TCatalogueRow> rows;
    rows.reserve(table.Rows.size());
    for (const std::vector<QVariant>& cells : table.Rows) {
        // A row shorter than the column list yields a null cell for the absent positions, and
        // BoundCell turns that into no bound.
        const TCellAt cellAt = [&cells](int position) {
            return std::size_t(position) < cells.size() ? cells[std::size_t(position)] : QVariant();
        };
        TCatalogueRow row;
        row.Variant = ReadCatalogueVariant(at, cellAt);
        // Bounds are filled in TFilterCondition order, so index i always matches condition i.
        for (int i = 0; i < FilterConditionCount; ++i)
            row.Bounds.Cells[std::size_t(i)] =
                BoundCell(CatalogueCellOf(at, ConditionColumnId(TFilterCondition(i)), cellAt));
        row.ServiceLife = ServiceLifeIn(CatalogueCellOf(at, TColumn::ServiceLife, cellAt));
        row.PriceLevel = CatalogueCellOf(at, TColumn::PriceLevel, cellAt).toString().simplified();
        rows.push_back(std::move(row));
    }
    return rows;
}

// The pointers point into `rows`, so they stay valid only while that vector is neither resized nor
// destroyed.
std::vector<const TCatalogueRow*> AdmittedRows(const std::vector<TCatalogueRow>& rows,
                                               const TFilterParameters& parameters) {
    std::vector<const TCatalogueRow*> admitted;
    for (const TCatalogueRow& row : rows) {
        if (PassesFilter(row.Bounds, parameters))
            admitted.push_back(&row);
    }
    return admitted;
}

std::vector<TTechnologyVariant> AdmittedVariants(const std::vector<TCatalogueRow>& rows,
                                                 const TFilterParameters& parameters) {
    std::vector<TTechnologyVariant> admitted;
    for (const TCatalogueRow& row : rows) {
        if (PassesFilter(row.Bounds, parameters))
            admitted.push_back(row.Variant);
    }
    return admitted;
}

std::vector<TRejectedVariant> RejectedVariants(const std::vector<TCatalogueRow>& rows,
                                               const TFilterParameters& parameters) {
    std::vector<TRejectedVariant> rejected;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<TFailedCondition> reasons = FailedConditions(rows[i].Bounds, parameters);
        if (!reasons.empty())
            rejected.push_back({int(i) + 1, rows[i].Variant.Name, std::move(reasons)});
    }
    return rejected;
}

QString CataloguePriceLevel(const std::vector<TCatalogueRow>& rows) {
    QStringList levels;
    for (const TCatalogueRow& row : rows) {
        // Distinct non-empty levels are kept in table order. For example, levels A, B, C, D give
        // "A; B; C; …".
        if (!row.PriceLevel.isEmpty() && !levels.contains(row.PriceLevel))
            levels << row.PriceLevel;
    }
    if (levels.isEmpty())
        return {};
    // Rows priced at different levels are all named, a few at most.
    constexpr int shown = 3;
    QString text = QStringList(levels.mid(0, shown)).join(QStringLiteral("; "));
    if (levels.size() > shown)
        text += QStringLiteral("; …");
    return QStringLiteral("уровень цен каталога: ") + text;
}
