#pragma once
// The main window's bank commands and the bank editor's openers: a new
// bank, the bank of an account, a bank picked in the record list of banks,
// and the web site of an account's bank. Each takes what it needs as
// arguments; none reads the main window.
#include <QString>

#include "panes/DialogMode.h"

class QWidget;

namespace cv::refdata {

// The bank editor in mode Add or Edit on a bank picked in the record
// list of banks (bankId 0: none picked). The record list's Add New and Edit
// open it; the record list itself (BankShow) belongs to the list dialog.
int BankListEditor(DialogMode mode, int bankId, QWidget* owner = nullptr);

// BankAdd: the bank editor for a new bank.
void BankAdd(QWidget* owner = nullptr);
// BankEdit: the bank editor on the bank of the account (the accounts
// pane's selection; 0 for none). An account without a bank is told "No
// bank assigned. Please add to Account".
void BankEdit(int accountId, QWidget* owner = nullptr);
// BankWebSite: opens the web address of the account's bank with the
// desktop's browser. accountId 0 (the accounts pane has no rows): nothing.
// Only http and https addresses (and "www." ones, as http) are opened.
void BankWebSite(int accountId);

// True when the address may be handed to the browser as a web site: an
// http or https address with a host, or one that starts with "www.".
bool IsWebSiteAddress(const QString& address);

} // namespace cv::refdata
