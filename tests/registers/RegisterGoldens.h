/*
 * Expected text for dumpRows, one macro per status filter, compared as a whole string. The last
 * row has no newline because dumpRows joins rows rather than ending them. Split items 16 and 17
 * and the row with the lost category appear in none of them.
 */
#pragma once
// The register of account "Current" (see RegisterFixture.h) for the status
// filters: key [icon] cells, then the row colour (uncleared red, cleared
// green, reconciled window text).
#define GOLDEN_ALL                                                                                          \
    "10* [BLANK] 1/5/2024|Employer|Salary|Cheque||January pay|| |1,000.00|1,100.00 #ff0000\n"              \
    "11* [BLANK] 1/10/2024|Shop|Food:Groceries|Cash|R1|weekly|C|45.50| |1,054.50 #008000\n"               \
    "12* [ATTACH] 1/10/2024|Shop|Food|Cash|||R|20.00| |1,034.50 #000000\n"                                \
    "13* [TRANSFER] 2/1/2024|Visa|Transfer|Cash|||C|200.00| |834.50 #008000\n"                            \
    "15* [ALLOCATED] 2/3/2024|Shop|Food|Cash||split||30.00| |804.50 #ff0000\n"                            \
    "18* [SCHEDULE] 2/4/2024|Shop|Food|Cash|||R|12.34| |792.16 #000000"
// Balances are recomputed over the filtered rows, starting from the opening 100: 100 + 1,000 =
// 1,100, then 1,100 - 30 = 1,070, not the 804.50 of the full list.
#define GOLDEN_UNCLEARED                                                                                    \
    "10* [BLANK] 1/5/2024|Employer|Salary|Cheque||January pay|| |1,000.00|1,100.00 #ff0000\n"              \
    "15* [ALLOCATED] 2/3/2024|Shop|Food|Cash||split||30.00| |1,070.00 #ff0000"
// Rows 12 and 18 also have BankChk set, but BankRec outranks it, so they are absent here. 100 -
// 45.50 = 54.50, and the transfer of 200 takes it to -145.50.
#define GOLDEN_CLEARED                                                                                      \
    "11* [BLANK] 1/10/2024|Shop|Food:Groceries|Cash|R1|weekly|C|45.50| |54.50 #008000\n"                  \
    "13* [TRANSFER] 2/1/2024|Visa|Transfer|Cash|||C|200.00| |-145.50 #008000"
// 100 - 20 = 80, then 80 - 12.34 = 67.66.
#define GOLDEN_RECONCILED                                                                                   \
    "12* [ATTACH] 1/10/2024|Shop|Food|Cash|||R|20.00| |80.00 #000000\n"                                   \
    "18* [SCHEDULE] 2/4/2024|Shop|Food|Cash|||R|12.34| |67.66 #000000"
// Both statuses merge in date order, with 11 before 12 on their shared day: 54.50, 34.50, -165.50,
// -177.84.
#define GOLDEN_CLEARED_RECONCILED                                                                           \
    "11* [BLANK] 1/10/2024|Shop|Food:Groceries|Cash|R1|weekly|C|45.50| |54.50 #008000\n"                  \
    "12* [ATTACH] 1/10/2024|Shop|Food|Cash|||R|20.00| |34.50 #000000\n"                                   \
    "13* [TRANSFER] 2/1/2024|Visa|Transfer|Cash|||C|200.00| |-165.50 #008000\n"                           \
    "18* [SCHEDULE] 2/4/2024|Shop|Food|Cash|||R|12.34| |-177.84 #000000"
