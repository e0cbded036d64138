/*
 * Shows a small list of completions under a word of the text view and hands the chosen one back to
 * the view. The window never takes the focus: the view keeps receiving the keys and drives the
 * list through moveSelection, searchWithString and close. Both sides hold the link, since the
 * constructor registers the chooser with the view and close or hideEvent withdraws it. The rows
 * shown and mItems are filled together, so a row number indexes both.
 */
#include "graphics/QVLabelTextViewChooser.h"

#include "graphics/QVLabelTextView.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVImageCache.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QSettings>
#include <QSizeGrip>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {
constexpr int kChooserNaturalWidth = 220;
constexpr int kChooserNaturalHeight = 150;
} // namespace

QVLabelTextViewChooser *QVLabelTextViewChooser::lookupItemByTitle(const QString &word, int position,
                                                                  int length, QVLabelTextView *view,
                                                                  bool autoCompletion)
{
    if (!view)
        return nullptr;
    const QList<QVLabelTextCompletionItem> items = view->completionItemsForString(word);
    // After a pause in typing, no match means no window; asked for explicitly, the chooser opens
    // even when empty.
    if (items.isEmpty() && autoCompletion)
        return nullptr;
    auto *chooser = new QVLabelTextViewChooser(view);
    chooser->searchWithString(word);
    // Placed before it is shown, using the size the constructor set, so that it first appears
    // under its word.
    chooser->place(position, length);
    chooser->show();
    return chooser;
}

QVLabelTextViewChooser::QVLabelTextViewChooser(QVLabelTextView *view)
    : QWidget(view, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), mTextView(view)
{
    setObjectName(QStringLiteral("QVLabelTextViewChooser"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    mList = new QListWidget(this);
    mList->setFocusPolicy(Qt::NoFocus);
    mList->setUniformItemSizes(true);
    layout->addWidget(mList);
    auto *grip = new QSizeGrip(this);
    layout->addWidget(grip, 0, Qt::AlignBottom | Qt::AlignRight);
    setMinimumSize(kChooserNaturalWidth, kChooserNaturalHeight);
    setMaximumSize(800, 2 * kChooserNaturalHeight);
    int height = QVUserDefaults::intValueForKeyInDefaultValue(QString::fromLatin1(kHeightKey), 0);
    if (height <= 0)
        height = kChooserNaturalHeight;
    // A stored height of 1000 opens at 300; one of 80 is raised to 150 by the minimum size; zero
    // or less takes the natural height.
    resize(kChooserNaturalWidth, std::min(height, 2 * kChooserNaturalHeight));
    connect(mList, &QListWidget::itemDoubleClicked, this, [this] { close(true); });
    view->setCompletionChooser(this);
    // The chooser stays under its word: when the text or anything holding
    // it moves (the document window included), it closes.
    for (QWidget *holder = view; holder; holder = holder->parentWidget()) {
        holder->installEventFilter(this);
        if (holder->isWindow())
            break;
    }
}

bool QVLabelTextViewChooser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move && !mClosing)
        close(false);
    return QWidget::eventFilter(watched, event);
}

// The view holds its chooser by a guarded pointer, which forgets this one
// by itself; the view is not asked, as this may run while the view is
// being destroyed (a chooser is its child).
QVLabelTextViewChooser::~QVLabelTextViewChooser() = default;

// An empty word matches nothing. False tells the view that no row is left, on which it closes the
// chooser while typing.
bool QVLabelTextViewChooser::searchWithString(const QString &word)
{
    mItems.clear();
    mList->clear();
    if (!word.isEmpty() && mTextView)
        mItems = mTextView->completionItemsForString(word);
    // The kind images are the program's own: desktops seldom have theme
    // icons for them, and without them columns and functions look alike.
    const QIcon column(QPixmap::fromImage(QVImageCache::sharedCache().imageWithName(QStringLiteral("i_column.tiff"))));
    const QIcon function(
        QPixmap::fromImage(QVImageCache::sharedCache().imageWithName(QStringLiteral("i_function.tiff"))));
    for (const QVLabelTextCompletionItem &item : std::as_const(mItems)) {
        auto *row = new QListWidgetItem(item.type == QVLabelTextCompletionItem::kColumn ? column : function,
                                        item.title, mList);
        row->setToolTip(item.title);
    }
    // The first row is selected at once, so Return takes the best placed offer without any arrow
    // key.
    if (!mItems.isEmpty())
        mList->setCurrentRow(0);
    return !mItems.isEmpty();
}

int QVLabelTextViewChooser::selectedRow() const
{
    return mList->currentRow();
}

void QVLabelTextViewChooser::selectRow(int row)
{
    if (row >= 0 && row < mList->count())
        mList->setCurrentRow(row);
}

void QVLabelTextViewChooser::moveSelection(int rows)
{
    // An empty list would give the clamp below an upper bound of -1, under its lower one. With 5
    // rows, 8 down from row 2 stops at row 4.
    if (mList->count() == 0)
        return;
    selectRow(std::clamp(mList->currentRow() + rows, 0, mList->count() - 1));
}

void QVLabelTextViewChooser::close(bool insert)
{
    if (mClosing)
        return;
    // Set before the insertion: the text change it causes makes the view search again and perhaps
    // call close(false), which must return at once.
    mClosing = true;
    if (insert && mTextView && selectedRow() >= 0 && selectedRow() < mItems.size()) {
        mIsCompleting = true;
        mTextView->handleCompletionItem(mItems[selectedRow()]);
        mIsCompleting = false;
    }
    if (mTextView && mTextView->completionChooser() == this)
        mTextView->setCompletionChooser(nullptr);
    hide();
    // Deletion waits for the event loop, as this can run inside the chooser's own event filter or
    // a signal of its list.
    deleteLater();
}

void QVLabelTextViewChooser::place(int position, int length)
{
    Q_UNUSED(length);
    if (!mTextView)
        return;
    QTextCursor cursor(mTextView->document());
    cursor.setPosition(position);
    // The caret rectangle at the word's start is in text points; the view scales it by its zoom
    // before it is mapped to the screen.
    const QRect word = mTextView->viewportRectOfTextRect(mTextView->cursorRect(cursor));
    QPoint at = mTextView->viewport()->mapToGlobal(QPoint(word.left() - 23, word.bottom() + 1));
    QRect frame(at, size());
    if (const QScreen *screen = mTextView->screen()) {
        const QRect visible = screen->availableGeometry();
        if (frame.right() > visible.right())
            frame.moveRight(visible.right());
        else if (frame.left() < visible.left())
            frame.moveLeft(visible.left());
        // With the screen's bottom at 1079, a 150-high frame starting at 1000 would end at 1149,
        // so it moves up to start at 930.
        if (frame.bottom() > visible.bottom())
            frame.moveBottom(visible.bottom());
        else if (frame.top() < visible.top())
            frame.moveTop(visible.top());
    }
    move(frame.topLeft());
}

void QVLabelTextViewChooser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Sizes set before showing are not stored, only later changes such as a drag of the grip.
    if (isVisible())
        QVUserDefaults::setIntValueForKey(height(), QString::fromLatin1(kHeightKey));
}

void QVLabelTextViewChooser::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden by another route than close, the chooser must still let go of the view, or the view
    // would go on sending it the arrow keys and Return.
    if (!mClosing && mTextView && mTextView->completionChooser() == this)
        mTextView->setCompletionChooser(nullptr);
}
