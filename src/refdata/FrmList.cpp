/*
 * Shows the records of one kind of reference data and runs Edit, Add New and Delete on them. The
 * kind string picks the caption, the help page and the load and delete calls on m_data, so a new
 * kind needs a branch in infoOf, refill and Delete. refill reads the records into the list
 * together with their ids, selectedId takes the id of the chosen entry, and the editor callback or
 * the delete call works on that id. The list is never patched in place: after an edit or a delete
 * it is filled again.
 */
#include "refdata/FrmList.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ui/ModForms.h"
#include "platform/MessageService.h"
#include "platform/ui/FormCaption.h"
#include "refdata/EditorControls.h"
#include "store/ui/ItemListAdapters.h"

namespace cv {

namespace {

// A helpId of 0 marks a kind the window does not know. knownKind tests that and not the caption,
// so a new kind needs a help id other than 0.
struct KindInfo {
    QString caption;
    int helpId;
};

// The match is exact and case-sensitive: "BANK" gives "Banks" with HelpAccounts, while "bank"
// falls through to the empty caption and 0.
KindInfo infoOf(const QString& kind) {
    if (kind == QLatin1String("PAYMENT")) return {QStringLiteral("Payments"), HelpPaymentTypes};
    if (kind == QLatin1String("BANK")) return {QStringLiteral("Banks"), HelpAccounts};
    if (kind == QLatin1String("ACCOUNTTYPE")) return {QStringLiteral("Account Groups"), HelpAccounts};
    if (kind == QLatin1String("KEYWORDS")) return {QStringLiteral("Transaction Keywords"), HelpKeywords};
    return {QString(), 0};
}

} // namespace

FrmList::FrmList(const QString& kind, RecordEditor editor, QWidget* parent)
    : ModalDialog(parent), m_kind(kind), m_editor(std::move(editor)) {
    setObjectName(QStringLiteral("FrmList"));
    lstGeneric = new QListWidget(this);
    lstGeneric->setObjectName(QStringLiteral("lstGeneric"));
    lstGeneric->setProperty("Tag", kind);
    lstGeneric->setMinimumSize(260, 240);
    lstGeneric->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdEdit = windowButton(this, "&Edit", "cmdEdit");
    cmdNew = windowButton(this, "Add &New", "cmdNew");
    cmdCancel = windowButton(this, "&Close", "cmdCancel");
    cmdDelete = windowButton(this, "&Delete", "cmdDelete");
    cmdHelp = windowButton(this, "&Help", "cmdHelp");
    cmdEdit->setDefault(true);

    frameBesideButtons(this, lstGeneric, splitButtonColumn({cmdEdit, cmdNew, cmdCancel}, {cmdDelete, cmdHelp}));

    const QList<QWidget*> order{lstGeneric, cmdEdit, cmdNew, cmdCancel, cmdDelete, cmdHelp};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order.at(i - 1), order.at(i));
    resize(420, 340);

    // An entry with id 7 enables both buttons; an empty selection, where selectedId gives -1,
    // disables both.
    connect(lstGeneric, &QListWidget::itemSelectionChanged, this, [this] {
        const bool chosen = selectedId() >= 0 && !lstGeneric->selectedItems().isEmpty();
        cmdEdit->setEnabled(chosen);
        cmdDelete->setEnabled(chosen);
    });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { Edit(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { Delete(); });
    setWindowHelp(this, {cmdHelp}, infoOf(m_kind).helpId);
    if (knownKind()) {
        SetFormCaption(this, infoOf(m_kind).caption);
        fitWidthToCaption(this);
    }
}

bool FrmList::knownKind() const { return infoOf(m_kind).helpId != 0; }

void FrmList::onActivate() {
    if (!knownKind()) {
        reject();
        return;
    }
    refill();
    lstGeneric->setFocus();
}

void FrmList::refill() {
    {
        // Clearing and filling would otherwise fire the selection handler for half-filled states.
        // The inner braces end the block before the buttons are set.
        const QSignalBlocker block(lstGeneric);
        lstGeneric->clear();
        // A failed load is reported and the method goes on, so the window stays open with nothing
        // selected.
        try {
            const auto items = asItems(lstGeneric);
            if (m_kind == QLatin1String("PAYMENT")) m_data.LoadPayment(nullptr, items.get());
            else if (m_kind == QLatin1String("BANK")) m_data.LoadBank(nullptr, items.get());
            else if (m_kind == QLatin1String("ACCOUNTTYPE")) m_data.LoadAccountType(nullptr, items.get());
            else if (m_kind == QLatin1String("KEYWORDS")) m_data.LoadKeywords(items.get());
        } catch (const std::exception& e) {
            reportError(e);
        }
        lstGeneric->setCurrentRow(-1);
        lstGeneric->clearSelection();
    }
    // The selection handler did not run while signals were blocked, so without these two lines the
    // buttons would keep their state from the previous selection.
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
}

int FrmList::selectedId() const {
    const QList<QListWidgetItem*> chosen = lstGeneric->selectedItems();
    return chosen.isEmpty() ? -1 : chosen.first()->data(Qt::UserRole).toInt();
}

void FrmList::openEditor(DialogMode mode, int id) {
    if (!knownKind()) {
        reject();
        return;
    }
    // Calling an empty std::function throws, so a missing editor is skipped. The editor has to
    // block until it closes, or the refill below would read the rows too early.
    if (m_editor) m_editor(this, mode, id);
    // The editor's return makes this window active again; the list shows
    // the data file's rows afresh either way.
    refill();
}

void FrmList::Edit() {
    // Edit waits for a chosen entry; without one the editor opens empty.
    const int id = selectedId();
    openEditor(DialogMode::Edit, id < 0 ? 0 : id);
}

void FrmList::AddNew() { openEditor(DialogMode::Add, 0); }

void FrmList::Delete() {
    const int id = selectedId();
    if (id >= 0) {
        const int answer = MsgBox(QStringLiteral("Do you wish to delete this item?")
                                      + QStringLiteral(" If this item is being used by existing Transactions, "
                                                       "then this item will not be deleted."),
                                  vbYesNo | vbInformation, QStringLiteral("Delete Item?"));
        if (answer == vbYes) {
            try {
                if (m_kind == QLatin1String("PAYMENT")) m_data.DeletePayment(id);
                else if (m_kind == QLatin1String("BANK")) m_data.DeleteBank(id);
                else if (m_kind == QLatin1String("ACCOUNTTYPE")) m_data.DeleteAccountType(id);
                else if (m_kind == QLatin1String("KEYWORDS")) m_data.DeleteKeyword(id);
            } catch (const std::exception& e) {
                reportError(e);
            }
        }
    }
    // Runs on every path, also after No, after an error or with nothing chosen, so the selection
    // is gone afterwards.
    refill();
}

} // namespace cv
