#include "refdata/NameEditors.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ui/ModForms.h"
#include "panes/DialogInterfaces.h"
#include "platform/MessageService.h"
#include "platform/ui/FormCaption.h"

namespace cv {

namespace {

const QString kSaveWarning = QStringLiteral("Save Warning");

QPushButton* button(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    QString tip = caption;
    tip.remove(QLatin1Char('&'));
    if (tip.endsWith(QLatin1String("..."))) tip.chop(3);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    b->setMinimumWidth(96);
    return b;
}

// A write of the data-access class that throws on failure, reported here.
template <typename F>
bool reported(F&& write) {
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        reportError(e);
        return false;
    }
}

QString textOf(const db::RecordsetPtr& row, const QString& column) {
    const db::Variant v = row->value(column);
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// ---------------------------------------------------------------- the protocol

FrmNameEditor::FrmNameEditor(const NameEditorKind& kind, QWidget* parent)
    : ModalDialog(parent), m_kind(kind) {
    lblName = new QLabel(kind.label, this);
    txtName = new QLineEdit(this);
    txtName->setObjectName(kind.boxName);
    txtName->setMaxLength(100);
    lblName->setBuddy(txtName);
    if (kind.hasDescription) {
        txtDescription = new DescriptionBox(200, this);
        txtDescription->setObjectName(QStringLiteral("txtDescription"));
        txtDescription->setFixedHeight(80);
    }
    cmdAccept = button(QStringLiteral("&Save"), QStringLiteral("cmdAccept"), this);
    cmdNew = button(QStringLiteral("Add &New"), QStringLiteral("cmdNew"), this);
    cmdCancel = button(QStringLiteral("&Close"), QStringLiteral("cmdCancel"), this);
    cmdDelete = button(QStringLiteral("&Delete"), QStringLiteral("cmdDelete"), this);
    cmdHelp = button(QStringLiteral("&Help"), QStringLiteral("cmdHelp"), this);
    cmdAccept->setDefault(true);
    cmdDelete->setEnabled(false);
    if (txtDescription) txtDescription->releaseDefaultWhileFocused(cmdAccept);

    connect(cmdAccept, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { ShowHelpContext(m_kind.helpId); });

    SetFormCaption(this, kind.caption);
    setProperty("HelpContextID", kind.helpId);
}

FrmNameEditor::~FrmNameEditor() = default;

QList<QPushButton*> FrmNameEditor::buttonOrder() const {
    return {cmdAccept, cmdNew, cmdCancel, cmdDelete, cmdHelp};
}

void FrmNameEditor::layOut() {
    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(8);
    fields->addWidget(lblName, 0, 0);
    fields->addWidget(txtName, 0, 1);
    if (txtDescription) {
        auto* lbl = new QLabel(QStringLiteral("Description"), this);
        lbl->setBuddy(txtDescription);
        fields->addWidget(lbl, 1, 0, Qt::AlignTop);
        fields->addWidget(txtDescription, 1, 1);
    }
    fields->setColumnMinimumWidth(1, 300);
    fields->setRowStretch(txtDescription ? 2 : 1, 1);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    const QList<QPushButton*> order = buttonOrder();
    for (QPushButton* b : order)
        if (b != cmdHelp && b != cmdDelete) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addSpacing(12);
    for (QPushButton* b : order)
        if (b == cmdHelp || b == cmdDelete) buttons->addWidget(b);

    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(12, 12, 12, 12);
    top->setSpacing(16);
    top->addLayout(fields, 1);
    top->addLayout(buttons);

    QWidget* previous = txtName;
    if (txtDescription) {
        setTabOrder(previous, txtDescription);
        previous = txtDescription;
    }
    for (QPushButton* b : order) {
        setTabOrder(previous, b);
        previous = b;
    }
}

void FrmNameEditor::open(const QString& tag, int recordId) {
    Tag = tag;
    m_recordId = recordId;
}

void FrmNameEditor::onActivate() {
    try {
        db::RecordsetPtr row;
        if (m_recordId != 0) row = readRow(m_recordId);
        if (Tag == QLatin1String("EDIT") && m_recordId != 0) {
            if (row && !row->Eof()) {
                txtName->setText(textOf(row, m_kind.nameColumn));
                if (txtDescription) txtDescription->setText(textOf(row, QStringLiteral("Description")));
            }
            shownStored(row);
            cmdDelete->setEnabled(true);
        } else {
            AddNew();
        }
    } catch (const std::exception& e) {
        reportError(e);
    }
    txtName->setFocus();
}

void FrmNameEditor::AddNew() {
    m_recordId = 0;
    txtName->clear();
    txtName->setReadOnly(false);
    if (txtDescription) txtDescription->clear();
    Tag = QStringLiteral("ADD");
    clearedForNew();
}

void FrmNameEditor::Save() {
    const QString name = txtName->text();
    if (name.isEmpty()) {
        MsgBox(m_kind.emptyMessage, vbInformation, kSaveWarning);
        txtName->setFocus();
        return;
    }
    int found = m_recordId;
    if (!reported([&] { found = checkDuplicate(name.trimmed(), m_recordId); })) return;
    if (found != m_recordId) {
        txtName->setFocus();
        return;
    }
    // A write that fails has been reported; the entries stay for another try.
    if (!write(name, txtDescription ? txtDescription->text() : QString(), m_recordId)) return;
    accept();
}

void FrmNameEditor::Delete() {
    if (Tag == QLatin1String("EDIT")) {
        const int answer = MsgBox(QStringLiteral("Do you wish to delete this item?"), vbYesNo | vbInformation,
                                  QStringLiteral("Delete Item?"));
        if (answer == vbYes && !reported([&] { remove(m_recordId); })) return;
    }
    accept();
}

// ---------------------------------------------------------------- account groups

FrmAccountTypes::FrmAccountTypes(QWidget* parent)
    : FrmNameEditor({QStringLiteral("Account Groups"), HelpAccounts, QStringLiteral("txtAccountType"),
                     QStringLiteral("Account Group"), QStringLiteral("AccountType"), true,
                     QStringLiteral("You need to enter an Account Group")},
                    parent) {
    setObjectName(QStringLiteral("FrmAccountTypes"));
    layOut();
}

db::RecordsetPtr FrmAccountTypes::readRow(int id) { return m_data.GetAccountType(id); }
int FrmAccountTypes::checkDuplicate(const QString& name, int id) { return m_data.CheckDupAccountType(name, id); }
bool FrmAccountTypes::write(const QString& name, const QString& description, int id) {
    return reported([&] { m_data.AddAccountType(name, description, id); });
}
void FrmAccountTypes::remove(int id) { m_data.DeleteAccountType(id); }

// ---------------------------------------------------------------- payment types

FrmPayments::FrmPayments(QWidget* parent)
    : FrmNameEditor({QStringLiteral("Payments"), HelpPaymentTypes, QStringLiteral("txtPayment"),
                     QStringLiteral("Payment Type"), QStringLiteral("Payment"), true,
                     QStringLiteral("You need to enter a Payment Type")},
                    parent) {
    setObjectName(QStringLiteral("FrmPayments"));
    layOut();
}

db::RecordsetPtr FrmPayments::readRow(int id) { return m_data.GetPayment(id); }
int FrmPayments::checkDuplicate(const QString& name, int id) { return m_data.CheckDupPayment(name, id); }
bool FrmPayments::write(const QString& name, const QString& description, int id) {
    return reported([&] { m_data.AddPayment(name, description, id); });
}
void FrmPayments::remove(int id) { m_data.DeletePayment(id); }

void FrmPayments::shownStored(const db::RecordsetPtr&) {
    // The import writes find their payment type by this name.
    txtName->setReadOnly(txtName->text().toLower() == QLatin1String("import"));
}

void FrmPayments::clearedForNew() { txtName->setReadOnly(false); }

// ---------------------------------------------------------------- keywords

FrmKeywords::FrmKeywords(QWidget* parent)
    : FrmNameEditor({QStringLiteral("Transaction Keywords"), HelpKeywords, QStringLiteral("txtKeyword"),
                     QStringLiteral("Keywords"), QStringLiteral("Keyword"), false,
                     QStringLiteral("You need to enter a Keyword")},
                    parent) {
    setObjectName(QStringLiteral("FrmKeywords"));
    layOut();
}

db::RecordsetPtr FrmKeywords::readRow(int id) { return m_data.GetKeyword(id); }
int FrmKeywords::checkDuplicate(const QString& name, int id) { return m_data.CheckDupKeyword(name, id); }
bool FrmKeywords::write(const QString& name, const QString&, int id) {
    return reported([&] { m_data.AddKeyword(name, id); });
}
void FrmKeywords::remove(int id) { m_data.DeleteKeyword(id); }

// ---------------------------------------------------------------- payees

FrmPayees::FrmPayees(IPayeeCategoryDialogs* merge, QWidget* parent)
    : FrmNameEditor({QStringLiteral("Payees"), HelpPayees, QStringLiteral("txtPayee"), QStringLiteral("Payee"),
                     QStringLiteral("Payee"), true, QStringLiteral("You need to enter a Payee")},
                    parent),
      m_merge(merge) {
    setObjectName(QStringLiteral("FrmPayees"));
    cmdMerge = new QPushButton(QStringLiteral("&Merge..."), this);
    cmdMerge->setObjectName(QStringLiteral("cmdMerge"));
    cmdMerge->setToolTip(QStringLiteral("Merge Payee"));
    cmdMerge->setAutoDefault(false);
    cmdMerge->setMinimumWidth(96);
    connect(cmdMerge, &QPushButton::clicked, this, [this] { Merge(); });
    layOut();
}

QList<QPushButton*> FrmPayees::buttonOrder() const {
    return {cmdAccept, cmdNew, cmdCancel, cmdMerge, cmdHelp, cmdDelete};
}

db::RecordsetPtr FrmPayees::readRow(int id) { return m_data.GetPayee(id); }
int FrmPayees::checkDuplicate(const QString& name, int id) { return m_data.CheckDupPayee(name, id); }
bool FrmPayees::write(const QString& name, const QString& description, int id) {
    return m_data.AddPayee(name, description, id);
}
void FrmPayees::remove(int id) { m_data.DeletePayee(id); }
void FrmPayees::shownStored(const db::RecordsetPtr&) { cmdMerge->setEnabled(true); }
void FrmPayees::clearedForNew() { cmdMerge->setEnabled(false); }

void FrmPayees::Merge() {
    if (txtName->text().isEmpty() || !m_merge) return;
    m_merge->MergeDialog(QStringLiteral("PAYEE"), m_recordId, txtName->text());
    // The merge dialog's return makes this window active again, which shows
    // the stored row afresh; a test driver has no such activation.
    onActivate();
}

} // namespace cv
