#pragma once
// The report filters' status labels ("Yes"/"No") as one tidy column, each
// under the name of its filter, so that a user can tell which "No" belongs
// to which filter. A caption shows and hides with its status label.
#include <QList>
#include <QString>

class QLabel;
class QWidget;

namespace cv {

struct FilterStatusRow {
    QLabel* status = nullptr;
    QString caption;   // e.g. "Keyword Filter:"
};

// A panel (a child of `parent`) laying out each row as its caption and its
// status label side by side; the status labels move into the panel and
// keep their names, texts and tool tips.
QWidget* FilterStatusPanel(QWidget* parent, const QList<FilterStatusRow>& rows);

// The caption shown beside a status label of such a panel; nullptr when
// the label has none.
QLabel* FilterStatusCaption(const QLabel* status);

// The captions of the report page's six filter labels, in their order:
// account, category, payee, investment, keyword, text.
QList<QString> ReportFilterCaptions();

} // namespace cv
