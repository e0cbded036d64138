#pragma once
// Underlines the misspelled words of a one-line text field as the text
// changes, with the red wavy line of spelling mistakes, as a syntax
// highlighter does for a text document. The words are asked of the
// spelling checker in use (QVSpellChecker); without a dictionary nothing is
// underlined. The word being typed at the insertion point waits until the
// user leaves it, so that a word is not marked wrong before it is finished.
//
// A field's text layout takes its formats from input method events, so the
// highlighter sends the field such an event, without text, carrying the
// formats; it keeps out of the way while an input method composes.

#include "values/gui/QVSpellChecker.h"

#include <QObject>
#include <QPointer>

class QLineEdit;
class QSyntaxHighlighter;
class QTextEdit;

class QVSpellingHighlighter : public QObject
{
    Q_OBJECT
public:
    // Follows `field` (a child of it, gone with it) and checks it at once.
    explicit QVSpellingHighlighter(QLineEdit *field);
    // Follows a rich-text view (a child of it, gone with it): its paragraphs
    // are marked as a syntax highlighter marks them, which changes neither
    // the text nor its undo.
    explicit QVSpellingHighlighter(QTextEdit *view);

    // Continuous checking: off, nothing is underlined.
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled);

    // The words underlined now, in order.
    const QList<QVSpellChecker::Range> &misspelled() const { return mMisspelled; }
    // Checks the whole text again.
    void rehighlight();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();

    QPointer<QLineEdit> mField;
    QPointer<QTextEdit> mView;
    QSyntaxHighlighter *mBlocks = nullptr;
    bool mEnabled = true;
    QList<QVSpellChecker::Range> mMisspelled;
    QString mCheckedText;
    bool mTyped = false;     // the user changed the text
    bool mComposing = false; // an input method is composing
};
