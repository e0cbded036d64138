#pragma once
// The floating editor of a column title: a framed text box laid over the
// title in the header, in the title's font and alignment, growing upward
// when the title takes more lines, following the header when the table
// scrolls. Return adds a line; Enter ends (3), Tab (9) and Backtab (25) end
// and go to the next or previous title, Escape (127) cancels. It only
// reports how it ended: the header view hands the text to the window,
// which renames the column.
//
// It is a child widget of the window, over the header (a window manager
// may refuse to place a top-level window where the program asks).

#include <QColor>
#include <QFrame>
#include <QPointer>

class QPlainTextEdit;
class QVTableHeaderView;

class QVColumnTitleEditor : public QFrame
{
    Q_OBJECT
public:
    static constexpr quint16 kEndEnter = 3;
    static constexpr quint16 kEndTab = 9;
    static constexpr quint16 kEndBacktab = 25;
    static constexpr quint16 kEndCancel = 127;
    static constexpr quint16 kEndClose = 87;
    static constexpr quint16 kEndNarrow = 0;
    // The focus went elsewhere in the window: what was typed is kept and
    // nothing else follows.
    static constexpr quint16 kEndFocusOut = 0;
    // A title narrower than this ends its edit.
    static constexpr qreal kMinimumWidth = 15;

    QVColumnTitleEditor(QVTableHeaderView *header, qint32 column, quint32 verticalThickness);

    qint32 column() const { return mColumnIndex; }
    QString text() const;
    void setText(const QString &text);
    QPlainTextEdit *editionTextView() const { return mEditionView; }
    // Follows the title; ends the edit (0) when the title became too narrow.
    void adjustPosition();
    // Grows (upward) or shrinks to the text's lines, never below the
    // height it opened with.
    void adjustSize();
    // Ends with Close: only when the text box gives up the focus.
    void performClose();
    int originalHeight() const { return mOriginalHeight; }
    // The frame: the list's edition line colour when it opens, light grey
    // while another window is active, black once the window is active again.
    QColor frameColor() const;
    static QColor dimmedFrameColor();

signals:
    void terminated(quint16 character);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QRect targetRect() const;
    void focusMayHaveLeft();
    void setFrameColor(const QColor &color);

    QPointer<QVTableHeaderView> mHeader;
    qint32 mColumnIndex;
    quint32 mVerticalThickness;
    QPlainTextEdit *mEditionView;
    QPointer<QWidget> mTableWindow;
    int mOriginalHeight = 0;
    bool mEnded = false;
};
