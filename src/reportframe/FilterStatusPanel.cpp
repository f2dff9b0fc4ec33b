/*
 * Lays out status labels owned by the caller beside captions made here and keeps each pair shown
 * or hidden together. FilterStatusPanel moves the labels into a grid, stores each caption as a
 * property of its label, which FilterStatusCaption reads back, and gives each label an event
 * filter that passes its visibility on.
 */
#include "reportframe/FilterStatusPanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVariant>

namespace cv {

namespace {

constexpr char CaptionProperty[] = "cvFilterCaption";

// Keeps a caption's visibility in step with its status label: the pages
// that share the panel (reports, schedule) hide and show the status labels
// alone.
class CaptionFollower : public QObject {
public:
    // The status label is the parent, so the follower lives and dies with it and nobody has to
    // keep a pointer.
    CaptionFollower(QLabel* status, QLabel* caption) : QObject(status), m_caption(caption) {
        status->installEventFilter(this);
        m_caption->setVisible(!status->isHidden());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // These two events come when the label itself is shown or hidden, even inside a hidden
        // page. isHidden fits that, where isVisible would also be false because of a hidden
        // parent.
        if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
            m_caption->setVisible(!static_cast<QWidget*>(watched)->isHidden());
        return false;
    }

private:
    QLabel* m_caption;
};

} // namespace

QWidget* FilterStatusPanel(QWidget* parent, const QList<FilterStatusRow>& rows) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("fraFilterStatus"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    int row = 0;
    for (const FilterStatusRow& r : rows) {
        // A row without a label takes up no grid row.
        if (!r.status) continue;
        auto* caption = new QLabel(r.caption, panel);
        caption->setObjectName(r.status->objectName() + QStringLiteral("Caption"));
        // Must be read before setParent, which hides the label.
        const bool hidden = r.status->isHidden();
        r.status->setParent(panel);
        // A widget moved to a new parent is hidden until shown again.
        r.status->setVisible(!hidden);
        r.status->setProperty(CaptionProperty, QVariant::fromValue(static_cast<QObject*>(caption)));
        grid->addWidget(caption, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(r.status, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        new CaptionFollower(r.status, caption);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    return panel;
}

QLabel* FilterStatusCaption(const QLabel* status) {
    if (!status) return nullptr;
    // Gives nullptr as well when the property is missing, since an invalid QVariant yields a null
    // object.
    return qobject_cast<QLabel*>(status->property(CaptionProperty).value<QObject*>());
}

QList<QString> ReportFilterCaptions() {
    return {QStringLiteral("Account Filter:"),    QStringLiteral("Category Filter:"),
            QStringLiteral("Payee Filter:"),      QStringLiteral("Investment Filter:"),
            QStringLiteral("Keyword Filter:"),    QStringLiteral("Text Filter:")};
}

} // namespace cv
