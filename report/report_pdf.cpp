/*
 * Renders the report's pages into a PDF through QPdfWriter, either onto an open device or into a
 * named file that is replaced only when writing succeeds. The file variant opens a QSaveFile,
 * delegates to the device variant, then commits or cancels. Every failure sets the optional error
 * text and returns false.
 */
#include "report/report_pdf.h"

#include "report/report_renderer.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

// Fine enough that rounding to device units moves nothing by more than a
// few hundredths of a millimetre.
constexpr int PdfResolution = 1200;

// A null error pointer is accepted, so callers that don't need the reason can pass nullptr.
void SetError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

} // namespace

bool WriteReportPdf(const TReportParameters& parameters, QIODevice& device, QString* error,
                    const std::function<void(int page)>& onPage, const std::vector<int>& pages) {
    QPdfWriter writer(&device);
    // Resolution and metadata are set before painter.begin, which starts the document.
    writer.setResolution(PdfResolution);
    writer.setTitle(QStringLiteral("Отчет о результатах автоматизированного поиска"));
    writer.setCreator(QStringLiteral("ЗИРС \"Тавелин\""));
    PrepareReportDevice(writer);
    QPainter painter;
    if (!painter.begin(&writer)) {
        SetError(error, QStringLiteral("Не удалось подготовить файл отчета."));
        return false;
    }
    const bool laidOut =
        RenderReport(painter, writer, BuiltInReportTemplate(), parameters, onPage, pages);
    // The painter is ended before the result is checked, so the PDF is closed on the device either
    // way.
    painter.end();
    if (!laidOut) {
        SetError(error, QStringLiteral("Не удалось разместить страницы отчета."));
        return false;
    }
    return true;
}

bool WriteReportPdf(const TReportParameters& parameters, const QString& path, QString* error,
                    const std::function<void(int page)>& onPage, const std::vector<int>& pages) {
    if (path.isEmpty()) {
        SetError(error, QStringLiteral("Не указано имя файла отчета."));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        SetError(error, QStringLiteral("Не удалось сохранить отчет в файл \"%1\": %2")
                            .arg(path, file.errorString()));
        return false;
    }
    if (!WriteReportPdf(parameters, file, error, onPage, pages)) {
        // cancelWriting discards the temporary file, so any existing report at `path` stays as it
        // was.
        file.cancelWriting();
        return false;
    }
    // commit replaces `path` with the finished temporary file and can itself fail.
    if (!file.commit()) {
        SetError(error, QStringLiteral("Не удалось сохранить отчет в файл \"%1\": %2")
                            .arg(path, file.errorString()));
        return false;
    }
    return true;
}

QString DefaultReportFileName(const QString& dateText) {
    return QStringLiteral("Отчет ЗИРС %1.pdf").arg(dateText);
}
