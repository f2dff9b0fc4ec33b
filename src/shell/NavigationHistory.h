#pragma once
// The main window's navigation history: every view the user opens is
// recorded with a snapshot of the window's filter state (register period
// and account, the View menu's status ticks, the report state), so that the
// ribbon's Back and Forward buttons can return to it. Lives as long as the
// window; never stored.
#include <QList>
#include <QString>
#include <QStringList>

#include "panes/PaneInterfaces.h"

namespace cv {

class FrmMain;

class NavigationHistory : public INavigation {
public:
    // The number of state values kept with each entry.
    static constexpr int StateCount = 21;

    explicit NavigationHistory(FrmMain& main);

    void AddHistory(const QString& view) override;
    void HistoryBack() override;
    void HistoryForward() override;
    bool BackEnabled() const override { return m_backEnabled; }
    bool ForwardEnabled() const override { return m_forwardEnabled; }

    // The recorded entries, for the window's inspection (1-based position).
    int HistoryCount() const { return m_count; }
    int HistoryPosition() const { return m_position; }
    QString view(int entry) const { return m_views.value(entry - 1); }
    // The entry's state as texts: the register period, account and View
    // code, then the report page's snapshot (StateCount values).
    QStringList state(int entry) const;

    // The View menu's ticks as a history code: 1 + 3 + 5 for the ticked items.
    static int ViewCodeOf(bool uncleared, bool cleared, bool reconciled);

private:
    // What an entry keeps: the register period, the current account, the
    // View menu's ticks and the report page's state.
    struct Entry {
        RegisterPeriod period;
        int account = 0;
        int viewCode = 0;
        ReportSnapshot report;
    };
    Entry SaveState();
    void ShowHistory();
    void RestoreState(const Entry& entry);
    void ReopenView(const QString& view);
    void UpdateButtons();

    FrmMain& m;
    QStringList m_views;
    QList<Entry> m_entries;
    int m_count = 0;
    int m_position = 0;
    bool m_backEnabled = false;
    bool m_forwardEnabled = false;
    bool m_backShown = false;
    bool m_forwardShown = false;
};

} // namespace cv
