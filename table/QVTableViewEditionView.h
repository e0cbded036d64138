#pragma once
// The floating text editor of a cell (text, number and date cells): a text
// field inside a coloured frame (QVHUDView) laid over the cell. It starts
// with the cell's text, all of it selected, grows to the right as the text
// grows (never narrower than at the start, never past the window's right
// edge) and checks the text with the column's formatter before handing it
// over: blank text is always valid.
//
// A text column's own case format (upper case, capitals) is not applied
// while typing: the text is shown and committed as typed, and shown by the
// column's format afterwards.
//
// With data-entry assistance the column's existing texts are offered: the
// first text beginning with what was typed (case counting) is completed in
// place, its added part selected, and 0.15 s after typing a floating list
// under the editor shows every text that begins with it (case not counting,
// accents counting), in order without regard to case. While the list is
// shown the arrow keys walk it round and put the chosen text into the
// field, the page keys and Ctrl+Home and Ctrl+End move in it, Return only
// closes it and Escape too; Right or Left on a chosen text takes it and
// moves to the next or the previous cell. Ctrl+End, Alt+Down or the arrow
// button at the right of the field show every text of the column at once.
// The list closes when the window moves, changes size, loses the focus or
// shows a sheet.
//
// A column that checks spelling while typing has the misspelled words of
// the field underlined.
//
// Meta+Return types a line break into a text column's field, where it shows
// as a space (a number or a date cannot hold one: the key beeps there).

#include "table/QVTableViewEditor.h"

#include <QStringList>

#include <memory>

class QAction;
class QLineEdit;
class QListView;
class QStringListModel;
class QVCompletionIndex;
class QVFormatter;
class QVHUDView;
class QVSpellingHighlighter;
class QVTimer;

class QVTableViewEditionView : public QVTableViewEditor
{
    Q_OBJECT
public:
    // The texts the completion list shows at once; more scroll.
    static constexpr int kCompletionRows = 10;
    // The pause after typing before the list shows.
    static constexpr int kCompletionDelay = 150; // ms

    QVTableViewEditionView(QVTableView &table, qint32 row, qint32 column);
    ~QVTableViewEditionView() override;

    QWidget *control() const override;
    QLineEdit &textField() const { return *mEditionText; }
    QString text() const;
    QVariant value() const override;
    bool isValid() const override;
    void keyDown(QKeyEvent *event) override;
    void insertText(const QString &text) override;
    // A text copied into the field (the value of the row above): put at the
    // insertion point, or over the whole text, and not completed.
    void insertCopiedText(const QString &text, bool wholeText);
    void clear() override;
    // The Edit menu's Cut and Clear on the field: the selected text goes
    // (onto the clipboard for Cut), nothing without a selection; what is
    // left is not completed again, as after the Delete key.
    void cutSelectedText();
    void deleteSelectedText();
    bool save(char16_t character) override;
    void adjustSize() override;

    // The completion list while it is shown (null otherwise), its texts and
    // the chosen row (-1: none), for tests.
    QListView *completionList() const;
    QStringList completionTexts() const { return mLines; }
    int completionRow() const;
    bool isCompletionPending() const;
    // The button that shows every text of the column; null without
    // data-entry assistance.
    QAction *showAllAction() const { return mShowAllAction; }
    // Every text of the column that begins with what was typed, in the list
    // at once (Ctrl+End, Alt+Down, the arrow button); the field's text
    // shows chosen.
    void showEveryText();
    QVHUDView &frameView() const { return *mView; }
    // The frame's colour while the window is not active.
    static QColor dimmedFrameColor();
    // The spelling highlighter of a column that checks spelling, else null.
    QVSpellingHighlighter *spellingHighlighter() const { return mSpelling; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void setDimmed(bool dimmed) override;
    void saveSelectedRange() override;
    void restoreSelectedRange() override;

private:
    const QVCompletionIndex *completionIndex() const;
    void textWasEdited(const QString &text);
    // Rebuilds the list for the text typed so far; `typed` completes in
    // place, `allowEmpty` lists every text when nothing is typed.
    void refreshCompletion(bool typed, bool allowEmpty = false);
    void completeWithString(const QString &text);
    // Shows the list after the pause, or reloads it at once when shown.
    void startCompletionTimer();
    void showCompletionList();
    void hideCompletionList();
    void completionRowDidChange(int row);
    bool walkCompletionList(int step);
    static bool isLineBreakKey(const QKeyEvent &key);
    void typeLineBreak();
    // The completion's own handling of a key; true when it took it.
    bool completionKey(QKeyEvent *key);

    QVHUDView *mView;
    QLineEdit *mEditionText;
    QColor mFrameColor;
    QVSpellingHighlighter *mSpelling = nullptr;
    // The field's selection while the window is not active; start -1: none.
    int mSavedSelectionStart = -1;
    int mSavedSelectionLength = 0;
    std::shared_ptr<QVFormatter> mFormatter;
    bool mTextColumn = true;
    int mOriginalWidth = 0;
    int mExtraWidth = 0;
    // Completion: the text typed so far, the texts that begin with it, and
    // the list under the editor.
    QString mRadicalText;
    QString mPreviousText;
    QStringList mLines;
    int mPendingRow = -1;     // the row to show chosen when the list comes
    bool mDeleting = false;   // the last key deleted text
    bool mCompleting = false; // the editor changes its own text
    QPointer<QV_Panel> mCompletionPanel;
    QListView *mCompletionList = nullptr;
    QStringListModel *mCompletionModel = nullptr;
    std::unique_ptr<QVTimer> mCompletionTimer;
    QAction *mShowAllAction = nullptr;
};
