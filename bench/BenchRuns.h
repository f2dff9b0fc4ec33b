#pragma once
// The runs of one figure of a benchmark, kept in the order they ran: a user
// meets the first run of a process and, over many uses, the median; the best
// is what the machine can do on a good spell. Every bench prints the three
// (with the spread) and judges its goals on the median and on the first run.
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace cvbench {

class Runs {
public:
    void add(double value) { m_values.push_back(value); }
    bool empty() const { return m_values.empty(); }
    int count() const { return int(m_values.size()); }
    // The first run of the process (0 when none ran).
    double first() const { return m_values.empty() ? 0 : m_values.front(); }
    double best() const { return m_values.empty() ? 0 : *std::min_element(m_values.begin(), m_values.end()); }
    double worst() const { return m_values.empty() ? 0 : *std::max_element(m_values.begin(), m_values.end()); }
    // The middle run (the mean of the two middle ones for an even count).
    double median() const {
        if (m_values.empty()) return 0;
        std::vector<double> v = m_values;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    const std::vector<double>& values() const { return m_values; }

    // "median 12.3 ms (best 11.0, first 15.2, 5 runs 11.0-16.0)"; a single
    // run is printed alone.
    std::string text(const char* unit = "ms") const {
        char out[160];
        if (m_values.size() <= 1)
            std::snprintf(out, sizeof out, "%.1f %s (one run)", first(), unit);
        else
            std::snprintf(out, sizeof out, "median %.1f %s (best %.1f, first %.1f, %d runs %.1f-%.1f)", median(), unit,
                          best(), first(), count(), best(), worst());
        return out;
    }

private:
    std::vector<double> m_values;
};

// The same ratio taken on the median and on the first run: figure / floor.
struct Ratio {
    double median = 0;
    double first = 0;
};
inline Ratio ratio(const Runs& figure, const Runs& floor) {
    Ratio r;
    if (floor.median() > 0) r.median = figure.median() / floor.median();
    if (floor.first() > 0) r.first = figure.first() / floor.first();
    return r;
}

// A time goal met by the median and by the first run.
inline bool meets(const Runs& runs, double goal) {
    return !runs.empty() && runs.median() <= goal && runs.first() <= goal;
}
// Within `factor` times its floor, by the median and by the first run.
inline bool within(const Runs& runs, const Runs& floor, double factor) {
    const Ratio r = ratio(runs, floor);
    return !runs.empty() && r.median <= factor && r.first <= factor;
}

// The wall and processor times of every run of the same work.
struct Timed {
    Runs wall;
    Runs cpu;
};
// Wall time since the timer started, in ms (with the sub-millisecond part).
inline double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }
// Processor time of this process in ms (the machine may be busy with other work).
inline double cpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }
template <class Work>
Timed timeRuns(int runs, Work&& work) {
    Timed timed;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        work(run);
        timed.wall.add(ms(t));
        timed.cpu.add(cpuMs() - c0);
    }
    return timed;
}

} // namespace cvbench
