/*
 * Asks for a number of rows and a side of the selection, and converts between these controls and
 * an InsertRowsOptions value. setOptions also takes which sides are allowed, greys out the others
 * and moves the choice if needed. OK is tied to the count alone and goes off when it is 0.
 */
#include "window/sheets/QVGetInsertRowFlags.h"

#include "window/sheets/QVSheetSupport.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

using QVSheetSupport::text;

namespace {

// Enables or disables one item of a pop-up.
void setItemEnabled(QComboBox *menu, int index, bool enabled)
{
    // Does nothing if the menu has another kind of model or no item at this index.
    if (auto *model = qobject_cast<QStandardItemModel *>(menu->model()))
        if (QStandardItem *item = model->item(index))
            item->setEnabled(enabled);
}

} // namespace

QVGetInsertRowFlags::QVGetInsertRowFlags(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QVGetInsertRowFlags"));
    setWindowTitle(text("Inserer des lignes"));
    mRowNumberTextField = new QSpinBox(this);
    mRowNumberTextField->setObjectName(QStringLiteral("mRowNumberTextField"));
    // Up to what one command may insert in a list.
    mRowNumberTextField->setRange(0, 10000000);
    mRowNumberTextField->setGroupSeparatorShown(true);
    mInsertPositionMenu = QVSheetSupport::popUp(
        this, "mInsertPositionMenu", {{"au-dessus de la sélection", 1}, {"au-dessous de la sélection", 2}});
    auto *form = new QFormLayout;
    form->addRow(text("Nombre de lignes :"), mRowNumberTextField);
    form->addRow(text("Position :"), mInsertPositionMenu);
    mOkButton = QVSheetSupport::layOut(this, form, text("Inserer"));
    connect(mRowNumberTextField, &QSpinBox::valueChanged, this, &QVGetInsertRowFlags::enableOkButton);
    // Starts with one row above the selection and both positions allowed; it runs last because it
    // uses mOkButton.
    setOptions({1, 1}, true, true);
}

void QVGetInsertRowFlags::setOptions(const QVListDocument::InsertRowsOptions &options, bool canInsertAbove,
                                     bool canInsertBelow)
{
    // The field's range cuts larger counts: 12,000,000 is shown, and later returned, as
    // 10,000,000.
    mRowNumberTextField->setValue(options.count == 0 ? 1 : int(options.count));
    setItemEnabled(mInsertPositionMenu, 0, canInsertAbove);
    setItemEnabled(mInsertPositionMenu, 1, canInsertBelow);
    // A disabled entry can still be the current one, so the index is chosen by permission too:
    // position 2 with canInsertBelow false selects index 0. The replacement is not tested itself,
    // so at least one side has to be allowed.
    if (options.position == 2)
        mInsertPositionMenu->setCurrentIndex(canInsertBelow ? 1 : 0);
    else
        mInsertPositionMenu->setCurrentIndex(canInsertAbove ? 0 : 1);
    // Called directly because setting the same count again emits no signal.
    enableOkButton();
    mRowNumberTextField->selectAll();
}

QVListDocument::InsertRowsOptions QVGetInsertRowFlags::options() const
{
    // The count is kept from going below 0 before it becomes unsigned, and the menu's data is
    // already the position, 1 or 2.
    return {quint32(std::max(0, mRowNumberTextField->value())), mInsertPositionMenu->currentData().toUInt()};
}

void QVGetInsertRowFlags::enableOkButton()
{
    mOkButton->setEnabled(mRowNumberTextField->value() > 0);
}
