#include "graphics/QVLabelTextView.h"

#include "graphics/QVLabelTextAttachmentCell.h"
#include "graphics/QVLabelTextFunctionAttachmentCell.h"
#include "graphics/QVLabelTextLayout.h"
#include "graphics/QVLabelTextTokenCell.h"
#include "graphics/QVLabelTextViewChooser.h"
#include "values/gui/QVEventAdditions.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

QVLabelTextView::QVLabelTextView(QWidget *parent) : QTextEdit(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(false);
    // The pointer over a token lights it up.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::black);
    setPalette(palette);
    QVLabelTextLayout::prepareDocument(*document());
    document()->setUndoRedoEnabled(true);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(int(mContainerWidth));
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(this, &QTextEdit::textChanged, this, &QVLabelTextView::textDidChange);
    // Lines wrap at the container's width: the text never scrolls sideways,
    // not even to show a caret after spaces that hang past the width.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != 0)
            horizontalScrollBar()->setValue(0);
    });
    // Zoomed, the editor is as tall as its text in points times the zoom:
    // it never needs to scroll, though the text edit, which counts the
    // viewport's pixels as points, may think so.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != 0 && mZoom != 1)
            verticalScrollBar()->setValue(0);
    });
    // The text edit asks to repaint what changed in unzoomed pixels: when
    // zoomed, the whole (small) editor is painted again instead.
    const auto repaintZoomed = [this] {
        if (mZoom != 1)
            viewport()->update();
    };
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::update, this, repaintZoomed);
    connect(this, &QTextEdit::cursorPositionChanged, this, repaintZoomed);
    connect(this, &QTextEdit::selectionChanged, this, repaintZoomed);
    mCompletionTimer.setSingleShot(true);
    mCompletionTimer.setInterval(kAutoCompletionDelay);
    connect(&mCompletionTimer, &QTimer::timeout, this, [this] {
        if (mCompletionChooser)
            return;
        int position = 0, length = 0;
        const QString word = completionWord(&position, &length);
        if (!word.isEmpty())
            QVLabelTextViewChooser::lookupItemByTitle(word, position, length, this, true);
    });
    connect(this, &QTextEdit::textChanged, this, [this] {
        // Typing narrows the offers; nothing left closes the chooser.
        if (!mCompletionChooser)
            return;
        if (!mCompletionChooser->searchWithString(completionWord()))
            mCompletionChooser->close(false);
    });
    mBraceFlash.setSingleShot(true);
    mBraceFlash.setInterval(125);
    connect(&mBraceFlash, &QTimer::timeout, this, [this] { setExtraSelections({}); });
}

QVLabelTextView::~QVLabelTextView()
{
    mCompletionTimer.stop();
    closeChooser();
}

void QVLabelTextView::setZoom(qreal zoom)
{
    if (!(zoom > 0) || !std::isfinite(zoom))
        zoom = 1;
    if (zoom == mZoom)
        return;
    mZoom = zoom;
    if (mZoom != 1)
        verticalScrollBar()->setValue(0);
    viewport()->update();
}

QTextCursor QVLabelTextView::cursorAtViewportPoint(const QPointF &point) const
{
    return cursorForPosition((point / mZoom).toPoint());
}

QRect QVLabelTextView::viewportRectOfTextRect(const QRect &rect) const
{
    if (mZoom == 1)
        return rect;
    return QRectF(QPointF(rect.topLeft()) * mZoom, QSizeF(rect.size()) * mZoom).toAlignedRect();
}

void QVLabelTextView::paintEvent(QPaintEvent *event)
{
    if (mZoom == 1) {
        QTextEdit::paintEvent(event);
        return;
    }
    // The text edit's own painting at the zoom: the document, the
    // selection and the insertion point while the editor has the focus.
    QPainter painter(viewport());
    const QPointF scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.scale(mZoom, mZoom);
    painter.translate(-scrolled);
    const QRectF dirty(event->rect());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.clip = QRectF(dirty.topLeft() / mZoom, dirty.size() / mZoom).translated(scrolled);
    painter.setClipRect(context.clip);
    const QTextCursor cursor = textCursor();
    if (hasFocus() && !isReadOnly())
        context.cursorPosition = cursor.position();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    for (const QTextEdit::ExtraSelection &extra : extraSelections())
        context.selections.append({extra.cursor, extra.format});
    if (cursor.hasSelection()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = cursor;
        selection.format.setBackground(palette().brush(group, QPalette::Highlight));
        selection.format.setForeground(palette().brush(group, QPalette::HighlightedText));
        context.selections.append(selection);
    }
    document()->documentLayout()->draw(&painter, context);
}

void QVLabelTextView::setContainerWidth(qreal width)
{
    mContainerWidth = width;
    setLineWrapColumnOrWidth(int(std::min(width, 1000000.0)));
}

QSizeF QVLabelTextView::usedSize() const
{
    if (document()->isEmpty())
        return {};
    return QSizeF(document()->idealWidth(), document()->size().height());
}

void QVLabelTextView::addColumnTokenInRange(const QString &identifier, const QString &title, int position,
                                            int length)
{
    auto cell = std::make_shared<QVLabelTextAttachmentCell>();
    cell->setColumnIdentifier(identifier);
    cell->setTitle(title);
    cell->setTextView(this);
    insertToken(cell, position, length);
}

void QVLabelTextView::addFunctionTokenInRange(const QString &name, quint32 code, int position, int length)
{
    auto cell = std::make_shared<QVLabelTextFunctionAttachmentCell>();
    cell->setFunctionName(name);
    cell->setFunctionCode(code);
    cell->setTitle(name);
    cell->setTextView(this);
    insertToken(cell, position, length);
}

void QVLabelTextView::insertToken(const QVCodingPtr &cell, int position, int length)
{
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    QTextCharFormat format = cursor.charFormat();
    // The token's value is set in the font of the text it joins, so that a
    // field prints as the words around it.
    if (const auto token = std::dynamic_pointer_cast<QVLabelTextTokenCell>(cell))
        token->setTextFont(format.font());
    format.setObjectType(QVLabelTextLayout::kTokenObjectType);
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    format.setProperty(QVLabelTextLayout::kTokenCellProperty, QVariant::fromValue(cell));
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    setTextCursor(cursor);
}

bool QVLabelTextView::event(QEvent *event)
{
    // The text undoes only what was typed into it: with nothing of it to
    // undo (or redo), the keys go on to the window's Undo (Redo), which
    // reaches the design's own steps.
    if (QVEventAdditions::passUndoKeysToWindow(event, document()))
        return false;
    return QTextEdit::event(event);
}

void QVLabelTextView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The open chooser takes the moves, Return, Tab and Escape.
    if (mCompletionChooser) {
        switch (key) {
        case Qt::Key_Up:
            mCompletionChooser->moveSelection(-1);
            return;
        case Qt::Key_Down:
            mCompletionChooser->moveSelection(1);
            return;
        case Qt::Key_PageUp:
            mCompletionChooser->moveSelection(-8);
            return;
        case Qt::Key_PageDown:
            mCompletionChooser->moveSelection(8);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            mCompletionChooser->close(true);
            return;
        case Qt::Key_Escape:
            mCompletionTimer.stop();
            mCompletionChooser->close(false);
            return;
        default:
            break;
        }
    }
    if (key == Qt::Key_Escape || (key == Qt::Key_Space && (event->modifiers() & Qt::ControlModifier))) {
        complete();
        return;
    }
    // Ctrl+Return ends editing; Return alone breaks the line.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (event->modifiers() & Qt::ControlModifier)) {
        mCompletionTimer.stop();
        if (mOwnDelegate)
            mOwnDelegate->qvLabelTextEndEditing(this);
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
    if (!event->text().isEmpty() && event->text().at(0).isLetterOrNumber() && !mCompletionChooser)
        mCompletionTimer.start();
    // A closing bracket just typed shows its match for a moment, without
    // holding the program up nor moving the insertion point.
    const QString typed = event->text();
    if (typed.size() == 1 && (typed == u')' || typed == u']' || typed == u'}')) {
        const int at = textCursor().position();
        const QString text = toPlainText();
        if (at > 0 && text.at(at - 1) == typed.at(0)) {
            if (const std::optional<int> match = findMatchingBrace(text, at - 1)) {
                // The partner is lit as a selection would be, but the caret
                // stays after the bracket: keys typed during the flash go
                // where the person is typing, however fast they come.
                QTextEdit::ExtraSelection flash;
                flash.cursor = QTextCursor(document());
                flash.cursor.setPosition(*match);
                flash.cursor.setPosition(*match + 1, QTextCursor::KeepAnchor);
                flash.format.setBackground(palette().brush(QPalette::Active, QPalette::Highlight));
                flash.format.setForeground(palette().brush(QPalette::Active, QPalette::HighlightedText));
                setExtraSelections({flash});
                mBraceFlash.start();
            } else {
                QApplication::beep();
            }
        }
    }
}

void QVLabelTextView::textDidChange()
{
    if (mOwnDelegate)
        mOwnDelegate->qvLabelTextDidChange(this);
}

std::optional<int> QVLabelTextView::flashedBrace() const
{
    const QList<QTextEdit::ExtraSelection> lit = extraSelections();
    if (!mBraceFlash.isActive() || lit.isEmpty() || !lit.first().cursor.hasSelection())
        return std::nullopt;
    return lit.first().cursor.selectionStart();
}
