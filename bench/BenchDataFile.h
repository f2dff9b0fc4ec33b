#pragma once
// Shared set-up of the benchmarks that time windows and the report core on a
// real encrypted data file (cvtest::DataFileFixture): the application on the
// offscreen platform with a US English locale, the rows the file is filled
// with, and the timing helpers that put each figure beside the time of the
// same SQL statements alone through the engine.
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <algorithm>

#include "BenchRuns.h"
#include "common/ViewTicks.h"
#include "platform/db/Ado.h"

namespace cvtest { class DataFileFixture; }

namespace cvbench {


// Runs a query and reads every row and field, as a list loader would; the number of rows.
long drain(const QString& sql);
// Reads every row and field of an open recordset (none when it is null).
long drain(const cv::db::RecordsetPtr& rs);
// Each query with its time, its number of rows and the engine's plan
// for it, on standard output.
void printPlans(const QStringList& queries);
// The floor under a query: its text as the engine translates it, prepared
// and stepped through the bare SQLite API, every value read by its type
// (sqlite3_column_type, then the typed getter), nothing kept. The number of
// rows. A recordset's drain (drain above) also copies every row: the bare
// read is what no reader of the rows can go below.
long bareRead(const QString& sql);

// The two floors of a set of queries in one run: every query drained
// through the engine's recordset, and read bare (see bareRead); every run
// of each.
struct Floors {
    Runs drain;
    Runs bare;
};
// `runs` runs of each, in turns, the file's pages already read.
Floors warmFloors(const QStringList& queries, int runs);
// The first read of each on a freshly opened file: `reopen` opens it again
// (an empty page cache) before each of the two. Adds one run to `into`.
template <class Reopen>
void coldFloors(const QStringList& queries, Reopen&& reopen, Floors& into) {
    reopen();
    QElapsedTimer t;
    t.start();
    for (const QString& sql : queries) drain(sql);
    into.drain.add(ms(t));
    reopen();
    t.restart();
    for (const QString& sql : queries) bareRead(sql);
    into.bare.add(ms(t));
}

// The program's own options, read from the settings store where the main
// window reads them when it loads and completed with the defaults it fills
// in (Investment, Closed... on): the option variables are set from them.
// The bench's settings store is empty, so these are the defaults of a
// fresh installation. Returns the View ticks and the report page's start
// (the register dates, today 30 days back unless stored, and whether the
// date range applies) as the main window hands them to the report page.
struct ProgramOptions {
    cv::ViewTicks ticks;
    QDate start;
    QDate end;
    bool reportDates = false;
    // "Investment on, Closed on, ..." for the figures' captions.
    QString summary;
};
ProgramOptions applyProgramOptions();

// "--cores N" taken out of the arguments: the process is held to the first
// N of the cores it may use (as `taskset -c 0,1` holds it to two), before
// any thread starts, so that a figure shows what a machine of N cores
// gives. Without the option it is held to two, the size the goals hold on
// (`--cores 0`: every core it may use). Returns the number of cores the
// process may use.
int takeCoresOption(int& argc, char** argv);
// Resident memory of the process now, and its peak so far (since the
// last resetPeakResident), in MB.
double residentMb();
double peakResidentMb();
void resetPeakResident();
// What the data file engine holds (its page cache the most of it), in MB.
double engineMemoryMb();

// The application of a window benchmark: "--cores N" taken (see above), the
// offscreen platform, the US English locale, and the clock fixed at `now`
// when it is valid.
class BenchApp {
public:
    BenchApp(int& argc, char** argv, const QDateTime& now = QDateTime());

private:
    static int& offscreen(int& argc, char** argv);
    QApplication m_app;
};

// The lowest currency, category and payment ids of the seed rows.
struct SeedIds {
    int currency = 0;
    int category = 0;
    int payment = 0;
};
SeedIds seedIds(cvtest::DataFileFixture& file);

// Rows of the benchmark files, written through cv::DataConnection() (inside
// the caller's transaction).
// A payee that is no investment; an empty description stays NULL.
void insertPayee(int payeeId, const QString& payee, const QString& description = QString());
// An open account with an opening balance of 100 and no bank.
void insertAccount(int accountId, const QString& account, int accountTypeId, int currencyId);

// A transaction row that is no transfer, no schedule and no investment action.
struct BenchRow {
    int id = 0;
    int account = 0;
    int category = 0;
    int payment = 0;
    int payee = 0;
    int allocatedItem = 0;   // the row this one is a split item of, or 0
    double amount = 0;
    QString reference;       // empty: NULL
    QString description;
    QDate date;
    bool bankChk = false;
    bool bankRec = false;
};
void insertTransaction(const BenchRow& row);

} // namespace cvbench
