#pragma once
// The sheet in which the user picks one special number format for a column:
// a check box (mini, small or regular), a score out of 5, or one of the
// duration formats given. It is window-modal, opened through the window's
// presenter; its outcome (the chosen formatter and the return code, 0 for
// Cancel) goes to a continuation on OK and Cancel alike.
#include "values/QVNumberFormatter.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;
class QVSheetPresenter;

class QVGetNumberFormatter : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kObjectName = "QVGetNumberFormatter";
    using Ended = std::function<void(QVNumberFormatterConstPtr formatter, int returnCode)>;

    explicit QVGetNumberFormatter(QWidget *parent = nullptr);

    // Opens the sheet over `window`; the sheet frees itself once ended.
    static QVGetNumberFormatter *getSheetForWindow(QVSheetPresenter &presenter, QWidget *window,
                                                   bool allowNumbers, bool allowCheckBoxes, bool allowScores,
                                                   const QList<QVNumberFormatterConstPtr> &durations,
                                                   Ended ended);

    // Fills the pop-up: the check boxes, a separator, the score, a
    // separator, the durations (separators only between kinds present).
    void setAllowNumbers(bool allowNumbers, bool allowCheckBoxes, bool allowScores,
                         const QList<QVNumberFormatterConstPtr> &durations);
    QComboBox &formatMenu() const { return *mFormatMenu; }
    QPushButton &okButton() const { return *mOkButton; }
    // The formatter of the selected item (null for none).
    QVNumberFormatterConstPtr selectedFormatter() const;
    // The pop-up's titles, an empty one for each separator.
    QStringList itemTitles() const;

private:
    QComboBox *mFormatMenu = nullptr;
    QPushButton *mOkButton = nullptr;
    QPushButton *mCancelButton = nullptr;
    QList<QVNumberFormatterConstPtr> mFormatters; // by item, null for separators
};
