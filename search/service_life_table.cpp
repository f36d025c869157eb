/*
 * Reads the service-life JSON into a table or, on the first failure, into a reason, so no partial
 * table is returned. The size is checked before parsing. The root must be an object with a
 * non-blank price_level string and a service_life_years object whose entry count is bounded. Each
 * name must be non-blank and at most LongestName UTF-16 units, and each life a JSON number in (0,
 * LongestServiceLife]. ServiceLifeOf looks a name up exactly.
 */
#include "search/service_life_table.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace {

constexpr qsizetype LongestName = 200; // `Варианты технологии` is text(200)

} // namespace

std::variant<TServiceLifeTable, QString> ReadServiceLifeTable(const QByteArray& json) {
    // The limit in MB is shown by shifting out 20 bits, so 1 << 20 bytes reads as 1.
    if (json.size() > ServiceLifeFileByteLimit)
        return QStringLiteral("файл сроков службы больше %1 МБ")
            .arg(ServiceLifeFileByteLimit >> 20);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("файл сроков службы не читается как JSON: %1 (позиция %2)")
            .arg(error.errorString())
            .arg(error.offset);
    if (!document.isObject())
        return QStringLiteral("в файле сроков службы нет объекта JSON");
    const QJsonObject root = document.object();
    TServiceLifeTable table;
    const QJsonValue level = root.value(QLatin1String("price_level"));
    if (!level.isString() || level.toString().trimmed().isEmpty())
        return QStringLiteral("в файле сроков службы не указан уровень цен (price_level)");
    // The stored level is trimmed, as it was checked.
    table.PriceLevel = level.toString().trimmed();
    const QJsonValue lives = root.value(QLatin1String("service_life_years"));
    if (!lives.isObject())
        return QStringLiteral("в файле сроков службы нет списка service_life_years");
    const QJsonObject entries = lives.toObject();
    if (entries.size() > ServiceLifeEntryLimit)
        return QStringLiteral("в файле сроков службы больше %1 вариантов")
            .arg(ServiceLifeEntryLimit);
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        const QString name = entry.key();
        if (name.trimmed().isEmpty() || name.size() > LongestName)
            return QStringLiteral("в файле сроков службы пустое или слишком длинное имя варианта");
        const double years = entry.value().toDouble(std::nan(""));
        if (!entry.value().isDouble() || !(years > 0) || years > LongestServiceLife)
            return QStringLiteral("срок службы варианта «%1» — не число лет от 0 до %2")
                .arg(name)
                .arg(LongestServiceLife);
        // The key is the untrimmed name in UTF-8, so a lookup must match it exactly.
        table.Years[name.toStdString()] = years;
    }
    return table;
}

std::optional<double> ServiceLifeOf(const TServiceLifeTable& table, const std::string& name) {
    const auto found = table.Years.find(name);
    if (found == table.Years.end())
        return std::nullopt;
    return found->second;
}
