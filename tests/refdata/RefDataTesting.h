#pragma once
// Helpers of the reference-data editor tests: a modal hook that hands each
// dialog to the script for its class, table snapshots and triggers that
// make a write fail.
#include <QDialog>
#include <QStringList>

#include <functional>

#include "common/ModCorvanta.h"
#include "platform/db/Ado.h"
#include "platform/ui/ModalDialog.h"

namespace cvtest {

// While alive, every dialog shown modally goes to `script`; a dialog the
// script leaves open is rejected by the modal helper.
class ModalScript {
public:
    explicit ModalScript(std::function<void(QDialog&)> script) { cv::setModalHook(std::move(script)); }
    ~ModalScript() { cv::setModalHook({}); }
};

// Every row of a query, its columns joined by "|".
inline QStringList rowsOf(const QString& sql) {
    QStringList out;
    cv::db::RecordsetPtr rs = cv::db::Recordset::open(sql, cv::DataConnection());
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i) cells << rs->Fields(i).Value().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

inline QStringList tableRows(const QString& table) { return rowsOf(QStringLiteral("Select * from ") + table); }

// Inserts and updates of the table fail with "disk refused".
inline void refuseWrites(const QString& table) {
    for (const char* when : {"INSERT", "UPDATE"})
        cv::DataConnection().Execute(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 "
                                                    "BEGIN SELECT RAISE(ABORT, 'disk refused'); END")
                                         .arg(table, QString::fromLatin1(when)));
}

} // namespace cvtest
