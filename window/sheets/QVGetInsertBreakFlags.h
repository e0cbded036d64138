#pragma once
// The options of a break to insert: its kinds (sub-total, running sum,
// empty line, page break) and its place (above, below or around the
// selection). OK needs at least one kind.
#include "document/QVListDocument.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QPushButton;

class QVGetInsertBreakFlags : public QDialog
{
    Q_OBJECT
public:
    explicit QVGetInsertBreakFlags(QWidget *parent = nullptr);

    // A position that may not be chosen gives way to the first that may.
    void setInsertPosition(quint32 position, bool canAbove, bool canBelow, bool canAround);
    // Flags 0 propose a sub-total.
    void setBreakFlags(quint32 masks);
    QVListDocument::InsertBreakOptions options() const;

    QComboBox *insertPositionMenu() const { return mInsertPositionMenu; }
    // Sub-total, running sum, empty line, page break.
    QCheckBox *kindButton(int index) const { return mKindButtons[size_t(index)]; }
    QPushButton *okButton() const { return mOkButton; }

private:
    void enableOkButton();

    QComboBox *mInsertPositionMenu;
    std::array<QCheckBox *, 4> mKindButtons{};
    QPushButton *mOkButton;
};
