/*
 * checkStatement() walks each list of a finished statement once and hands each rule to require(),
 * which ends the process at the first one broken. Line numbers count from 1 up to lineCount, and 0
 * is accepted only where a line may be absent. The order of the rules matters where a later one
 * indexes by a value an earlier one has bounded.
 */
#pragma once
// What every statement a reader gives must hold, whatever the bytes were.
// A broken rule aborts, so the fuzzer keeps the input that broke it.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "transfer/Statement.h"

namespace cv::fuzz {

// Unlike assert, this stays active when NDEBUG is defined.
inline void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "statement rule broken: %s\n", what);
    std::abort();
}

inline void checkStatement(const Statement& st) {
    require(st.errors.size() <= 1, "a read ends at its first error");
    for (const StatementError& e : st.errors) {
        require(e.line >= 0 && e.line <= st.lineCount, "an error names a line of the file");
        require(!e.text.isEmpty(), "an error says what is wrong");
    }
    int last = 0;
    for (const StatementAccount& a : st.accounts) {
        require(a.line >= 1 && a.line <= st.lineCount, "an account has its line");
        // Equal lines pass, so entries may share one; last goes back to 0 before each list because
        // order holds within a list, not between lists.
        require(a.line >= last, "accounts keep the file's order");
        last = a.line;
    }
    last = 0;
    for (const StatementTransaction& t : st.transactions) {
        require(t.line >= 1 && t.line <= st.lineCount, "a transaction has its line");
        require(t.line >= last, "transactions keep the file's order");
        last = t.line;
        // This bound must come before the next rule, which indexes accounts; NoAccount passes here
        // and short-circuits there.
        require(t.account >= NoAccount && t.account < st.accounts.size(), "a transaction's account exists");
        require(t.account == NoAccount || st.accounts[t.account].role != StatementAccount::Role::Listed,
                "rows go to a selected or numbered account");
        require(t.statementLine >= 0 && t.statementLine <= t.line, "a row's statement begins before it");
        require(!t.payee.isEmpty(), "a transaction has a payee");
        // The limit applies only where dateOrder is not 0; with 0 a reference of 51 characters
        // passes.
        require(t.reference.size() <= 50 || t.dateOrder == 0, "an OFX reference holds at most 50 characters");
        // NaN is the one value unequal to itself, so it fails here, while an infinity passes.
        require(t.amount == t.amount, "an amount is a number");
        for (const StatementSplit& s : t.splits) {
            require(s.amount == s.amount, "a split amount is a number");
            require(s.withClass.line >= 0 && s.withClass.line <= t.line, "a split item's class is on a line of its record");
        }
        require(t.withClass.line >= 0 && t.withClass.line <= t.line, "a class is on a line of its record");
        require(t.withClass.line > 0 || t.withClass.category.isEmpty(), "only a text with a class is read whole beside it");
        require(t.transferAccount.isEmpty() || t.withClass.category.isEmpty(), "a transfer is never read as a category");
    }
    last = 0;
    for (const StatementInvestment& v : st.investments) {
        require(v.line >= 1 && v.line <= st.lineCount, "an investment has its line");
        require(v.line >= last, "investments keep the file's order");
        last = v.line;
        require(v.account >= NoAccount && v.account < st.accounts.size(), "an investment's account exists");
        require(v.statementLine >= 0 && v.statementLine <= v.line, "a row's statement begins before it");
        require(v.price == v.price && v.quantity == v.quantity && v.amount == v.amount, "numbers are numbers");
    }
    last = 0;
    for (const StatementConversion& c : st.conversions) {
        require(c.line >= last, "conversions keep the file's order");
        last = c.line;
        bool named = false;
        // Several transactions can share a line, so all are searched for one whose line and exact
        // amount both match.
        for (const StatementTransaction& t : st.transactions)
            named = named || (t.line == c.line && t.amount == c.amount.toDouble() && std::isfinite(t.amount));
        require(named, "a conversion names its row and the amount written");
        require(!c.figure.isEmpty() && !c.rate.isEmpty(), "a conversion tells the file's figure and rate");
    }
    for (const StatementError& e : st.accountUnknown) {
        require(e.line >= 1 && e.line <= st.lineCount, "why an account is not known names a line of the file");
        require(!e.text.isEmpty(), "why an account is not known is said");
    }
    // A failed read passes at once; a good one needs a row or a reason.
    require(!st.ok() || !st.transactions.isEmpty() || !st.investments.isEmpty() || !st.whyNoRows.isEmpty(),
            "a read without rows says why");
    (void)st.dump(); // the listing reads every field
}

} // namespace cv::fuzz
