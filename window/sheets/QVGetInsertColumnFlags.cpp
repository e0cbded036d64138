/*
 * Edits an InsertColumnsOptions value through a number field and two menus. setOptions fills the
 * controls, replacing values they cannot show, and options reads them back, so what returns may
 * differ from what went in. OK follows the number field and is enabled only for a count above 0.
 */
#include "window/sheets/QVGetInsertColumnFlags.h"

#include "model/QVColumn.h"
#include "window/sheets/QVSheetSupport.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

using QVSheetSupport::text;

namespace {

// More columns than this in one go is a slip of the finger.
constexpr int kMostColumns = 500;

} // namespace

QVGetInsertColumnFlags::QVGetInsertColumnFlags(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QVGetInsertColumnFlags"));
    setWindowTitle(text("Inserer des colonnes"));
    mColumnNumberTextField = new QSpinBox(this);
    mColumnNumberTextField->setObjectName(QStringLiteral("mColumnNumberTextField"));
    // 0 stays within the range so that the field can hold it while OK is off.
    mColumnNumberTextField->setRange(0, kMostColumns);
    mColumnTypeMenu = QVSheetSupport::popUp(
        this, "mColumnTypeMenu",
        {{"Texte", QVColumn::Text}, {"Nombre", QVColumn::Number}, {"Date", QVColumn::Date}});
    mInsertPositionMenu =
        QVSheetSupport::popUp(this, "mInsertPositionMenu",
                              {{"avant la colonne sélectionnée", 1}, {"après la colonne sélectionnée", 2}});
    auto *form = new QFormLayout;
    form->addRow(text("Nombre de colonnes :"), mColumnNumberTextField);
    form->addRow(text("Type :"), mColumnTypeMenu);
    form->addRow(text("Position :"), mInsertPositionMenu);
    mOkButton = QVSheetSupport::layOut(this, form, text("Inserer"));
    connect(mColumnNumberTextField, &QSpinBox::valueChanged, this, &QVGetInsertColumnFlags::enableOkButton);
    // Needs all the controls and mOkButton in place, since it sets each control and then the
    // button.
    setOptions({});
}

void QVGetInsertColumnFlags::setOptions(const QVListDocument::InsertColumnsOptions &options)
{
    // A count of 0 is shown as 1 and 800 as 500. The limit is applied while the count is still
    // unsigned, so a huge one cannot turn negative in the conversion to int.
    mColumnNumberTextField->setValue(
        options.count == 0 ? 1 : int(std::min<quint32>(options.count, kMostColumns)));
    // findData gives -1 for a type the menu does not list; the first entry, text, is then shown
    // and is what options returns.
    const int type = mColumnTypeMenu->findData(options.type);
    mColumnTypeMenu->setCurrentIndex(type < 0 ? 0 : type);
    mInsertPositionMenu->setCurrentIndex(
        options.position == QVListDocument::InsertColumnsOptions::Before ? 0 : 1);
    // setValue emits valueChanged only when the number differs, so the button is also updated
    // directly.
    enableOkButton();
    // The number is selected so that typing replaces it.
    mColumnNumberTextField->selectAll();
}

QVListDocument::InsertColumnsOptions QVGetInsertColumnFlags::options() const
{
    QVListDocument::InsertColumnsOptions options;
    options.type = mColumnTypeMenu->currentData().toUInt();
    options.count = quint32(std::max(0, mColumnNumberTextField->value()));
    // Read from the index, not from the item data, so the order of the two menu entries matters:
    // the first must stay "before".
    options.position = mInsertPositionMenu->currentIndex() == 0 ? QVListDocument::InsertColumnsOptions::Before
                                                                : QVListDocument::InsertColumnsOptions::After;
    return options;
}

void QVGetInsertColumnFlags::enableOkButton()
{
    mOkButton->setEnabled(mColumnNumberTextField->value() > 0);
}
