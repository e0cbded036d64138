/*
 * Opens, fills and closes the completion list laid over a formula view's window.
 * lookupItemByTitle() builds a chooser, loadInterface() places and shows it, and
 * searchWithString() copies the view's candidates into mItems and the table, whose rows share the
 * same indexes. After that, the view's text signal refills the list, keys move the selection, and
 * an application-wide event filter watches for window changes. Closing in code goes through
 * closeChooser(), where mClosed makes later calls and late events harmless until the deferred
 * deletion runs.
 */
#include "formula/views/QVRelation_TextView_Chooser.h"

#include "formula/views/QVRelation_TextView.h"
#include "formula/views/QV_GrowBox.h"
#include "formula/views/QV_ScrollView_GrowBox.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVImageCache.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Shared by all choosers of the process; loadInterface() reads it, so a new value shows the next
// time a chooser is opened.
QSize gBoxSize(260, 100);

} // namespace

QSize QVRelation_TextView_Chooser::boxSize()
{
    return gBoxSize;
}

void QVRelation_TextView_Chooser::setBoxSize(const QSize &size)
{
    gBoxSize = size;
}

// With a box 100 high, a remembered 0 gives 100, 350 is cut to 200, and 60 stays 60: there is no
// lower limit here.
int QVRelation_TextView_Chooser::frameHeight(int boxHeight, int remembered)
{
    if (remembered == 0)
        return boxHeight;
    return std::min(remembered, int(2.0 * boxHeight));
}

// Only the position changes, not the size. In a window 600 wide starting at 0, a frame 260 wide at
// x = 500 has its right edge at 759 against 599, so it moves 160 to the left, to x = 340.
QRect QVRelation_TextView_Chooser::fittedFrame(QRect frame, const QRect &window)
{
    if (frame.right() > window.right())
        frame.moveLeft(frame.left() - (frame.right() - window.right()));
    else if (frame.left() < window.left())
        frame.moveLeft(window.left());
    if (frame.bottom() > window.bottom())
        frame.moveTop(frame.top() - (frame.bottom() - window.bottom()));
    else if (frame.top() < window.top())
        frame.moveTop(window.top());
    return frame;
}

QVRelation_TextView_Chooser *QVRelation_TextView_Chooser::lookupItemByTitle(const QString &word,
                                                                            QVRelationTextForms::Range range,
                                                                            QVRelation_TextView *view,
                                                                            bool automatic)
{
    if (!view)
        return nullptr;
    // Asked before anything is built, because the constructor closes the view's current chooser.
    // In manual mode an empty list is accepted.
    if (automatic && view->qvCompletionItemsForString(word).isEmpty())
        return nullptr;
    auto *chooser = new QVRelation_TextView_Chooser(view);
    if (!chooser->loadInterface(word, range)) {
        // The constructor has already registered this chooser with the view; the destructor undoes
        // that when the deferred deletion runs.
        chooser->deleteLater();
        return nullptr;
    }
    chooser->searchWithString(word);
    return chooser;
}

// The parent is the view's window rather than the view, so the list can extend past the view's
// edges. The window owns the chooser, while the view is held only by a QPointer and may go first.
QVRelation_TextView_Chooser::QVRelation_TextView_Chooser(QVRelation_TextView *view)
    : QFrame(view ? view->window() : nullptr), mTextView(view)
{
    setObjectName(QStringLiteral("QVRelation_TextView_Chooser"));
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    mList = new QV_ScrollView_GrowBox(this);
    mList->setFocusPolicy(Qt::NoFocus);
    mList->setColumnCount(2);
    mList->horizontalHeader()->hide();
    mList->verticalHeader()->hide();
    mList->setShowGrid(false);
    mList->setFrameShape(QFrame::NoFrame);
    mList->setSelectionBehavior(QAbstractItemView::SelectRows);
    mList->setSelectionMode(QAbstractItemView::SingleSelection);
    mList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mList->setIconSize(QSize(16, 16));
    mList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    mList->horizontalHeader()->resizeSection(0, 22);
    mList->horizontalHeader()->setStretchLastSection(true);
    mList->verticalHeader()->setDefaultSectionSize(std::max(18, fontMetrics().height() + 4));
    mList->growbox(this);
    layout->addWidget(mList);
    connect(mList, &QTableWidget::cellDoubleClicked, this, [this] { completeWithSelectedRow(); });
    if (view) {
        // The current chooser is closed before this one is registered; in the other order the
        // close request would come while this one is already the view's chooser.
        view->closeCompletionChooser();
        view->setCompletionChooser(this);
        connect(view, &QVRelation_TextView::formulaTextDidChange, this,
                &QVRelation_TextView_Chooser::textDidChange);
    }
    // An explicit hide keeps Qt from showing this child along with its window before
    // loadInterface() has placed it.
    hide();
}

// Also covers a chooser destroyed with its window, without closeChooser(). The comparison leaves a
// newer chooser's registration alone.
QVRelation_TextView_Chooser::~QVRelation_TextView_Chooser()
{
    qApp->removeEventFilter(this);
    if (mTextView && mTextView->completionChooser() == this)
        mTextView->setCompletionChooser(nullptr);
}

bool QVRelation_TextView_Chooser::loadInterface(const QString &, QVRelationTextForms::Range range)
{
    QWidget *window = parentWidget();
    if (!mTextView || !window)
        return false;
    const QSize box = boxSize();
    setMinimumSize(box);
    setMaximumSize(kMaximumWidth, 2 * box.height());
    const int remembered = QVUserDefaults::intValueForKeyInDefaultValue(QString(kHeightKey), 0);
    const QSize size(box.width(), frameHeight(box.height(), remembered));

    // Under the word's line, the titles roughly under the word.
    QTextCursor at(mTextView->document());
    // characterCount() includes the final paragraph separator, so the last valid position is one
    // less: for "abc" it is 3, and a location of 10 becomes 3.
    at.setPosition(
        int(std::clamp<qsizetype>(range.location, 0, mTextView->document()->characterCount() - 1)));
    // Any scrolling has to happen before cursorRect() is read, since that rectangle is in viewport
    // coordinates.
    mTextView->ensureCursorVisible();
    const QRect caret = mTextView->cursorRect(at);
    const QPoint anchor = mTextView->viewport()->mapTo(window, QPoint(caret.left(), caret.bottom() + 1));
    QRect frame(QPoint(anchor.x() - kTitleOffset, anchor.y()), size);
    frame = fittedFrame(frame, window->rect());
    // A remembered height below the box's stays as the user left it.
    setMinimumSize(box.boundedTo(size));
    // setGeometry() enforces the size limits. With a remembered height of 60 the minimum has just
    // dropped from 260x100 to 260x60; otherwise the frame would be pushed back to 100.
    setGeometry(frame);
    raise();
    show();
    // Set after show(), so that resize events from the placing itself are not saved by
    // resizeEvent() as a height the user chose.
    mLoaded = true;
    qApp->installEventFilter(this);
    return true;
}

// Row n of the table must stay item n of mItems, because closeChooser() uses the selected row as
// an index. An empty word empties the list, and a missing image only leaves the icon cell blank.
void QVRelation_TextView_Chooser::searchWithString(const QString &word)
{
    mItems.clear();
    if (!word.isEmpty() && mTextView)
        mItems = mTextView->qvCompletionItemsForString(word);
    const QImage columnImage = QVImageCache::sharedCache().imageWithName(QStringLiteral("i_column.tiff"));
    const QImage functionImage = QVImageCache::sharedCache().imageWithName(QStringLiteral("i_function.tiff"));
    mList->clearContents();
    mList->setRowCount(int(mItems.size()));
    for (int row = 0; row < mItems.size(); ++row) {
        const QVRelationTextCompletionItem &item = mItems[row];
        auto *icon = new QTableWidgetItem;
        if (item.type() == QVRelationTextCompletionItem::ColumnType && !columnImage.isNull())
            icon->setIcon(QIcon(QPixmap::fromImage(columnImage)));
        else if (item.type() == QVRelationTextCompletionItem::FunctionType && !functionImage.isNull())
            icon->setIcon(QIcon(QPixmap::fromImage(functionImage)));
        mList->setItem(row, 0, icon);
        mList->setItem(row, 1, new QTableWidgetItem(item.title()));
    }
    if (!mItems.isEmpty())
        mList->selectRow(0);
}

int QVRelation_TextView_Chooser::selectedRow() const
{
    const QModelIndexList rows = mList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void QVRelation_TextView_Chooser::textDidChange()
{
    // The view may report a text change while closeChooser() is handing it the chosen item;
    // refilling mItems then would replace the list in use.
    if (mIsCompleting || mClosed || !mTextView)
        return;
    searchWithString(mTextView->completionMotif());
    if (mItems.isEmpty())
        closeWithoutCompleting();
}

void QVRelation_TextView_Chooser::completeWithSelectedRow()
{
    closeChooser(true);
}

void QVRelation_TextView_Chooser::closeWithoutCompleting()
{
    closeChooser(false);
}

void QVRelation_TextView_Chooser::closeChooser(bool complete)
{
    if (mClosed)
        return;
    // The row is read first, while the list and mItems are still intact. With no selection it is
    // -1, and the chooser closes without completing.
    const int row = selectedRow();
    if (complete && mTextView && row >= 0 && row < mItems.size()) {
        mIsCompleting = true;
        mTextView->qvHandleCompletionItem(mItems[row]);
        mIsCompleting = false;
    }
    // From here on textDidChange(), eventFilter() and the saving in resizeEvent() do nothing, so
    // events caused by the teardown have no effect.
    mClosed = true;
    qApp->removeEventFilter(this);
    if (mTextView) {
        disconnect(mTextView, nullptr, this, nullptr);
        // Unregistering now, not in the destructor, lets the view stop using this object before
        // its deferred deletion.
        if (mTextView->completionChooser() == this)
            mTextView->setCompletionChooser(nullptr);
    }
    mItems.clear();
    hide();
    // Gone on the next pass of the event loop: the event that closed it may
    // still be running through it.
    deleteLater();
}

void QVRelation_TextView_Chooser::passKeyToList(QKeyEvent *event)
{
    const int rows = mList->rowCount();
    // Without rows the clamp below would get an upper bound of -1, under its lower bound, which is
    // undefined for std::clamp.
    if (rows == 0)
        return;
    const int current = std::max(0, selectedRow());
    // A viewport 90 high with rows of 18 makes a page of 5. From row 3 of 6, Page Down asks for
    // row 8 and is clamped to row 5.
    const int page =
        std::max(1, mList->viewport()->height() / std::max(1, mList->verticalHeader()->defaultSectionSize()));
    int row = current;
    switch (event->key()) {
    case Qt::Key_Up:
        row = current - 1;
        break;
    case Qt::Key_Down:
        row = current + 1;
        break;
    case Qt::Key_PageUp:
        row = current - page;
        break;
    case Qt::Key_PageDown:
        row = current + page;
        break;
    case Qt::Key_Home:
        row = 0;
        break;
    case Qt::Key_End:
        row = rows - 1;
        break;
    default:
        return;
    }
    row = std::clamp(row, 0, rows - 1);
    mList->selectRow(row);
    mList->scrollToItem(mList->item(row, 1));
}

// Installed on the application, this sees events of other objects too, and returns false so that
// they are still delivered. Any top-level widget counts, not just the chooser's own window; the
// chooser is a child widget, so its own moves do not close it.
bool QVRelation_TextView_Chooser::eventFilter(QObject *watched, QEvent *event)
{
    if (mClosed || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow())
        return false;
    // Menus and tool tips come and go over a window without it doing anything.
    if (widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip)
        return false;
    switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Move:
    case QEvent::Close:
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        closeWithoutCompleting();
        break;
    default:
        break;
    }
    return false;
}

// Runs for each step of a grow box drag. Only the height is saved; the next chooser opens at the
// box's width again.
void QVRelation_TextView_Chooser::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (mLoaded && !mClosed && isVisible())
        QVUserDefaults::setIntValueForKey(height(), QString(kHeightKey));
}
