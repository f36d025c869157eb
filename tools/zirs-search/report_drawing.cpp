/*
 * Finds the report module as a shared library relative to the program's folder, resolves its four
 * entry points and wraps them in calls that use Qt types. load must succeed before anything else,
 * because every other method calls through the function pointers it resolves; in main, start then
 * runs once before any drawing. Each drawing call gives the module AppendBytes with the caller's
 * QByteArray as a byte sink, plus a zeroed 512-byte buffer for its reason on failure. An empty
 * reason falls back to a tool message.
 */
#include "tools/zirs-search/report_drawing.h"

#include "report-data/report_parameters.h"
#include "tools/search-tool/tool_messages.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <vector>

namespace {

// The module calls this with `context` set to the caller's QByteArray. Each chunk is appended in
// arrival order, so output sent in several pieces adds up, and any bytes already in the array are
// kept.
void AppendBytes(void* context, const char* bytes, std::size_t size) {
    static_cast<QByteArray*>(context)->append(bytes, qsizetype(size));
}

// The module beside the program (a build tree: build/bin), else in the
// program's private library folder of an installed tree (bin/../lib/zirs-tavelin).
// When neither exists, the installed location, so the error names it.
QString FindReportModule(const QString& programDir) {
    const QDir dir(programDir);
    const QString fileName = QLatin1String(ReportModuleFileName);
    // Only a regular file beside the program counts. Otherwise the private-library path is
    // returned whether or not it exists, so that QLibrary's error names that place.
    const QString beside = dir.filePath(fileName);
    if (QFileInfo(beside).isFile())
        return beside;
    // ZIRS_PRIVATE_LIBDIR_FROM_BINDIR: the private folder relative to bin,
    // set by the install layout ("../lib/zirs-tavelin").
    return QDir::cleanPath(
        dir.filePath(QStringLiteral(ZIRS_PRIVATE_LIBDIR_FROM_BINDIR "/") + fileName));
}

} // namespace

bool ReportDrawing::load(const QString& programDir) {
    // setFileName only records the path. resolve loads the library on first use, so a missing or
    // broken file shows up as null pointers and as the error string below.
    m_module.setFileName(FindReportModule(programDir));
    m_start = reinterpret_cast<ZirsStartReportsFunction>(m_module.resolve(ZirsStartReportsSymbol));
    m_draw = reinterpret_cast<ZirsDrawReportFunction>(m_module.resolve(ZirsDrawReportSymbol));
    m_drawExplanation =
        reinterpret_cast<ZirsDrawExplanationFunction>(m_module.resolve(ZirsDrawExplanationSymbol));
    m_drawSeasonPlan =
        reinterpret_cast<ZirsDrawSeasonPlanFunction>(m_module.resolve(ZirsDrawSeasonPlanSymbol));
    // All four symbols must resolve. A single missing one makes load fail, even though the
    // pointers that did resolve stay set.
    if (m_start && m_draw && m_drawExplanation && m_drawSeasonPlan)
        return true;
    // errorString holds QLibrary's reason for the last failed load or resolve.
    m_error = ToolMessageText(TToolMessage::CannotLoadReportModule).arg(m_module.errorString());
    return false;
}

void ReportDrawing::start(std::unique_ptr<QCoreApplication>& application, int& argc,
                          char** argv) const {
    // Only one application object may exist: the module brings its own.
    application.reset();
    // The old application object is destroyed first. The module's start function, given argc by
    // reference and argv, then makes its own. The caller's unique_ptr adopts whatever instance()
    // now returns, and so takes ownership of it.
    m_start(&argc, argv);
    application.reset(QCoreApplication::instance());
}

bool ReportDrawing::draw(const SearchInputs& inputs, const SearchState& state,
                         const QString& dateText, QByteArray& pdf, QString& error) const {
    // Today's date is formatted only when the caller gave no text; a given text passes through
    // unchanged.
    const QString date = dateText.isEmpty() ? ReportDateText(QDate::currentDate()) : dateText;
    const TReportParameters parameters = BuildReportParameters(state, inputs, date);
    // The module gets only raw char pointers, so these UTF-8 buffers must outlive the m_draw call.
    // Each entry adds two buffers, its name and its text, hence the reserved size of twice the
    // entry count.
    std::vector<QByteArray> utf8;
    utf8.reserve(parameters.entries().size() * 2);
    std::vector<ZirsReportText> texts;
    for (const auto& [name, text] : parameters.entries()) {
        utf8.push_back(name.toUtf8());
        utf8.push_back(text.toUtf8());
        // The pair just pushed holds the last two places: the name at size-2 and the text at the
        // back.
        texts.push_back({utf8[utf8.size() - 2].constData(), utf8.back().constData()});
    }
    // Zero-filled so that, if the module writes no reason, the buffer reads as an empty string.
    // sizeof passes its full 512-byte capacity.
    char problem[512] = {};
    if (m_draw(texts.data(), texts.size(), AppendBytes, &pdf, problem, sizeof problem))
        return true;
    error = QString::fromUtf8(problem);
    if (error.isEmpty())
        error = ToolMessageText(TToolMessage::ReportNotDrawn);
    return false;
}

bool ReportDrawing::drawExplanation(const TSearchExplanation& explanation, bool svg,
                                    QByteArray& bytes, QString& error) const {
    char problem[512] = {};
    // The SVG choice crosses the C boundary as 1 or 0.
    if (m_drawExplanation(&explanation, svg ? 1 : 0, AppendBytes, &bytes, problem, sizeof problem))
        return true;
    error = QString::fromUtf8(problem);
    if (error.isEmpty())
        error = ToolMessageText(TToolMessage::ExplanationNotDrawn);
    return false;
}

bool ReportDrawing::drawSeasonPlan(const TSeasonPlan& plan, bool svg, QByteArray& bytes,
                                   QString& error) const {
    char problem[512] = {};
    // Same contract as drawExplanation, with its own fallback message.
    if (m_drawSeasonPlan(&plan, svg ? 1 : 0, AppendBytes, &bytes, problem, sizeof problem))
        return true;
    error = QString::fromUtf8(problem);
    if (error.isEmpty())
        error = ToolMessageText(TToolMessage::SeasonPlanNotDrawn);
    return false;
}
