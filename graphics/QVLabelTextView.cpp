#include "graphics/QVLabelTextView.h"

#include "graphics/QVLabelTextAttachmentCell.h"
#include "graphics/QVLabelTextFunctionAttachmentCell.h"
#include "graphics/QVLabelTextLayout.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

QVLabelTextView::QVLabelTextView(QWidget *parent) : QTextEdit(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(false);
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
}

QVLabelTextView::~QVLabelTextView() = default;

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
    format.setObjectType(QVLabelTextLayout::kTokenObjectType);
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    format.setProperty(QVLabelTextLayout::kTokenCellProperty, QVariant::fromValue(cell));
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    setTextCursor(cursor);
}

void QVLabelTextView::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Return ends editing; Return alone breaks the line.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ControlModifier)) {
        if (mOwnDelegate)
            mOwnDelegate->qvLabelTextEndEditing(this);
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void QVLabelTextView::textDidChange()
{
    if (mOwnDelegate)
        mOwnDelegate->qvLabelTextDidChange(this);
}
