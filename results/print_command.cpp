/*
 * Runs the report named Report1 for the shown search result, with today's date as the report date.
 */
#include "results/print_command.h"

#include "report-data/report_parameters.h"
#include "results/report_preview.h"
#include "search/search.h"

#include <QDate>

void PrintReport(const SearchInputs& currentFields, const SearchState& state, QWidget* parent) {
    RunReport(QStringLiteral("Report1"),
              BuildReportParameters(state, currentFields, ReportDateText(QDate::currentDate())),
              parent);
}
