// The window's keyboard focus: the areas the window is made of, in the
// order they read (the toolbar's search field, the source pane, the find
// bar, the list or the work area of the display type, the docked editor or
// the lower pane with the inspector), and the keys that go through them.
// Tab goes from control to control, area after area; the grid keeps Tab for
// its cells while it has a selection. Ctrl+Tab and F6 (with Shift, back)
// go to the next area, from anywhere, the grid included, to the control
// last used there.
#include "window/QVDocument.h"

#include "table/QVTablePair.h"
#include "table/QVTableView.h"
#include "window/QVDocumentCommands.h"
#include "window/QVDocumentEditing.h"
#include "window/QVFindBar.h"

#include <QApplication>
#include <QMainWindow>
#include <QShortcut>
#include <QSplitter>
#include <QToolBar>

#include "controls/QVSplitView.h"
#include "controls/QVTabView.h"

namespace {

// A widget Tab can give the keyboard to, shown with some room.
bool takesTab(const QWidget *widget, const QWidget *window)
{
    if (!widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus) ||
        widget->focusProxy())
        return false;
    // A pane folded to nothing (a collapsed split) shows none of it.
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget())
        if (w->width() <= 0 || w->height() <= 0)
            return false;
    return true;
}

} // namespace

QList<QWidget *> QVDocument::focusAreas() const
{
    QList<QWidget *> areas;
    const auto add = [&areas](QWidget *area) {
        if (area && area->isVisible() && area->width() > 0 && area->height() > 0)
            areas.append(area);
    };
    if (mCommands)
        add(mCommands->toolbar());
    add(mSourcePane);
    QWidget *page = mTabView ? mTabView->currentWidget() : nullptr;
    if (page == mListPage) {
        if (mCommands)
            add(mCommands->findBar());
        add(mTables);
        add(mEditorView);
    } else if (page) {
        QSplitter *lower = nullptr;
        for (const auto &[type, registered] : mPages)
            if (registered.widget == page)
                lower = registered.lowerSplit;
        if (lower) {
            for (int i = 0; i < lower->count(); ++i)
                add(lower->widget(i));
        } else {
            add(page);
        }
    }
    return areas;
}

QList<QWidget *> QVDocument::focusChainOfArea(QWidget *area) const
{
    QList<QWidget *> chain;
    if (!area)
        return chain;
    // The window's own chain, kept to the area's controls.
    QWidget *window = mWindow.get();
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (area->isAncestorOf(w) && takesTab(w, window) && !chain.contains(w))
            chain.append(w);
    return chain;
}

bool QVDocument::focusNextInWindow(bool next)
{
    QList<QWidget *> chain;
    for (QWidget *area : focusAreas())
        chain += focusChainOfArea(area);
    if (chain.isEmpty())
        return false;
    QWidget *focus = QApplication::focusWidget();
    qsizetype at = -1;
    for (QWidget *w = focus; w && at < 0; w = w->parentWidget())
        at = chain.indexOf(w);
    const qsizetype count = chain.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : ((at + (next ? 1 : -1)) % count + count) % count;
    chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool QVDocument::focusNextArea(bool next)
{
    const QList<QWidget *> areas = focusAreas();
    QList<QWidget *> reachable;
    for (QWidget *area : areas)
        if (!focusChainOfArea(area).isEmpty())
            reachable.append(area);
    if (reachable.isEmpty())
        return false;
    QWidget *focus = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < reachable.size() && at < 0; ++i)
        if (focus && (reachable[i] == focus || reachable[i]->isAncestorOf(focus)))
            at = i;
    const qsizetype count = reachable.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : ((at + (next ? 1 : -1)) % count + count) % count;
    QWidget *area = reachable.at(to);
    // The control last used in the area, else the one the area opens with.
    QWidget *target = mAreaFocus.value(area);
    const QList<QWidget *> chain = focusChainOfArea(area);
    if (!target || !chain.contains(target)) {
        target = chain.first();
        if (area == mTables && chain.contains(&tableView()))
            target = &tableView();
        for (const auto &[type, page] : mPages)
            if (page.focusView && chain.contains(page.focusView))
                target = page.focusView;
    }
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void QVDocument::giveGridTheKeyboard()
{
    if (!mWindow->isVisible())
        return;
    // The document grid's first column is the locked table's when it has one.
    QVTableView &first = tableViewLocked().numberOfColumns() > 0 ? tableViewLocked() : tableView();
    QVTableView *focused = &tableView();
    if (mDocument->selection().isEmpty() && first.numberOfColumns() > 0 && first.numberOfRows() > 0) {
        editing().selectCell(first, 0, 0, false);
        focused = &first;
    } else if (!tableViewLocked().tableSelections().isEmpty() && tableView().tableSelections().isEmpty()) {
        focused = &tableViewLocked();
    }
    // A window closed over this one may leave no window active, as on a
    // display without a window manager: the keys would go nowhere.
    mWindow->raise();
    mWindow->activateWindow();
    focused->setFocus(Qt::OtherFocusReason);
}

void QVDocument::installFocusKeys()
{
    const std::pair<QKeySequence, bool> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), true},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), false},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), false},
        {QKeySequence(Qt::Key_F6), true},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), false}};
    for (const auto &[sequence, next] : keys) {
        auto *shortcut = new QShortcut(sequence, mWindow.get());
        connect(shortcut, &QShortcut::activated, this, [this, next = next] { focusNextArea(next); });
    }
    // Where the keyboard was in each area, to go back there.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || now->window() != mWindow.get())
            return;
        for (QWidget *area : focusAreas())
            if (area->isAncestorOf(now))
                mAreaFocus[area] = now;
    });
}
