#pragma once
// The scroll view around the list's tables: a scroll area that can show a
// small count of rows ("12 sur 40") at the left end of its horizontal
// scroll bar, over a relief, and that can hand its wheel events to another
// scroll view (the locked table's to the main table's, so that turning the
// wheel over the locked columns scrolls the list). It tells when it
// scrolls horizontally, for the views that draw things fixed to columns.

#include <QAbstractScrollArea>
#include <QLabel>
#include <QPointer>

class QVScrollView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit QVScrollView(QWidget *parent = nullptr);

    // Makes the count label once; the horizontal scroll bar is then always
    // shown, so that the count stays in place.
    void installLineCount();
    QLabel *lineCountLabel() const { return mLineCount; }
    // "1 ligne", "%d lignes" for n rows; blank for none.
    void updateLineCount(int n);
    // How many rows are shown of how many are stored: "%d sur %d" while
    // some rows are left out, as for n rows otherwise; blank when none is
    // shown.
    void updateLineCountInLineNumber(int shown, int total);
    static QString lineCountText(int n);
    static QString lineCountText(int shown, int total);

    // The scroll view that takes this one's wheel events (not owned).
    void setScrollViewUnlocked(QVScrollView *scrollView) { mScrollViewUnlocked = scrollView; }
    QVScrollView *scrollViewUnlocked() const { return mScrollViewUnlocked; }

signals:
    // The view scrolled sideways.
    void horizontallyScrolled();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QPointer<QLabel> mLineCount;
    QPointer<QVScrollView> mScrollViewUnlocked;
};
