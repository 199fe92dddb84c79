// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphwindow.h"

#include "analysiswords.h"
#include "graphlayout.h"
#include "graphpainting.h"
#include "graphview.h"
#include "graphwords.h"
#include "markinglist.h"
#include "netexport.h"
#include "netspeech.h"
#include "wholefile.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <variant>

namespace {

// Explores the net on a worker thread and shows the result as a drawing, a list of markings and
// answers in text. explore starts a job, whose progress and result come back as queued calls and
// count only while that job is still m_running. showResult then replaces the graph and everything
// numbered by it. Clicks, list rows and walk keys all end in select, which keeps drawing and list
// on one marking. Changes to the net lead to checkNet, which finds the marking shown now or
// declares the graph out of date until the next result.
const QString Title = QStringLiteral("Reachability graph");
constexpr QSize StartSize(900, 620);
constexpr int ListWidth = 300; // the list and the answers beside the drawing
constexpr int ScrollMargin = 24; // kept round a marking scrolled into sight

// Pictures in files are for reports and slides: on white, whatever the
// desktop's scheme.
QPalette pictureScheme()
{
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    return palette;
}

QString endWords(const TAnswers &answers)
{
    switch (answers.end) {
    case TExplorationEnd::Complete: return QStringLiteral("every marking was found");
    case TExplorationEnd::MarkingLimit:
        return QStringLiteral("the exploration stopped at the limit of %1 markings").arg(answers.markings);
    case TExplorationEnd::MemoryLimit: return QStringLiteral("the exploration stopped at its limit of memory");
    case TExplorationEnd::Cancelled: return QStringLiteral("the exploration was cancelled");
    }
    return {};
}

// The number decides the word: 1 gives "1 marking", while 0 and 2 give "0 markings" and "2
// markings".
QString countWords(quint64 count, const char *one, const char *many)
{
    return count == 1 ? QStringLiteral("1 ") + QLatin1String(one)
                      : QStringLiteral("%1 ").arg(count) + QLatin1String(many);
}

// The list shows the selected marking selected whether or not it has the
// keyboard (it moves its own current row only while it has it).
class TSelectedRowDelegate : public QStyledItemDelegate {
public:
    // Keeps a pointer to the window's own selection, not a copy, so each painting reads the
    // present value; the pointed-to optional must outlive the delegate.
    TSelectedRowDelegate(const std::optional<quint32> *selected, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_selected(selected)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // An empty selection equals no row, so nothing is then painted selected. The flag is also
        // cleared, since the list's own selection may lag behind on another row.
        if (*m_selected == quint32(index.row()))
            option->state |= QStyle::State_Selected;
        else
            option->state &= ~QStyle::State_Selected;
    }

private:
    const std::optional<quint32> *m_selected;
};

} // namespace

// Shared by the window and one worker. It carries the request to stop, and its address tells one
// run from another when a queued call arrives.
struct TGraphWindow::TJob {
    std::atomic<bool> cancel = false;
};

// Filled by the worker and handed over whole once it is finished, so neither thread reads it while
// the other writes. The graph is set in each case; beside it comes either a drawing or the reason
// for none.
struct TGraphWindow::TResult {
    std::shared_ptr<const TReachabilityGraph> graph;
    std::shared_ptr<const TGraphDrawing> drawing;
    QString notDrawn; // why there is no drawing
};

TGraphWindow::TGraphWindow(const TNet *net, QWidget *window)
    : QDialog(window)
    , m_net(net)
    , m_status(new QLabel(this))
    , m_message(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_exploreAgain(new QPushButton(QStringLiteral("&Explore again"), this))
    , m_goThere(new QPushButton(QStringLiteral("&Go there"), this))
    , m_drawingOrWhy(new QStackedWidget(this))
    , m_scroll(new QScrollArea(m_drawingOrWhy))
    , m_view(new TGraphView(m_scroll))
    , m_why(new QLabel(m_drawingOrWhy))
    , m_list(new QListView(this))
    , m_model(new TMarkingList(this))
    , m_answers(new QPlainTextEdit(this))
{
    setWindowTitle(Title);
    setSizeGripEnabled(true);
    resize(StartSize);

    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setWordWrap(true);
    m_message->setWordWrap(true);
    m_progress->setFormat(QStringLiteral("%v markings"));
    m_progress->setAccessibleName(QStringLiteral("Markings found"));
    m_exploreAgain->setToolTip(QStringLiteral("Explore the net as it stands (Ctrl+G)"));
    m_goThere->setToolTip(
        QStringLiteral("Fire the shortest way from the marking the net shows to the selected one (Enter)"));
    // Enter anywhere in the window goes there, unless a button has the keyboard.
    m_goThere->setDefault(true);

    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_why->setWordWrap(true);
    m_why->setAlignment(Qt::AlignCenter);
    m_why->setMargin(ScrollMargin);
    m_why->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_drawingOrWhy->addWidget(m_scroll);
    m_drawingOrWhy->addWidget(m_why);

    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true);
    m_list->setWordWrap(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAccessibleName(QStringLiteral("Markings"));
    // The delegate watches m_selected itself; select must therefore ask for a repaint after
    // changing it.
    m_list->setItemDelegate(new TSelectedRowDelegate(&m_selected, m_list));
    m_answers->setReadOnly(true);
    m_answers->setAccessibleName(QStringLiteral("Answers"));
    m_answers->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto *listLabel = new QLabel(QStringLiteral("&Markings"), this);
    listLabel->setBuddy(m_list);
    auto *answersLabel = new QLabel(QStringLiteral("&Answers"), this);
    answersLabel->setBuddy(m_answers);
    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(listLabel);
    sideLayout->addWidget(m_list, 1);
    sideLayout->addWidget(answersLabel);
    sideLayout->addWidget(m_answers, 1);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_drawingOrWhy);
    split->addWidget(side);
    split->setStretchFactor(0, 1);
    split->setSizes({StartSize.width() - ListWidth, ListWidth});

    auto *top = new QHBoxLayout;
    top->addWidget(m_status, 1);
    top->addWidget(m_progress);
    top->addWidget(m_cancel);
    top->addWidget(m_exploreAgain);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_message, 1);
    bottom->addWidget(m_goThere);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);

    // Tab goes from the drawing to the list, the answers and the buttons.
    setTabOrder(m_view, m_list);
    setTabOrder(m_list, m_answers);

    connect(m_cancel, &QPushButton::clicked, this, &TGraphWindow::cancel);
    connect(m_exploreAgain, &QPushButton::clicked, this, &TGraphWindow::explore);
    connect(m_goThere, &QPushButton::clicked, this, &TGraphWindow::goThere);
    // A click is not a step of the walk, so the trail is dropped before the marking is selected.
    connect(m_view, &TGraphView::clicked, this, [this](quint32 m) {
        m_walk.jumped();
        select(m);
    });
    // goThere works on the selection, so the marking has to be selected first.
    connect(m_view, &TGraphView::doubleClicked, this, [this](quint32 m) {
        select(m);
        goThere();
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &row) {
        // select sets m_selected before it moves the list's row, so a row change it causes itself
        // stops here. Without this test each walk step taken in the list would count as a jump and
        // wipe the trail.
        if (!row.isValid() || m_selected == quint32(row.row()))
            return;
        m_walk.jumped();
        select(quint32(row.row()));
    });
    m_view->installEventFilter(this);
    m_list->installEventFilter(this);

    auto *exportKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), this);
    connect(exportKey, &QShortcut::activated, this, &TGraphWindow::exportDrawing);

    // Until a first result arrives the page for words is in front, not an empty drawing.
    m_drawingOrWhy->setCurrentWidget(m_why);
    showState();
}

// Every worker is told to stop and joined: none outlives the window.
TGraphWindow::~TGraphWindow()
{
    if (m_running)
        m_running->cancel = true;
    // The workers post calls to this window, so it has to exist until they have ended. Earlier
    // jobs were already told to stop when explore replaced them. The finished handlers are queued
    // to this thread and so cannot change m_threads during the loop.
    for (QThread *thread : m_threads) {
        thread->wait();
        delete thread;
    }
}

// Starts a new job and returns at once. A job still running is told to stop but not waited for: as
// m_running now names the new job, whatever the old one still posts is ignored.
void TGraphWindow::explore()
{
    cancel();
    auto job = std::make_shared<TJob>();
    m_running = job;
    m_replacedWhileExploring = false;
    // The net is compiled and the limit read here, on the window's thread. The worker gets copies,
    // so the net can be edited while it runs.
    const TPlaceTransitionNet compiled = placeTransitionNet(*m_net);
    const quint32 limit = markingLimit;
    QThread *thread = QThread::create([this, job, compiled, limit] {
        TExploreOptions options;
        options.markingLimit = limit;
        options.cancel = &job->cancel;
        // This is called on the worker's thread, where widgets must not be touched, so the number
        // is posted to the window's thread.
        options.progress = [this, job](quint32 found) {
            QMetaObject::invokeMethod(
                this,
                [this, job, found] {
                    // The lambda holds the job too, so its address cannot be reused by a newer job
                    // while this call waits in the queue.
                    if (job == m_running)
                        showProgress(found);
                },
                Qt::QueuedConnection);
        };
        auto result = std::make_shared<TResult>();
        auto graph = std::make_shared<const TReachabilityGraph>(::explore(compiled, options));
        // A cancelled or too large graph skips the layout and still goes to the list and answers.
        // One that stopped at a limit is drawn if it is small enough.
        if (graph->answers().end == TExplorationEnd::Cancelled)
            result->notDrawn
                = QStringLiteral("The exploration was cancelled: the markings found are listed, not drawn.");
        else if (graph->markingCount() > MAX_DRAWN_MARKINGS)
            result->notDrawn = QStringLiteral("This graph has %1 markings, more than the %2 that are drawn: they are "
                                              "listed beside, with the answers.")
                                   .arg(graph->markingCount())
                                   .arg(MAX_DRAWN_MARKINGS);
        else {
            // The layout runs on the worker as well, so the window stays responsive. It yields
            // either places for the drawing or the reason there are none.
            std::variant<TLayout, QString> laid = layOut(layoutRequestFor(*graph));
            if (const auto *layout = std::get_if<TLayout>(&laid))
                result->drawing = std::make_shared<const TGraphDrawing>(drawingOf(*graph, *layout));
            else
                result->notDrawn = QStringLiteral("The graph cannot be drawn: %1.").arg(std::get<QString>(laid));
        }
        result->graph = std::move(graph);
        QMetaObject::invokeMethod(
            this,
            [this, job, result] {
                // A job stopped by the Cancel button is still m_running, so its partial graph is
                // shown; one replaced by a newer exploration is dropped.
                if (job == m_running)
                    showResult(result);
            },
            Qt::QueuedConnection);
    });
    m_threads.push_back(thread);
    // Runs on the window's thread. The thread leaves the list before it is deleted, so the
    // destructor never waits on one already gone.
    connect(thread, &QThread::finished, this, [this, thread] {
        std::erase(m_threads, thread);
        thread->deleteLater();
    });
    thread->start();
    // The bar counts in int, so a limit of 3000000000 becomes a maximum of 2147483647.
    m_progress->setRange(0, int(std::min<quint32>(limit, quint32(std::numeric_limits<int>::max()))));
    m_progress->setValue(0);
    say(QStringLiteral("Exploring the net."));
    showState();
}

// Only raises the flag and does not wait. m_running stays set, so the window goes on showing the
// work as running until the worker's result arrives.
void TGraphWindow::cancel()
{
    if (m_running)
        m_running->cancel = true;
}

void TGraphWindow::showProgress(quint32 found)
{
    // QProgressBar ignores a value above its maximum, so a larger count is cut down to fill the
    // bar.
    m_progress->setValue(int(std::min<quint32>(found, quint32(m_progress->maximum()))));
}

// Takes over a finished job. Marking numbers belong to one graph, so the walk, the marking shown
// now and the selection are all dropped before the new graph is put to use.
void TGraphWindow::showResult(const std::shared_ptr<TResult> &result)
{
    m_running.reset();
    m_graph = result->graph;
    m_drawingData = result->drawing;
    // The walk holds a bare pointer, which m_graph keeps valid; it has to be made anew whenever
    // m_graph changes.
    m_walk = TGraphWalk(m_graph.get());
    m_now.reset();
    m_selected.reset();
    // A net replaced during the exploration makes the result out of date from the start, as the
    // worker explored the earlier copy.
    m_outOfDate = m_replacedWhileExploring;
    {
        // Row changes reported while the rows are exchanged must not reach the handler that
        // selects markings.
        const QSignalBlocker quiet(m_list->selectionModel());
        m_model->setGraph(m_graph);
    }
    m_view->setDrawing(m_drawingData);
    m_why->setText(result->notDrawn);
    m_drawingOrWhy->setCurrentWidget(m_drawingData ? static_cast<QWidget *>(m_scroll) : m_why);
    m_answers->setPlainText(legendWords(m_graph->net()) + QLatin1Char('\n') + answerLines(*m_graph).join('\n'));

    // Comes before select, because it finds the marking the net shows now. If that is not in the
    // graph, m_now stays empty and the start is selected instead.
    checkNet();
    select(m_now.value_or(m_graph->start()));
    showState();
    // The keyboard on the graph as it is shown, unless it is in the answers.
    if (!m_answers->hasFocus() && !m_list->hasFocus())
        (m_drawingData ? static_cast<QWidget *>(m_view) : m_list)->setFocus();
    const TAnswers &a = m_graph->answers();
    say(QStringLiteral("%1 and %2; %3.")
            .arg(countWords(a.markings, "marking", "markings"), countWords(a.edges, "edge", "edges"), endWords(a)));
    // Sent last, so that a receiver finds the graph, the selection and the words all in place.
    emit explored();
}

// Works out buttons, progress and status from m_running, m_graph and m_outOfDate, so it has to be
// called after one of them changes. A status reads, for example, "3 markings and 1 edge: every
// marking was found."
void TGraphWindow::showState()
{
    const bool running = m_running != nullptr;
    m_progress->setVisible(running);
    m_cancel->setVisible(running);
    m_exploreAgain->setEnabled(!running);
    m_goThere->setEnabled(m_graph != nullptr);
    if (!m_graph) {
        m_status->setText(running ? QStringLiteral("Exploring the net…") : QStringLiteral("Nothing explored yet."));
        return;
    }
    const TAnswers &a = m_graph->answers();
    QString text
        = QStringLiteral("%1 and %2: %3.")
              .arg(countWords(a.markings, "marking", "markings"), countWords(a.edges, "edge", "edges"), endWords(a));
    if (m_outOfDate)
        text += QStringLiteral(" Out of date: the net has changed since. Explore again (Ctrl+G).");
    if (running)
        text += QStringLiteral(" Exploring again…");
    m_status->setText(text);
}

// Many changes in a row lead to one check, since further calls return while one is pending. A
// graph already out of date needs none, as only a new result makes it current again.
void TGraphWindow::netChanged()
{
    if (m_checkPending || !m_graph || m_outOfDate)
        return;
    // Once the change is whole: a firing changes one place after another.
    m_checkPending = true;
    // The zero timer fires once control is back in the event loop. now may have made the check
    // before that, in which case the flag is down and nothing is left to do.
    QTimer::singleShot(0, this, [this] {
        if (m_checkPending)
            checkNet();
    });
}

// Unlike netChanged this compares nothing: the graph shown is out of date at once, and a running
// exploration is marked so that its result starts out of date too.
void TGraphWindow::netReplaced()
{
    if (m_running)
        m_replacedWhileExploring = true;
    if (m_graph && !m_outOfDate)
        setOutOfDate();
}

void TGraphWindow::checkNet()
{
    m_checkPending = false;
    if (!m_graph || m_outOfDate)
        return;
    // The net is compiled afresh and its places, transitions and arcs are compared with those
    // explored. The tokens are left out here, because a different marking may well be in the
    // graph.
    const TPlaceTransitionNet present = placeTransitionNet(*m_net);
    const TPlaceTransitionNet &explored = m_graph->net();
    if (present.places != explored.places || present.transitions != explored.transitions
        || present.inputs != explored.inputs || present.outputs != explored.outputs)
        return setOutOfDate();
    // The net is the same but its tokens may match no marking found, for instance one the start
    // does not lead to or one left out when the exploration stopped early.
    const std::optional<quint32> found = m_graph->find(present.start);
    if (!found)
        return setOutOfDate();
    setNow(found);
}

// The graph, its drawing and the selection stay for reading; just the mark of the present marking
// is taken away, since there is no longer one to point at.
void TGraphWindow::setOutOfDate()
{
    m_outOfDate = true;
    setNow(std::nullopt);
    showState();
    say(QStringLiteral("The graph is out of date: the net has changed. Explore again with Ctrl+G."));
}

void TGraphWindow::setNow(std::optional<quint32> now)
{
    m_now = now;
    m_model->setNow(now);
    m_view->setNow(now);
}

// Makes a pending check at once, so that a key pressed right after a change does not work from the
// marking before it. Ask here rather than reading m_now when the answer must be current.
std::optional<quint32> TGraphWindow::now()
{
    if (m_checkPending)
        checkNet();
    return m_outOfDate ? std::nullopt : m_now;
}

// Makes a marking the selected one, or none if it is empty; without a graph, or with a number
// outside it, nothing changes. The trail is left alone, so callers that jump have to call jumped
// themselves.
void TGraphWindow::select(std::optional<quint32> marking)
{
    if (!m_graph || (marking && *marking >= m_graph->markingCount()))
        return;
    m_selected = marking;
    m_view->setSelected(marking);
    if (marking) {
        // The list's own current row moves only while it has the keyboard: Qt
        // tells screen readers that a list's current row has the focus, as if
        // the list had taken the keyboard from the drawing. Else the row is
        // shown selected by its painting, and taken up as the list gets the
        // keyboard.
        if (m_list->hasFocus())
            m_list->selectionModel()->setCurrentIndex(
                m_model->index(int(*marking)), QItemSelectionModel::ClearAndSelect);
        // The delegate reads m_selected, and a list without the keyboard is told of no change, so
        // it is repainted by hand.
        m_list->viewport()->update();
        m_list->scrollTo(m_model->index(int(*marking)));
        // The margins are measured from the box's centre: a box 80 wide asks for 40 + 24 = 64 on
        // either side, which brings in the whole box and 24 around it. An empty box scrolls
        // nothing.
        const QRect box = m_view->boxRect(*marking);
        if (!box.isEmpty())
            m_scroll->ensureVisible(
                box.center().x(), box.center().y(), box.width() / 2 + ScrollMargin, box.height() / 2 + ScrollMargin);
    }
}

// Looks for the shortest firing sequence to the selected marking and asks for it by signal; it
// fires nothing itself. Each case without a sequence to fire ends in a message saying why.
void TGraphWindow::goThere()
{
    if (!m_graph)
        return;
    const std::optional<quint32> from = now();
    if (!m_selected)
        return say(QStringLiteral("Select a marking first."));
    if (!from)
        return say(QStringLiteral("The graph is out of date: the marking the net shows is not in it. Explore again "
                                  "with Ctrl+G."));
    if (*from == *m_selected)
        return say(QStringLiteral("The net shows this marking already."));
    const std::optional<std::vector<int>> path = m_graph->shortestPath(*from, *m_selected);
    if (!path)
        return say(QStringLiteral("No firing sequence leads there from the marking the net shows."));
    // The path holds indices into the explored net's transitions; receivers get the transitions'
    // positions instead, in firing order.
    std::vector<NodePos> firings;
    firings.reserve(path->size());
    for (int t : *path)
        firings.push_back(m_graph->net().transitions[std::size_t(t)]);
    // Cleared before the signal, so that a message set while the request is carried out is not
    // wiped.
    m_message->clear();
    emit goThereRequested(firings);
}

// The drawing walks the graph by every key of the walk; the list keeps its
// own Up, Down, Home and End, and walks by Left and Right. As either takes
// the keyboard, a screen reader hears the selected marking, not only the
// widget: Qt names the widget after any focus event sent from here.
bool TGraphWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == m_list) {
        // The row is brought up to the selection made while the keyboard was elsewhere. m_selected
        // already equals it, so the row handler returns and the trail survives.
        if (m_selected)
            m_list->selectionModel()->setCurrentIndex(
                m_model->index(int(*m_selected)), QItemSelectionModel::ClearAndSelect);
        // The filter runs before the list handles the event, so this waits until the focus has
        // really changed. By then it may have moved on, hence the second look.
        QTimer::singleShot(0, this, [this] {
            if (!m_list->hasFocus() || !m_list->currentIndex().isValid())
                return;
            QAccessibleEvent selected(m_list, QAccessible::Focus);
            selected.setChild(m_list->currentIndex().row());
            QAccessible::updateAccessibility(&selected);
        });
    }
    if (event->type() == QEvent::FocusIn && watched == m_view && m_graph && m_selected)
        QTimer::singleShot(0, this, [this] {
            if (m_view->hasFocus() && m_graph && m_selected)
                say(markingName(*m_graph, *m_selected, now()));
        });
    if (event->type() == QEvent::KeyPress && (watched == m_view || watched == m_list)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The list gives up just its plain Left and Right. The drawing offers each key without
        // Shift, Ctrl or the like, and arrows from the number pad, which carry KeypadModifier,
        // count too.
        const bool walkKeys = watched == m_view
            || ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) && key->modifiers() == Qt::NoModifier);
        // A key the walk does not use goes on to the normal handling, so Tab and Enter keep
        // working.
        if (walkKeys && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && walkKey(key->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Tells whether the key belongs to the walk, not whether a step was possible: Right on a marking
// without edges still returns true, and walkTo says that there is no marking that way.
bool TGraphWindow::walkKey(int key)
{
    if (!m_graph)
        return false;
    const quint32 at = m_selected.value_or(m_graph->start());
    switch (key) {
    case Qt::Key_Right: walkTo(m_walk.forward(at), false); return true;
    case Qt::Key_Down: walkTo(m_walk.sideways(at, +1), false); return true;
    case Qt::Key_Up: walkTo(m_walk.sideways(at, -1), false); return true;
    case Qt::Key_Left: walkTo(m_walk.back(at), true); return true;
    case Qt::Key_Home:
        m_walk.jumped();
        walkTo(TGraphWalk::Step{m_graph->start(), std::nullopt}, false);
        return true;
    case Qt::Key_End:
        // The trail led somewhere else, so it is forgotten before the walk goes on from the
        // marking the net shows.
        m_walk.jumped();
        if (const std::optional<quint32> present = now())
            walkTo(TGraphWalk::Step{*present, std::nullopt}, false);
        else
            say(QStringLiteral("The marking the net shows is not in the graph."));
        return true;
    default: return false;
    }
}

// In the list a screen reader hears the new row as it takes the keyboard;
// in the drawing the window says where the walk went.
void TGraphWindow::walkTo(std::optional<TGraphWalk::Step> step, bool back)
{
    // Without a step the selection stays as it is, and only the message is given.
    if (!step) {
        say(back ? QStringLiteral("No way back from here.") : QStringLiteral("No marking that way."));
        return;
    }
    select(step->to);
    if (m_list->hasFocus())
        return;
    // The words depend on the step: back names the marking alone, a step with an edge also names
    // the transition fired, and Home and End have no edge to name.
    const QString name = markingName(*m_graph, step->to, now());
    if (back)
        say(QStringLiteral("Back to: ") + name);
    else if (step->edge)
        say(QStringLiteral("Fire %1: ")
                .arg(whereWords(m_graph->net().transitions[std::size_t(m_graph->edgeTransition(*step->edge))]))
            + name);
    else
        say(name);
}

// The text is shown in any case; announce is a hook set from outside and may be empty.
void TGraphWindow::say(const QString &text)
{
    m_message->setText(text);
    if (announce)
        announce(text);
}

void TGraphWindow::exportDrawing()
{
    if (!m_graph) {
        if (showWarning)
            showWarning(QStringLiteral("Nothing to export yet: explore the net first (Ctrl+G)."));
        return;
    }
    // Without a hook for asking, or when it returns no name, the export ends quietly.
    const QString path = askExportName ? askExportName(QString()) : QString();
    if (path.isEmpty())
        return;
    std::optional<QString> error;
    // DOT is written from the graph itself, so it also works for a graph too large to draw. The
    // ending is matched in any case, so "net.DOT" counts.
    if (path.endsWith(QStringLiteral(".dot"), Qt::CaseInsensitive)) {
        if (const std::optional<QString> reason = writeWholeFile(path, graphDot(*m_graph)))
            error = QStringLiteral("%1: %2").arg(path, *reason);
    } else if (!m_drawingData) {
        error = QStringLiteral("%1: the graph is not drawn; DOT holds it").arg(path);
    } else {
        // The painting function holds its own share of the drawing, so the drawing lives as long
        // as the function does.
        const std::shared_ptr<const TGraphDrawing> drawing = m_drawingData;
        // A fresh look is used instead of the view's: the file marks the marking the net shows,
        // while the selection on the screen is not passed on.
        TGraphLook look;
        look.colours = graphColours(pictureScheme());
        look.now = now();
        error = exportPicture(TPictureSource{drawing->size.toSize(),
                                  [drawing, look](QPainter &painter) { paintGraph(painter, *drawing, look); },
                                  m_view->devicePixelRatioF(), Title},
            path);
    }
    // The errors already begin with the path, so the warning reads "Cannot export", the path, a
    // colon and the reason.
    if (error) {
        if (showWarning)
            showWarning(QStringLiteral("Cannot export %1.").arg(*error));
    } else {
        say(QStringLiteral("Exported %1").arg(QFileInfo(path).fileName()));
    }
}

// Closing stops the work: nobody waits for a graph no longer shown.
void TGraphWindow::closeEvent(QCloseEvent *event)
{
    // Does not wait for the worker, so closing is immediate. If the window object lives on, the
    // stopped job's result is still taken in by showResult.
    cancel();
    QDialog::closeEvent(event);
}
