/*
 * Exports the two C entry points under the names the batch header lists. One builds the quiet
 * offscreen application and hands its ownership to the caller; the other draws one result's report
 * as PDF bytes into the caller's buffer, dated today when no date text is given.
 */
#include "tools/zirs-report/batch_report_module.h"

#include "report/report_parameters.h"
#include "report/report_pdf.h"
#include "tools/zirs-report/report_application.h"

#include <QBuffer>
#include <QDate>
#include <QGuiApplication>

extern "C" Q_DECL_EXPORT QCoreApplication* ZirsStartReportApplication(int& argc, char** argv) {
    return StartQuietGuiApplication(argc, argv).release();
}

extern "C" Q_DECL_EXPORT bool ZirsDrawBatchReport(const SearchInputs& inputs,
                                                  const SearchState& state, const QString& dateText,
                                                  QByteArray* pdf, QString* error) {
    // A state without a result has nothing to draw. The error text is set only when the caller
    // gave a place for it.
    if (!state.Result) {
        if (error)
            *error = QStringLiteral("no result to report");
        return false;
    }
    const QString date = dateText.isEmpty() ? ReportDateText(QDate::currentDate()) : dateText;
    QBuffer buffer(pdf);
    buffer.open(QIODevice::WriteOnly);
    return WriteReportPdf(BuildReportParameters(state, inputs, date), buffer, error);
}
