/*
 * Lets a person match field titles to columns of a list and returns the matches as a map from
 * title to column identifier. The constructor adds one pop-up per field, in the fields' order, so
 * mFields and mPopUps are parallel lists; columnPopUp() and choices() rely on equal indexes.
 * getSheetForWindow() opens the sheet through the presenter, whose callback gathers the choices
 * before the sheet is deleted and then calls the receiver.
 */
#include "labels/QVLabelFieldColumnsSheet.h"

#include "model/QVColumn.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/QVTextFolding.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVSheetPresenter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QString sheetText(const char *key, const char *french)
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(key),
                                                                  QString::fromUtf8(french));
}
} // namespace

// The list is read just during construction; no reference to it is kept, so later changes to its
// columns do not reach the pop-ups.
QVLabelFieldColumnsSheet::QVLabelFieldColumnsSheet(const QStringList &fields, const QVList &list,
                                                   QWidget *parent)
    : QDialog(parent), mFields(fields)
{
    setObjectName(QStringLiteral("QVLabelFieldColumnsSheet"));
    setWindowTitle(sheetText("Label_Field_Columns_Title", "Colonnes des champs"));
    // Wide enough that its sentence and the columns' titles read at ease.
    setMinimumWidth(440);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(sheetText("Label_Field_Columns_Text",
                                       "Ces champs du décor ne correspondent à aucune colonne de la liste. "
                                       "Choisissez la colonne que chacun imprime :"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    // The list's columns by title, as the fields' own menus show them.
    std::vector<QVColumnPtr> columns(list.columns().begin(), list.columns().end());
    // Sorts a copy of the pointers, which leaves the list's own column order alone. The stable
    // sort keeps columns that compare equal in the list's order.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const QVColumnPtr &a, const QVColumnPtr &b) { return a->compareWithName(*b) < 0; });
    auto *form = new QFormLayout;
    const QString quoted = sheetText("Label_Viewer_Field_Quoted", "«\u00A0%@\u00A0»");
    for (const QString &field : fields) {
        auto *popUp = new QComboBox(this);
        // Qt selects the first entry added to an empty pop-up, so a field starts without a column.
        // The empty data is what choices() recognises as no choice.
        popUp->addItem(sheetText("Label_Field_No_Column", "Aucune colonne"), QString());
        // The title is for display and the identifier is the entry's data, so two columns with the
        // same title can still be told apart.
        for (const QVColumnPtr &column : columns)
            popUp->addItem(QVStringAdditions::qvFlattenedColumnName(column->titre()), column->identifier());
        // replace() changes the string in place, so it works on a copy and the pattern keeps its
        // marker for the next field.
        form->addRow(QString(quoted).replace(QStringLiteral("%@"), field), popUp);
        mPopUps.append(popUp);
    }
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QVAlert::okButtonTitle());
    buttons->button(QDialogButtonBox::Cancel)->setText(sheetText("Annuler", "Annuler"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QComboBox *QVLabelFieldColumnsSheet::columnPopUp(const QString &field) const
{
    // A title that occurs twice finds its first pop-up; an unknown title gives null.
    const qsizetype at = mFields.indexOf(field);
    return at < 0 ? nullptr : mPopUps.at(at);
}

QHash<QString, QString> QVLabelFieldColumnsSheet::choices() const
{
    QHash<QString, QString> chosen;
    // For fields A, B and C with a column chosen for B alone, the result has the single key B. If
    // a title occurs twice, the later chosen column replaces the earlier one.
    for (qsizetype i = 0; i < mFields.size(); ++i) {
        const QString identifier = mPopUps.at(i)->currentData().toString();
        if (!identifier.isEmpty())
            chosen.insert(mFields.at(i), identifier);
    }
    return chosen;
}

QVLabelFieldColumnsSheet *
QVLabelFieldColumnsSheet::getSheetForWindow(QWidget *window, QVSheetPresenter &presenter,
                                            const QStringList &fields, const QVList &list,
                                            std::function<void(const QHash<QString, QString> &, bool)> ended)
{
    auto *sheet = new QVLabelFieldColumnsSheet(fields, list, window);
    // The choices are read while the sheet still exists, and for Cancel as well, so the receiver
    // has to check the flag before applying them.
    presenter.beginSheet(sheet, [sheet, ended](int code) {
        const QHash<QString, QString> chosen = sheet->choices();
        sheet->deleteLater();
        if (ended)
            ended(chosen, code == QDialog::Accepted);
    });
    return sheet;
}
