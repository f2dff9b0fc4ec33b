// Fills a list view with 100 000 rows of 10 columns (or as many as the first
// argument says) and sorts it by a date column, by a numeric column and by a
// text column, printing the time each step takes. A sort has no SQL to set
// beside it; the text sort's goal is 150 ms at 100 000 rows and 1.5 s at
// 1 000 000, by the median of five sorts and by the first (the program ends
// with 1 when it misses it). It holds itself to two cores ("--cores N": N).
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "BenchDataFile.h"
#include "common/ui/ModListView.h"
#include "platform/Locale.h"
#include "platform/ui/ListView.h"

int main(int argc, char** argv) {
    const int cores = cvbench::takeCoresOption(argc, argv);
    std::printf("on %d core%s (--cores N to change)\n", cores, cores == 1 ? "" : "s");
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    // Numeric short dates (dd/MM/yyyy), as most users have them.
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    cv::ListView lv;
    lv.resize(1000, 700);
    lv.setMultiSelect(true);
    lv.show();
    for (int c = 0; c < 10; ++c) lv.addColumn(QStringLiteral("Column %1").arg(c + 1), 1200);
    lv.column(2)->setTag(QStringLiteral("Date"));
    lv.column(3)->setTag(QStringLiteral("Numeric"));
    // The texts are made first so that only the list's own work is timed.
    const QDate base(2020, 1, 1);
    std::vector<QStringList> data(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        QStringList& r = data[size_t(i)];
        // 64-bit products: an int would overflow past 20 000 rows, and the
        // compiler may then assume the row count is small.
        const qint64 n = i;
        r << QString::number(i + 1) + QLatin1Char('*') << QString::number(i)
          << cv::formatShortDate(base.addDays((n * 7919) % 3000)) + QStringLiteral(" 10:%1").arg(i % 60, 2, 10, QLatin1Char('0'))
          << QString::number(double((n * 104729) % 200001 - 100000) / 100.0, 'f', 2);
        for (int c = 3; c < 10; ++c) r << QStringLiteral("Text %1 %2").arg(i).arg(c);
    }
    QElapsedTimer t;
    if (qEnvironmentVariableIsSet("CV_BENCH_BASE")) {
        t.start();
        std::vector<std::unique_ptr<QStringList>> copy;
        for (int i = 0; i < rows; ++i) {
            auto l = std::make_unique<QStringList>();
            l->reserve(10);
            for (int c = 1; c < 11; ++c) l->append(data[size_t(i)][c]);
            copy.push_back(std::move(l));
        }
        std::printf("baseline copy: %lld ms\n", t.elapsed());
    }
    t.start();
    for (int i = 0; i < rows; ++i) {
        const QStringList& r = data[size_t(i)];
        cv::ListItem* it = lv.addItem(r[0], r[1]);
        for (int c = 1; c < 10; ++c) it->setSubItem(c, r[c + 1]);
    }
    std::printf("adds: %lld ms\n", t.elapsed());
    app.processEvents();
    std::printf("fill %d rows x 10 columns: %lld ms\n", rows, t.elapsed());
    lv.item(rows / 2)->setSelected(true);
    t.start();
    cv::SortListView(lv, 1, 0);
    app.processEvents();
    std::printf("sort by the date column: %lld ms\n", t.elapsed());
    t.start();
    cv::SortListView(lv, 2, 1);
    app.processEvents();
    std::printf("sort by the numeric column (descending): %lld ms\n", t.elapsed());
    const double goal = rows >= 1000000 ? 1500 : 150;
    const cvbench::Timed text = cvbench::timeRuns(5, [&](int run) {
        cv::SortListView(lv, 4, run % 2);
        app.processEvents();
    });
    const bool met = cvbench::meets(text.wall, goal);
    std::printf("sort by a text column: %s, CPU median %.1f ms (goal %.0f ms by the median and the first run: %s)\n",
                text.wall.text().c_str(), text.cpu.median(), goal, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
