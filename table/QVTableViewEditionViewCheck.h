#pragma once
// The floating editors of check-box and score cells: a white panel with a
// black frame over the cell, holding a real check box or a row of five
// stars. The value changes with the mouse (a click left of the stars clears
// them, one right of them gives every star) and with digit keys ("0" and "1"
// for the box, "0" to "5" for the stars; the space bar toggles the box);
// Enter ends the edit, Escape cancels it, and Tab, Backtab, Return and the
// arrows end it and move the editing to the neighbouring cell. Both hand
// their value over; an empty check-box cell stays empty unless the box was
// used.

#include "table/QVTableViewEditor.h"

class QCheckBox;
class QVScoreIndicator;

class QVTableViewEditionViewCheck : public QVTableViewEditor
{
    Q_OBJECT
public:
    QVTableViewEditionViewCheck(QVTableView &table, qint32 row, qint32 column);

    QWidget *control() const override;
    QCheckBox &button() const { return *mButton; }
    QVariant value() const override;
    void keyDown(QKeyEvent *event) override;
    void setObjectValue(const QVariant &value) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // "0" or "1" typed: the box's value, even where it was already so.
    void setDigit(bool on);

    QCheckBox *mButton;
    // The cell's value when the edit began; an empty cell is handed back
    // as it was while the box is not used.
    QVariant mInitialValue;
    bool mInitiallyEmpty = false;
    bool mChanged = false;
};

class QVTableViewEditionViewScore : public QVTableViewEditor
{
    Q_OBJECT
public:
    static constexpr int kMaximumScore = 5;

    QVTableViewEditionViewScore(QVTableView &table, qint32 row, qint32 column);

    QWidget *control() const override;
    int score() const;
    void setScore(int score);
    QVariant value() const override;
    void keyDown(QKeyEvent *event) override;
    void setObjectValue(const QVariant &value) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVScoreIndicator *mIndicator;
};
