// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The reachability graph window: a window of its own beside the main one,
// not modal. It explores the net as it stands on a worker thread (progress
// and Cancel), lays the graph out there with Graphviz, and shows it: the
// drawing, the list of markings that screen readers read ("Markings") and
// the answers in words. A marking is selected by a click or by keys; Go there
// asks the main window to fire the shortest way to it. While the net stays
// within the graph (firings, undo and redo of firings) the marking it shows
// is highlighted as "now"; an edit or another net makes the graph out of date.
#pragma once

#include "graphwalk.h"
#include "net.h"
#include "reachability.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QListView;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QThread;
class TGraphView;
class TMarkingList;
struct TGraphDrawing;

// Graphs of more markings are listed, not drawn.
inline constexpr quint32 MAX_DRAWN_MARKINGS = 500;

class TGraphWindow : public QDialog {
    Q_OBJECT

public:
    // Shows the net that net points to, which the main window keeps.
    TGraphWindow(const TNet *net, QWidget *window);
    ~TGraphWindow() override;

    // Explores the net as it stands now; an exploration still running is
    // cancelled.
    void explore();
    // Stops the exploration running, if any; what it found so far is shown.
    void cancel();
    bool exploring() const { return m_running != nullptr; }
    // The net changed: its marking may be another one of the graph, or none.
    void netChanged();
    // Another net: the graph is out of date.
    void netReplaced();
    bool outOfDate() const { return m_outOfDate; }

    const TReachabilityGraph *graph() const { return m_graph.get(); }
    // The marking the net shows now, while the graph is up to date.
    std::optional<quint32> now();
    std::optional<quint32> selected() const { return m_selected; }
    void select(std::optional<quint32> marking);
    // Fires the shortest way from the marking the net shows to the selected
    // one, through goThereRequested; or says why not.
    void goThere();

    // The parts, for tests and screen readers.
    TGraphView *drawing() const { return m_view; }
    QListView *markings() const { return m_list; }
    QPlainTextEdit *answers() const { return m_answers; }
    QLabel *status() const { return m_status; }
    QLabel *message() const { return m_message; }
    QPushButton *goThereButton() const { return m_goThere; }
    QPushButton *exploreButton() const { return m_exploreAgain; }
    QPushButton *cancelButton() const { return m_cancel; }
    QProgressBar *progress() const { return m_progress; }

    // Where the name of a picture comes from, and where failures and what is
    // said go; the main window puts its own here, tests theirs.
    std::function<QString(const QString &proposed)> askExportName;
    std::function<void(const QString &text)> showWarning;
    std::function<void(const QString &text)> announce;
    // The markings explored at most; the engine's own limit by default.
    quint32 markingLimit = DEFAULT_MARKING_LIMIT;

signals:
    // The transitions to fire, in order, each by its node.
    void goThereRequested(const std::vector<NodePos> &firings);
    // An exploration ended, complete or not, and its result is shown.
    void explored();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct TResult;
    struct TJob;

    void showResult(const std::shared_ptr<TResult> &result);
    void showProgress(quint32 found);
    void checkNet();
    void setOutOfDate();
    void setNow(std::optional<quint32> now);
    void walkTo(std::optional<TGraphWalk::Step> step, bool back);
    bool walkKey(int key);
    void say(const QString &text);
    void exportDrawing();
    void showState();

    const TNet *m_net;
    std::shared_ptr<const TReachabilityGraph> m_graph;
    std::shared_ptr<const TGraphDrawing> m_drawingData;
    std::optional<quint32> m_now, m_selected;
    TGraphWalk m_walk;
    bool m_outOfDate = false;
    bool m_checkPending = false;
    bool m_replacedWhileExploring = false;

    std::shared_ptr<TJob> m_running;
    std::vector<QThread *> m_threads; // every worker not yet joined

    QLabel *m_status;
    QLabel *m_message; // what the window last said
    QProgressBar *m_progress;
    QPushButton *m_cancel, *m_exploreAgain, *m_goThere;
    QStackedWidget *m_drawingOrWhy;
    QScrollArea *m_scroll;
    TGraphView *m_view;
    QLabel *m_why;
    QListView *m_list;
    TMarkingList *m_model;
    QPlainTextEdit *m_answers;
};
