/*
 * Turns the state of a search and the input fields into named text values for a report.
 * TReportParameters holds these as ordered name and text pairs. BuildReportParameters fills them:
 * the first rows of the ranked result, the input texts, a sentence on admissible variants with
 * Russian number agreement, the address, the date, and a criteria block that BuildCriteriaText
 * puts together from the applied headings and the current ticks. ReportParameterNames lists the
 * names this builder sets.
 */
#include "report-data/report_parameters.h"

#include "catalogue/catalogue_schema.h"
#include "report-data/russian_noun_form.h"
#include "search/search.h"

#include <QStringList>

#include <algorithm>

// An existing name has its text replaced in place; a new one is appended. Names stay unique and
// keep the order in which they were first set.
void TReportParameters::set(const QString& name, const QString& text) {
    for (auto& entry : m_entries) {
        if (entry.first == name) {
            entry.second = text;
            return;
        }
    }
    m_entries.emplace_back(name, text);
}

// An unknown name reads as an empty string, just as a name set to empty does; contains tells the
// two apart.
QString TReportParameters::value(const QString& name) const {
    for (const auto& entry : m_entries) {
        if (entry.first == name)
            return entry.second;
    }
    return QString();
}

bool TReportParameters::contains(const QString& name) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&name](const auto& entry) { return entry.first == name; });
}

// A fixed table of 23 names, built once on the first call.
const std::array<const char*, 23>& ReportParameterNames() {
    static const std::array<const char*, 23> names = {
        "1variant",  "2variant", "3variant",  "4variant",  "1tehn",       "2tehn",
        "3tehn",     "4tehn",    "1kriterii", "2kriterii", "3kriterii",   "4kriterii",
        "uklon",     "obem",     "tolschina", "stoimost",  "temperatura", "iznos",
        "sovokupkr", "variants", "adres",     "data",      "vnukriterii",
    };
    return names;
}

namespace {

const QString LineEnd = QStringLiteral("\r\n");
// A line holding one space, put between blocks of the criteria text.
const QString SeparatorLine = QStringLiteral(" ");

// One line per heading in lower case; the last one closes the list with a
// full stop, the earlier ones with a semicolon.
void AppendHeadingList(QStringList& lines, const std::vector<std::string>& headings) {
    // For headings {"A", "B"} the lines are "a;" and "b.". An empty list adds no line.
    for (std::size_t i = 0; i < headings.size(); ++i) {
        const QString ending = i + 1 == headings.size() ? QStringLiteral(".") : QStringLiteral(";");
        lines << QString::fromStdString(headings[i]).toLower() + ending;
    }
}

bool AnyTicked(const std::array<bool, ExternalFactorCount>& ticks) {
    return std::any_of(ticks.begin(), ticks.end(), [](bool ticked) { return ticked; });
}

// The caption of the criteria group as the main window's list shows it;
// empty when no group is chosen.
QString CriteriaGroupCaption(int criteriaGroup) {
    switch (criteriaGroup) {
    case FullGroup:
        return QStringLiteral("Полная");
    case SpecialGroup:
        return QStringLiteral("Специальная");
    case SelectiveGroup:
        return QStringLiteral("Выборочная");
    default:
        // Any other value gives an empty caption, and the "sovokupkr" sentence then has two spaces
        // where the caption would be.
        return QString();
    }
}

} // namespace

// The lines run in this order: the internal headings, the external block if any factor is ticked,
// a separator, section 4 when a condition is not allowed, and the conclusion. Each line, the last
// included, ends in CRLF.
QString BuildCriteriaText(const std::vector<std::string>& internalHeadings,
                          const std::vector<std::string>& externalHeadings,
                          const SearchInputs& currentFields) {
    QStringList lines;
    AppendHeadingList(lines, internalHeadings);

    // The external block follows the ticks as they stand, so it appears even
    // when the search kept none of the ticked factors.
    if (AnyTicked(currentFields.ExternalTicks)) {
        lines << SeparatorLine << QStringLiteral("        б) для учета внешних факторов:")
              << SeparatorLine;
        AppendHeadingList(lines, externalHeadings);
    }

    lines << SeparatorLine;

    const bool openFire = currentFields.OpenFireAllowed;
    const bool weighting = currentFields.WeightingAllowed;
    const bool power = currentFields.PowerSupplyAccess;
    // Section 4 lists only the conditions not allowed, and the last listed ends with a full stop,
    // the others with a semicolon. With open fire and power supply not allowed, the fire line ends
    // in ";" and the power line in ".". The power line always closes the list when present, so it
    // always ends with ".".
    if (!openFire || !weighting || !power) {
        lines << QStringLiteral("        4. При выборе допустимых вариантов технологии не учтены:")
              << SeparatorLine;
        if (!openFire) {
            lines << (weighting && power
                          ? QStringLiteral("возможность применения открытого огня.")
                          : QStringLiteral("возможность применения открытого огня;"));
        }
        if (!weighting) {
            lines << (power ? QStringLiteral(
                                  "возможность утяжеления покрытия ремонтным слоем кровли.")
                            : QStringLiteral(
                                  "возможность утяжеления покрытия ремонтным слоем кровли;"));
        }
        if (!power)
            lines << QStringLiteral("наличие доступа к системе электроснабжения.");
        lines << SeparatorLine;
    }

    lines << QStringLiteral(
        "        Вывод.  Оптимальным для заданных условий с учетом указанной совокупности "
        "локальных критериев является вариант технологии ремонта многослойной кровли, "
        "имеющий наибольшее значение глобального критерия.");

    QString text;
    for (const QString& line : lines)
        text += line + LineEnd;
    return text;
}

QString ReportDateText(const QDate& date) {
    // The Russian short date pattern, fixed so that the machine's regional
    // settings never change the report.
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

namespace {

// One data row of the results table as the report reads it.
struct TReportRow {
    QString Name;
    QString Composition;
    QString CriterionText;
};

using TReportRows = std::array<TReportRow, ReportRowCount>;

TReportRows ReportRowsFromResult(const TSearchResult& result) {
    // A row the results table does not show reads as empty.
    const int shownRows = ShownPlaceCount(result);
    // Rows past the shown count, or past ReportRowCount, keep empty texts. Ranked must hold at
    // least the shown count of entries.
    TReportRows rows;
    for (int row = 0; row < ReportRowCount && row < shownRows; ++row) {
        const TRankedVariant& ranked = result.Ranked[row];
        rows[row].Name = QString::fromStdString(ranked.Name);
        rows[row].Composition = QString::fromStdString(ranked.ProcessComposition);
        // A single-variant result leaves the criterion text empty.
        if (result.Kind != TResultKind::Single)
            rows[row].CriterionText = QString::fromStdString(ranked.CriterionText);
    }
    return rows;
}

} // namespace

TReportParameters BuildReportParameters(const SearchState& state, const SearchInputs& currentFields,
                                        const QString& dateText) {
    // With no result, every row is empty, the admissible count is 0 and the catalogue count is the
    // bundled size.
    TReportRows rows;
    int admissibleCount = 0;
    int catalogueCount = BundledCatalogueSize;
    if (state.Result) {
        rows = ReportRowsFromResult(*state.Result);
        admissibleCount = state.Result->AdmissibleCount;
        catalogueCount = state.Result->CatalogueCount;
    }

    TReportParameters parameters;
    // The names are the row number from 1 followed by a suffix, such as "1variant"; empty rows
    // still set their names.
    for (int row = 0; row < ReportRowCount; ++row)
        parameters.set(QStringLiteral("%1variant").arg(row + 1), rows[row].Name);
    for (int row = 0; row < ReportRowCount; ++row)
        parameters.set(QStringLiteral("%1tehn").arg(row + 1), rows[row].Composition);
    for (int row = 0; row < ReportRowCount; ++row)
        parameters.set(QStringLiteral("%1kriterii").arg(row + 1), rows[row].CriterionText);

    parameters.set(QStringLiteral("uklon"), currentFields.SlopeText);
    parameters.set(QStringLiteral("obem"), currentFields.RepairVolumeText);
    parameters.set(QStringLiteral("tolschina"), currentFields.RoofThicknessText);
    parameters.set(QStringLiteral("stoimost"), currentFields.MaxCostText);
    parameters.set(QStringLiteral("temperatura"), currentFields.AirTemperatureText);
    parameters.set(QStringLiteral("iznos"), currentFields.WearText);

    // The group caption is lower-cased to sit inside the sentence.
    parameters.set(QStringLiteral("sovokupkr"),
                   QStringLiteral("применена ") +
                       CriteriaGroupCaption(currentFields.CriteriaGroup).toLower() +
                       QStringLiteral(" совокупность локальных критериев, в том числе:"));
    parameters.set(QStringLiteral("variants"),
                   SatisfiedVariantsText(admissibleCount, catalogueCount));
    parameters.set(QStringLiteral("adres"), currentFields.Address);
    parameters.set(QStringLiteral("data"), QStringLiteral("Дата составления отчета: ") + dateText);
    // The headings come from the search as applied, but the ticks and conditions come from the
    // fields as they stand now.
    parameters.set(QStringLiteral("vnukriterii"),
                   BuildCriteriaText(state.AppliedInternalHeadings, state.AppliedExternalHeadings,
                                     currentFields));
    return parameters;
}

QString SatisfiedVariantsText(int admissibleCount, int catalogueCount) {
    // "из 21 известного варианта", "из 24 известных вариантов": after "из"
    // the genitive is singular where the nominative is ("21 вариант").
    const bool singular = RussianNounForm(catalogueCount) == TNounForm::One;
    // Only catalogueCount picks the noun form; admissibleCount is printed as it is.
    return QStringLiteral("Указанным условиям удовлетворяют ") + QString::number(admissibleCount) +
           QStringLiteral(" из ") + QString::number(catalogueCount) +
           (singular ? QStringLiteral(" известного варианта")
                     : QStringLiteral(" известных вариантов")) +
           QStringLiteral(" технологии ремонта многослойных");
}
