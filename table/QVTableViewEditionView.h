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
// first text beginning with what was typed is completed in place, its added
// part selected, and a floating list under the editor shows every text that
// begins with it; the arrow keys walk the list while it is shown.
//
// A column that checks spelling while typing has the misspelled words of
// the field underlined.

#include "table/QVTableViewEditor.h"

#include <memory>

class QLineEdit;
class QListWidget;
class QVFormatter;
class QVHUDView;
class QVSpellingHighlighter;

class QVTableViewEditionView : public QVTableViewEditor
{
    Q_OBJECT
public:
    // The most texts the completion list shows at once.
    static constexpr int kCompletionRows = 8;

    QVTableViewEditionView(QVTableView &table, qint32 row, qint32 column);
    ~QVTableViewEditionView() override;

    QWidget *control() const override;
    QLineEdit &textField() const { return *mEditionText; }
    QString text() const;
    QVariant value() const override;
    bool isValid() const override;
    void keyDown(QKeyEvent *event) override;
    void insertText(const QString &text) override;
    void clear() override;
    bool save(char16_t character) override;
    void adjustSize() override;

    // The completion list while it is shown (null otherwise), for tests.
    QListWidget *completionList() const;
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
    void textWasEdited(const QString &text);
    void refreshCompletion(bool typed);
    void showCompletionList(const QStringList &texts);
    void hideCompletionList();
    void chooseCompletion(int row);
    bool walkCompletionList(int step);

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
    // Completion: the text typed so far, and the list under the editor.
    QString mRadicalText;
    QString mPreviousText;
    bool mDeleting = false; // the last key deleted text
    QPointer<QV_Panel> mCompletionPanel;
    QListWidget *mCompletionList = nullptr;
};
