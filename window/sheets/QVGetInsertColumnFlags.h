#pragma once
// The insert-columns sheet: how many columns, of which type, before or
// after the selected column. It edits the headless document's options value.
#include "document/QVListDocument.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;

class QVGetInsertColumnFlags : public QDialog
{
    Q_OBJECT
public:
    explicit QVGetInsertColumnFlags(QWidget *parent = nullptr);

    void setOptions(const QVListDocument::InsertColumnsOptions &options);
    QVListDocument::InsertColumnsOptions options() const;

    QSpinBox *columnNumberField() const { return mColumnNumberTextField; }
    QComboBox *columnTypeMenu() const { return mColumnTypeMenu; }
    QComboBox *insertPositionMenu() const { return mInsertPositionMenu; }
    QPushButton *okButton() const { return mOkButton; }

private:
    void enableOkButton();

    QSpinBox *mColumnNumberTextField;
    QComboBox *mColumnTypeMenu;
    QComboBox *mInsertPositionMenu;
    QPushButton *mOkButton;
};
