// Completion of the token text view: the word at the insertion point, the
// offers for it, their insertion as tokens, and the chooser's life beside
// the view's.
#include "graphics/QVLabelTextView.h"

#include "graphics/QVLabelTextFunctions.h"
#include "graphics/QVLabelTextViewChooser.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "values/QVTextFolding.h"

#include <QApplication>
#include <QCollator>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

// The word is the selection if there is one, else the run of letters and digits around the
// insertion point. `position` and `length` may be null and are written only when a word is found,
// so callers set them beforehand. The indexes serve both the plain text and the document, because
// toPlainText keeps one character for each document position.
QString QVLabelTextView::completionWord(int *position, int *length) const
{
    const QString text = toPlainText();
    if (text.isEmpty())
        return {};
    const QTextCursor cursor = textCursor();
    int start = 0, end = 0;
    if (cursor.hasSelection()) {
        // The selection up to the end of the line it starts in.
        start = cursor.selectionStart();
        const QTextBlock block = document()->findBlock(start);
        // A block's length counts its closing separator, hence the 1 taken off. A selection from
        // 12 to 30 in a block at 10 of length 6 ends at 15; one that starts on the separator
        // itself gives no word.
        end = std::min(cursor.selectionEnd(), block.position() + block.length() - 1);
    } else {
        const int at = cursor.position();
        const auto alnum = [&](int i) { return i >= 0 && i < text.size() && text.at(i).isLetterOrNumber(); };
        // The character after the insertion point is tried first, then the one before, so that a
        // word just typed is found from its end: in "Vil" with the cursor at 3, `around` is 2, and
        // the loops widen it to 0 and 3.
        int around = alnum(at) ? at : (alnum(at - 1) ? at - 1 : -1);
        if (around < 0)
            return {};
        start = around;
        while (alnum(start - 1))
            --start;
        end = around + 1;
        while (alnum(end))
            ++end;
    }
    if (end <= start)
        return {};
    if (position)
        *position = start;
    if (length)
        *length = end - start;
    return text.mid(start, end - start);
}

QList<QVLabelTextCompletionItem> QVLabelTextView::completionItemsForString(const QString &word) const
{
    QList<QVLabelTextCompletionItem> items;
    // The word and the titles go through the same folding before their beginnings are compared. A
    // word that folds to nothing must stop here, since every title starts with an empty key.
    const QString key = QVStringAdditions::uppr_str_diac(word);
    if (key.isEmpty())
        return items;
    if (mCompletionColumn && mList) {
        for (const QVColumnPtr &column : mList->columns()) {
            const QString name = QVStringAdditions::qvFlattenedColumnName(column->titre());
            if (QVStringAdditions::uppr_str_diac(name).startsWith(key))
                items.append({QVLabelTextCompletionItem::kColumn, name, column->identifier()});
        }
    }
    if (mCompletionFunction) {
        for (const QVariant &familyValue : QVLabelTextFunctions::sharedManager().functions()) {
            const QVariantMap family = familyValue.toMap();
            const quint32 familyCode = family.value(QStringLiteral("QVFamilyCode")).toUInt();
            const QVariantList functions = family.value(QStringLiteral("QVFamilyFunctions")).toList();
            // functions() gives the families as they were read, not the checked list, so
            // incomplete ones are skipped here again.
            if (family.value(QStringLiteral("QVFamilyName")).toString().isEmpty() || familyCode == 0 ||
                functions.isEmpty())
                continue;
            for (const QVariant &functionValue : functions) {
                const QVariantMap function = functionValue.toMap();
                const QString name = function.value(QStringLiteral("QVFunctionName")).toString();
                const quint32 code = function.value(QStringLiteral("QVFunctionCode")).toUInt();
                if (name.isEmpty() || code == 0 || !QVStringAdditions::uppr_str_diac(name).startsWith(key))
                    continue;
                // The reference is the combined code that function tokens carry: family 3 and
                // function 2 give 0x30002.
                items.append({QVLabelTextCompletionItem::kFunction, name, (familyCode << 16) | code});
            }
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Columns were added first and the sort is stable, so a column stays before a function whose
    // title compares equal.
    std::stable_sort(items.begin(), items.end(), [&collator](const auto &a, const auto &b) {
        return collator.compare(a.title, b.title) < 0;
    });
    return items;
}

void QVLabelTextView::handleCompletionItem(const QVLabelTextCompletionItem &item)
{
    // The word is looked up again at the moment of choosing, so the token replaces what stands
    // there now. Without a word the length is 0 and the token is inserted at the cursor, replacing
    // nothing.
    int position = 0, length = 0;
    if (completionWord(&position, &length).isEmpty()) {
        position = textCursor().position();
        length = 0;
    }
    if (item.type == QVLabelTextCompletionItem::kColumn)
        addColumnTokenInRange(item.reference.toString(), item.title, position, length);
    else if (item.type == QVLabelTextCompletionItem::kFunction)
        addFunctionTokenInRange(item.title, item.reference.toUInt(), position, length);
}

void QVLabelTextView::complete()
{
    // The timer stops first, so that a pending completion does not follow this one, and a chooser
    // still open goes before another lookup.
    mCompletionTimer.stop();
    closeChooser();
    int position = 0, length = 0;
    const QString word = completionWord(&position, &length);
    if (!word.isEmpty())
        QVLabelTextViewChooser::lookupItemByTitle(word, position, length, this, false);
}

void QVLabelTextView::closeChooser()
{
    if (mCompletionChooser)
        mCompletionChooser->close(false);
}

void QVLabelTextView::mousePressEvent(QMouseEvent *event)
{
    mCompletionTimer.stop();
    closeChooser();
    // A click on a token opens its menu of columns (or functions).
    if (event->button() == Qt::LeftButton)
        if (const std::optional<TokenPlace> token = tokenAt(event->position())) {
            // The press ends here, even when the token has no menu: QTextEdit doesn't get it, and
            // so neither moves the cursor nor starts a selection with it.
            if (QMenu *menu = tokenMenu(token->position))
                menu->popup(event->globalPosition().toPoint());
            event->accept();
            return;
        }
    QTextEdit::mousePressEvent(event);
}

void QVLabelTextView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason) {
        mCompletionTimer.stop();
        closeChooser();
        return;
    }
    // Another window became active: unless it is the chooser itself (some
    // window systems activate it), the chooser goes.
    QPointer<QVLabelTextView> self(this);
    // The check waits for the next turn of the event loop, when the newly active window is known.
    // With the view as context the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->mCompletionChooser)
            return;
        QWidget *active = QApplication::activeWindow();
        // The active window is null when the user went to another application; it then differs
        // from both, and the chooser closes.
        if (active != self->mCompletionChooser && active != self->window()) {
            self->mCompletionTimer.stop();
            self->closeChooser();
        }
    });
}

void QVLabelTextView::resizeEvent(QResizeEvent *event)
{
    // A text that moves or grows leaves its chooser behind: it closes.
    mCompletionTimer.stop();
    closeChooser();
    QTextEdit::resizeEvent(event);
}

void QVLabelTextView::scrollContentsBy(int dx, int dy)
{
    // The word scrolls away from under its chooser.
    mCompletionTimer.stop();
    closeChooser();
    QTextEdit::scrollContentsBy(dx, dy);
}
