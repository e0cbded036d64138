#pragma once
// Completion of the token text view: after a pause in typing (or at once
// when asked), the list's columns and the label-text functions whose names
// begin with the word at the insertion point, in a small floating panel
// under the word. Choosing one replaces the word by its token. The panel
// takes no focus: the keys keep going to the text, which hands the chooser
// the moves, Return, Tab and Escape.

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class QListWidget;
class QVLabelTextView;

struct QVLabelTextCompletionItem
{
    static constexpr quint32 kColumn = 1;
    static constexpr quint32 kFunction = 2;
    quint32 type = 0;
    QString title;
    // The column identifier, or the function's combined code.
    QVariant reference;
};

class QVLabelTextViewChooser : public QWidget
{
    Q_OBJECT
public:
    // The height the user last gave the chooser.
    static constexpr const char *kHeightKey = "QV_ShowLabelTextViewGlosHeight_key";

    // Opens a chooser under the word when there is something to offer, or
    // always for an explicit request; null when none opens.
    static QVLabelTextViewChooser *lookupItemByTitle(const QString &word, int position, int length,
                                                     QVLabelTextView *view, bool autoCompletion);

    explicit QVLabelTextViewChooser(QVLabelTextView *view);
    ~QVLabelTextViewChooser() override;

    // Fills the list for a word; false when nothing matches.
    bool searchWithString(const QString &word);
    const QList<QVLabelTextCompletionItem> &items() const { return mItems; }
    int selectedRow() const;
    void selectRow(int row);
    // Moves the selection by rows (page moves by a screenful).
    void moveSelection(int rows);
    // Inserts the selected item when `insert`, then closes.
    void close(bool insert);
    QListWidget *list() const { return mList; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void place(int position, int length);

    QPointer<QVLabelTextView> mTextView;
    QListWidget *mList = nullptr;
    QList<QVLabelTextCompletionItem> mItems;
    bool mIsCompleting = false;
    bool mClosing = false;
};
