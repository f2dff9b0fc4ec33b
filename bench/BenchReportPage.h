#pragma once
// The report page as the program shows it, for the report benchmarks: set
// up as the main window sets it up when it loads (the program's own options
// and View ticks, its report dates), a report opened as a double click in
// the report list opens it, and timed from that choice to its list filled,
// its columns fitted, laid out and drawn. Every query the run sends is
// collected, every statement the engine prepares meanwhile is counted, and
// the run is checked against the options it was to run with.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <cstdio>

#include "BenchDataFile.h"
#include "common/ModCorvanta.h"
#include "platform/BackgroundRelease.h"
#include "platform/db/Ado.h"
#include "reportframe/ReportPageHost.h"
#include "reports/ReportFrame.h"
#include "platform/ui/Twips.h"
#include "reportframe/ReportPanel.h"
#include "reports/ReportRunner.h"

namespace cvbench {

class ReportPageBench : public cvtest::PageHost {
public:
    explicit ReportPageBench(const ProgramOptions& options, int width = 1100, int height = 560)
        : m_options(options) {
        // Laid out as the main window lays the page out: the left panel,
        // and beside it the frame of the lists, in which the page places
        // its tab strip, the two lists (one over the other), the toolbar
        // and the chart. The report's list comes out width x height.
        cv::ReportPanel& panel = page->panel();
        const int left = panel.width();
        auto* frame = new QWidget(this);
        for (QWidget* w : std::initializer_list<QWidget*>{panel.tbReport, lvReports, lvReportSelect,
                                                          panel.fraReportsToolbar, panel.fraReportsGraph}) {
            const bool shown = !w->isHidden();
            w->setParent(frame);
            w->setVisible(shown);
        }
        const double toolbar = cv::twips::Height(panel.fraReportsToolbar);
        const int frameW = width + cv::twipsToPixels(360);
        const int frameH = height + cv::twipsToPixels(640 + toolbar);
        resize(left + frameW, frameH);
        panel.setGeometry(0, 0, left, frameH);
        frame->setGeometry(left, 0, frameW, frameH);
        panel.layoutIn(cv::pixelsToTwips(frameW), cv::pixelsToTwips(frameH));
        page->LoadPage(options.start, options.end, options.reportDates);
        show();
        QCoreApplication::processEvents();
    }

    cv::ViewTicks viewTicks() const override { return m_options.ticks; }

    // The report page with its report list shown, as before a choice.
    void showReportList() {
        page->ReportsShow();
        QCoreApplication::processEvents();
        // The rows of the run before are let go of on a worker thread; a
        // user does not choose the next report within milliseconds.
        cv::waitForBackgroundReleases();
    }

    // Report n opened from the report list, up to its list drawn: the
    // time in ms, the queries the run sent, and every statement the engine
    // prepared meanwhile (whoever sent it).
    double open(int n, QStringList* queries = nullptr, QStringList* statements = nullptr) {
        QStringList seen, prepared;
        cv::ReportQueryObserver previous = cv::setReportQueryObserver([&seen](const QString& sql) { seen << sql; });
        cv::db::StatementObserver previousStatements =
            cv::db::setStatementObserver([&prepared](const QString& sql) { prepared << sql; });
        QElapsedTimer t;
        t.start();
        page->LoadReportTab(n);
        QCoreApplication::processEvents(); // laid out and drawn
        const double took = ms(t);
        cv::db::setStatementObserver(std::move(previousStatements));
        cv::setReportQueryObserver(std::move(previous));
        if (queries) *queries = seen;
        if (statements) *statements = prepared;
        return took;
    }

    // "" when the last run ran with the program's options (the report it
    // was asked for, the option variables and View ticks the main window
    // sets, and with the Investment option one holdings query among the
    // statements the engine prepared); else what was different.
    QString ranWithProgramOptions(int n, const QStringList& statements) const {
        QStringList wrong;
        if (page->shownReport() != n) wrong << QStringLiteral("report %1 shown, not %2").arg(page->shownReport()).arg(n);
        const cv::ReportInputs in = page->reportInputs();
        if (in.includeInvestments != cv::mod::IncludeInvestments) wrong << QStringLiteral("Investment");
        if (in.showClosedAccounts != cv::mod::ShowClosedAccounts) wrong << QStringLiteral("Closed");
        if (in.ticks.uncleared != m_options.ticks.uncleared || in.ticks.cleared != m_options.ticks.cleared ||
            in.ticks.reconciled != m_options.ticks.reconciled)
            wrong << QStringLiteral("View");
        int holdings = 0;
        for (const QString& sql : statements)
            holdings += sql.contains(QLatin1String("P.Investment = 1")) && sql.contains(QLatin1String("-1 * Shares")) ? 1 : 0;
        if (holdings != (in.includeInvestments ? 1 : 0))
            wrong << QStringLiteral("%1 holdings queries with Investment %2")
                         .arg(holdings)
                         .arg(QLatin1String(in.includeInvestments ? "on" : "off"));
        return wrong.join(QStringLiteral(", "));
    }

    // A report's open timed as a user meets it, each figure beside its
    // two floors: the floors' queries (floorQueries of the run's own)
    // drained through the recordset and read bare. The program's run and
    // the floors are taken in turns, so that a slow spell of a shared
    // machine falls on all of them alike; every run is kept, the first of
    // the process first.
    struct Timing {
        Runs first, firstCpu;   // each on a freshly opened file
        Runs again, againCpu;   // the file's pages read
        Floors cold, warm;
        QStringList queries, floorQueries;
        QString wrong; // what differed from the program's options, if anything

        // The goals: `goal` ms once the file has been read, and within 1.3
        // times the bare read (the first open beside the first read of a
        // freshly opened file), by the median and by the first run.
        bool met(double goal) const {
            return wrong.isEmpty() && meets(again, goal) && within(again, warm.bare, 1.3) &&
                   within(first, cold.bare, 1.3);
        }
        // The figures, each beside its floors, and the verdict.
        void print(const QString& name, int rows, double goal) const {
            const Ratio firstRatio = ratio(first, cold.bare), againRatio = ratio(again, warm.bare);
            const Ratio toDrain = ratio(again, warm.drain);
            std::printf("%s: %d rows, %d queries; goals %.0f ms, 1.3 x bare: %s%s%s\n", qPrintable(name), rows,
                        int(floorQueries.size()), goal, met(goal) ? "ok" : "MISSED",
                        wrong.isEmpty() ? "" : "; not the program's options: ", qPrintable(wrong));
            std::printf("   first open %s, cpu median %.1f ms (first run %.1f)\n      first read bare %s, recordset %s\n      ratio to bare: median "
                        "%.2f, first run %.2f\n",
                        first.text().c_str(), firstCpu.median(), firstCpu.first(), cold.bare.text().c_str(), cold.drain.text().c_str(), firstRatio.median,
                        firstRatio.first);
            std::printf("   again %s, cpu median %.1f ms\n      bare %s, recordset %s\n      ratio to bare: median "
                        "%.2f, first run %.2f; to recordset: median %.2f\n",
                        again.text().c_str(), againCpu.median(), warm.bare.text().c_str(), warm.drain.text().c_str(),
                        againRatio.median, againRatio.first, toDrain.median);
        }
    };
    template <class Reopen, class FloorQueries>
    Timing time(int n, int firstRuns, int againRuns, Reopen&& reopen, FloorQueries&& floorQueries) {
        Timing t;
        auto note = [&](const QStringList& statements) {
            if (t.wrong.isEmpty()) t.wrong = ranWithProgramOptions(n, statements);
        };
        const bool each = qEnvironmentVariableIsSet("CV_EACH"); // CV_EACH=1 prints every run
        // The first open, each time on a file opened afresh, in turn with
        // the first read of the same queries alone on a file opened afresh.
        for (int i = 0; i < std::max(1, firstRuns); ++i) {
            reopen();
            showReportList();
            QStringList seen, statements;
            const double c0 = cpuMs();
            const double first = open(n, &seen, &statements);
            t.first.add(first);
            t.firstCpu.add(cpuMs() - c0);
            if (each) std::printf("   first open %d: %.1f ms\n", i + 1, first);
            note(statements);
            if (i == 0) {
                t.queries = seen;
                t.floorQueries = floorQueries(seen);
            }
            coldFloors(t.floorQueries, reopen, t.cold);
        }
        // Again, in turn with the floors on the read file.
        for (int i = 0; i < std::max(1, againRuns); ++i) {
            showReportList();
            const double c0 = cpuMs();
            QStringList seen, statements;
            const double took = open(n, &seen, &statements);
            const double cpu = cpuMs() - c0;
            t.againCpu.add(cpu);
            t.again.add(took);
            note(statements);
            if (each) std::printf("   run %d: %.1f ms (cpu %.1f)\n", i + 1, took, cpu);
            const Floors warm = warmFloors(t.floorQueries, 1);
            t.warm.drain.add(warm.drain.first());
            t.warm.bare.add(warm.bare.first());
        }
        return t;
    }

private:
    ProgramOptions m_options;
};

} // namespace cvbench
