/*
 * Adds, edits and deletes records that consist of a name and perhaps a description, through one
 * dialog class. Each derived editor passes its texts and table operations as a NameEditorKind, so
 * the shared code calls the table through function pointers. open() stores the mode and id,
 * activation fills the boxes from them, and Save or Delete works on the same id and then closes
 * the window. A derived constructor must call layOut() itself, once its own buttons exist.
 */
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

// A write of the data-access class that throws on failure, reported here.
template <typename F>
bool reported(F&& write) {
    // Turns an exception into a report and a false result, so callers can stop and keep the window
    // open. Something thrown that does not derive from std::exception passes through.
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        reportError(e);
        return false;
    }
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
        // Stays null for a kind without a description, so later uses of txtDescription have to
        // test it first.
        txtDescription = new DescriptionBox(200, this);
        txtDescription->setObjectName(QStringLiteral("txtDescription"));
        txtDescription->setFixedHeight(80);
    }
    addRecordButtons(this, kind.helpId);
    for (QPushButton* b : {cmdAccept, cmdNew, cmdCancel, cmdDelete, cmdHelp}) b->setMinimumWidth(96);
    if (txtDescription) txtDescription->releaseDefaultWhileFocused(cmdAccept);

    SetFormCaption(this, kind.caption);
    setProperty("HelpContextID", kind.helpId);
}

FrmNameEditor::~FrmNameEditor() = default;

// This order drives both the button column and the tab order. An override may name buttons that do
// not exist until the derived constructor has run.
QList<QPushButton*> FrmNameEditor::buttonOrder() const {
    return {cmdAccept, cmdNew, cmdCancel, cmdDelete, cmdHelp};
}

// Called from the derived constructors and not from the base one, because buttonOrder() is
// virtual: during base construction the call would reach the base version and miss the payee
// editor's Merge button.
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
    // The empty row after the last field takes the spare height, which keeps the fields at the
    // top. That is row 2 with a description and row 1 without.
    fields->setRowStretch(txtDescription ? 2 : 1, 1);

    // Delete and Help stand at the foot, in the editor's order.
    const QList<QPushButton*> order = buttonOrder();
    QList<QPushButton*> upper, lower;
    // Keeps the relative order within each group. For payees the upper group is Accept, New,
    // Cancel, Merge and the lower one Help, Delete.
    for (QPushButton* b : order) (b == cmdHelp || b == cmdDelete ? lower : upper) << b;
    frameBesideButtons(this, fields, splitButtonColumn(upper, lower));

    // The Tab key goes from the name to the description, if there is one, and then through the
    // buttons in buttonOrder().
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

// Has to run before the dialog is shown, since onActivate() decides from these two values what to
// display.
void FrmNameEditor::open(DialogMode mode, int recordId) {
    Tag = mode;
    m_recordId = recordId;
}

// Fills the window from Tag and m_recordId. It can run more than once in the life of a dialog, as
// Merge() calls it again, so the boxes are set afresh from the stored row each time.
void FrmNameEditor::onActivate() {
    try {
        db::RecordsetPtr row;
        if (m_recordId != 0) row = m_kind.readRow(m_data, m_recordId);
        if (Tag == DialogMode::Edit && m_recordId != 0) {
            // If the record is not found, the boxes keep their contents, but shownStored() still
            // runs, so an override must not rely on a row being there.
            if (row && !row->Eof()) {
                txtName->setText(db::nullableText(row, m_kind.nameColumn));
                if (txtDescription) txtDescription->setText(db::nullableText(row, QStringLiteral("Description")));
            }
            shownStored(row);
            cmdDelete->setEnabled(true);
        } else {
            // Also reached in mode Edit with the id 0; AddNew() then switches Tag to Add, so the
            // rest of the dialog treats the record as new.
            AddNew();
        }
    } catch (const std::exception& e) {
        reportError(e);
    }
    txtName->setFocus();
}

// Turns the open dialog into one for a new record. The id 0 makes the next Save() pass 0 to the
// duplicate check and the write, and mode Add makes Delete() close without asking.
void FrmNameEditor::AddNew() {
    m_recordId = 0;
    txtName->clear();
    txtName->setReadOnly(false);
    if (txtDescription) txtDescription->clear();
    Tag = DialogMode::Add;
    // Comes last, so an override sees the cleared boxes and the new mode.
    clearedForNew();
}

// Goes through three gates in order: a name is present, the duplicate check accepts it, and the
// write succeeds. Failing one of them leaves the dialog open with the entries in place.
void FrmNameEditor::Save() {
    const QString name = txtName->text();
    if (name.isEmpty()) {
        SaveWarning(m_kind.emptyMessage, txtName);
        return;
    }
    // The check answers with a record id, and getting back the editor's own id means the name may
    // be used. When record 7 is edited, 7 goes on to the write, while 12 sends the focus back to
    // the name.
    int found = m_recordId;
    if (!reported([&] { found = m_kind.checkDuplicate(m_data, name.trimmed(), m_recordId); })) return;
    if (found != m_recordId) {
        txtName->setFocus();
        return;
    }
    // A write that fails has been reported; the entries stay for another try.
    if (!m_kind.write(m_data, name, txtDescription ? txtDescription->text() : QString(), m_recordId)) return;
    accept();
}

void FrmNameEditor::Delete() {
    // A record that is still being added has nothing stored to remove, so the dialog just closes.
    if (Tag == DialogMode::Edit) {
        const int answer = MsgBox(QStringLiteral("Do you wish to delete this item?"), vbYesNo | vbInformation,
                                  QStringLiteral("Delete Item?"));
        // The removal runs only after Yes, as && stops at the first false part. Of the three
        // outcomes, a failed removal alone keeps the window open; No closes it with the record
        // untouched.
        if (answer == vbYes && !reported([&] { m_kind.remove(m_data, m_recordId); })) return;
    }
    accept();
}

// ---------------------------------------------------------------- account groups

FrmAccountTypes::FrmAccountTypes(QWidget* parent)
    : FrmNameEditor({QStringLiteral("Account Groups"), HelpAccounts, QStringLiteral("txtAccountType"),
                     QStringLiteral("Account Group"), QStringLiteral("AccountType"), true,
                     QStringLiteral("You need to enter an Account Group"),
                     [](clsCorvanta& d, int id) { return d.GetAccountType(id); },
                     [](clsCorvanta& d, const QString& name, int id) { return d.CheckDupAccountType(name, id); },
                     [](clsCorvanta& d, const QString& name, const QString& description, int id) {
                         // The write in NameEditorKind must report its own failure, hence the
                         // wrapper here; the read, check and remove functions leave that to the
                         // base class. The lambdas passed to the kind capture nothing, as they are
                         // stored as plain function pointers.
                         return reported([&] { d.AddAccountType(name, description, id); });
                     },
                     [](clsCorvanta& d, int id) { d.DeleteAccountType(id); }},
                    parent) {
    setObjectName(QStringLiteral("FrmAccountTypes"));
    layOut();
}

// ---------------------------------------------------------------- payment types

FrmPayments::FrmPayments(QWidget* parent)
    : FrmNameEditor({QStringLiteral("Payments"), HelpPaymentTypes, QStringLiteral("txtPayment"),
                     QStringLiteral("Payment Type"), QStringLiteral("Payment"), true,
                     QStringLiteral("You need to enter a Payment Type"),
                     [](clsCorvanta& d, int id) { return d.GetPayment(id); },
                     [](clsCorvanta& d, const QString& name, int id) { return d.CheckDupPayment(name, id); },
                     [](clsCorvanta& d, const QString& name, const QString& description, int id) {
                         return reported([&] { d.AddPayment(name, description, id); });
                     },
                     [](clsCorvanta& d, int id) { d.DeletePayment(id); }},
                    parent) {
    setObjectName(QStringLiteral("FrmPayments"));
    layOut();
}

// Runs after the name box has been filled and looks at that text, not at the row. Lower-casing
// makes \"Import\" and \"IMPORT\" match alike.
void FrmPayments::shownStored(const db::RecordsetPtr&) {
    // The import writes find their payment type by this name.
    txtName->setReadOnly(txtName->text().toLower() == QLatin1String("import"));
}

void FrmPayments::clearedForNew() { txtName->setReadOnly(false); }

// ---------------------------------------------------------------- keywords

FrmKeywords::FrmKeywords(QWidget* parent)
    : FrmNameEditor({QStringLiteral("Transaction Keywords"), HelpKeywords, QStringLiteral("txtKeyword"),
                     QStringLiteral("Keywords"), QStringLiteral("Keyword"), false,
                     QStringLiteral("You need to enter a Keyword"),
                     [](clsCorvanta& d, int id) { return d.GetKeyword(id); },
                     [](clsCorvanta& d, const QString& name, int id) { return d.CheckDupKeyword(name, id); },
                     [](clsCorvanta& d, const QString& name, const QString&, int id) {
                         // The unnamed parameter is the description, which keywords lack; Save()
                         // passes an empty string for it.
                         return reported([&] { d.AddKeyword(name, id); });
                     },
                     [](clsCorvanta& d, int id) { d.DeleteKeyword(id); }},
                    parent) {
    setObjectName(QStringLiteral("FrmKeywords"));
    layOut();
}

// ---------------------------------------------------------------- payees

FrmPayees::FrmPayees(IPayeeCategoryDialogs* merge, QWidget* parent)
    : FrmNameEditor({QStringLiteral("Payees"), HelpPayees, QStringLiteral("txtPayee"), QStringLiteral("Payee"),
                     QStringLiteral("Payee"), true, QStringLiteral("You need to enter a Payee"),
                     [](clsCorvanta& d, int id) { return d.GetPayee(id); },
                     [](clsCorvanta& d, const QString& name, int id) { return d.CheckDupPayee(name, id); },
                     // The payee write reports its own failure.
                     [](clsCorvanta& d, const QString& name, const QString& description, int id) {
                         return d.AddPayee(name, description, id);
                     },
                     [](clsCorvanta& d, int id) { d.DeletePayee(id); }},
                    parent),
      m_merge(merge) {
    setObjectName(QStringLiteral("FrmPayees"));
    // Must be created before layOut(), which gets this pointer through buttonOrder() and places
    // it.
    cmdMerge = dialogButton(this, "&Merge...", "Merge Payee", "cmdMerge");
    cmdMerge->setMinimumWidth(96);
    connect(cmdMerge, &QPushButton::clicked, this, [this] { Merge(); });
    layOut();
}

QList<QPushButton*> FrmPayees::buttonOrder() const {
    return {cmdAccept, cmdNew, cmdCancel, cmdMerge, cmdHelp, cmdDelete};
}

// Merging needs a stored record as its source, so the button is on for a shown record and off once
// the boxes are cleared for a new one.
void FrmPayees::shownStored(const db::RecordsetPtr&) { cmdMerge->setEnabled(true); }
void FrmPayees::clearedForNew() { cmdMerge->setEnabled(false); }

void FrmPayees::Merge() {
    // Without a name, or without an object to open the merge dialog, the click does nothing.
    if (txtName->text().isEmpty() || !m_merge) return;
    m_merge->MergeDialog(QStringLiteral("PAYEE"), m_recordId, txtName->text());
    // The merge dialog's return makes this window active again, which shows
    // the stored row afresh; a test driver has no such activation.
    onActivate();
}

} // namespace cv
