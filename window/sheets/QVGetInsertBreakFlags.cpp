/*
 * Asks which kinds of break to insert and where, and turns the answer into an InsertBreakOptions
 * value. Callers set the proposal with setInsertPosition and setBreakFlags, then read options once
 * the dialog is accepted. The check boxes and the menu hold the whole state, and each change of a
 * box decides again whether OK is enabled.
 */
#include "window/sheets/QVGetInsertBreakFlags.h"

#include "model/QVBreakLine.h"
#include "window/sheets/QVSheetSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QStandardItemModel>
#include <QVBoxLayout>

using QVSheetSupport::text;

namespace {

// In the order of mKindButtons and of the titles and names in the constructor; the index alone
// ties a box to its mask, so a new kind goes into all of them at the same place.
constexpr std::array<quint32, 4> kMasks{QVBreakLine::Subtotal, QVBreakLine::RunningSum,
                                        QVBreakLine::EmptyLine, QVBreakLine::PageBreak};

} // namespace

QVGetInsertBreakFlags::QVGetInsertBreakFlags(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QVGetInsertBreakFlags"));
    setWindowTitle(text("Intercaler"));
    mInsertPositionMenu = QVSheetSupport::popUp(
        this, "mInsertPositionMenu",
        {{"au-dessus de la sélection", 1}, {"au-dessous de la sélection", 2}, {"autour de la sélection", 3}});
    const char *titles[] = {"Sous-total", "Cumul", "Ligne vide", "Saut de page"};
    const char *names[] = {"mSubTotalButton", "mCumulButton", "mEmptyLineButton", "mPageBreakButton"};
    auto *kinds = new QVBoxLayout;
    for (size_t i = 0; i < mKindButtons.size(); ++i) {
        mKindButtons[i] = new QCheckBox(text(titles[i]), this);
        mKindButtons[i]->setObjectName(QString::fromLatin1(names[i]));
        connect(mKindButtons[i], &QCheckBox::toggled, this, &QVGetInsertBreakFlags::enableOkButton);
        kinds->addWidget(mKindButtons[i]);
    }
    auto *form = new QFormLayout;
    form->addRow(text("Position :"), mInsertPositionMenu);
    form->addRow(text("Lignes :"), kinds);
    mOkButton = QVSheetSupport::layOut(this, form, text("Intercaler"));
    // Comes after layOut because it ends in enableOkButton, which uses mOkButton; that pointer has
    // no value before.
    setBreakFlags(0);
}

void QVGetInsertBreakFlags::setInsertPosition(quint32 position, bool canAbove, bool canBelow, bool canAround)
{
    // A combo box has no call of its own to disable an entry, so this goes through the standard
    // item model it uses by default.
    auto *model = qobject_cast<QStandardItemModel *>(mInsertPositionMenu->model());
    const bool allowed[] = {canAbove, canBelow, canAround};
    for (int i = 0; i < 3; ++i)
        if (model && model->item(i))
            model->item(i)->setEnabled(allowed[i]);
    // Disabling an entry does not move the current choice, so the index is picked from the same
    // permissions. With position 1 and only canBelow true, index 1 is chosen; values other than 2
    // and 3 are treated like 1.
    if (position == 2)
        mInsertPositionMenu->setCurrentIndex(canBelow ? 1 : 0);
    else if (position == 3)
        mInsertPositionMenu->setCurrentIndex(canAround ? 2 : 0);
    else
        mInsertPositionMenu->setCurrentIndex(canAbove ? 0 : 1);
}

void QVGetInsertBreakFlags::setBreakFlags(quint32 masks)
{
    // Masks of 0 tick the first box only; RunningSum | PageBreak ticks the second and fourth and
    // unticks the others.
    for (size_t i = 0; i < mKindButtons.size(); ++i)
        mKindButtons[i]->setChecked((masks == 0 && i == 0) || (masks & kMasks[i]));
    // Boxes that already had the wanted state emit nothing, so the button is brought up to date
    // explicitly.
    enableOkButton();
}

QVListDocument::InsertBreakOptions QVGetInsertBreakFlags::options() const
{
    QVListDocument::InsertBreakOptions options;
    for (size_t i = 0; i < mKindButtons.size(); ++i)
        if (mKindButtons[i]->isChecked())
            options.masks |= kMasks[i];
    // The item data is the position itself, one more than the index: the third entry gives 3.
    options.position = mInsertPositionMenu->currentData().toUInt();
    return options;
}

void QVGetInsertBreakFlags::enableOkButton()
{
    bool any = false;
    for (QCheckBox *box : mKindButtons)
        any = any || box->isChecked();
    mOkButton->setEnabled(any);
}
