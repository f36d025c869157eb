/*
 * Implements the plain C entry points. One starts a single offscreen GUI application with Qt's
 * messages muted during start-up. The others each draw into a byte buffer in memory and hand the
 * bytes to the caller's sink only when drawing succeeds; on failure they copy the reason, cut to
 * fit, into the caller's error buffer. The report is built from named texts, while the explanation
 * and the season plan go through DrawSheet with a lambda for each kind of page.
 */
#include "tools/zirs-report/report_module.h"

#include "report-data/report_parameters.h"
#include "report/explanation_page.h"
#include "report/report_pdf.h"
#include "report/season_plan_page.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstring>

namespace {

// What the toolkit says about the session while it starts (no runtime
// folder under cron or ssh, say) concerns no report, and the tool's standard
// error carries only the tool's own messages.
void Silent(QtMsgType, const QMessageLogContext&, const QString&) {}

// Keeps at most errorSize - 1 bytes, so the terminating zero always fits; for example, errorSize 4
// and "abcdef" give "abc" and a zero. A null buffer or a size of 0 is left unwritten.
void CopyError(const QString& text, char* error, std::size_t errorSize) {
    if (!error || errorSize == 0)
        return;
    const QByteArray bytes = text.toUtf8().left(qsizetype(errorSize - 1));
    std::memcpy(error, bytes.constData(), std::size_t(bytes.size()));
    error[bytes.size()] = '\0';
}

// One sheet drawn into memory and handed to the sink.
template <typename Write>
int DrawSheet(const Write& write, ZirsReportSink sink, void* context, char* error,
              std::size_t errorSize) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString problem;
    // The sink is called once with the whole sheet, and only when the write succeeded; on failure
    // it is never called and 0 is returned.
    if (!write(buffer, &problem)) {
        CopyError(problem, error, errorSize);
        return 0;
    }
    sink(context, bytes.constData(), std::size_t(bytes.size()));
    return 1;
}

// Any nonzero `svg` selects SVG, not only 1.
TSheetFormat FormatOf(int svg) {
    return svg ? TSheetFormat::Svg : TSheetFormat::Pdf;
}

} // namespace

extern "C" Q_DECL_EXPORT int ZirsStartReports(int* argc, char** argv) {
    // An existing application object is left untouched, and 0 tells the caller that no new one was
    // made.
    if (QCoreApplication::instance())
        return 0;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The handler is swapped only while the application is built, so later messages reach the
    // previous handler again.
    const QtMessageHandler previous = qInstallMessageHandler(Silent);
    new QGuiApplication(*argc, argv); // the program takes it over
    qInstallMessageHandler(previous);
    return 1;
}

extern "C" Q_DECL_EXPORT int ZirsDrawReport(const ZirsReportText* texts, std::size_t count,
                                            ZirsReportSink sink, void* context, char* error,
                                            std::size_t errorSize) {
    TReportParameters parameters;
    // Each name and text is read as a UTF-8 C string. With count 0 the report is drawn from an
    // empty set of parameters.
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

extern "C" Q_DECL_EXPORT int ZirsDrawExplanation(const TSearchExplanation* explanation, int svg,
                                                 ZirsReportSink sink, void* context, char* error,
                                                 std::size_t errorSize) {
    return DrawSheet(
        [&](QIODevice& device, QString* problem) {
            return WriteExplanation(*explanation, FormatOf(svg), device, problem);
        },
        sink, context, error, errorSize);
}

extern "C" Q_DECL_EXPORT int ZirsDrawSeasonPlan(const TSeasonPlan* plan, int svg,
                                                ZirsReportSink sink, void* context, char* error,
                                                std::size_t errorSize) {
    return DrawSheet(
        [&](QIODevice& device, QString* problem) {
            return WriteSeasonPlan(*plan, FormatOf(svg), device, problem);
        },
        sink, context, error, errorSize);
}
