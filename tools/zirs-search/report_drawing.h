#pragma once
// The report module as zirs-search uses it: looked up relative to the
// program, never by a path of the build, so a built tree and an installed
// one both work and can be moved; loaded only when a report is asked for;
// started once; then drawing the report of each search's state.

#include "search/search.h"
#include "search/search_explanation.h"
#include "search/season_plan.h"
#include "tools/zirs-report/report_module.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibrary>
#include <QString>

#include <memory>

class ReportDrawing {
public:
    // Loads the module for the program in `programDir`; false when it cannot,
    // with the reason in error().
    bool load(const QString& programDir);
    // Replaces the program's application object with the one the drawing
    // needs.
    void start(std::unique_ptr<QCoreApplication>& application, int& argc, char** argv) const;
    // The two-page report of the state's result as PDF; `dateText` empty
    // means today. From any thread once started.
    bool draw(const SearchInputs& inputs, const SearchState& state, const QString& dateText,
              QByteArray& pdf, QString& error) const;
    // The explanation page of one search, as SVG or PDF. From any thread
    // once started.
    bool drawExplanation(const TSearchExplanation& explanation, bool svg, QByteArray& bytes,
                         QString& error) const;
    // The season plan's page, as SVG or PDF.
    bool drawSeasonPlan(const TSeasonPlan& plan, bool svg, QByteArray& bytes, QString& error) const;
    const QString& error() const { return m_error; }

private:
    QLibrary m_module;
    ZirsStartReportsFunction m_start = nullptr;
    ZirsDrawReportFunction m_draw = nullptr;
    ZirsDrawExplanationFunction m_drawExplanation = nullptr;
    ZirsDrawSeasonPlanFunction m_drawSeasonPlan = nullptr;
    QString m_error;
};
