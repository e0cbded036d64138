// The vCard sheet over an open list: which column of the list each field of
// the cards fills.
#include "io/sheets/QVVCardMappingSheet.h"

#include "io/QVFileParserVCF.h"
#include "io/sheets/QVMappingTemplates.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/QVLocalization.h"

#include <QComboBox>
#include <QHash>
#include <QSet>
#include <QTableWidget>

namespace {

// A column takes a field of its title when it reads it without loss: a
// text column any field, a date column the birthday; a number column none
// unless the user says so.
bool columnTakesField(quint32 columnType, const QVImportMapping::Field &field)
{
    return columnType == QVColumn::Text || columnType == field.type;
}

} // namespace

QStringList QVVCardMappingSheet::targetIdentifiers() const
{
    return mTarget ? QVMappingTemplates::fillableColumns(*mTarget) : QStringList();
}

void QVVCardMappingSheet::assignTargets(const QList<QVImportMapping::Field> &before)
{
    const QStringList identifiers = targetIdentifiers();
    QList<QVImportMapping::Field> &fields = mMapping.fields();
    QSet<QString> taken;
    QList<bool> placed(fields.size(), false);
    const auto give = [&](qsizetype row, const QString &identifier) {
        fields[row].templateIdentifier = identifier;
        fields[row].on = true;
        taken.insert(identifier);
        placed[row] = true;
    };
    for (QVImportMapping::Field &field : fields) {
        field.templateIdentifier.clear();
        field.on = false;
    }
    // What the user chose survives a change of treatment, field by code.
    QHash<quint32, QVImportMapping::Field> chosen;
    for (const QVImportMapping::Field &field : before)
        chosen.insert(field.code, field);
    if (!before.isEmpty()) {
        for (qsizetype row = 0; row < fields.size(); ++row) {
            const auto it = chosen.constFind(fields[row].code);
            if (it == chosen.cend())
                continue;
            placed[row] = true;
            if (it->on && identifiers.contains(it->templateIdentifier) &&
                !taken.contains(it->templateIdentifier))
                give(row, it->templateIdentifier);
        }
    }
    // Then each field into the column of its title, when its type takes it.
    // Fields are not given the other columns in order, as text fields are:
    // a card's fields have no order that a list's columns would follow.
    for (qsizetype row = 0; row < fields.size(); ++row) {
        if (placed[row])
            continue;
        const QString title = QVLocalization::foldedText(fields[row].title);
        for (const QString &identifier : identifiers) {
            if (!taken.contains(identifier) &&
                QVLocalization::foldedText(mTarget->titleOfColumnWithIdentifier(identifier)) == title &&
                columnTakesField(mTarget->typeOfColumnWithIdentifier(identifier), fields[row])) {
                give(row, identifier);
                break;
            }
        }
    }
}

void QVVCardMappingSheet::setFieldTarget(int row, const QString &identifier)
{
    QList<QVImportMapping::Field> &fields = mMapping.fields();
    if (!mTarget || row < 0 || row >= fields.size() ||
        (!identifier.isEmpty() && !targetIdentifiers().contains(identifier)))
        return;
    if (!identifier.isEmpty())
        for (QVImportMapping::Field &field : fields)
            if (field.templateIdentifier == identifier) {
                field.templateIdentifier.clear();
                field.on = false;
            }
    fields[row].templateIdentifier = identifier;
    fields[row].on = !identifier.isEmpty();
    reloadFields();
}

QComboBox *QVVCardMappingSheet::targetMenu(int row)
{
    auto *menu = new QComboBox(mFieldsTable);
    menu->addItem(QVLocalized::text("Import_Aucune_Colonne"), QString());
    for (const QString &identifier : targetIdentifiers())
        menu->addItem(mTarget->titleOfColumnWithIdentifier(identifier), identifier);
    const QVImportMapping::Field &field = mMapping.fields()[row];
    menu->setCurrentIndex(field.on ? std::max(0, menu->findData(field.templateIdentifier)) : 0);
    connect(menu, &QComboBox::activated, this,
            [this, row, menu] { setFieldTarget(row, menu->currentData().toString()); });
    return menu;
}
