#pragma once
// zirs-search draws its reports through a module it loads only when a report
// is asked for: a plain search then starts without the GUI libraries (fonts,
// painting, PDF), which would otherwise double its start-up time. One pair
// of entry points serves the single search and the batch alike: the program
// starts the drawing once, then hands over the named texts of each report
// (report-data/) and gets the PDF's bytes back, which it writes itself as it
// writes every file. The report's entry points are plain C: nothing but C
// strings, sizes and a callback crosses.
//
// The explanation page and the season plan are drawn from records of the
// search (tables of memberships, lists of reasons) too rich to spell as named
// texts; their entry points take the record by pointer. That is sound only
// because the module is built from the same sources as the program, in the
// same build, and installed beside it; it is never loaded by another program.

#include <cstddef>

struct TSearchExplanation;
struct TSeasonPlan;

extern "C" {

// One named text of a report, both UTF-8.
struct ZirsReportText {
    const char* Name;
    const char* Text;
};

// Receives the PDF's bytes.
typedef void (*ZirsReportSink)(void* context, const char* bytes, std::size_t size);

// Makes the GUI application object the drawing needs (offscreen, no window,
// quiet on standard error) from the program's arguments, which must outlive
// it. The program must hold no application object when it calls this, and
// takes the new one over (QCoreApplication::instance()) to delete it when
// done. Returns 0 when there already is one.
typedef int (*ZirsStartReportsFunction)(int* argc, char** argv);

// Draws the two-page report of `count` named texts as PDF and hands its
// bytes to `sink`. Returns 1, or 0 with the reason in `error` (UTF-8, cut
// to `errorSize` bytes with its terminating zero). Callable from any
// thread once the drawing is started.
typedef int (*ZirsDrawReportFunction)(const ZirsReportText* texts, std::size_t count,
                                      ZirsReportSink sink, void* context, char* error,
                                      std::size_t errorSize);

// Draws the explanation page of one search (`svg` 0: PDF, 1: SVG) and hands
// its bytes to `sink`; returns as ZirsDrawReportFunction does.
typedef int (*ZirsDrawExplanationFunction)(const TSearchExplanation* explanation, int svg,
                                           ZirsReportSink sink, void* context, char* error,
                                           std::size_t errorSize);

// Draws the season plan's page (`svg` as above).
typedef int (*ZirsDrawSeasonPlanFunction)(const TSeasonPlan* plan, int svg, ZirsReportSink sink,
                                          void* context, char* error, std::size_t errorSize);
}

inline constexpr const char* ZirsDrawExplanationSymbol = "ZirsDrawExplanation";
inline constexpr const char* ZirsDrawSeasonPlanSymbol = "ZirsDrawSeasonPlan";
inline constexpr const char* ZirsStartReportsSymbol = "ZirsStartReports";
inline constexpr const char* ZirsDrawReportSymbol = "ZirsDrawReport";
inline constexpr const char* ReportModuleFileName = "zirs-report.so";
