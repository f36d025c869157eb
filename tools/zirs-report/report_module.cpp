#include "tools/zirs-report/report_module.h"

#include "report-data/report_parameters.h"
#include "report/report_pdf.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstring>

namespace {

// What the toolkit says about the session while it starts (no runtime
// folder under cron or ssh, say) concerns no report, and the tool's standard
// error carries only the tool's own messages.
void Silent(QtMsgType, const QMessageLogContext&, const QString&) {}

void CopyError(const QString& text, char* error, std::size_t errorSize) {
    if (!error || errorSize == 0)
        return;
    const QByteArray bytes = text.toUtf8().left(qsizetype(errorSize - 1));
    std::memcpy(error, bytes.constData(), std::size_t(bytes.size()));
    error[bytes.size()] = '\0';
}

} // namespace

extern "C" Q_DECL_EXPORT int ZirsStartReports(int* argc, char** argv) {
    if (QCoreApplication::instance())
        return 0;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QtMessageHandler previous = qInstallMessageHandler(Silent);
    new QGuiApplication(*argc, argv); // the program takes it over
    qInstallMessageHandler(previous);
    return 1;
}

extern "C" Q_DECL_EXPORT int ZirsDrawReport(const ZirsReportText* texts, std::size_t count,
                                            ZirsReportSink sink, void* context, char* error,
                                            std::size_t errorSize) {
    TReportParameters parameters;
    for (std::size_t i = 0; i < count; ++i)
        parameters.set(QString::fromUtf8(texts[i].Name), QString::fromUtf8(texts[i].Text));
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QString problem;
    if (!WriteReportPdf(parameters, buffer, &problem)) {
        CopyError(problem, error, errorSize);
        return 0;
    }
    sink(context, pdf.constData(), std::size_t(pdf.size()));
    return 1;
}
