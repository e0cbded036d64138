#pragma once
// The insert-rows sheet: how many rows, above or below the selection. It
// edits the headless document's options value and nothing else.
#include "document/QVListDocument.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;

class QVGetInsertRowFlags : public QDialog
{
    Q_OBJECT
public:
    explicit QVGetInsertRowFlags(QWidget *parent = nullptr);

    // The proposed options (a count of 0 or less shows 1) and which
    // positions may be chosen; a position that may not is replaced by the
    // other one.
    void setOptions(const QVListDocument::InsertRowsOptions &options, bool canInsertAbove,
                    bool canInsertBelow);
    QVListDocument::InsertRowsOptions options() const;

    QSpinBox *rowNumberField() const { return mRowNumberTextField; }
    QComboBox *insertPositionMenu() const { return mInsertPositionMenu; }
    QPushButton *okButton() const { return mOkButton; }

private:
    void enableOkButton();

    QSpinBox *mRowNumberTextField;
    QComboBox *mInsertPositionMenu;
    QPushButton *mOkButton;
};
