/*
 * Turns a database cell into criterion text. An empty cell gives empty text, integers and texts
 * give QVariant's own string, and finite doubles give their shortest fixed-point digits with a
 * decimal comma.
 */
#include "catalogue/catalogue_cell.h"

#include <charconv>
#include <cmath>

bool IsCatalogueNumber(const QVariant& cell) {
    if (cell.isNull())
        return false;
    switch (cell.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

std::string CatalogueCellText(const QVariant& cell) {
    if (cell.isNull())
        return {};
    // Only a double takes the fixed-point path below, so a text cell such as "0.45" keeps its
    // point.
    if (!IsCatalogueNumber(cell) || cell.typeId() != QMetaType::Double)
        return cell.toString().toStdString();
    const double value = cell.toDouble();
    if (!std::isfinite(value))
        return {};
    // The shortest fixed-point digits that read back as the stored double:
    // 350.5 stays "350,5", 0.45 "0,45", 1200.0 "1200".
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    for (char& c : text) {
        if (c == '.')
            c = ',';
    }
    return text;
}
