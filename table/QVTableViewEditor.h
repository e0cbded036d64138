#pragma once
// The floating editors of the grid's cells: a small panel laid exactly over
// the cell (a child widget of the document window, QV_Panel), holding a
// text field, a check box or a star indicator. The table opens one by the
// kind of the cell, keeps it while it is open and lets it go when the edit
// ends; every end passes one character to the editing delegate:
//   3   Enter: commit and end;
//   127 cancel: end without committing;
//   87  the Close command: commit and end;
//   0   end without a key (a click elsewhere, the cell scrolled out of
//       view, the document ending every edit, a save).
// An editor that the delegate ends is deleted only once the call that
// ended it has returned, so that nothing is freed while it is still read.

#include "controls/QV_Panel.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVariant>

class QKeyEvent;
class QVDataCell;
class QVTableView;
class QVTableViewEditingDelegate;
class QWidget;

class QVTableViewEditor : public QObject
{
    Q_OBJECT
public:
    enum EndCharacter : char16_t
    {
        EndNone = 0,
        EndEnter = 3,
        EndClose = 87,
        EndCancel = 127
    };
    // Below this visible width (points) the edited cell counts as gone.
    static constexpr int kMinimumVisibleWidth = 15;

    ~QVTableViewEditor() override;

    QVTableView &tableView() const { return mTable; }
    qint32 editedRow() const { return mRow; }
    qint32 editedColumn() const { return mColumn; }
    QV_Panel &panel() const { return *mPanel; }
    // The control that has the focus while editing.
    virtual QWidget *control() const = 0;

    // The value to commit; an invalid value stands for the column's empty value.
    virtual QVariant value() const = 0;
    // Whether the value may be handed over (the formatter accepts the text).
    virtual bool isValid() const { return true; }
    // The first key of an edit started by typing.
    virtual void keyDown(QKeyEvent *event) = 0;
    // Text typed through an input method, as the first input of an edit.
    virtual void insertText(const QString &text) { (void)text; }
    // Empties the value (the Delete key on a cell without editor).
    virtual void clear() {}
    // Takes a value in place of the one being edited (the value of the row
    // above), to be checked and committed with the edit: the box ticked or
    // not, the stars. A text editor takes text instead.
    virtual void setObjectValue(const QVariant &value) { (void)value; }
    // Gives the value to the delegate and stays open; false when it is
    // refused (no beep). Blank text hands nothing over and succeeds.
    virtual bool save(char16_t character);
    // Ends the edit through the delegate; false, with a beep and the focus
    // back in the editor, when the value is refused (never for 127).
    bool terminate(char16_t character);
    void terminateEdition() { terminate(EndEnter); }
    void cancelEdition() { terminate(EndCancel); }
    void performClose() { terminate(EndClose); }

    // Shows the panel over the cell and gives the control the focus.
    void show();
    void makeEditorKeyWindow();
    // The panel follows the cell; the edit ends (through the validity check)
    // when the cell leaves the visible rectangle or is narrower than 15
    // points there. Called when the table scrolls or changes size.
    void adjustPosition();
    virtual void adjustSize() {}
    // The cell's rectangle in the table's viewport, grid lines excluded.
    QRect cellRectInViewport() const;
    // The rectangle the editor lays its panel around: the cell (its row's
    // and its column's rectangles, grid lines included) in the viewport,
    // changed by the grid's thicknesses so that the editor covers the grid
    // lines as the cell is drawn over them.
    QRect editorRectInViewport() const;
    // That change: `vertical` and `horizontal` are the thicknesses of the
    // style's grid lines (0 when a line is off, 1 for a thickness outside 0
    // to 10); `firstColumn` when the cell is in the table's first column.
    static QRectF gridAdjustedRect(const QRectF &cell, int vertical, int horizontal, bool firstColumn);

    // While the document window is not the active window the editor is
    // dimmed (the text editor's frame turns light grey) and remembers its
    // selection; when the window is active again, the editor comes back
    // with the focus, its frame and its selection, once the activation is
    // over.
    bool isDimmed() const { return mWindowHiddenOnResign; }

protected:
    QVTableViewEditor(QVTableView &table, qint32 row, qint32 column);
    QVTableViewEditingDelegate *delegate() const;
    // The panel's content over the editor's rectangle: 1 point left, 3
    // right, 2 above and below, and `extraWidth` more to the right.
    QRect panelRect(int extraWidth = 0) const;
    void setContentView(QWidget *view);
    // Sends the command to the delegate; true when it took it.
    bool doCommand(int command, Qt::KeyboardModifiers modifiers);
    // The command a key stands for in every editor, -1 for none.
    static int commandOfKey(const QKeyEvent &event);
    // Watches the document window's activation.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // What a kind of editor changes when it is dimmed and shown again, and
    // the selection it keeps meanwhile.
    virtual void setDimmed(bool dimmed) { (void)dimmed; }
    virtual void saveSelectedRange() {}
    virtual void restoreSelectedRange() {}

    QVTableView &mTable;
    qint32 mRow;
    qint32 mColumn;
    QPointer<QV_Panel> mPanel;
    bool mAdjusting = false;

private:
    void tableWindowDidResignKey();
    void tableWindowDidBecomeKey();
    void windowShow();
    QPointer<QWidget> mTableWindow;
    bool mWindowHiddenOnResign = false;
};
