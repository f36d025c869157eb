/*
 * Turns one row's cells into the variant record the search reads. LocateCatalogueColumns maps each
 * schema column to its place among a row's field names. ReadCatalogueVariant then fetches cells at
 * those places through the caller's cell reader, so a step of the filter query and a row of the
 * table read whole go the same way. ServiceLifeIn checks a single cell on its own.
 */
#include "catalogue/catalogue_record.h"

#include "catalogue/catalogue_cell.h"

#include <cmath>

std::variant<TColumnPositions, TCatalogueError> LocateCatalogueColumns(const QStringList& names) {
    TColumnPositions positions;
    for (const TCatalogueColumn& column : CatalogueSchema) {
        // indexOf compares with case, so a column named in another case counts as missing.
        const int found = names.indexOf(QString::fromUtf8(column.Name));
        if (found < 0 && IsRequired(column))
            return TCatalogueError{
                QStringLiteral("В таблице \"%1\" каталога нет столбца \"%2\".")
                    .arg(QString::fromUtf8(CatalogueTableName), QString::fromUtf8(column.Name))};
        // An optional column that is absent keeps -1 here, which CatalogueCellOf later turns into
        // an empty cell.
        positions[static_cast<std::size_t>(column.Id)] = found;
    }
    return positions;
}

QVariant CatalogueCellOf(const TColumnPositions& at, TColumn id, const TCellAt& cellAt) {
    const int position = at[static_cast<std::size_t>(id)];
    // At -1 the reader is never called, so it only ever sees positions that exist in the row.
    return position < 0 ? QVariant() : cellAt(position);
}

TTechnologyVariant ReadCatalogueVariant(const TColumnPositions& at, const TCellAt& cellAt) {
    const auto cell = [&](TColumn id) { return CatalogueCellOf(at, id, cellAt); };
    const auto text = [&](TColumn id) { return CatalogueCellText(cell(id)); };
    TTechnologyVariant v;
    v.Name = cell(TColumn::Name).toString().toStdString();
    v.ProcessComposition = cell(TColumn::ProcessComposition).toString().toStdString();
    v.MaxSlope = text(TColumn::MaxSlope);
    v.MinSlope = text(TColumn::MinSlope);
    v.MinThickness = text(TColumn::MinThickness);
    v.MinTemperature = text(TColumn::MinTemperature);
    v.MinVolume = text(TColumn::MinVolume);
    v.MaxWear = text(TColumn::MaxWear);
    v.MinWear = text(TColumn::MinWear);
    v.NoOpenFire = cell(TColumn::NoOpenFire).toInt();
    v.NoWeighting = cell(TColumn::NoWeighting).toInt();
    v.NoPowerSupply = cell(TColumn::NoPowerSupply).toInt();
    // Each criterion column lands at its own Index in the internal or external values; columns of
    // neither kind are skipped.
    for (const TCatalogueColumn& column : CatalogueSchema) {
        const auto index = static_cast<std::size_t>(column.Index);
        if (column.Criterion == TCriterionKind::Internal)
            v.InternalValues[index] = text(column.Id);
        else if (column.Criterion == TCriterionKind::External)
            v.ExternalValues[index] = text(column.Id);
    }
    return v;
}

std::optional<double> ServiceLifeIn(const QVariant& cell) {
    if (!IsCatalogueNumber(cell))
        return std::nullopt;
    const double years = cell.toDouble();
    // Zero, negatives, infinities and anything above LongestServiceLife give nothing;
    // LongestServiceLife itself is kept.
    if (!std::isfinite(years) || !(years > 0) || years > LongestServiceLife)
        return std::nullopt;
    return years;
}
