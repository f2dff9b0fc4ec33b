#!/usr/bin/env python3
"""Writes the statement files of the import benchmarks: the same N bank
transactions (100 000 unless told) as OFX 1.x SGML, OFX 2.x XML, QIF and CSV,
and statements.txt, which gives each file's transaction count and the sum of
its amounts (exact, in cents), so a reader or an import can be checked.

Usage: make_statement_files.py <output folder> [count]

CSV column map for the import: DATE:1,PAYEE:2,CATEGORY:3,INCOME:4,EXPENSE:4,
skip 1 line, separator ",", dates Day/Month/Year. QIF dates are Month/Day/Year.
OFX dates are year, month, day.
"""
import datetime
import os
import sys

CATEGORIES = ["Food:Groceries", "Auto:Fuel", "Utilities", "Housing:Rent", "Salary", "Leisure:Dining Out"]


def rows(count):
    start = datetime.date(2019, 1, 1)
    for i in range(count):
        cents = (i * 7919) % 200001 - 100000   # -1000.00 .. 1000.00
        date = start + datetime.timedelta(days=i % 1800)
        yield i, date, cents, "Payee %d" % (i % 500), CATEGORIES[i % len(CATEGORIES)]


def money(cents, grouped=False):
    sign = "-" if cents < 0 else ""
    whole, part = divmod(abs(cents), 100)
    text = "{:,}".format(whole) if grouped else str(whole)
    return "%s%s.%02d" % (sign, text, part)


def write(path, text):
    with open(path, "w", encoding="cp1252", newline="") as f:
        f.write(text)


def ofx1(count):
    out = ["OFXHEADER:100", "DATA:OFXSGML", "VERSION:102", "SECURITY:NONE", "ENCODING:USASCII",
           "CHARSET:1252", "COMPRESSION:NONE", "OLDFILEUID:NONE", "NEWFILEUID:NONE", "",
           "<OFX>", "<BANKMSGSRSV1>", "<STMTTRNRS>", "<TRNUID>1", "<STMTRS>", "<CURDEF>USD",
           "<BANKACCTFROM>", "<BANKID>021000021", "<ACCTID>90000001", "<ACCTTYPE>CHECKING",
           "</BANKACCTFROM>", "<BANKTRANLIST>"]
    for i, date, cents, payee, _ in rows(count):
        out += ["<STMTTRN>", "<TRNTYPE>%s" % ("CREDIT" if cents >= 0 else "DEBIT"),
                "<DTPOSTED>%s120000.000[-5:EST]" % date.strftime("%Y%m%d"), "<TRNAMT>%s" % money(cents),
                "<FITID>B%08d" % i, "<NAME>%s" % payee, "<MEMO>Benchmark row %d" % i, "</STMTTRN>"]
    out += ["</BANKTRANLIST>", "</STMTRS>", "</STMTTRNRS>", "</BANKMSGSRSV1>", "</OFX>", ""]
    return "\r\n".join(out)


def ofx2(count):
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="no"?>',
           '<?OFX OFXHEADER="200" VERSION="211" SECURITY="NONE" OLDFILEUID="NONE" NEWFILEUID="NONE"?>',
           "<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1</TRNUID><STMTRS><CURDEF>USD</CURDEF>",
           "<BANKACCTFROM><BANKID>021000021</BANKID><ACCTID>90000002</ACCTID><ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM>",
           "<BANKTRANLIST>"]
    for i, date, cents, payee, _ in rows(count):
        out.append("<STMTTRN><TRNTYPE>%s</TRNTYPE><DTPOSTED>%s</DTPOSTED><TRNAMT>%s</TRNAMT><FITID>X%08d</FITID>"
                   "<NAME>%s</NAME><MEMO>Benchmark row %d</MEMO></STMTTRN>"
                   % ("CREDIT" if cents >= 0 else "DEBIT", date.strftime("%Y%m%d"), money(cents), i, payee, i))
    out += ["</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>", ""]
    return "\n".join(out)


def qif(count):
    out = ["!Type:Bank"]
    for i, date, cents, payee, category in rows(count):
        out += ["D%d/%2d'%02d" % (date.month, date.day, date.year % 100), "T%s" % money(cents, True), "C*",
                "N%d" % (1000 + i), "P%s" % payee, "MBenchmark row %d" % i, "L%s" % category, "^"]
    return "\r\n".join(out + [""])


def csv(count):
    out = ["Date,Payee,Category,Amount"]
    for i, date, cents, payee, category in rows(count):
        out.append('%s,"%s",%s,"%s"' % (date.strftime("%d/%m/%Y"), payee, category, money(cents, True)))
    return "\r\n".join(out + [""])


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    os.makedirs(folder, exist_ok=True)
    total = sum(cents for _, _, cents, _, _ in rows(count))
    files = {"bench-ofx1.ofx": ofx1, "bench-ofx2.ofx": ofx2, "bench.qif": qif, "bench.csv": csv}
    manifest = []
    for name, make in files.items():
        write(os.path.join(folder, name), make(count))
        manifest.append("%s %d %s" % (name, count, money(total)))
    with open(os.path.join(folder, "statements.txt"), "w") as f:
        f.write("# file, transactions, sum of amounts\n" + "\n".join(manifest) + "\n")
    print("\n".join(manifest))


if __name__ == "__main__":
    main()
