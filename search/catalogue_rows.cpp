#include "search/catalogue_rows.h"

#include "catalogue/catalogue_cell.h"
#include "catalogue/catalogue_schema.h"

#include <optional>

namespace {

// Positions of the columns a variant is read from, by exact name.
struct RowColumns {
    int Name = -1, ProcessComposition = -1;
    std::array<int, FilterConditionCount> Compared{};
    std::array<int, InternalCriterionCount> Internal{};
    std::array<int, ExternalFactorCount> External{};
};

std::variant<RowColumns, TCatalogueError> LocateRowColumns(const TCatalogueTable& table) {
    std::optional<QString> missing;
    const auto find = [&](const char* name) {
        const int index = ColumnIndex(table, name);
        if (index < 0 && !missing)
            missing = QString::fromUtf8(name);
        return index;
    };
    RowColumns c;
    c.Name = find(ColumnName(TColumn::Name));
    c.ProcessComposition = find(ColumnName(TColumn::ProcessComposition));
    for (int i = 0; i < FilterConditionCount; ++i)
        c.Compared[std::size_t(i)] = find(ConditionColumn(TFilterCondition(i)));
    for (int i = 0; i < InternalCriterionCount; ++i)
        c.Internal[std::size_t(i)] = find(CriterionColumn(TCriterionKind::Internal, i).Name);
    for (int j = 0; j < ExternalFactorCount; ++j)
        c.External[std::size_t(j)] = find(CriterionColumn(TCriterionKind::External, j).Name);
    if (missing) {
        return TCatalogueError{QStringLiteral("В таблице \"%1\" каталога нет столбца \"%2\".")
                                   .arg(QString::fromUtf8(CatalogueTableName), *missing)};
    }
    return c;
}

// The record exactly as the search reads an admitted row.
TTechnologyVariant ReadRowVariant(const std::vector<QVariant>& row, const RowColumns& c) {
    const auto cell = [&row](int column) -> const QVariant& { return row[std::size_t(column)]; };
    const auto compared = [&](TFilterCondition condition) {
        return CatalogueCellText(cell(c.Compared[std::size_t(condition)]));
    };
    const auto flag = [&](TFilterCondition condition) {
        return cell(c.Compared[std::size_t(condition)]).toInt();
    };
    TTechnologyVariant v;
    v.Name = cell(c.Name).toString().toStdString();
    v.ProcessComposition = cell(c.ProcessComposition).toString().toStdString();
    v.MaxSlope = compared(TFilterCondition::MaxSlope);
    v.MinSlope = compared(TFilterCondition::MinSlope);
    v.MinThickness = compared(TFilterCondition::MinThickness);
    v.MinTemperature = compared(TFilterCondition::MinTemperature);
    v.MinVolume = compared(TFilterCondition::MinVolume);
    v.MaxWear = compared(TFilterCondition::MaxWear);
    v.MinWear = compared(TFilterCondition::MinWear);
    v.NoOpenFire = flag(TFilterCondition::OpenFire);
    v.NoWeighting = flag(TFilterCondition::Weighting);
    v.NoPowerSupply = flag(TFilterCondition::PowerSupply);
    for (int i = 0; i < InternalCriterionCount; ++i)
        v.InternalValues[std::size_t(i)] = CatalogueCellText(cell(c.Internal[std::size_t(i)]));
    for (int j = 0; j < ExternalFactorCount; ++j)
        v.ExternalValues[std::size_t(j)] = CatalogueCellText(cell(c.External[std::size_t(j)]));
    return v;
}

} // namespace

std::optional<long double> BoundCell(const QVariant& cell) {
    if (!IsCatalogueNumber(cell))
        return std::nullopt;
    switch (cell.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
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
    auto located = LocateRowColumns(table);
    if (const auto* error = std::get_if<TCatalogueError>(&located))
        return *error;
    const RowColumns& columns = std::get<RowColumns>(located);
    std::vector<TCatalogueRow> rows;
    rows.reserve(table.Rows.size());
    for (const std::vector<QVariant>& cells : table.Rows) {
        TCatalogueRow row;
        row.Variant = ReadRowVariant(cells, columns);
        for (int i = 0; i < FilterConditionCount; ++i)
            row.Bounds.Cells[std::size_t(i)] =
                BoundCell(cells[std::size_t(columns.Compared[std::size_t(i)])]);
        rows.push_back(std::move(row));
    }
    return rows;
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
