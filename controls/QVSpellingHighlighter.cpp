/*
 * Underlines misspelled words in red, by one of two routes fixed by the constructor used. A text
 * view gets a syntax highlighter that checks each block as it is laid out. A line edit has no such
 * hook, so signals from the field lead to rehighlight(), which computes the ranges, and apply()
 * sends them to the field as input method formats. The event filter holds this back while an input
 * method is composing.
 */
#include "controls/QVSpellingHighlighter.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextEdit>

namespace {

// Marks the misspelled words of each paragraph of a text view.
class BlockHighlighter : public QSyntaxHighlighter
{
public:
    BlockHighlighter(QTextDocument *document, const bool &enabled)
        : QSyntaxHighlighter(document), mEnabled(enabled)
    {
    }

protected:
    void highlightBlock(const QString &text) override
    {
        // The base class clears a block's formats before this call, so returning early removes old
        // underlines.
        if (!mEnabled)
            return;
        QTextCharFormat wrong;
        wrong.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        wrong.setUnderlineColor(Qt::red);
        for (const QVSpellChecker::Range &range : QVSpellChecker::current().misspelledRanges(text))
            setFormat(range.start, range.length, wrong);
    }

private:
    // A reference to the owner's flag: setEnabled() changes it first, then rehighlights, and the
    // new value is seen here.
    const bool &mEnabled;
};

} // namespace

QVSpellingHighlighter::QVSpellingHighlighter(QLineEdit *field) : QObject(field), mField(field)
{
    connect(field, &QLineEdit::textEdited, this, [this] { mTyped = true; });
    connect(field, &QLineEdit::textChanged, this, &QVSpellingHighlighter::rehighlight);
    // Leaving the word being typed lets it be judged.
    connect(field, &QLineEdit::cursorPositionChanged, this, &QVSpellingHighlighter::rehighlight);
    connect(field, &QLineEdit::selectionChanged, this, &QVSpellingHighlighter::rehighlight);
    field->installEventFilter(this);
    rehighlight();
}

QVSpellingHighlighter::QVSpellingHighlighter(QTextEdit *view) : QObject(view), mView(view)
{
    mBlocks = new BlockHighlighter(view->document(), mEnabled);
    // Replaces the document as parent, so the highlighter goes with the object whose flag it
    // reads.
    mBlocks->setParent(this);
}

void QVSpellingHighlighter::setEnabled(bool enabled)
{
    if (mEnabled == enabled)
        return;
    mEnabled = enabled;
    if (mBlocks)
        mBlocks->rehighlight();
    else if (!enabled) {
        // With the ranges empty, apply() sends no formats, which wipes the underlines.
        mMisspelled.clear();
        mCheckedText.clear();
        if (mField)
            apply();
    } else
        rehighlight();
}

void QVSpellingHighlighter::rehighlight()
{
    if (mBlocks) {
        mBlocks->rehighlight();
        return;
    }
    if (!mField || mComposing || !mEnabled)
        return;
    const QString text = mField->text();
    QList<QVSpellChecker::Range> found = QVSpellChecker::current().misspelledRanges(text);
    if (mTyped && !mField->hasSelectedText()) {
        // The word the user is typing: its end is the insertion point.
        const int cursor = mField->cursorPosition();
        // With "teh" typed at the start, the range 0+3 equals cursor 3 and is dropped; after a
        // space the cursor is 4 and the word is marked.
        found.removeIf([cursor](const QVSpellChecker::Range &r) { return r.start + r.length == cursor; });
    }
    // Cursor and selection signals arrive often; an unchanged result sends no event.
    if (found == mMisspelled && text == mCheckedText)
        return;
    mMisspelled = found;
    mCheckedText = text;
    apply();
}

void QVSpellingHighlighter::apply()
{
    QTextCharFormat wrong;
    wrong.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    wrong.setUnderlineColor(Qt::red);
    // The event places formats from the insertion point.
    const int cursor = mField->cursorPosition();
    QList<QInputMethodEvent::Attribute> formats;
    for (const QVSpellChecker::Range &range : std::as_const(mMisspelled))
        formats.append(QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, range.start - cursor,
                                                    range.length, wrong));
    // This event also passes through eventFilter(); its empty preedit string reads as not
    // composing.
    QInputMethodEvent event(QString(), formats);
    QCoreApplication::sendEvent(mField, &event);
}

bool QVSpellingHighlighter::eventFilter(QObject *watched, QEvent *event)
{
    // The field may be in its destructor, no longer a QLineEdit: it is
    // recognised by qobject_cast before it is compared.
    if (event->type() == QEvent::InputMethod && qobject_cast<QLineEdit *>(watched) && watched == mField) {
        const bool composing = !static_cast<QInputMethodEvent *>(event)->preeditString().isEmpty();
        if (composing != mComposing) {
            mComposing = composing;
            // The composition's own formats stand until it ends; then ours come back.
            if (!composing)
                QMetaObject::invokeMethod(this, &QVSpellingHighlighter::rehighlight, Qt::QueuedConnection);
            else {
                // Forgetting the last result keeps rehighlight() from taking its early return
                // after the composition, when the formats must be sent again.
                mMisspelled.clear();
                mCheckedText.clear();
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
