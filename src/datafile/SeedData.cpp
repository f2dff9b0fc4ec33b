/*
 * Builds the rows a data file starts with as lists of SQL statements, and runs them on
 * DataConnection(). The functions ending in Statements only return text, so they can be used
 * without a file; the Seed functions and AddSampleData pass that text to runAll. The rows refer to
 * each other by number, and many of those numbers come only from the position of an entry in the
 * arrays here. Moving or inserting an entry therefore changes what the sample rows point to.
 * Reference data and default data have to be in the file before sample data is added.
 */
#include "datafile/SeedData.h"

#include "common/DateFormats.h"
#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/db/Ado.h"
#include "store/clsCorvanta.h"

namespace cv {

namespace {

// Gives the date text alone. The # marks that make it a date literal are written by the statements
// around it.
QString sqlDate(const QDate& d) { return FormatSQLDate(QVariant(d)); }

// A quote inside the text is doubled so that it does not end the literal: Pa'anga becomes
// 'Pa''anga'. The replacement is done on a copy, because QString::replace changes the string it is
// called on.
QString quoted(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The id is written into DataID and is not left to the counter, so that updates and sample
// investments can refer to a source by a known number. For start, nullptr and an empty string
// differ: only nullptr leaves the column out of the insert.
struct QuoteSource {
    int id;
    const char* name;
    const char* url;
    const char* key;
    const char* type;
    int occur;
    const char* start; // nullptr: not given (Null)
    const char* lookUp;
};

// The entries stand in the order of their ids, starting at 1. quoteSourceUpdateStatements picks
// them by position, with entry 0 for id 1, so a new source belongs at the end.
const QuoteSource kQuoteSources[] = {
    {1, "Yahoo Currency", "http://download.finance.yahoo.com/d/quotes.csv?s=CURRENCY=X&f=sl1d1t1ba", "CURRENCY",
     "CURRENCY", 0, nullptr, "http://finance.yahoo.com"},
    {2, "Yahoo Stock", "http://download.finance.yahoo.com/d/quotes.csv?s=STOCK&f=sl1d1t1c1ohgv", "STOCK", "STOCK",
     0, nullptr, "http://finance.yahoo.com/lookup"},
    {3, "Yahoo UK Stock", "http://uk.finance.yahoo.com/d/quotes.csv?s=STOCK&f=sl1d1t1c1ohgv", "STOCK", "STOCK", 0,
     nullptr, "http://uk.finance.yahoo.com"},
    {4, "Google Finance Stock", "http://www.google.com/finance?q=STOCK", "STOCK", "STOCK", 1, "class=\"pr\"",
     "http://www.google.com/finance"},
    {5, "MSN Money Stock", "http://money.msn.com/investments/stock-price?Symbol=STOCK", "STOCK", "STOCK", 1,
     "class=\"lp\"", "http://money.msn.com/investing"},
    {6, "Bloomberg Stock", "http://www.bloomberg.com/quote/STOCK", "STOCK", "STOCK", 1, "class=\" price\"",
     "http://www.bloomberg.com/apps/data?pid=symsearch"},
    {7, "Manual Update", "", "STOCK", "STOCK", 0, "", ""},
    {8, "MSN Money UK Stock", "http://uk.moneycentral.msn.com/investor/quotes/quotes.aspx?symbol=STOCK", "STOCK",
     "STOCK", 1, "id=\"quickquote\"", "http://uk.moneycentral.msn.com/investor/common/find.aspx"},
    {9, "Financial Times Stock", "http://markets.ft.com/Research/Markets/Tearsheets/Summary?s=STOCK", "STOCK",
     "STOCK", 1, "class=\"text first\"", "http://markets.ft.com/Research/Markets/CompanySearch"},
};

// For the char literals of this file, which are read as Latin-1.
QString q(const char* s) { return quoted(QString::fromLatin1(s)); }

struct Period {
    const char* code;
    const char* description;
};

// The ids are not written out; the counter gives them in this order when the table is new. "ww" is
// third and so becomes 3, the period of the Shopping budget, and "m" is sixth and becomes 6, the
// period of the sample schedules.
const Period kPeriods[] = {
    {"1d", "Once"}, {"d", "Daily"}, {"ww", "Weekly"}, {"2ww", "Fortnightly"}, {"4ww", "Four Weekly"},
    {"m", "Monthly"}, {"2m", "Two Monthly"}, {"q", "Quarterly"}, {"2q", "Six Monthly"}, {"3q", "Nine Monthly"},
    {"yyyy", "Annually"},
};

// The inserts give no id, so a currency's place in the list is its id in a new file. The U.S.
// Dollar stands 140th, and the first sample investment names 140 as its currency; an entry put in
// before it would make that number mean another currency.
struct Currency {
    const char* code;
    const char* name;
};

// In the order that gives their ids 1 to 164.
const Currency kCurrencies[] = {
        {"AFA", "Afghanistan Afghani"},
        {"ALL", "Albanian Lek"},
        {"DZD", "Algerian Dinar"},
        {"ARS", "Argentine Peso"},
        {"AWG", "Aruba Florin"},
        {"AUD", "Australian Dollar"},
        {"BSD", "Bahamian Dollar"},
        {"BHD", "Bahraini Dinar"},
        {"BDT", "Bangladesh Taka"},
        {"BBD", "Barbados Dollar"},
        {"BZD", "Belize Dollar"},
        {"BMD", "Bermuda Dollar"},
        {"BTN", "Bhutan Ngultrum"},
        {"BOB", "Bolivian Boliviano"},
        {"BWP", "Botswana Pula"},
        {"BRL", "Brazilian Real"},
        {"GBP", "British Pound"},
        {"BND", "Brunei Dollar"},
        {"BIF", "Burundi Franc"},
        {"XOF", "CFA Franc (BCEAO)"},
        {"XAF", "CFA Franc (BEAC)"},
        {"KHR", "Cambodia Riel"},
        {"CAD", "Canadian Dollar"},
        {"CVE", "Cape Verde Escudo"},
        {"KYD", "Cayman Islands Dollar"},
        {"CLP", "Chilean Peso"},
        {"CNY", "Chinese Yuan"},
        {"COP", "Colombian Peso"},
        {"KMF", "Comoros Franc"},
        {"CRC", "Costa Rica Colon"},
        {"HRK", "Croatian Kuna"},
        {"CUP", "Cuban Peso"},
        {"CYP", "Cyprus Pound"},
        {"CZK", "Czech Koruna"},
        {"DKK", "Danish Krone"},
        {"DJF", "Dijibouti Franc"},
        {"DOP", "Dominican Peso"},
        {"XCD", "East Caribbean Dollar"},
        {"EGP", "Egyptian Pound"},
        {"SVC", "El Salvador Colon"},
        {"EEK", "Estonian Kroon"},
        {"ETB", "Ethiopian Birr"},
        {"EUR", "Euro"},
        {"FKP", "Falkland Islands Pound"},
        {"FJD", "Fiji Dollar"},
        {"GMD", "Gambian Dalasi"},
        {"GHC", "Ghanian Cedi"},
        {"GIP", "Gibraltar Pound"},
        {"XAU", "Gold Ounces"},
        {"GTQ", "Guatemala Quetzal"},
        {"GNF", "Guinea Franc"},
        {"GYD", "Guyana Dollar"},
        {"HTG", "Haiti Gourde"},
        {"HNL", "Honduras Lempira"},
        {"HKD", "Hong Kong Dollar"},
        {"HUF", "Hungarian Forint"},
        {"ISK", "Iceland Krona"},
        {"INR", "Indian Rupee"},
        {"IDR", "Indonesian Rupiah"},
        {"IQD", "Iraqi Dinar"},
        {"ILS", "Israeli Shekel"},
        {"JMD", "Jamaican Dollar"},
        {"JPY", "Japanese Yen"},
        {"JOD", "Jordanian Dinar"},
        {"KZT", "Kazakhstan Tenge"},
        {"KES", "Kenyan Shilling"},
        {"KRW", "Korean Won"},
        {"KWD", "Kuwaiti Dinar"},
        {"LAK", "Lao Kip"},
        {"LVL", "Latvian Lat"},
        {"LBP", "Lebanese Pound"},
        {"LSL", "Lesotho Loti"},
        {"LRD", "Liberian Dollar"},
        {"LYD", "Libyan Dinar"},
        {"LTL", "Lithuanian Litas"},
        {"MOP", "Macau Pataca"},
        {"MKD", "Macedonian Denar"},
        {"MGF", "Malagasy Franc"},
        {"MWK", "Malawi Kwacha"},
        {"MYR", "Malaysian Ringgit"},
        {"MVR", "Maldives Rufiyaa"},
        {"MTL", "Maltese Lira"},
        {"MRO", "Mauritania Ougulya"},
        {"MUR", "Mauritius Rupee"},
        {"MXN", "Mexican Peso"},
        {"MDL", "Moldovan Leu"},
        {"MNT", "Mongolian Tugrik"},
        {"MAD", "Moroccan Dirham"},
        {"MZM", "Mozambique Metical"},
        {"MMK", "Myanmar Kyat"},
        {"NAD", "Namibian Dollar"},
        {"NPR", "Nepalese Rupee"},
        {"ANG", "Neth Antilles Guilder"},
        {"NZD", "New Zealand Dollar"},
        {"NIO", "Nicaragua Cordoba"},
        {"NGN", "Nigerian Naira"},
        {"KPW", "North Korean Won"},
        {"NOK", "Norwegian Krone"},
        {"OMR", "Omani Rial"},
        {"XPF", "Pacific Franc"},
        {"PKR", "Pakistani Rupee"},
        {"XPD", "Palladium Ounces"},
        {"PAB", "Panama Balboa"},
        {"PGK", "Papua New Guinea Kina"},
        {"PYG", "Paraguayan Guarani"},
        {"PEN", "Peruvian Nuevo Sol"},
        {"PHP", "Philippine Peso"},
        {"XPT", "Platinum Ounces"},
        {"PLN", "Polish Zloty"},
        {"QAR", "Qatar Rial"},
        {"ROL", "Romanian Leu"},
        {"RUB", "Russian Rouble"},
        {"WST", "Samoa Tala"},
        {"STD", "Sao Tome Dobra"},
        {"SAR", "Saudi Arabian Riyal"},
        {"SCR", "Seychelles Rupee"},
        {"SLL", "Sierra Leone Leone"},
        {"XAG", "Silver Ounces"},
        {"SGD", "Singapore Dollar"},
        {"SKK", "Slovak Koruna"},
        {"SIT", "Slovenian Tolar"},
        {"SBD", "Solomon Islands Dollar"},
        {"SOS", "Somali Shilling"},
        {"ZAR", "South African Rand"},
        {"LKR", "Sri Lanka Rupee"},
        {"SHP", "St Helena Pound"},
        {"SDD", "Sudanese Dinar"},
        {"SRG", "Surinam Guilder"},
        {"SZL", "Swaziland Lilageni"},
        {"SEK", "Swedish Krona"},
        {"CHF", "Swiss Franc"},
        {"SYP", "Syrian Pound"},
        {"TWD", "Taiwan Dollar"},
        {"TZS", "Tanzanian Shilling"},
        {"THB", "Thai Baht"},
        {"TOP", "Tonga Pa'anga"},
        {"TTD", "Trinidad & Tobago Dollar"},
        {"TND", "Tunisian Dinar"},
        {"TRL", "Turkish Lira"},
        {"USD", "U.S. Dollar"},
        {"AED", "UAE Dirham"},
        {"UGX", "Ugandan Shilling"},
        {"UAH", "Ukraine Hryvnia"},
        {"UYU", "Uruguayan New Peso"},
        {"VUV", "Vanuatu Vatu"},
        {"VEB", "Venezuelan Bolivar"},
        {"VND", "Vietnam Dong"},
        {"YER", "Yemen Riyal"},
        {"YUM", "Yugoslav Dinar"},
        {"ZMK", "Zambian Kwacha"},
        {"ZWD", "Zimbabwe Dollar"},
        {"BYR", "Belorus Ruble"},
        {"GEL", "Georgian Lari"},
        {"SOM", "Kyrgyz Som"},
        {"BGN", "Bulgarian Lev"},
        {"BAM", "Bosnian Convertibile Mark"},
        {"UZS", "Uzbekistan Sum"},
        {"AMD", "Armenian Dram"},
        {"TRY", "New Turkish Lira"},
        {"AZM", "Azerbaijan Manat"},
        {"RON", "Romanian Leu"},
        {"IRR", "Iranian Rial"},
        {"CSD", "Serbian Dinar"},
        {"BEF", "Belgium Francs"},
};

// The sample account uses AccountTypeID 1, which is the first entry here in a new file.
const char* const kAccountTypes[] = {"Bank Accounts", "Cash Accounts", "Credit Accounts", "Investment Accounts",
                                     "Loan Accounts"};

// Also numbered by position: the sample account's BankID 1 means the first name.
const char* const kBanks[] = {
    "Santander", "Alliance & Leicester", "Bank of Ireland", "Bank of Scotland", "Barclays",
    "Bradford & Bingley", "Cheltenham & Gloucester", "Clydesdale Bank", "Co-operative Bank", "Girobank",
    "Halifax", "HSBC", "Lloyds TSB", "NatWest", "Nationwide", "Newcastle Building Society", "Northern Rock",
    "Royal Bank of Scotland", "Universal Building Society", "Woolwich", "Yorkshire Bank",
    "Yorkshire Building Society",
};

// The type is 1 for money coming in and -1 for money going out, as on the fixed Credit and Debit
// rows. The sub-categories take the type of their group.
struct CategoryGroup {
    const char* name;
    int type;
    QList<const char*> subs;
};

// After the fixed rows "Credit" (1) and "Debit" (2): each parent's top row,
// then its sub-categories, giving ids 3 to 126.
const QList<CategoryGroup>& categoryGroups() {
    // To find an id, count from 3 through each group name and its subs. "Bank Charges" is 3 with
    // subs 4 and 5, "Bills" is 6, "Electricity" 8 and "Gas" 9. The sample transactions use such
    // numbers, up to 124 for "Net Pay", so a new group or sub fits without renumbering only at the
    // very end.
    static const QList<CategoryGroup> groups = {
        {"Bank Charges", -1, {"Interest paid", "Service charge"}},
        {"Bills", -1, {"Cable Television", "Electricity", "Gas", "Membership fees", "Mobile Phone",
                       "Mortgage Endowment", "Mortgage Interest", "Mortgage Repayment", "Oil", "Newspaper",
                       "Internet Service", "Rent", "Satellite Television", "Telephone", "Water and Sewer"}},
        {"Car", -1, {"Car Payment", "Car Wash", "Petrol", "Insurance", "Service", "Parking", "Tax Disk"}},
        {"Clothing", -1, {}},
        {"Donations", -1, {}},
        {"Education", -1, {"Books", "Tuition/Fees"}},
        {"Electronics", -1, {"Computer", "DVD", "Stereo", "TV", "Video"}},
        {"Gifts", -1, {"Birthdays", "Cards"}},
        {"Healthcare", -1, {"Dental", "Eyecare", "Hospital", "Doctor", "Prescriptions"}},
        {"Household", -1, {"Furniture", "House Cleaning"}},
        {"Investment Income", 1, {"Capital Gains", "Dividends", "Interest", "Tax-Exempt Interest"}},
        {"Insurance", -1, {"Car", "Dental", "Health", "House (Building)", "House (Content)", "Life", "Misc",
                           "Personal Accident Insurance"}},
        {"Job Expenses", -1, {"Non-Reimbursed", "Reimbursed"}},
        {"Leisure", -1, {"Books and Magazines", "Cultural Events", "Dancing Lessons", "Dining out",
                         "Entertaining", "Magazines", "Movies and Video Rentals", "Music Lessons", "Photography",
                         "Sporting Events", "Sporting Goods", "Tapes and CDs", "Toys and Games"}},
        {"Laundry", -1, {}},
        {"Loan", -1, {"House Improvement", "Other", "Student", "TV & Video"}},
        {"Mail and Paper Work", -1, {}},
        {"Miscellaneous", -1, {}},
        {"Other Income", 1, {"Child Support", "Employee Stock Option", "Gifts Received", "Government Tax Credit",
                             "Social Security Benefits"}},
        {"Personal Care", -1, {}},
        {"Pet Care", -1, {}},
        {"Retirement Income", 1, {"Private Pension", "State Pension"}},
        {"Shopping", -1, {"Drinks", "Food", "Snacks", "Household items", "Toiletres", "Cleaning"}},
        {"Taxes", -1, {"Council Tax", "Income Tax", "National Insurance Tax", "Other Taxes"}},
        {"Utilities", -1, {}},
        {"Vacation", -1, {"Lodging", "Travel"}},
        {"Wages and Salary", 1, {"Bonus", "Commission", "Company Contributions", "Gross Pay", "Net Pay", "Overtime",
                                 "Special Payment"}},
    };
    return groups;
}

// The London exchange symbol of the sample investment in British Telecom's A shares.
constexpr const char* kBritishTelecomSymbol = "BT-A.L";

// Runs the statements in the order given and lets the first error out, leaving the rest undone. It
// opens no transaction, so what ran before the failure stays unless the caller has one open.
void runAll(const QStringList& statements) {
    db::Connection& conn = DataConnection();
    for (const QString& sql : statements) conn.Execute(sql);
}

} // namespace

// Used both to fill a new file and by UpgradeDatabase, which relies on the fixed DataID to have a
// source that is already present refused.
QStringList quoteSourceStatements() {
    QStringList out;
    for (const QuoteSource& s : kQuoteSources) {
        QString sql;
        // Without a start text the [Start] column is left out of the list, so the new row has no
        // value there. The same test decides further down whether the value is written; the two
        // must agree, or the values would shift against their columns.
        if (s.start)
            sql = QStringLiteral("INSERT INTO tblStockData (DataID,[Name],[URL],[Key],[Type],[Occur],[Start],LookUpURL) VALUES (");
        else
            sql = QStringLiteral("INSERT INTO tblStockData (DataID,[Name],[URL],[Key],[Type],[Occur],LookUpURL) VALUES (");
        sql += QString::number(s.id) + QLatin1Char(',') + q(s.name) + QLatin1Char(',') + q(s.url) + QLatin1Char(',')
               + q(s.key) + QLatin1Char(',') + q(s.type) + QLatin1Char(',') + QString::number(s.occur)
               + QLatin1Char(',');
        if (s.start) sql += q(s.start) + QLatin1Char(',');
        sql += q(s.lookUp) + QStringLiteral(");");
        out << sql;
    }
    return out;
}

// Brings chosen fields of sources 1 to 6 up to date and leaves their other fields alone; sources 7
// to 9 get no update. An update for a row that is not in the file changes nothing.
QStringList quoteSourceUpdateStatements() {
    const QuoteSource* s = kQuoteSources;
    auto where = [](int id) { return QStringLiteral(" WHERE DataID = ") + QString::number(id); };
    QStringList out;
    // For sources 1 and 2 only the name is set, so the address stored in the file stays as it is.
    out << QStringLiteral("UPDATE tblStockData SET [Name] = ") + q(s[0].name) + where(1);
    out << QStringLiteral("UPDATE tblStockData SET [Name] = ") + q(s[1].name) + where(2);
    out << QStringLiteral("UPDATE tblStockData SET [Name] = ") + q(s[2].name) + QStringLiteral(", [URL] = ")
               + q(s[2].url) + where(3);
    out << QStringLiteral("UPDATE tblStockData SET [Name] = ") + q(s[3].name)
               + QStringLiteral(", [Occur] = 1, [Start] = ") + q(s[3].start) + where(4);
    // The look-up address of source 5 is written with a slash added to the text in the array. A
    // row that has only been inserted therefore differs from an updated one by that slash.
    out << QStringLiteral("UPDATE tblStockData SET [URL] = ") + q(s[4].url) + QStringLiteral(", LookUpURL = ")
               + quoted(QString::fromLatin1(s[4].lookUp) + QLatin1Char('/'))
               + QStringLiteral(", [Occur] = 1, [Start] = ") + q(s[4].start) + where(5);
    // Source 6 gets its address and start text but, unlike 4 and 5, no new value for Occur.
    out << QStringLiteral("UPDATE tblStockData SET [URL] = ") + q(s[5].url) + QStringLiteral(", [Start] = ")
               + q(s[5].start) + where(6);
    return out;
}

// Fills the quote sources, periods and currencies, none of which defaultDataStatements deletes.
// Nothing is cleared first, and periods and currencies come without ids, so the tables have to be
// new for the positions to become the ids.
QStringList referenceDataStatements() {
    QStringList out = quoteSourceStatements();
    for (const Period& p : kPeriods)
        out << QStringLiteral("INSERT into tblPeriods ([Period],[Description]) values(") + q(p.code)
                   + QLatin1Char(',') + q(p.description) + QStringLiteral(");");
    for (const Currency& c : kCurrencies) {
        const QString code = QString::fromLatin1(c.code);
        // The code is repeated in the description, so "GBP" is stored with "British Pound (GBP)".
        // The quotes are doubled only after the two parts are joined.
        const QString description = QString::fromLatin1(c.name) + QStringLiteral(" (") + code + QLatin1Char(')');
        out << QStringLiteral("INSERT into tblCurrency ([Currency],[Description]) values(") + quoted(code)
                   + QLatin1Char(',') + quoted(description) + QStringLiteral(");");
    }
    return out;
}

// Starts by emptying nine tables, among them accounts, transactions and schedules, and then fills
// account types, banks, categories and one payment. Running this on a file in use removes the
// user's entries.
QStringList defaultDataStatements() {
    QStringList out;
    for (const char* table : {"tblAccountType", "tblAccounts", "tblBank", "tblCategory", "tblPayments",
                              "tblPayees", "tblHistory", "tblTransactions", "tblSchedule"})
        out << QStringLiteral("DELETE FROM ") + QString::fromLatin1(table);
    for (const char* type : kAccountTypes)
        out << QStringLiteral("INSERT INTO tblAccountType (AccountType) VALUES (") + q(type) + QStringLiteral(");");
    for (const char* bank : kBanks)
        out << QStringLiteral("INSERT INTO tblBank (Bank) VALUES (") + q(bank) + QStringLiteral(");");
    // Credit and Debit get their ids written out, since the sample data refers to Debit as 2. The
    // categories after them leave the id to the counter, which has to go on at 3 for the ids used
    // in sampleDataStatements to be right.
    out << QStringLiteral("INSERT INTO tblCategory (CategoryID,Category,SubCategory,Budget,PeriodID,[Type],Description) "
                          "VALUES (1,'Credit','',0.00,Null,1,'Credit');");
    out << QStringLiteral("INSERT INTO tblCategory (CategoryID,Category,SubCategory,Budget,PeriodID,[Type],Description) "
                          "VALUES (2,'Debit','',0.00,Null,-1,'Debit');");
    // Budget and period arrive as ready SQL text and are not quoted, so that "Null" is stored as
    // Null and not as a word. Only the two names go through q().
    auto category = [](const char* name, const char* sub, const char* budget, const char* period, int type) {
        return QStringLiteral("INSERT INTO tblCategory (Category,SubCategory,Budget,PeriodID,[Type]) VALUES(")
               + q(name) + QLatin1Char(',') + q(sub) + QLatin1Char(',') + QString::fromLatin1(budget)
               + QLatin1Char(',') + QString::fromLatin1(period) + QLatin1Char(',') + QString::number(type)
               + QLatin1Char(')');
    };
    for (const CategoryGroup& g : categoryGroups()) {
        // Shopping is the one group with a budget: its top row gets 100.00 with period 3, the
        // weekly one. Its values read ('Shopping','',100.00,3,-1), while its sub-categories get
        // 0.00 and Null like the others.
        const bool shopping = qstrcmp(g.name, "Shopping") == 0;
        out << category(g.name, "", shopping ? "100.00" : "0.00", shopping ? "3" : "Null", g.type);
        // A sub-category row repeats the name of its parent, which is what ties the two together;
        // there is no parent id.
        for (const char* sub : g.subs) out << category(g.name, sub, "0.00", "Null", g.type);
    }
    // Id 1 is taken here, which is why the sample payments start at 2.
    out << QStringLiteral("INSERT INTO tblPayments (PaymentID,Payment,Description) VALUES (1,'Import','Imported Transaction');");
    return out;
}

// Takes the day and the currency as parameters, so the same input always gives the same
// statements. The ids are written out, and rows that are referred to come first: account, payments
// and payees before the transactions that name them.
QStringList sampleDataStatements(const QDate& today, int localCurrencyId) {
    const QString cur = QString::number(localCurrencyId);
    QStringList out;
    out << QStringLiteral("INSERT INTO tblAccounts (AccountID,[Account],AccountNo,AccountTypeID,BankID,OpeningBalance,"
                          "CurrencyId,Description,CloseAccount) VALUES (1,'Sample Bank Account','12345678',1,1,500.00,")
               + cur + QStringLiteral(",'This is a sample account, and can be deleted',0);");

    const char* const payments[][2] = {{"Cash", "Cash Transaction"},
                                       {"Direct Debit", "Direct Debit Transaction"},
                                       {"Visa", "Visa Card Transaction"},
                                       {"Cheque", "Cheque Transaction"},
                                       {"Online", "Online Transaction"}};
    // The numbers run from 2 for Cash to 6 for Online. The transactions below use them, for
    // example 3 for Direct Debit.
    for (int i = 0; i < 5; ++i)
        out << QStringLiteral("INSERT INTO tblPayments (PaymentID,Payment,Description) VALUES (")
                   + QString::number(i + 2) + QLatin1Char(',') + q(payments[i][0]) + QLatin1Char(',')
                   + q(payments[i][1]) + QStringLiteral(");");

    const char* const payees[] = {"Gas R US", "Electric Inc", "Acme Software", "The Good Grocer", "Go Green Fuel",
                                  "Better Buys", "High Street Styles", "Bank of UK", "Restaurant Cest Bon",
                                  "American Eatery", "Acme Company"};
    // Gives PayeeID 1 to 11, and the two investments go on with 12 and 13. The loop bound is
    // written out and must follow the length of the array.
    for (int i = 0; i < 11; ++i)
        out << QStringLiteral("INSERT INTO tblPayees (PayeeID,Payee,Description,[Symbol],CurrencyID,DataID,Investment) VALUES (")
                   + QString::number(i + 1) + QLatin1Char(',') + q(payees[i])
                   + QStringLiteral(",'Sample Payee',Null,0,0,0);");

    // Unlike the payees above, an investment also has a conversion factor and a currency of its
    // own, and Investment is 1.
    const QString investHead = QStringLiteral(
        "INSERT INTO tblPayees (PayeeID,Payee,Description,[Symbol],[Conversion],CurrencyID,InvestCurrencyID,DataID,"
        "Investment) VALUES (");
    // The local currency is the payee's currency, 140 (U.S. Dollar) that of the investment, and
    // DataID 2 the second quote source.
    out << investHead + QStringLiteral("12,'Microsoft','Sample Investment can be deleted','MSF',1,") + cur
               + QStringLiteral(",140,2,1);");
    // Here both currencies are the local one, the conversion factor is 0.01 and prices come from
    // quote source 3.
    out << investHead + QStringLiteral("13,'British Telecom','Sample Investment can be deleted',")
               + q(kBritishTelecomSymbol) + QStringLiteral(",0.01,") + cur + QLatin1Char(',') + cur
               + QStringLiteral(",3,1);");

    // One past price for investment 13, dated three days before the given day.
    out << QStringLiteral("INSERT INTO tblHistory (HistoryID,PayeeID,[Date],Price) VALUES (1, 13,#")
               + sqlDate(today.addDays(-3)) + QStringLiteral("#,3.18);");

    const QString transHead = QStringLiteral(
        "INSERT INTO tblTransactions (TransactionID,AccountID,TransferID,CategoryID,PaymentID,PayeeID,AllocatedItem,"
        "[Amount],Description,[Date],BankChk,BankRec,BankSch,[Action],Dividend,Shares,[Price],Commission) VALUES (");
    // The same columns as transHead plus ScheduleDate after Date, so a row built on this head
    // needs two dates. A tail written for one head does not fit the other's date part.
    const QString schedHead = QStringLiteral(
        "INSERT INTO tblTransactions (TransactionID,AccountID,TransferID,CategoryID,PaymentID,PayeeID,AllocatedItem,"
        "[Amount],Description,[Date],[ScheduleDate],BankChk,BankRec,BankSch,[Action],Dividend,Shares,[Price],"
        "Commission) VALUES (");
    // The first character closes the date literal that values() opened. The 1 after it is BankChk;
    // BankRec, BankSch and Action are 0, and the four investment columns are Null.
    const QString clearedTail = QStringLiteral("#,1,0,0,0,Null,Null,Null,Null);");
    // Writes the columns both heads share, up to and including the # that opens the date.
    // AccountID 1 and TransferID 0 are fixed, so these rows all belong to the sample account.
    // Amount is put in as text without quotes and has to be a valid number.
    auto values = [](int id, int category, int payment, int payee, int allocated, const char* amount,
                     const char* description) {
        return QString::number(id) + QStringLiteral(",1,0,") + QString::number(category) + QLatin1Char(',')
               + QString::number(payment) + QLatin1Char(',') + QString::number(payee) + QLatin1Char(',')
               + QString::number(allocated) + QLatin1Char(',') + QString::fromLatin1(amount) + QLatin1Char(',')
               + q(description) + QStringLiteral(",#");
    };
    // daysBack counts backwards from the given day, so 10 means ten days earlier.
    auto ordinary = [&](int id, int daysBack, int category, int payment, int payee, int allocated,
                        const char* amount, const char* description) {
        out << transHead + values(id, category, payment, payee, allocated, amount, description)
                   + sqlDate(today.addDays(-daysBack)) + clearedTail;
    };
    // A transaction that came from a schedule. Date and ScheduleDate get the same day and the
    // payment is always 3, Direct Debit. The tail is passed in because BankChk and BankSch differ
    // between the rows. QDate::addMonths keeps to valid days, so one month before 31 March is the
    // last day of February.
    auto instance = [&](int id, int monthsBack, int category, int payee, const char* amount, const char* tail) {
        out << schedHead + values(id, category, 3, payee, 0, amount, "") + sqlDate(today.addMonths(-monthsBack))
                   + QStringLiteral("#,#") + sqlDate(today.addMonths(-monthsBack)) + QString::fromLatin1(tail);
    };
    // In the calls below the numbers after the days are category, payment, payee and parent. This
    // row is category 9 (Gas), payment 3 (Direct Debit) and payee 1 (Gas R US), with parent 0 for
    // none.
    ordinary(1, 10, 9, 3, 1, 0, "-200.00", "");
    ordinary(2, 9, 17, 6, 3, 0, "-30.00", "");
    ordinary(3, 8, 105, 2, 4, 0, "-45.46", "");
    ordinary(4, 7, 8, 5, 5, 0, "-40.95", "");
    ordinary(5, 6, 90, 2, 6, 0, "-11.50", "");
    ordinary(6, 5, 98, 2, 7, 0, "-99.60", "");
    ordinary(8, 4, 74, 4, 9, 0, "-26.90", "");
    ordinary(9, 3, 8, 4, 5, 0, "-15.10", "");
    // The third number of the tail is BankSch. It is 1 for these two and 2 for the next two,
    // matching the ScheduleID of the schedule below with the same category, payee and amount. Only
    // this first row has BankChk set.
    instance(11, 1, 124, 11, "900.00", "#,1,0,1,0,Null,Null,Null,Null);");
    instance(12, 0, 124, 11, "900.00", "#,0,0,1,0,Null,Null,Null,Null);");
    instance(23, 1, 14, 8, "-600.00", "#,0,0,2,0,Null,Null,Null,Null);");
    instance(24, 0, 14, 8, "-600.00", "#,0,0,2,0,Null,Null,Null,Null);");
    // Rows 35 to 37 are items of other transactions: the last number is the parent's id, the form
    // convertTextLinks also produces. The amounts of the items add up to the parent's: -30.46 and
    // -15.00 make the -45.46 of transaction 3, and the -11.50 of row 37 equals transaction 5.
    // Change a parent's amount and its items must follow.
    ordinary(35, 3, 105, 2, 4, 3, "-30.46", "Sample Entry");
    ordinary(36, 3, 16, 2, 4, 3, "-15.00", "Best News");
    ordinary(37, 3, 16, 2, 6, 5, "-11.50", "Best News");
    // The purchase of investment 13: 100 shares at 3.16 with no commission make the amount of
    // -316.00. It does not use clearedTail because Action is 1 and the investment columns are
    // filled.
    out << transHead + values(38, 2, 1, 13, 0, "-316.00", "") + sqlDate(today)
               + QStringLiteral("#,0,0,0,1,0.00,100.00,3.16,0.00);");

    const QString schedule = QStringLiteral(
        "INSERT INTO tblSchedule (ScheduleID,AccountID,CategoryID,PaymentID,PayeeID,PeriodID,TfrAccountID,[Amount],"
        "Description,DateFrom,NoTimes,AddToAccount) VALUES (");
    // The start date is the same day as the older of its two transactions above, one month back.
    // Period 6 is the monthly one, and TfrAccountID is Null because no second account takes part.
    out << schedule + QStringLiteral("1,1,124,3,11,6,Null,900.00,'',#") + sqlDate(today.addMonths(-1))
               + QStringLiteral("#,0,1);");
    out << schedule + QStringLiteral("2,1,14,3,8,6,Null,-600.00,'',#") + sqlDate(today.addMonths(-1))
               + QStringLiteral("#,0,1);");
    return out;
}

// Meant for a new file. If quote source 1 is already there, the very first insert breaks the key
// and throws, so periods and currencies are not added twice.
void SeedReferenceData() { runAll(referenceDataStatements()); }

// Replaces what the file holds in the tables it empties, so it has to run before AddSampleData and
// not after it.
void SeedDefaultData() { runAll(defaultDataStatements()); }

// Needs the reference and default rows in place, since it uses their ids. If the file already has
// an account with id 1, the first insert breaks the key and throws before anything is added.
void AddSampleData() {
    // Read before any statement runs. The number goes into the sample account and both investments
    // as their currency.
    const int currency = DataObject().GetCurrencyLocal();
    runAll(sampleDataStatements(today(), currency));
}

} // namespace cv
