/*
 * Lays a framed text box over a column title, keeps it there while the table scrolls or the text
 * gains lines, and tells how the edit ended through one signal, terminated. The constructor fills
 * and places the box before it starts listening to the text, the table's visible rectangle and the
 * window. Keys, a loss of focus, a title grown too narrow and performClose lead to an ending.
 * mEnded records that one was chosen, so that event handling and deferred calls add no second one.
 * The column itself is not renamed here; the typed text stays readable through text().
 */
#include "table/QVColumnTitleEditor.h"

#include "table/QVTableColumn.h"
#include "table/QVTableHeaderView.h"
#include "table/QVTableStyle.h"
#include "table/QVTableView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The frame around the text box, as the floating editors have it.
constexpr int kBorder = 3;
// The frame of a style that names no edition line colour.
const QColor kDefaultFrameColor(60, 120, 216);

} // namespace

// The parent is the header's window, an ancestor of the header, which is what lets targetRect use
// mapTo. The title is put in before textChanged is connected, so adjustSize first runs once
// mOriginalHeight is known.
QVColumnTitleEditor::QVColumnTitleEditor(QVTableHeaderView *header, qint32 column, quint32 verticalThickness)
    : QFrame(header->window()), mHeader(header), mColumnIndex(column), mVerticalThickness(verticalThickness)
{
    setObjectName(QStringLiteral("QVColumnTitleEditor"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    const QColor line = header->tableView()->tableStyle().selectionLineColor;
    setFrameColor(line.isValid() ? line : kDefaultFrameColor);
    mTableWindow = header->window();
    mTableWindow->installEventFilter(this);

    mEditionView = new QPlainTextEdit(this);
    mEditionView->setObjectName(QStringLiteral("mEditionView"));
    mEditionView->setFrameShape(QFrame::NoFrame);
    mEditionView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mEditionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab stays a key press instead of moving the focus, so that eventFilter can turn it into an
    // ending.
    mEditionView->setTabChangesFocus(false);
    mEditionView->document()->setDocumentMargin(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->addWidget(mEditionView);

    const QVTableView *table = header->tableView();
    const QVTableColumn *tableColumn = table->tableColumnAt(column);
    if (tableColumn) {
        mEditionView->setFont(tableColumn->titleFont());
        const Qt::Alignment alignment = tableColumn->titleAlignment() == 1   ? Qt::AlignRight
                                        : tableColumn->titleAlignment() == 2 ? Qt::AlignHCenter
                                                                             : Qt::AlignLeft;
        QTextOption option = mEditionView->document()->defaultTextOption();
        option.setAlignment(alignment);
        mEditionView->document()->setDefaultTextOption(option);
        setText(tableColumn->title());
    }
    mEditionView->selectAll();
    mEditionView->installEventFilter(this);

    setGeometry(targetRect());
    // Read after setGeometry: adjustSize never goes below this height, so a short text still
    // covers the whole title.
    mOriginalHeight = height();
    connect(mEditionView, &QPlainTextEdit::textChanged, this, &QVColumnTitleEditor::adjustSize);
    connect(table, &QVTableView::visibleRectDidChange, this, &QVColumnTitleEditor::adjustPosition);
    show();
    raise();
    // The text was set before the connection, so a title that already has several lines needs this
    // first fit asked for by hand.
    adjustSize();
    mEditionView->setFocus();
}

QColor QVColumnTitleEditor::frameColor() const
{
    return palette().color(QPalette::Window);
}

QColor QVColumnTitleEditor::dimmedFrameColor()
{
    return QColor::fromRgbF(0.75f, 0.75f, 0.75f);
}

void QVColumnTitleEditor::setFrameColor(const QColor &color)
{
    // The frame is the Window colour filling the margin of kBorder pixels around the text box, so
    // changing the palette recolours it.
    QPalette frame = palette();
    frame.setColor(QPalette::Window, color);
    setPalette(frame);
}

QString QVColumnTitleEditor::text() const
{
    return mEditionView->toPlainText();
}

void QVColumnTitleEditor::setText(const QString &text)
{
    mEditionView->setPlainText(text);
}

QRect QVColumnTitleEditor::targetRect() const
{
    // Without a header there is nothing to follow, and the editor keeps its present place.
    if (!mHeader)
        return geometry();
    const QRectF title = QVTableHeaderView::editorRectForHeaderRect(mHeader->headerRectOfColumn(mColumnIndex),
                                                                    mVerticalThickness);
    const QPoint topLeft = mHeader->mapTo(parentWidget(), title.topLeft().toPoint());
    return QRect(topLeft, QSize(int(std::floor(title.width())), int(std::ceil(title.height()))));
}

void QVColumnTitleEditor::adjustPosition()
{
    if (!mHeader || mEnded)
        return;
    const QRect target = targetRect();
    if (target.width() < kMinimumWidth) {
        // Too narrow to type in: what was typed so far is kept.
        mEnded = true;
        // Sent from the event loop rather than from inside the table's own signal; with this
        // object as context, the call is dropped if the editor is destroyed first.
        QTimer::singleShot(0, this, [this] { emit terminated(kEndNarrow); });
        return;
    }
    // The bottom stays on the title's bottom; the height is the text's.
    setGeometry(target.x(), target.bottom() + 1 - height(), target.width(), height());
}

void QVColumnTitleEditor::adjustSize()
{
    const QFontMetricsF metrics(mEditionView->font());
    const int lines = std::max(1, mEditionView->document()->blockCount());
    // Blocks are the lines that Return separates; a wrapped line counts once. With a line spacing
    // of 15, three lines need 45 + 4 + 6 = 55 pixels.
    const int needed = int(std::ceil(lines * metrics.lineSpacing())) + 4 + 2 * kBorder;
    const int height = std::max(mOriginalHeight, needed);
    if (height == this->height())
        return;
    const QRect target = mHeader ? targetRect() : geometry();
    // QRect::bottom() is y + height - 1, hence the + 1. For a title whose lower edge is at 40, a
    // height of 55 gives -15; the top is then held at 0 and the box reaches down to 55.
    int top = target.bottom() + 1 - height;
    // Upward as far as the window lets it, then downward.
    top = std::max(0, top);
    setGeometry(target.x(), top, target.width(), height);
}

void QVColumnTitleEditor::performClose()
{
    // The frame takes the focus to see whether the text box lets go of it. The focus loss also
    // queues focusMayHaveLeft, which then finds mEnded set or the focus back inside the editor.
    setFocus();
    if (!mEditionView->hasFocus()) {
        mEnded = true;
        emit terminated(kEndClose);
        return;
    }
    mEditionView->setFocus();
}

void QVColumnTitleEditor::focusMayHaveLeft()
{
    if (mEnded || mEditionView->hasFocus())
        return;
    // Focus that stays inside the editor (Close asks the frame to take it)
    // keeps the edit; so does focus that went nowhere in this program.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus == this || isAncestorOf(focus))
        return;
    mEnded = true;
    emit terminated(kEndFocusOut);
}

bool QVColumnTitleEditor::eventFilter(QObject *object, QEvent *event)
{
    if (object == mTableWindow && !mEnded) {
        // Another window took the activation: the frame greys; it comes
        // back black with the window, the text box keeping the keyboard.
        if (event->type() == QEvent::WindowDeactivate) {
            setFrameColor(dimmedFrameColor());
        } else if (event->type() == QEvent::WindowActivate) {
            setFrameColor(Qt::black);
            QTimer::singleShot(0, this, [this] {
                if (!mEnded)
                    mEditionView->setFocus(Qt::ActiveWindowFocusReason);
            });
        }
    }
    if (object == mEditionView && event->type() == QEvent::FocusOut && !mEnded) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Answered once the focus has settled on the widget that took it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, &QVColumnTitleEditor::focusMayHaveLeft);
    }
    if (object == mEditionView && event->type() == QEvent::KeyPress && !mEnded) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A value outside the endings marks a key that ends nothing; 0 could not serve, being
        // itself an ending.
        quint16 end = 0xffff;
        switch (key->key()) {
        case Qt::Key_Enter:
            end = kEndEnter;
            break;
        case Qt::Key_Return:
            // Return adds a line; with Command it ends as Enter does.
            if (key->modifiers() & Qt::ControlModifier)
                end = kEndEnter;
            break;
        case Qt::Key_Tab:
            end = (key->modifiers() & Qt::ShiftModifier) ? kEndBacktab : kEndTab;
            break;
        case Qt::Key_Backtab:
            end = kEndBacktab;
            break;
        case Qt::Key_Escape:
            end = kEndCancel;
            break;
        default:
            break;
        }
        if (end != 0xffff) {
            // Set before the signal, so that a receiver that moves the focus cannot cause a second
            // ending. Returning true keeps the key out of the text.
            mEnded = true;
            emit terminated(end);
            return true;
        }
    }
    return QFrame::eventFilter(object, event);
}
