// Huge pages asked for large blocks and for the heap's growth: the system's
// own map of the process (/proc/self/smaps) shows which pages carry the
// advice ("hg"), and the memory keeps what was written to it.
#include <QtTest>

#include <QFile>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/HeapMemory.h"

namespace {

constexpr uintptr_t kHuge = uintptr_t(2) << 20;

// The VmFlags of the mapping that holds `address` ("" when none does).
QByteArray vmFlagsAt(uintptr_t address) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return {};
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        // A mapping's line starts with its range, "from-to", in hex; the
        // lines about it that follow start with a name and a colon.
        const int dash = line.indexOf('-');
        const int blank = line.indexOf(' ');
        bool okFrom = false, okTo = false;
        const uintptr_t from = dash > 0 ? line.left(dash).toULongLong(&okFrom, 16) : 0;
        const uintptr_t to = blank > dash && dash > 0 ? line.mid(dash + 1, blank - dash - 1).toULongLong(&okTo, 16) : 0;
        if (okFrom && okTo) {
            inside = address >= from && address < to;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.mid(8).trimmed();
        }
    }
    return {};
}

bool advised(uintptr_t address) { return vmFlagsAt(address).split(' ').contains("hg"); }

// Whether this system takes the advice at all.
bool systemHasHugePages() {
    void* probe = mmap(nullptr, 2 * kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) return false;
    const bool ok = madvise(probe, 2 * kHuge, MADV_HUGEPAGE) == 0;
    munmap(probe, 2 * kHuge);
    return ok;
}

// Whether this system can be asked to back memory ahead of its writing.
bool systemReadiesMemory() {
#ifdef MADV_POPULATE_WRITE
    void* probe = mmap(nullptr, kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) return false;
    const bool ok = madvise(probe, kHuge, MADV_POPULATE_WRITE) == 0;
    munmap(probe, kHuge);
    return ok;
#else
    return false;
#endif
}

} // namespace

class TestHeapMemory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (!systemHasHugePages()) QSKIP("this system has no huge pages to ask for");
    }

    // A block that starts and ends off a huge page's edge: the whole huge
    // pages inside it are advised, the part pages at its ends (which may
    // belong to something else) are not, and nothing written is lost.
    void wholeHugePagesInsideABlock_data() {
        QTest::addColumn<size_t>("offset");
        QTest::addColumn<size_t>("bytes");
        QTest::addColumn<bool>("anyWhole");
        QTest::newRow("three huge pages and parts") << size_t(4096) << size_t(4 * kHuge) << true;
        QTest::newRow("on the edges") << size_t(0) << size_t(2 * kHuge) << true;
        QTest::newRow("under one huge page") << size_t(4096) << size_t(kHuge) << false;
    }
    void wholeHugePagesInsideABlock() {
        QFETCH(size_t, offset);
        QFETCH(size_t, bytes);
        QFETCH(bool, anyWhole);
        // A mapping that starts on a huge page's edge, the block inside it.
        const size_t length = 6 * kHuge;
        char* raw = static_cast<char*>(
            mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        QVERIFY(raw != MAP_FAILED);
        char* base = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(raw) + kHuge - 1) & ~(kHuge - 1));
        char* block = base + offset;
        std::memset(block, 0x5A, 4096); // written before the advice
        cv::preferHugePages(block, bytes);
        const uintptr_t first = reinterpret_cast<uintptr_t>(block);
        const uintptr_t firstWhole = (first + kHuge - 1) & ~(kHuge - 1);
        const uintptr_t end = first + bytes;
        if (anyWhole) {
            QVERIFY(advised(firstWhole));
            QVERIFY(advised(((end & ~(kHuge - 1)) - 1)));
        } else {
            QVERIFY(!advised(first));
            QVERIFY(!advised(end - 1));
        }
        if (first != firstWhole) QVERIFY(!advised(first));
        QVERIFY(!advised(reinterpret_cast<uintptr_t>(block + bytes + kHuge)));
        for (int i = 0; i < 4096; ++i) QCOMPARE(block[i], char(0x5A));
        munmap(raw, length + kHuge);
    }

    // At the first look the free room at the heap's top is advised, and at
    // each later look what the heap has grown by since the one before;
    // nothing below or beyond, and nothing written is lost. The heap is
    // played by a region of the test's own: the real heap's end is the
    // allocator's to move.
    void theHeapsGrowthIsAdvised() {
        const size_t length = 12 * kHuge;
        char* raw = static_cast<char*>(
            mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        QVERIFY(raw != MAP_FAILED);
        const uintptr_t base = (reinterpret_cast<uintptr_t>(raw) + kHuge - 1) & ~(kHuge - 1);
        static cv::HeapTop top;
        cv::setHeapTopForTesting([] { return top; });
        // Two huge pages in use, two free at the top.
        std::memset(reinterpret_cast<char*>(base), 0x11, 4 * kHuge);
        top = {base + 4 * kHuge, 2 * kHuge};
        cv::adviseHeapGrowth();
        const bool inUse = advised(base + kHuge);
        const bool freeTop = advised(base + 2 * kHuge) && advised(base + 4 * kHuge - 1);
        const bool beyond = advised(base + 4 * kHuge);
        // Grown by six huge pages, written in part before the look.
        std::memset(reinterpret_cast<char*>(base + 5 * kHuge), 0x22, kHuge);
        top.end = base + 10 * kHuge;
        cv::adviseHeapGrowth();
        const bool grown = advised(base + 4 * kHuge) && advised(base + 10 * kHuge - 1);
        const bool pastGrowth = advised(base + 10 * kHuge);
        const bool inUseStill = advised(base + kHuge);
        bool kept = true;
        for (size_t i = 0; i < 10 * kHuge; i += 4093)
            kept = kept && reinterpret_cast<char*>(base)[i] == char(i < 4 * kHuge ? 0x11 : i >= 5 * kHuge && i < 6 * kHuge ? 0x22 : 0);
        cv::setHeapTopForTesting(nullptr);
        munmap(raw, length + kHuge);
        QVERIFY2(freeTop, "the free room at the top, at the first look");
        QVERIFY2(!inUse && !inUseStill, "the heap below its free top");
        QVERIFY2(!beyond, "beyond the heap's end");
        QVERIFY2(grown, "the heap's growth");
        QVERIFY2(!pastGrowth, "beyond the grown heap's end");
        QVERIFY(kept);
    }

    // A block readied in the background while it is written: what was
    // written before and during the readying stays, the part never written
    // reads as zeros, and it is backed before anyone writes to it.
    void readyingKeepsTheBlocksContents() {
        const size_t part = 4 * kHuge;
        char* block = static_cast<char*>(cv::mapHugeRegion(3 * part));
        std::memset(block, 0x11, part);
        cv::readyInBackground(block, 3 * part);
        std::memset(block + part, 0x22, part);
        // The third part, never written, comes to be backed.
        const long page = sysconf(_SC_PAGESIZE);
        std::vector<unsigned char> in(part / size_t(page));
        bool backed = false;
        for (int wait = 0; wait < 500 && !backed; ++wait) {
            QVERIFY(mincore(block + 2 * part, part, in.data()) == 0);
            backed = std::all_of(in.begin(), in.end(), [](unsigned char c) { return (c & 1) != 0; });
            if (!backed) QTest::qWait(10);
        }
        for (size_t i = 0; i < 3 * part; i += 511)
            QCOMPARE(block[i], char(i < part ? 0x11 : i < 2 * part ? 0x22 : 0));
        cv::unmapRegion(block, 3 * part);
        if (systemReadiesMemory()) QVERIFY2(backed, "the part never written was not backed");
    }
};

QTEST_MAIN(TestHeapMemory)
#include "test_heapmemory.moc"
