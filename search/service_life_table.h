#pragma once
// The expected service life of the roof each catalogue variant leaves, and
// the price level the catalogue's costs are given at, kept beside the
// catalogue (data/service_life.json) until the catalogue carries them itself.
// The file is read as untrusted: its size, its count of entries, the length
// of a name and the range of a life are bounded, and a bad part fails the
// whole file with a reason.

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <variant>

inline constexpr qsizetype ServiceLifeFileByteLimit = 1 << 20;
inline constexpr int ServiceLifeEntryLimit = 10000;
inline constexpr double LongestServiceLife = 100.0; // years

struct TServiceLifeTable {
    QString PriceLevel; // "цены 2025 г., Москва и Московская область, …"
    std::map<std::string, double> Years; // by the variant's `Варианты технологии`
};

// {"price_level": "…", "service_life_years": {"<variant name>": 15, …}}
std::variant<TServiceLifeTable, QString> ReadServiceLifeTable(const QByteArray& json);

// The variant's life, if the table names it.
std::optional<double> ServiceLifeOf(const TServiceLifeTable& table, const std::string& name);
