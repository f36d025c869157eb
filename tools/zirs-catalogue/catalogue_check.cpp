/*
 * Checks a catalogue file against what the search needs and turns the result into findings.
 * CheckCatalogueFile reads the table, which also reports whether the filter query runs, then hands
 * it to a one-shot Checker. The Checker walks the schema and then each row, collecting faults that
 * carry the current row's variant name. A failing query becomes one leading fault unless a missing
 * column already explains it. Consistency warnings are added only when no fault was found, because
 * they run the real filter over the whole catalogue. FindingLine and FindingsJson render the same
 * findings as text lines or as JSON.
 */
#include "tools/zirs-catalogue/catalogue_check.h"

#include "catalogue/catalogue_cell.h"
#include "catalogue/catalogue_filter.h"
#include "catalogue/catalogue_record.h"
#include "catalogue/catalogue_schema.h"
#include "tools/zirs-catalogue/catalogue_consistency.h"

#include <QHash>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// A cell the filter compares as a number and the check accepts as one: a
// finite number.
std::optional<double> FiniteNumberIn(const QVariant& cell) {
    // NaN and infinities are rejected as well as non-numbers, so an infinite double leads number()
    // to report "не число" rather than letting it through.
    if (!IsCatalogueNumber(cell) || !std::isfinite(cell.toDouble()))
        return std::nullopt;
    return cell.toDouble();
}

// A string of spaces is not empty here, so it is reported as a non-number rather than as an empty
// cell.
bool IsEmpty(const QVariant& cell) {
    return cell.isNull() || (cell.typeId() == QMetaType::QString && cell.toString().isEmpty());
}

QString Shown(const QVariant& cell) {
    return QString::fromStdString(CatalogueCellText(cell));
}

// The quantity a range bounds, as a fault names it ("ни при каком уклоне").
QString RangeQuantity(const TBoundPair& pair) {
    // Every pair whose upper end is not MaxSlope is named by wear.
    return pair.Upper == TColumn::MaxSlope ? QStringLiteral("уклоне") : QStringLiteral("износе");
}

// run() moves the findings out, and m_names keeps the names from earlier rows, so each Checker
// serves one run, as CheckCatalogueTable uses it.
class Checker {
public:
    explicit Checker(const TCatalogueTable& table) : m_table(table) {}

    std::vector<TCatalogueFinding> run() {
        for (const TCatalogueColumn& column : CatalogueSchema) {
            // A missing required column is a row-0 fault that names the column; CheckCatalogueFile
            // relies on exactly this shape to recognise it.
            if (IsRequired(column) && ColumnIndex(m_table, column.Name) < 0)
                fault(0, Utf8(column.Name),
                      QStringLiteral("в таблице «%1» нет этого столбца; поиск его читает")
                          .arg(Utf8(CatalogueTableName)));
        }
        // This fault has no column, so it does not hide a failing filter query.
        if (m_table.Rows.empty())
            fault(0, {},
                  QStringLiteral("в таблице «%1» нет ни одного варианта")
                      .arg(Utf8(CatalogueTableName)));
        // Rows are numbered from 1, because row 0 stands for the whole catalogue.
        for (std::size_t r = 0; r < m_table.Rows.size(); ++r)
            checkRow(static_cast<int>(r) + 1, m_table.Rows[r]);
        return std::move(m_findings);
    }

private:
    // Returns null when the header lacks the column or the row is shorter than the header. Callers
    // skip such cells, since a missing column is reported once in run().
    const QVariant* cell(const std::vector<QVariant>& row, const char* column) const {
        const int index = ColumnIndex(m_table, column);
        if (index < 0 || static_cast<std::size_t>(index) >= row.size())
            return nullptr;
        return &row[static_cast<std::size_t>(index)];
    }

    void fault(int row, const QString& column, const QString& text) {
        // m_variant is set at the start of checkRow, so every fault of a row carries that row's
        // name.
        m_findings.push_back({TFindingLevel::Fault, row, m_variant, column, text});
    }

    // A number, or a fault saying why the cell holds none.
    std::optional<double> number(int row, const char* column, const QVariant& value,
                                 const QString& whyNeeded) {
        // Example: "abc" gives "«abc» — не число, а …", and a null cell gives "ячейка пуста, а …".
        // Either way the caller gets nullopt and adds no second fault for the cell.
        if (const auto n = FiniteNumberIn(value))
            return n;
        if (IsEmpty(value))
            fault(row, Utf8(column), QStringLiteral("ячейка пуста, а %1").arg(whyNeeded));
        else
            fault(row, Utf8(column),
                  QStringLiteral("«%1» — не число, а %2").arg(Shown(value), whyNeeded));
        return std::nullopt;
    }

    void checkRow(int row, const std::vector<QVariant>& values) {
        const char* nameColumn = ColumnName(TColumn::Name);
        const QVariant* name = cell(values, nameColumn);
        m_variant = name ? name->toString() : QString();
        if (name) {
            // Names are compared trimmed, so "A " and "A" collide. Only the first row is stored,
            // so a third duplicate also cites the first row.
            const QString key = m_variant.trimmed();
            if (key.isEmpty()) {
                fault(row, Utf8(nameColumn), QStringLiteral("название варианта пусто"));
            } else if (const auto earlier = m_names.constFind(key); earlier != m_names.cend()) {
                fault(row, Utf8(nameColumn),
                      QStringLiteral("то же название, что у строки %1").arg(*earlier));
            } else {
                m_names.insert(key, row);
            }
        }

        const QString comparedReason =
            QStringLiteral("фильтр сравнивает этот столбец с числом и не пропустит вариант ни "
                           "при каком запросе");
        // Indexed by column Id and filled only for bound columns that hold a finite number; the
        // range check below reads it.
        std::array<std::optional<double>, CatalogueSchema.size()> bounds;
        for (const TCatalogueColumn& column : CatalogueSchema) {
            if (!IsBound(column))
                continue;
            if (const QVariant* value = cell(values, column.Name))
                bounds[std::size_t(column.Id)] = number(row, column.Name, *value, comparedReason);
        }
        for (const TCatalogueColumn& column : CatalogueSchema) {
            const QVariant* value =
                column.Role == TColumnRole::Flag ? cell(values, column.Name) : nullptr;
            if (!value)
                continue;
            const auto n = number(row, column.Name, *value, QStringLiteral("нужно 0 или 1"));
            // A value such as 0.5 or 2 faults here. A non-number has already faulted inside
            // number() and leaves n empty.
            if (n && *n != 0 && *n != 1)
                fault(row, Utf8(column.Name),
                      QStringLiteral("нужно 0 или 1, а стоит %1").arg(Shown(*value)));
        }
        // The criteria that are no bound (the cost was checked with the
        // bounds): scores are whole numbers from 1 to 10, values numbers.
        for (const TCatalogueColumn& column : CatalogueSchema) {
            const bool score = column.Role == TColumnRole::Score;
            const QVariant* value =
                score || column.Role == TColumnRole::Value ? cell(values, column.Name) : nullptr;
            if (!value)
                continue;
            const QString need = score ? QStringLiteral("нужна целая оценка от 1 до 10")
                                       : QStringLiteral("нужно число");
            const auto n = number(row, column.Name, *value, need);
            // Example: 7.5 faults because floor gives 7, and 0 and 11 fault as out of range. Value
            // columns only need to be numbers.
            if (n && score && (*n != std::floor(*n) || *n < 1 || *n > 10))
                fault(row, Utf8(column.Name),
                      QStringLiteral("%1, а стоит %2").arg(need, Shown(*value)));
        }

        // The service life is optional: an empty cell shows no cost of a year
        // of service, a filled one must be a sane number of years.
        if (const QVariant* life = cell(values, ColumnName(TColumn::ServiceLife));
            life && !IsEmpty(*life) && !ServiceLifeIn(*life))
            fault(row, Utf8(ColumnName(TColumn::ServiceLife)),
                  QStringLiteral("нужен срок службы в годах: число больше 0 и не больше %1 "
                                 "или пустая ячейка, а стоит «%2»")
                      .arg(LongestServiceLife)
                      .arg(Shown(*life)));

        // A range whose lower end lies above its upper end admits nothing.
        for (const TBoundPair& pair : CatalogueBoundPairs) {
            const auto& low = bounds[std::size_t(pair.Lower)];
            const auto& high = bounds[std::size_t(pair.Upper)];
            // A pair is skipped when either end is missing or was not a number, since that was
            // already reported. Equal ends pass; a lower end of 5 with an upper end of 3 faults.
            if (!low || !high || *low <= *high)
                continue;
            const char* lower = ColumnName(pair.Lower);
            const char* upper = ColumnName(pair.Upper);
            fault(row, Utf8(lower),
                  QStringLiteral("%1 больше, чем «%2» (%3): вариант не подходит ни при каком %4")
                      .arg(Shown(*cell(values, lower)), Utf8(upper), Shown(*cell(values, upper)),
                           RangeQuantity(pair)));
        }
    }

    const TCatalogueTable& m_table;
    std::vector<TCatalogueFinding> m_findings;
    // Maps each trimmed variant name to the first row that used it.
    QHash<QString, int> m_names;
    // The current row's name as stored, untrimmed, or empty when the table has no name column.
    QString m_variant;
};

// The rules that keep flags and risk scores in line with each row's process:
// advice for the editor, so they only warn. They read the catalogue through
// the filter itself, which a clean catalogue is sure to pass.
void AppendConsistencyWarnings(const QString& cataloguePath,
                               std::vector<TCatalogueFinding>& findings) {
    // Any outcome other than a TFilterResult yields no warnings and adds nothing.
    const TCatalogueOutcome outcome = RunCatalogueFilter(cataloguePath, WholeCatalogueParameters());
    const auto* admitted = std::get_if<TFilterResult>(&outcome);
    if (!admitted)
        return;
    // Consistency findings keep their own row numbers and are always added at Warning level.
    for (const TConsistencyFinding& f : CheckCatalogueConsistency(admitted->Variants))
        findings.push_back({TFindingLevel::Warning, f.Row, QString::fromStdString(f.Name),
                            QString::fromStdString(f.Column), QString::fromStdString(f.Text)});
}

// Checks a table read whole.
std::vector<TCatalogueFinding> CheckCatalogueTable(const TCatalogueTable& table) {
    return Checker(table).run();
}

} // namespace

std::vector<TCatalogueFinding> CheckCatalogueFile(const QString& cataloguePath) {
    QString filterError;
    // A read error and a filter-query error are reported separately: the table may read fine while
    // its query fails.
    auto read = ReadCatalogueTable(cataloguePath, &filterError);
    if (const auto* error = std::get_if<TCatalogueReadError>(&read))
        return {{TFindingLevel::Fault, 0, {}, {}, error->Text}};
    auto findings = CheckCatalogueTable(std::get<TCatalogueTable>(read));
    // A missing column already explains a failing query.
    const bool columnMissing = std::any_of(findings.begin(), findings.end(), [](const auto& f) {
        // In Checker, only the missing-column faults have row 0 together with a column name.
        return f.Row == 0 && !f.Column.isEmpty();
    });
    // The query fault goes first, so it leads the output.
    if (!filterError.isEmpty() && !columnMissing)
        findings.insert(findings.begin(),
                        {TFindingLevel::Fault,
                         0,
                         {},
                         {},
                         QStringLiteral("запрос отбора не выполняется: %1").arg(filterError)});
    // Warnings are added only to a catalogue without faults, since they need the filter to pass
    // the whole catalogue.
    if (!HasFaults(findings))
        AppendConsistencyWarnings(cataloguePath, findings);
    return findings;
}

bool HasFaults(const std::vector<TCatalogueFinding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const auto& f) { return f.Level == TFindingLevel::Fault; });
}

QString FindingLine(const TCatalogueFinding& finding) {
    QString line = finding.Level == TFindingLevel::Fault ? QStringLiteral("ошибка: ")
                                                         : QStringLiteral("предупреждение: ");
    // Example: row 3 of "Название" with column "Уклон" gives "ошибка: строка 3 («Название»),
    // столбец «Уклон»: …". With row 0, only the column, if there is one, is named.
    if (finding.Row > 0) {
        line += QStringLiteral("строка %1").arg(finding.Row);
        if (!finding.Variant.isEmpty())
            line += QStringLiteral(" («%1»)").arg(finding.Variant);
        line += finding.Column.isEmpty() ? QStringLiteral(": ")
                                         : QStringLiteral(", столбец «%1»: ").arg(finding.Column);
    } else if (!finding.Column.isEmpty()) {
        line += QStringLiteral("столбец «%1»: ").arg(finding.Column);
    }
    line += finding.Text;
    // Carriage returns and line feeds in cell text are replaced with spaces, so each finding stays
    // on one output line.
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

QJsonArray FindingsJson(const std::vector<TCatalogueFinding>& findings) {
    QJsonArray array;
    for (const auto& f : findings) {
        QJsonObject object;
        // Levels are written as the English words "error" and "warning", not as the Russian words
        // FindingLine uses.
        object.insert(QStringLiteral("level"), f.Level == TFindingLevel::Fault
                                                   ? QStringLiteral("error")
                                                   : QStringLiteral("warning"));
        object.insert(QStringLiteral("row"), f.Row);
        object.insert(QStringLiteral("variant"), f.Variant);
        object.insert(QStringLiteral("column"), f.Column);
        object.insert(QStringLiteral("message"), f.Text);
        array.append(object);
    }
    return array;
}
