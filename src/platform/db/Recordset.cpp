// The recordset: every row is read when it opens (a client-side cursor);
// writes go to one table by the row's rowid.
#include "platform/HeapMemory.h"
#include "platform/SortOrder.h"
#include "platform/db/EngineImpl.h"
#include "platform/db/FieldReads.h"

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#if defined(__SANITIZE_ADDRESS__)
#define CV_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CV_ADDRESS_CHECKED 1
#endif
#endif
#ifndef CV_ADDRESS_CHECKED
#define CV_ADDRESS_CHECKED 0
#endif
#if CV_ADDRESS_CHECKED
#include <sanitizer/asan_interface.h>
#endif

namespace cv::db {

using namespace detail;

namespace {

const QString kRowid = QStringLiteral("__cv_rowid");

struct Column {
    QString name;     // as the query names it
    QString origin;   // the table column it comes from (empty: computed)
    QString table;    // the table it comes from
    QString declType;
};

[[noreturn]] void noCurrent() {
    throw AdoError(adErrNoCurrentRecord,
                   QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                                  "operation requires a current record."));
}

[[noreturn]] void closedError() {
    throw AdoError(adErrOperationNotAllowed, QStringLiteral("Operation is not allowed when the object is closed."));
}

// ---- criteria of Find and Filter ("Field = 'x' AND Amount > 3 ...")

struct Crit {
    enum Kind { Cmp, And, Or, Not, IsNull, IsNotNull, Like };
    Kind kind = Cmp;
    QString field;
    QString op;
    Variant value;
    std::vector<Crit> kids;
};

class CritParser {
public:
    explicit CritParser(const QString& s) : m_s(s) {}
    Crit parse() {
        Crit c = parseOr();
        skip();
        if (m_i < m_s.size()) bad();
        return c;
    }

private:
    [[noreturn]] void bad() const {
        throw AdoError(adErrUnspecified, QStringLiteral("The criteria '%1' cannot be read.").arg(m_s));
    }
    void skip() {
        while (m_i < m_s.size() && m_s[m_i].isSpace()) ++m_i;
    }
    bool word(const char* w) {
        skip();
        const QString ww = QLatin1String(w);
        if (m_s.mid(m_i, ww.size()).compare(ww, Qt::CaseInsensitive) != 0) return false;
        const int e = m_i + ww.size();
        if (e < m_s.size() && (m_s[e].isLetterOrNumber() || m_s[e] == QLatin1Char('_'))) return false;
        m_i = e;
        return true;
    }
    Crit parseOr() {
        Crit left = parseAnd();
        while (word("OR")) {
            Crit c;
            c.kind = Crit::Or;
            c.kids.push_back(std::move(left));
            c.kids.push_back(parseAnd());
            left = std::move(c);
        }
        return left;
    }
    Crit parseAnd() {
        Crit left = parseNot();
        while (word("AND")) {
            Crit c;
            c.kind = Crit::And;
            c.kids.push_back(std::move(left));
            c.kids.push_back(parseNot());
            left = std::move(c);
        }
        return left;
    }
    Crit parseNot() {
        if (word("NOT")) {
            Crit c;
            c.kind = Crit::Not;
            c.kids.push_back(parseNot());
            return c;
        }
        return parsePrimary();
    }
    Crit parsePrimary() {
        skip();
        if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('(')) {
            ++m_i;
            Crit c = parseOr();
            skip();
            if (m_i >= m_s.size() || m_s[m_i] != QLatin1Char(')')) bad();
            ++m_i;
            return c;
        }
        Crit c;
        c.field = parseField();
        skip();
        if (word("IS")) {
            const bool neg = word("NOT");
            if (!word("NULL")) bad();
            c.kind = neg ? Crit::IsNotNull : Crit::IsNull;
            return c;
        }
        if (word("LIKE")) {
            c.kind = Crit::Like;
            c.value = parseValue();
            return c;
        }
        static const char* ops[] = {"<>", "<=", ">=", "=", "<", ">"};
        for (const char* o : ops) {
            const QString os = QLatin1String(o);
            if (m_s.mid(m_i, os.size()) == os) {
                m_i += os.size();
                c.kind = Crit::Cmp;
                c.op = os;
                c.value = parseValue();
                return c;
            }
        }
        bad();
    }
    QString parseField() {
        skip();
        QString f;
        while (m_i < m_s.size()) {
            if (m_s[m_i] == QLatin1Char('[')) {
                const int e = m_s.indexOf(QLatin1Char(']'), m_i);
                if (e < 0) bad();
                f += m_s.mid(m_i + 1, e - m_i - 1);
                m_i = e + 1;
            } else if (m_s[m_i].isLetterOrNumber() || m_s[m_i] == QLatin1Char('_')) {
                while (m_i < m_s.size() && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == QLatin1Char('_'))) f += m_s[m_i++];
            } else break;
            if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('.')) {
                f += QLatin1Char('.');
                ++m_i;
            } else break;
        }
        if (f.isEmpty()) bad();
        return f;
    }
    Variant parseValue() {
        skip();
        if (m_i >= m_s.size()) bad();
        const QChar c = m_s[m_i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString v;
            ++m_i;
            while (m_i < m_s.size()) {
                if (m_s[m_i] == c) {
                    if (m_i + 1 < m_s.size() && m_s[m_i + 1] == c) {
                        v += c;
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    return Variant(v);
                }
                v += m_s[m_i++];
            }
            bad();
        }
        if (c == QLatin1Char('#')) {
            const int e = m_s.indexOf(QLatin1Char('#'), m_i + 1);
            if (e < 0) bad();
            QDate d;
            QTime t;
            if (!parseJetDateLiteral(m_s.mid(m_i + 1, e - m_i - 1), &d, &t)) bad();
            m_i = e + 1;
            return Variant(QDateTime(d, t));
        }
        if (word("NULL")) return Variant::null();
        if (word("TRUE")) return Variant(-1);
        if (word("FALSE")) return Variant(0);
        int e = m_i;
        if (e < m_s.size() && (m_s[e] == QLatin1Char('-') || m_s[e] == QLatin1Char('+'))) ++e;
        while (e < m_s.size() && (m_s[e].isDigit() || m_s[e] == QLatin1Char('.') || m_s[e] == QLatin1Char('e') || m_s[e] == QLatin1Char('E'))) ++e;
        bool ok = false;
        const double d = m_s.mid(m_i, e - m_i).toDouble(&ok);
        if (!ok) bad();
        m_i = e;
        if (d == static_cast<double>(static_cast<long long>(d)) && !m_s.mid(m_i, e - m_i).contains(QLatin1Char('.'))) return Variant(static_cast<long long>(d));
        return Variant(d);
    }

    QString m_s;
    int m_i = 0;
};

bool numericKind(const Variant& v) {
    return v.kind() == Variant::Long || v.kind() == Variant::Double || v.kind() == Variant::Bool;
}

// -1, 0, 1; or 2 when the two cannot be compared.
int compareValues(const Variant& a, const Variant& b) {
    if (a.isNull() || b.isNull() || a.isEmpty() || b.isEmpty()) return 2;
    if (a.kind() == Variant::Date || b.kind() == Variant::Date) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        if (!x.isValid() || !y.isValid()) return 2;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (numericKind(a) || numericKind(b)) {
        if (!a.isNumeric() || !b.isNumeric()) return 2;
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return sortorder::compareText(a.toString(), b.toString());
}

bool likeText(const QString& pattern, const QString& text) {
    // "*" and "%" any run, "?" and "_" one character; case ignored.
    QString re;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*') || c == QLatin1Char('%')) re += QStringLiteral(".*");
        else if (c == QLatin1Char('?') || c == QLatin1Char('_')) re += QLatin1Char('.');
        else re += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression rx(QRegularExpression::anchoredPattern(re),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return rx.match(text).hasMatch();
}

// What maps memory ahead of a read in the system's place (a test's).
std::atomic<RowMemoryMap> g_mapAhead{nullptr};

// Memory for the rows of results, in blocks of 64 KB. The blocks of a
// result whose rows are let go of are kept for the next result: writing a
// large result into memory the process already holds costs a fraction of
// writing it into fresh pages, which the system must first clear and map
// (on a virtual machine, often the host as well), so a result of a million
// rows read again would otherwise cost far more than ten times one of a
// hundred thousand. Once the next result has read its rows, what it left
// of them beyond a lasting 16 MB is given back: a large result's memory
// stays held only until the next query.
//
// Blocks are cut from slabs of one huge page each, asked to be backed as
// such: a million rows fill some 120 MB, which in pages of 4 KB is 30 000
// page faults (tens of microseconds each on some virtual machines) and in
// huge pages 60. A result that keeps taking new memory has the system ready
// the next slabs on another core while it fills the ones it has (twice as
// many each time, up to 32 MB). A slab whose blocks are all free is given
// back whole; the free blocks of a slab still partly in use give back
// their memory and wait for a later result.
class RowBlockPool {
public:
    static constexpr size_t kBytes = 65536;
    static RowBlockPool& instance() {
        // Never destroyed: a recordset may outlive the statics of its file.
        static RowBlockPool* pool = new RowBlockPool;
        return *pool;
    }
    char* take() {
        std::lock_guard<std::mutex> hold(m_lock);
        char* b = nullptr;
        if (!m_free.empty()) {
            b = popBack(m_free);
        } else {
            if (m_fresh.empty() && m_released.empty()) mapSlabs(false);
            if (!m_fresh.empty()) {
                b = m_fresh.front();
                m_fresh.pop_front();
            } else {
                b = popBack(m_released);
            }
        }
        // A result still taking memory past a slab's worth: the next slabs
        // are readied while the last of these are written. Where the system
        // has nothing to map ahead, the block taken is still the caller's
        // and the read goes on, slabs mapped one at a time as they are
        // needed (a later one may yet be mapped ahead).
        if (++m_taken >= kPerSlab && m_free.size() + m_fresh.size() < kPerSlab) {
            try {
                mapSlabs(true);
            } catch (const std::bad_alloc&) {
                m_taken = 0;
                m_slabsNext = 1;
            }
        }
        unpoison(b, kBytes);
        return b;
    }
    // The blocks of the slabs mapped that the pool does not hold.
    size_t blocksOut() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_blocks - m_free.size() - m_fresh.size() - m_released.size();
    }
    // Takes the blocks (and empties the list).
    void give(std::vector<char*>& blocks) {
        if (blocks.empty()) return;
        std::lock_guard<std::mutex> hold(m_lock);
        for (char* b : blocks) poison(b, kBytes);
        m_free.insert(m_free.end(), blocks.begin(), blocks.end());
        blocks.clear();
    }
    // A result has read its rows. The pool gives back what it holds beyond
    // its lasting share: slabs with every block free go whole, the free
    // blocks of the others their memory.
    void trim() {
        std::vector<char*> slabsOut;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_taken = 0;
            m_slabsNext = 1;
            size_t warm = m_free.size() + m_fresh.size();
            if (warm <= kLasting) return;
            // The free blocks of each slab, and how many of them are warm.
            struct Count {
                size_t all = 0, warm = 0;
            };
            std::unordered_map<uintptr_t, Count> counts;
            const auto count = [&counts](char* b, size_t warmth) {
                Count& c = counts[slabOf(b)];
                ++c.all;
                c.warm += warmth;
            };
            for (char* b : m_free) count(b, 1);
            for (char* b : m_fresh) count(b, 1);
            for (char* b : m_released) count(b, 0);
            std::unordered_set<uintptr_t> out;
            for (const auto& [slab, c] : counts)
                if (c.all == kPerSlab && warm - c.warm >= kLasting) {
                    out.insert(slab);
                    warm -= c.warm;
                }
            const auto leaving = [&out](char* b) { return out.count(slabOf(b)) != 0; };
            m_free.erase(std::remove_if(m_free.begin(), m_free.end(), leaving), m_free.end());
            m_fresh.erase(std::remove_if(m_fresh.begin(), m_fresh.end(), leaving), m_fresh.end());
            m_released.erase(std::remove_if(m_released.begin(), m_released.end(), leaving), m_released.end());
            for (uintptr_t slab : out) slabsOut.push_back(reinterpret_cast<char*>(slab));
            m_blocks -= out.size() * kPerSlab;
            // Beyond the lasting share still: the memory goes, the blocks wait.
            while (m_free.size() + m_fresh.size() > kLasting) {
                char* b = !m_free.empty() ? popBack(m_free) : popBack(m_fresh);
                releasePages(b, kBytes);
                m_released.push_back(b);
            }
        }
        for (char* slab : slabsOut) {
            unpoison(slab, kSlabBytes);
            unmapRegion(slab, kSlabBytes);
        }
    }

private:
    static constexpr size_t kSlabBytes = size_t(2) << 20;
    static constexpr size_t kPerSlab = kSlabBytes / kBytes;
    static constexpr size_t kLasting = (size_t(16) << 20) / kBytes;
    static constexpr size_t kMostSlabs = 16;
    template <class List>
    static char* popBack(List& list) {
        char* b = list.back();
        list.pop_back();
        return b;
    }
    static uintptr_t slabOf(const char* b) { return reinterpret_cast<uintptr_t>(b) & ~uintptr_t(kSlabBytes - 1); }
    // New slabs, their blocks after the fresh ones there are. Ahead: all of
    // them readied on another core; else the first is written now and only
    // the others are.
    void mapSlabs(bool ahead) {
        const size_t bytes = m_slabsNext * kSlabBytes;
        const RowMemoryMap mapAhead = ahead ? g_mapAhead.load() : nullptr;
        char* region = static_cast<char*>((mapAhead ? mapAhead : mapHugeRegion)(bytes));
        for (size_t i = 0; i < m_slabsNext * kPerSlab; ++i) m_fresh.push_back(region + i * kBytes);
        m_blocks += m_slabsNext * kPerSlab;
        poison(region, bytes);
        const size_t now = ahead ? 0 : kSlabBytes;
        if (bytes > now) readyInBackground(region + now, bytes - now);
        m_slabsNext = std::min(m_slabsNext * 2, kMostSlabs);
    }
    // Under the address checker a free block may not be touched.
    static void poison(const char* b, size_t n) {
#if CV_ADDRESS_CHECKED
        ASAN_POISON_MEMORY_REGION(b, n);
#else
        (void)b;
        (void)n;
#endif
    }
    static void unpoison(const char* b, size_t n) {
#if CV_ADDRESS_CHECKED
        ASAN_UNPOISON_MEMORY_REGION(b, n);
#else
        (void)b;
        (void)n;
#endif
    }
    std::mutex m_lock;
    std::vector<char*> m_free;     // let go of by results, held: ready to write
    std::deque<char*> m_fresh;     // never used yet, in the order of their slabs
    std::vector<char*> m_released; // their memory given back
    size_t m_taken = 0;            // blocks taken since the last result was read
    size_t m_slabsNext = 1;        // slabs to map next
    size_t m_blocks = 0;           // in the slabs mapped
};

} // namespace

void detail::setRowMemoryAheadForTesting(RowMemoryMap map) { g_mapAhead.store(map); }

size_t detail::rowBlocksOut() { return RowBlockPool::instance().blocksOut(); }

struct Recordset::Impl {
    Connection* conn = nullptr;
    bool open = false;
    QString source;        // as given
    QString jet;           // the Jet SELECT
    std::vector<Variant> params;
    int cursorType = adOpenForwardOnly;
    int lockType = adLockReadOnly;
    QString baseTable;     // the one table rows are written to (empty: read-only)
    int rowidColumn = -1;  // hidden column with the rowid

    std::vector<Column> columns;           // visible and hidden
    std::vector<int> visible;              // indexes of visible columns
    // The rows' values, compact: 8 bytes a value, texts as UTF-8 in a side
    // store. Values become Variants when they are read. Rows sit one after
    // the other (columns.size() values each) in blocks of a fixed number of
    // rows (see RowBlockPool): few allocations, and a block never moves
    // once made. The fewer bytes a row takes, the less memory a large
    // result fills.
    //
    // A double is kept as itself (every NaN as the one positive quiet NaN);
    // every other kind in the negative quiet NaNs, which no double then
    // takes: a tag in the top 16 bits and 48 bits of payload. A whole
    // number of up to 48 bits with its sign, a Boolean, Null and Empty, and
    // a date with whole seconds are kept in the payload; a text is its
    // place in the side store (its length in front of its bytes), and a
    // larger number or a date with milliseconds the place of its 12 bytes
    // there.
    struct Cell {
        static constexpr quint64 kTagShift = 48;
        static constexpr quint64 kPayload = (quint64(1) << kTagShift) - 1;
        enum Tag : quint64 {
            kNullTag = 0xFFF9,   // payload 0 Null, 1 Empty
            kLongTag = 0xFFFA,   // 48-bit two's complement
            kBoolTag = 0xFFFB,
            kDateTag = 0xFFFC,   // Julian day << 17 | seconds of the day
            kTextTag = 0xFFFD,   // side store: varint length, bytes
            kBigLongTag = 0xFFFE, // side store: 8 bytes
            kBigDateTag = 0xFFFF, // side store: 8 bytes Julian day, 4 bytes milliseconds
        };
        quint64 bits = quint64(kNullTag) << kTagShift;

        quint64 tag() const { return bits >> kTagShift; }
        quint64 payload() const { return bits & kPayload; }
        static Cell tagged(quint64 tag, quint64 payload) {
            Cell c;
            c.bits = (tag << kTagShift) | (payload & kPayload);
            return c;
        }
        const char* place() const { return reinterpret_cast<const char*>(static_cast<quintptr>(payload())); }
        quint8 kind() const {
            if (bits < (quint64(kNullTag) << kTagShift)) return Variant::Double;
            switch (tag()) {
            case kNullTag: return payload() == 1 ? Variant::Empty : Variant::Null;
            case kLongTag:
            case kBigLongTag: return Variant::Long;
            case kBoolTag: return Variant::Bool;
            case kDateTag:
            case kBigDateTag: return Variant::Date;
            default: return Variant::Text;
            }
        }
        double number() const {
            double d;
            memcpy(&d, &bits, sizeof d);
            return d;
        }
        qint64 integer() const {
            if (tag() == kBigLongTag) {
                qint64 v;
                memcpy(&v, place(), sizeof v);
                return v;
            }
            // Sign-extended from 48 bits.
            return static_cast<qint64>(payload() << 16) >> 16;
        }
        // The text's bytes and their number.
        const char* text(size_t* length) const {
            const auto* p = reinterpret_cast<const unsigned char*>(place());
            size_t n = 0;
            for (int shift = 0;; shift += 7) {
                const unsigned char b = *p++;
                n |= size_t(b & 0x7F) << shift;
                if (!(b & 0x80)) break;
            }
            *length = n;
            return reinterpret_cast<const char*>(p);
        }
        void dateParts(qint64* julianDay, int* msecs) const {
            if (tag() == kBigDateTag) {
                qint32 ms;
                memcpy(julianDay, place(), sizeof *julianDay);
                memcpy(&ms, place() + sizeof *julianDay, sizeof ms);
                *msecs = ms;
                return;
            }
            *julianDay = static_cast<qint64>(payload() >> 17);
            *msecs = static_cast<int>(payload() & 0x1FFFF) * 1000;
        }
    };
    static_assert(sizeof(Cell) == 8);
    // Cell blocks (blockBytes() each) and text blocks, from the pool when
    // they are of its size; texts too long for a pool block have their own.
    std::vector<char*> blocks;
    std::vector<char*> textBlocks;
    std::vector<std::unique_ptr<char[]>> longTexts;
    char* textAt = nullptr;                // the free room of the last text block
    size_t textFree = 0;
    size_t width = 0;                      // values per row
    // Rows per block: a power of two, so that a row is found by a shift
    // and a mask rather than a division for every value read.
    size_t blockShift = 0;
    size_t blockMask = 0;
    size_t rows = 0;
    size_t rowCount() const { return rows; }
    Cell* rowAt(size_t r) { return reinterpret_cast<Cell*>(blocks[r >> blockShift]) + (r & blockMask) * width; }
    const Cell* rowAt(size_t r) const {
        return reinterpret_cast<const Cell*>(blocks[r >> blockShift]) + (r & blockMask) * width;
    }
    size_t blockRows() const { return size_t(1) << blockShift; }
    size_t blockBytes() const { return blockRows() * std::max<size_t>(1, width) * sizeof(Cell); }
    bool pooledBlocks() const { return blockBytes() <= RowBlockPool::kBytes; }
    void releaseBlocks() {
        RowBlockPool& pool = RowBlockPool::instance();
        if (pooledBlocks()) pool.give(blocks);
        else
            for (char* b : blocks) ::operator delete(b);
        blocks.clear();
        pool.give(textBlocks);
        longTexts.clear();
        textAt = nullptr;
        textFree = 0;
    }
    ~Impl() { releaseBlocks(); }
    void clearRows(size_t newWidth) {
        releaseBlocks();
        rows = 0;
        width = newWidth;
        // As many rows as fill a pool block (at least one).
        const size_t fit = std::max<size_t>(1, RowBlockPool::kBytes / (std::max<size_t>(1, width) * sizeof(Cell)));
        blockShift = 0;
        while ((size_t(2) << blockShift) <= fit) ++blockShift;
        blockMask = (size_t(1) << blockShift) - 1;
    }
    // Where the next row's width values go (write them, then call rowAdded).
    Cell* nextRow() {
        if ((rows & blockMask) == 0)
            blocks.push_back(pooledBlocks() ? RowBlockPool::instance().take() : static_cast<char*>(::operator new(blockBytes())));
        return rowAt(rows);
    }
    void rowAdded() { ++rows; }
    // The rows are read: what the pool holds beyond its lasting share goes.
    void rowsRead() { RowBlockPool::instance().trim(); }

    // Room for n bytes in the side store.
    char* keepRoom(size_t n) {
        if (n > textFree) {
            if (n > RowBlockPool::kBytes / 4) {
                // A long text has a block of its own; the last block stays open.
                longTexts.emplace_back(new char[n]);
                return longTexts.back().get();
            }
            textBlocks.push_back(RowBlockPool::instance().take());
            textAt = textBlocks.back();
            textFree = RowBlockPool::kBytes;
        }
        char* at = textAt;
        textAt += n;
        textFree -= n;
        return at;
    }

    Cell textCell(const char* p, size_t n) {
        unsigned char length[10];
        int k = 0;
        for (size_t v = n;; v >>= 7) {
            length[k++] = static_cast<unsigned char>((v & 0x7F) | (v > 0x7F ? 0x80 : 0));
            if (v <= 0x7F) break;
        }
        char* at = keepRoom(size_t(k) + n);
        memcpy(at, length, size_t(k));
        if (n) memcpy(at + k, p, n);
        return Cell::tagged(Cell::kTextTag, static_cast<quint64>(reinterpret_cast<quintptr>(at)));
    }
    static Cell doubleCell(double d) {
        Cell c;
        if (d != d) d = std::numeric_limits<double>::quiet_NaN();
        memcpy(&c.bits, &d, sizeof d);
        if (c.bits >= (quint64(Cell::kNullTag) << Cell::kTagShift)) c.bits = 0x7FF8000000000000ULL;
        return c;
    }
    Cell longCell(qint64 v) {
        if (v >= -(qint64(1) << 47) && v < (qint64(1) << 47)) return Cell::tagged(Cell::kLongTag, static_cast<quint64>(v));
        char* at = keepRoom(sizeof v);
        memcpy(at, &v, sizeof v);
        return Cell::tagged(Cell::kBigLongTag, static_cast<quint64>(reinterpret_cast<quintptr>(at)));
    }
    Cell dateCell(const QDate& d, const QTime& t) {
        const qint64 day = d.toJulianDay();
        const int ms = t.isValid() ? t.msecsSinceStartOfDay() : 0;
        if (day >= 0 && day < (qint64(1) << 31) && ms % 1000 == 0)
            return Cell::tagged(Cell::kDateTag, (static_cast<quint64>(day) << 17) | static_cast<quint64>(ms / 1000));
        char* at = keepRoom(sizeof day + sizeof(qint32));
        const qint32 ms32 = ms;
        memcpy(at, &day, sizeof day);
        memcpy(at + sizeof day, &ms32, sizeof ms32);
        return Cell::tagged(Cell::kBigDateTag, static_cast<quint64>(reinterpret_cast<quintptr>(at)));
    }
    // Column i of the statement's current row, as columnVariant reads it.
    Cell readCell(sqlite3_stmt* stmt, int i, bool dateText) {
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_NULL:
            return Cell();
        case SQLITE_INTEGER:
            return longCell(sqlite3_column_int64(stmt, i));
        case SQLITE_FLOAT:
            return doubleCell(sqlite3_column_double(stmt, i));
        default: {
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            const int n = sqlite3_column_bytes(stmt, i);
            if (dateText) {
                QDate d;
                QTime t;
                if (parseIsoBytes(p, n, &d, &t)) return dateCell(d, t);
            }
            return textCell(p, static_cast<size_t>(n));
        }
        }
    }
    Cell toCell(const Variant& v) {
        switch (v.kind()) {
        case Variant::Empty:
            return Cell::tagged(Cell::kNullTag, 1);
        case Variant::Null:
            return Cell();
        case Variant::Long:
            return longCell(v.toLongLong());
        case Variant::Double:
            return doubleCell(v.toDouble());
        case Variant::Bool:
            return Cell::tagged(Cell::kBoolTag, v.toBool() ? 1 : 0);
        case Variant::Date: {
            QDate d;
            QTime t;
            v.dateParts(&d, &t);
            return dateCell(d, t);
        }
        case Variant::Text: {
            const QByteArray u = v.toString().toUtf8();
            return textCell(u.constData(), static_cast<size_t>(u.size()));
        }
        }
        return Cell();
    }
    static Variant toVariant(const Cell& c) {
        switch (c.kind()) {
        case Variant::Empty:
            return Variant();
        case Variant::Long:
            return Variant(static_cast<long long>(c.integer()));
        case Variant::Double:
            return Variant(c.number());
        case Variant::Bool:
            return Variant(c.payload() != 0);
        case Variant::Date: {
            qint64 day = 0;
            int ms = 0;
            c.dateParts(&day, &ms);
            return Variant(QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(ms), Qt::UTC));
        }
        case Variant::Text: {
            size_t n = 0;
            const char* p = c.text(&n);
            return Variant(QString::fromUtf8(p, static_cast<qsizetype>(n)));
        }
        default:
            return Variant::null();
        }
    }
    std::vector<int> view;                 // rows shown (after the filter)
    long pos = 0;                          // index into view

    enum Edit { None, Editing, Adding };
    Edit edit = None;
    std::vector<Variant> buffer;
    std::vector<bool> dirty;
    QString filter;

    QHash<QString, QString> aliases;       // alias (lower case) -> table
    // A bare table opened for writing reads its rows only when they are
    // asked for: adding a row needs none of them.
    bool deferRows = false;
    bool loaded = true;

    void ensureOpen() const {
        if (!open) closedError();
    }
    bool eof() const { return view.empty() || pos >= static_cast<long>(view.size()); }
    bool bof() const { return view.empty() || pos < 0; }
    Cell* currentRow() {
        if (!loaded && view.empty()) ensureRows();
        if (eof() || bof()) noCurrent();
        return rowAt(static_cast<size_t>(view[static_cast<size_t>(pos)]));
    }

    // Names already looked up (as the caller spelt them) -> column; emptied
    // whenever the columns are read again.
    mutable QHash<QString, int> lookups;

    int findColumn(const QString& name) const {
        const auto hit = lookups.constFind(name);
        if (hit != lookups.constEnd()) return hit.value();
        const int c = searchColumn(name);
        lookups.insert(name, c);
        return c;
    }
    int searchColumn(const QString& name) const {
        for (int idx : visible)
            if (columns[static_cast<size_t>(idx)].name.compare(name, Qt::CaseInsensitive) == 0) return idx;
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot > 0) {
            const QString qual = name.left(dot);
            const QString col = name.mid(dot + 1);
            const QString table = aliases.value(qual.toLower(), qual);
            int firstByName = -1;
            for (int idx : visible) {
                const Column& c = columns[static_cast<size_t>(idx)];
                if (c.name.compare(col, Qt::CaseInsensitive) != 0) continue;
                if (firstByName < 0) firstByName = idx;
                if (c.table.compare(table, Qt::CaseInsensitive) == 0) return idx;
            }
            return firstByName;
        }
        return -1;
    }
    const Cell* fieldCell(int field);
    Variant fieldValue(int field);
    int columnOrThrow(const QString& name) const {
        ensureOpen();
        const int c = findColumn(name);
        if (c < 0)
            throw AdoError(adErrItemNotFound,
                           QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                          "ordinal. (%1)").arg(name));
        return c;
    }

    void parseAliases() {
        aliases.clear();
        static const QRegularExpression re(
            QStringLiteral("(?:FROM|JOIN|,)\\s*\\(*\\s*\\[?(\\w+)\\]?(?:\\s+AS)?\\s+(?!ON\\b|WHERE\\b|INNER\\b|LEFT\\b|RIGHT\\b|ORDER\\b|GROUP\\b)(\\w+)"),
            QRegularExpression::CaseInsensitiveOption);
        auto it = re.globalMatch(jet);
        while (it.hasNext()) {
            const auto m = it.next();
            aliases.insert(m.captured(2).toLower(), m.captured(1));
        }
    }

    void findBaseTable() {
        baseTable.clear();
        if (lockType == adLockReadOnly || lockType == adLockUnspecified) return;
        static const QRegularExpression re(
            QStringLiteral("^\\s*SELECT\\s+(?:TOP\\s+\\d+\\s+)?(.+?)\\s+FROM\\s+(\\[[^\\]]+\\]|\\w+)"
                           "(?:\\s+(?:AS\\s+)?(?!WHERE\\b|ORDER\\b)(\\w+))?\\s*(?:;\\s*)?(?:$|\\s(?:WHERE|ORDER)\\b)"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        const auto m = re.match(jet);
        if (!m.hasMatch()) return;
        static const QRegularExpression multi(QStringLiteral("\\b(JOIN|GROUP\\s+BY|DISTINCT|UNION|HAVING)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
        if (multi.match(jet).hasMatch()) return;
        baseTable = unquoteName(m.captured(2));
    }

    void ensureRows() {
        if (loaded) return;
        // Keep the cursor on the row it stands on (a row just added).
        long long current = -1;
        if (!view.empty() && pos >= 0 && pos < static_cast<long>(view.size()) && rowidColumn >= 0)
            current = toVariant(rowAt(static_cast<size_t>(view[static_cast<size_t>(pos)]))[rowidColumn]).toLongLong();
        load(true);
        if (current >= 0) {
            for (size_t i = 0; i < view.size(); ++i)
                if (toVariant(rowAt(static_cast<size_t>(view[i]))[rowidColumn]).toLongLong() == current) pos = static_cast<long>(i);
        }
    }

    void load(bool withRows) {
        Connection::Impl* c = conn->impl();
        QString sql = jet;
        if (!baseTable.isEmpty()) sql = injectRowid(jet, kRowid);
        const QString translated = c->translate(sql);
        StmtHolder st(c, translated);
        sqlite3_stmt* s = st.get();
        const int n = sqlite3_bind_parameter_count(s);
        if (n > static_cast<int>(params.size()))
            throw AdoError(adErrUnspecified, QStringLiteral("No value given for one or more required parameters."));
        for (int i = 1; i <= n; ++i) bindVariant(s, i, params[static_cast<size_t>(i - 1)]);
        const int cols = sqlite3_column_count(s);
        columns.clear();
        visible.clear();
        lookups.clear();
        rowidColumn = -1;
        for (int i = 0; i < cols; ++i) {
            Column col;
            col.name = QString::fromUtf8(sqlite3_column_name(s, i));
            const char* origin = sqlite3_column_origin_name(s, i);
            const char* table = sqlite3_column_table_name(s, i);
            const char* decl = sqlite3_column_decltype(s, i);
            col.origin = origin ? QString::fromUtf8(origin) : QString();
            col.table = table ? QString::fromUtf8(table) : QString();
            col.declType = decl ? QString::fromUtf8(decl) : QString();
            if (!baseTable.isEmpty() && i == 0 && col.name == kRowid) rowidColumn = i;
            else visible.push_back(i);
            columns.push_back(col);
        }
        clearRows(static_cast<size_t>(cols));
        loaded = withRows;
        if (withRows) {
            // DATETIME columns, and computed columns holding ISO dates, read as dates.
            std::vector<char> dateText(static_cast<size_t>(cols));
            for (int i = 0; i < cols; ++i) {
                const QString& t = columns[static_cast<size_t>(i)].declType;
                dateText[static_cast<size_t>(i)] = t.isEmpty() || t.startsWith(QLatin1String("DATETIME"), Qt::CaseInsensitive);
            }
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                Cell* row = nextRow();
                for (int i = 0; i < cols; ++i) row[i] = readCell(s, i, dateText[static_cast<size_t>(i)] != 0);
                rowAdded();
            }
            if (rc != SQLITE_DONE) c->fail(rc);
            rowsRead();
        }
        // The base table must really be the source of the columns.
        if (!baseTable.isEmpty()) {
            bool ok = rowidColumn == 0;
            if (ok) {
                for (int idx : visible)
                    if (!columns[static_cast<size_t>(idx)].table.isEmpty() &&
                        columns[static_cast<size_t>(idx)].table.compare(baseTable, Qt::CaseInsensitive) != 0)
                        ok = false;
            }
            if (!ok) {
                baseTable.clear();
                if (!loaded) {
                    load(true);
                    return;
                }
            }
            else {
                // The real spelling of the table's name.
                for (int idx : visible)
                    if (!columns[static_cast<size_t>(idx)].table.isEmpty()) {
                        baseTable = columns[static_cast<size_t>(idx)].table;
                        break;
                    }
            }
        }
        applyFilter();
    }

    void applyFilter() {
        view.clear();
        if (filter.isEmpty()) {
            view.resize(rowCount());
            for (size_t i = 0; i < view.size(); ++i) view[i] = static_cast<int>(i);
        } else {
            const Crit crit = CritParser(filter).parse();
            const size_t n = rowCount();
            for (size_t i = 0; i < n; ++i)
                if (matches(crit, rowAt(i))) view.push_back(static_cast<int>(i));
        }
        pos = 0;
    }

    bool matches(const Crit& c, const Cell* row) const {
        switch (c.kind) {
        case Crit::And:
            return matches(c.kids[0], row) && matches(c.kids[1], row);
        case Crit::Or:
            return matches(c.kids[0], row) || matches(c.kids[1], row);
        case Crit::Not:
            return !matches(c.kids[0], row);
        default:
            break;
        }
        const int col = columnOrThrow(c.field);
        const Variant v = toVariant(row[static_cast<size_t>(col)]);
        switch (c.kind) {
        case Crit::IsNull:
            return v.isNull() || v.isEmpty();
        case Crit::IsNotNull:
            return !(v.isNull() || v.isEmpty());
        case Crit::Like:
            if (v.isNull() || c.value.isNull()) return false;
            return likeText(c.value.toString(), v.toString());
        default: {
            const int r = compareValues(v, c.value);
            if (r == 2) return false;
            if (c.op == QLatin1String("=")) return r == 0;
            if (c.op == QLatin1String("<>")) return r != 0;
            if (c.op == QLatin1String("<")) return r < 0;
            if (c.op == QLatin1String(">")) return r > 0;
            if (c.op == QLatin1String("<=")) return r <= 0;
            return r >= 0;
        }
        }
    }

    void requireWritable() const {
        if (baseTable.isEmpty())
            throw AdoError(adErrNotUpdatable,
                           QStringLiteral("Current Recordset does not support updating. This may be a limitation of the "
                                          "provider, or of the selected locktype."));
    }

    // Reads the row of the base table with the given rowid into row.
    void reread(long long rowid, std::vector<Variant>& row) {
        Connection::Impl* c = conn->impl();
        StmtHolder st(c, QStringLiteral("SELECT * FROM \"%1\" WHERE _rowid_ = ?").arg(QString(baseTable).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
        sqlite3_stmt* s = st.get();
        sqlite3_bind_int64(s, 1, rowid);
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const int n = sqlite3_column_count(s);
            for (int i = 0; i < n; ++i) {
                const QString name = QString::fromUtf8(sqlite3_column_name(s, i));
                const char* decl = sqlite3_column_decltype(s, i);
                for (int idx : visible) {
                    const Column& col = columns[static_cast<size_t>(idx)];
                    if (col.origin.compare(name, Qt::CaseInsensitive) == 0 && !col.table.isEmpty())
                        row[static_cast<size_t>(idx)] = columnVariant(s, i, decl ? QString::fromUtf8(decl) : QString());
                }
            }
        } else if (rc != SQLITE_DONE) {
            c->fail(rc);
        }
        row[static_cast<size_t>(rowidColumn)] = Variant(rowid);
    }

    void update() {
        if (edit == None) return;
        requireWritable();
        Connection::Impl* c = conn->impl();
        const QString table = QLatin1Char('"') + QString(baseTable).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        std::vector<int> changed;
        for (int idx : visible)
            if (dirty[static_cast<size_t>(idx)] && !columns[static_cast<size_t>(idx)].origin.isEmpty()) changed.push_back(idx);
        auto colName = [&](int idx) {
            return QLatin1Char('"') + QString(columns[static_cast<size_t>(idx)].origin).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        };
        if (edit == Adding) {
            QString sql;
            if (changed.empty()) sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
            else {
                QStringList names, marks;
                for (int idx : changed) {
                    names << colName(idx);
                    marks << QStringLiteral("?");
                }
                sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            }
            {
                StmtHolder st(c, sql);
                int k = 1;
                for (int idx : changed) bindVariant(st.get(), k++, buffer[static_cast<size_t>(idx)], columns[static_cast<size_t>(idx)].declType);
                const int rc = sqlite3_step(st.get());
                if (rc != SQLITE_DONE) c->fail(sqlite3_errcode(c->db));
            }
            const long long rowid = sqlite3_last_insert_rowid(c->db);
            std::vector<Variant> row = buffer;
            reread(rowid, row);
            Cell* cells = nextRow();
            for (size_t i = 0; i < width; ++i) cells[i] = toCell(row[i]);
            rowAdded();
            view.push_back(static_cast<int>(rowCount() - 1));
            pos = static_cast<long>(view.size() - 1);
        } else {
            Cell* row = currentRow();
            const long long rowid = toVariant(row[static_cast<size_t>(rowidColumn)]).toLongLong();
            if (!changed.empty()) {
                QStringList sets;
                for (int idx : changed) sets << colName(idx) + QStringLiteral(" = ?");
                StmtHolder st(c, QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?").arg(table, sets.join(QStringLiteral(", "))));
                int k = 1;
                for (int idx : changed) bindVariant(st.get(), k++, buffer[static_cast<size_t>(idx)], columns[static_cast<size_t>(idx)].declType);
                sqlite3_bind_int64(st.get(), k, rowid);
                const int rc = sqlite3_step(st.get());
                if (rc != SQLITE_DONE) c->fail(sqlite3_errcode(c->db));
                if (sqlite3_changes(c->db) == 0)
                    throw AdoError(adErrUnspecified, QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."));
            }
            std::vector<Variant> fresh = buffer;
            reread(rowid, fresh);
            for (size_t i = 0; i < width; ++i) row[i] = toCell(fresh[i]);
        }
        edit = None;
        buffer.clear();
        dirty.clear();
    }
};

// ---------------------------------------------------------------- FieldRef

Variant FieldRef::Value() const {
    Recordset::Impl* d = m_rs->impl();
    d->ensureOpen();
    if (d->edit != Recordset::Impl::None) return d->buffer[static_cast<size_t>(m_index)];
    return Recordset::Impl::toVariant(d->currentRow()[m_index]);
}

FieldRef& FieldRef::operator=(const Variant& v) {
    Recordset::Impl* d = m_rs->impl();
    d->ensureOpen();
    d->requireWritable();
    if (d->edit == Recordset::Impl::None) {
        const Recordset::Impl::Cell* row = d->currentRow();
        d->buffer.clear();
        d->buffer.reserve(d->width);
        for (size_t i = 0; i < d->width; ++i) d->buffer.push_back(Recordset::Impl::toVariant(row[i]));
        d->dirty.assign(d->columns.size(), false);
        d->edit = Recordset::Impl::Editing;
    }
    const Column& col = d->columns[static_cast<size_t>(m_index)];
    if (col.origin.isEmpty())
        throw AdoError(adErrNotUpdatable, QStringLiteral("Field '%1' is not updatable.").arg(col.name));
    d->buffer[static_cast<size_t>(m_index)] = v;
    d->dirty[static_cast<size_t>(m_index)] = true;
    return *this;
}

QString FieldRef::Name() const { return m_rs->impl()->columns[static_cast<size_t>(m_index)].name; }

int FieldRef::Type() const {
    const QString t = m_rs->impl()->columns[static_cast<size_t>(m_index)].declType.toUpper();
    if (t.startsWith(QLatin1String("DATETIME"))) return adDate;
    if (t.startsWith(QLatin1String("BOOLEAN"))) return adBoolean;
    if (t.contains(QLatin1String("INT"))) return adInteger;
    if (t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA"))) return adDouble;
    if (t.startsWith(QLatin1String("MEMO"))) return adLongVarWChar;
    if (t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CHAR"))) return adVarWChar;
    // Computed: by the value in the current row.
    Recordset::Impl* d = m_rs->impl();
    if (!d->eof() && !d->bof()) {
        switch (d->currentRow()[m_index].kind()) {
        case Variant::Long: return adInteger;
        case Variant::Double: return adDouble;
        case Variant::Date: return adDate;
        case Variant::Bool: return adBoolean;
        default: break;
        }
    }
    return adVarWChar;
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() : d(std::make_unique<Impl>()) {}
Recordset::~Recordset() = default;

void Recordset::Open(const QString& source, Connection& connection, int cursorType, int lockType, int) {
    Open(source, connection, std::vector<Variant>{}, cursorType, lockType);
}

void Recordset::Open(const QString& source, Connection& connection, const std::vector<Variant>& params, int cursorType,
                     int lockType) {
    if (d->open) throw AdoError(adErrOperationNotAllowed, QStringLiteral("Operation is not allowed when the object is open."));
    if (connection.State() != adStateOpen) closedError();
    d->conn = &connection;
    d->source = source;
    d->params = params;
    d->cursorType = cursorType;
    d->lockType = lockType;
    d->filter.clear();
    d->edit = Impl::None;
    const QString trimmed = source.trimmed();
    static const QRegularExpression bare(QStringLiteral("^(\\[[^\\]]+\\]|\\w+)$"));
    const bool isBare = bare.match(trimmed).hasMatch();
    if (isBare)
        d->jet = QStringLiteral("SELECT * FROM [") + unquoteName(trimmed) + QLatin1Char(']');
    else
        d->jet = trimmed;
    d->findBaseTable();
    d->parseAliases();
    d->load(!(isBare && !d->baseTable.isEmpty()));
    d->open = true;
}

RecordsetPtr Recordset::open(const QString& source, Connection& connection, int cursorType, int lockType) {
    auto rs = std::make_shared<Recordset>();
    rs->Open(source, connection, cursorType, lockType);
    return rs;
}

RecordsetPtr Recordset::open(const QString& source, Connection& connection, const std::vector<Variant>& params,
                             int cursorType, int lockType) {
    auto rs = std::make_shared<Recordset>();
    rs->Open(source, connection, params, cursorType, lockType);
    return rs;
}

bool Recordset::Eof() const {
    d->ensureOpen();
    if (d->edit != Impl::Adding) d->ensureRows();
    return d->edit == Impl::Adding ? false : d->eof();
}

bool Recordset::Bof() const {
    d->ensureOpen();
    d->ensureRows();
    return d->bof();
}

int Recordset::State() const { return d->open ? adStateOpen : adStateClosed; }

long Recordset::RecordCount() const {
    d->ensureOpen();
    d->ensureRows();
    return static_cast<long>(d->view.size());
}

void Recordset::MoveFirst() {
    d->ensureOpen();
    d->update();
    d->ensureRows();
    d->pos = 0;
}

void Recordset::MoveNext() {
    d->ensureOpen();
    d->update();
    d->ensureRows();
    if (d->eof()) noCurrent();
    ++d->pos;
}

void Recordset::MovePrevious() {
    d->ensureOpen();
    d->update();
    d->ensureRows();
    if (d->bof()) noCurrent();
    --d->pos;
}

void Recordset::MoveLast() {
    d->ensureOpen();
    d->update();
    d->ensureRows();
    d->pos = d->view.empty() ? 0 : static_cast<long>(d->view.size()) - 1;
}

long Recordset::AbsolutePosition() const {
    d->ensureOpen();
    d->ensureRows();
    if (d->eof() || d->bof()) return -1;
    return d->pos;
}

int Recordset::FieldCount() const {
    d->ensureOpen();
    return static_cast<int>(d->visible.size());
}

FieldRef Recordset::Fields(int index) {
    d->ensureOpen();
    if (index < 0 || index >= static_cast<int>(d->visible.size()))
        throw AdoError(adErrItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return FieldRef(this, d->visible[static_cast<size_t>(index)]);
}

FieldRef Recordset::Fields(const QString& name) { return FieldRef(this, d->columnOrThrow(name)); }

Variant Recordset::value(const QString& name) const {
    const int c = d->columnOrThrow(name);
    if (d->edit != Impl::None) return d->buffer[static_cast<size_t>(c)];
    return Impl::toVariant(d->currentRow()[c]);
}

bool Recordset::hasField(const QString& name) const {
    d->ensureOpen();
    return d->findColumn(name) >= 0;
}

int fieldIndex(const Recordset& rs, const QString& name) {
    const Recordset::Impl* d = rs.impl();
    const int c = d->columnOrThrow(name);
    return static_cast<int>(std::find(d->visible.begin(), d->visible.end(), c) - d->visible.begin());
}

// The cell of a visible field in the current row, or nullptr while a row
// is edited (its values are then in the buffer).
const Recordset::Impl::Cell* Recordset::Impl::fieldCell(int field) {
    ensureOpen();
    if (field < 0 || field >= static_cast<int>(visible.size()))
        throw AdoError(adErrItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    const int c = visible[static_cast<size_t>(field)];
    if (edit != None) return nullptr;
    return currentRow() + c;
}

Variant Recordset::Impl::fieldValue(int field) {
    const Cell* cell = fieldCell(field);
    return cell ? toVariant(*cell) : buffer[static_cast<size_t>(visible[static_cast<size_t>(field)])];
}

bool fieldIsNull(const Recordset& rs, int field) {
    Recordset::Impl* d = rs.impl();
    const Recordset::Impl::Cell* c = d->fieldCell(field);
    return c ? c->kind() == Variant::Null : d->fieldValue(field).isNull();
}

void Recordset::AddNew() {
    d->ensureOpen();
    d->requireWritable();
    d->update();
    d->buffer.assign(d->columns.size(), Variant::null());
    d->dirty.assign(d->columns.size(), false);
    d->edit = Impl::Adding;
}

void Recordset::Update() {
    d->ensureOpen();
    d->update();
}

void Recordset::CancelUpdate() {
    d->ensureOpen();
    d->edit = Impl::None;
    d->buffer.clear();
    d->dirty.clear();
}

void Recordset::Delete() {
    d->ensureOpen();
    d->requireWritable();
    if (d->edit == Impl::Adding) {
        CancelUpdate();
        return;
    }
    d->edit = Impl::None;
    d->ensureRows();
    const Impl::Cell* row = d->currentRow();
    const long long rowid = Impl::toVariant(row[static_cast<size_t>(d->rowidColumn)]).toLongLong();
    {
        StmtHolder st(d->conn->impl(), QStringLiteral("DELETE FROM \"%1\" WHERE _rowid_ = ?").arg(QString(d->baseTable).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
        sqlite3_bind_int64(st.get(), 1, rowid);
        const int rc = sqlite3_step(st.get());
        if (rc != SQLITE_DONE) d->conn->impl()->fail(sqlite3_errcode(d->conn->impl()->db));
    }
    // The row leaves the view; the cursor stands on the next one.
    d->view.erase(d->view.begin() + d->pos);
}

void Recordset::Requery() {
    d->ensureOpen();
    d->edit = Impl::None;
    d->buffer.clear();
    d->dirty.clear();
    if (d->conn->State() != adStateOpen) closedError();
    d->findBaseTable();
    d->load(true);
}

void Recordset::Find(const QString& criteria) {
    d->ensureOpen();
    d->update();
    d->ensureRows();
    const Crit crit = CritParser(criteria).parse();
    if (d->pos < 0) d->pos = 0;
    while (!d->eof()) {
        if (d->matches(crit, d->rowAt(static_cast<size_t>(d->view[static_cast<size_t>(d->pos)])))) return;
        ++d->pos;
    }
}

void Recordset::setFilter(const QString& criteria) {
    d->ensureOpen();
    d->update();
    d->ensureRows();
    const QString c = criteria.trimmed();
    d->filter = (c == QLatin1String("0")) ? QString() : c;
    d->applyFilter();
}

QString Recordset::Filter() const { return d->filter; }

void Recordset::Close() {
    if (!d->open) closedError();
    d->open = false;
    d->edit = Impl::None;
    d->clearRows(0);
    d->view.clear();
    d->columns.clear();
    d->visible.clear();
    d->lookups.clear();
    d->buffer.clear();
    d->dirty.clear();
    d->conn = nullptr;
}

} // namespace cv::db
