#pragma once
// The completion chooser of the formula text view: a list of candidates
// (column titles and function names, each with its icon) that hangs under
// the word being completed. It is a child widget laid over the window and
// never takes the focus: the text view keeps the keyboard and passes it the
// navigation keys. It follows the typing, hands the chosen candidate back to
// the view, and closes on completion, when the view asks, and when the
// window moves, loses activation or opens a sheet.
//
// Its size comes from its box (minimum the box, maximum 800 wide and twice
// the box high); the height the user gives it with the grow box is kept
// under "QV_ShowGlosHeight_key".

#include "formula/views/QVRelation_TextView.h"
#include "formula/views/QVRelationCompletion.h"
#include "formula/views/QVRelationTextForms.h"

#include <QFrame>
#include <QPointer>

class QKeyEvent;
class QV_ScrollView_GrowBox;

class QVRelation_TextView_Chooser : public QFrame
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kHeightKey{"QV_ShowGlosHeight_key"};
    static constexpr int kMaximumWidth = 800;
    // The chooser's left edge lies this far left of the word, so that the
    // titles stand under it.
    static constexpr int kTitleOffset = 23;

    // The box the chooser's contents are laid out in: its minimum size.
    static QSize boxSize();
    static void setBoxSize(const QSize &size);

    // Opens a chooser for the word when there is something to show (always
    // in manual mode); the chooser, or null.
    static QVRelation_TextView_Chooser *lookupItemByTitle(const QString &word,
                                                          QVRelationTextForms::Range range,
                                                          QVRelation_TextView *view, bool automatic);

    // The chooser's height from the box's and the remembered one (0: none):
    // the remembered height, cut down to twice the box's.
    static int frameHeight(int boxHeight, int remembered);
    // A frame moved inside the window's rectangle: left by what passes the
    // right edge (else right by what passes the left), up by what passes
    // the bottom (else down by what passes the top).
    static QRect fittedFrame(QRect frame, const QRect &window);

    explicit QVRelation_TextView_Chooser(QVRelation_TextView *view);
    ~QVRelation_TextView_Chooser() override;

    // Lays the chooser over the window under the word; false when the view
    // has no window.
    bool loadInterface(const QString &word, QVRelationTextForms::Range range);
    // Refills the list with the view's candidates for the word.
    void searchWithString(const QString &word);

    QV_ScrollView_GrowBox *list() const { return mList; }
    int numberOfRows() const { return int(mItems.size()); }
    const QList<QVRelationTextCompletionItem> &items() const { return mItems; }
    int selectedRow() const;
    QVRelation_TextView *textView() const { return mTextView; }

    // The list's double action, Return and Tab: completes with the selected
    // row (when there is one), then closes.
    void completeWithSelectedRow();
    // Closes without completing.
    void closeWithoutCompleting();
    // A navigation key of the text view, for the list.
    void passKeyToList(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void textDidChange();
    void closeChooser(bool complete);

    QPointer<QVRelation_TextView> mTextView;
    QV_ScrollView_GrowBox *mList = nullptr;
    QList<QVRelationTextCompletionItem> mItems;
    bool mIsCompleting = false;
    bool mLoaded = false;
    bool mClosed = false;
};
