#include "io/sheets/QVVCardMappingSheet.h"

#include "io/QVCategoryTasks.h"
#include "io/QVImportBuilder.h"
#include "io/sheets/QVSheetButtons.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

using QVLocalized::text;

// The title of a field of a kind of work, home or other ("VCF_EMAIL_WORK",
// "VCF_ADR_HOME_CITY"): the kind's title and the type's; nothing when the
// name has no such type or the tables no such kind.
std::optional<QString> typedFieldTitle(const QString &name)
{
    static const QLatin1StringView kAddress("VCF_ADR_");
    for (const char *type : {"WORK", "HOME", "OTHER"}) {
        const QString suffix = u'_' + QLatin1StringView(type);
        QString kind;
        if (name.endsWith(suffix))
            kind = name.chopped(suffix.size());
        else if (name.startsWith(kAddress + QLatin1StringView(type) + u'_'))
            kind = kAddress + name.mid(kAddress.size() + suffix.size());
        const QString kindTitle = kind.isEmpty() ? QString() : QVLocalizedString(kind);
        if (!kindTitle.isEmpty() && kindTitle != kind)
            return qvFormat(text("VCard_Champ_Type"),
                            {kindTitle, QVLocalizedString(QStringLiteral("VCF_") + QLatin1StringView(type))});
    }
    return std::nullopt;
}

// A field's title: its name in the string tables, or its kind's and type's,
// else the name itself without the "VCF_" prefix.
QString fieldTitle(const QString &name)
{
    const QString localized = QVLocalizedString(name);
    if (localized != name)
        return localized;
    if (std::optional<QString> typed = typedFieldTitle(name))
        return *typed;
    QString title = name;
    if (title.startsWith(QLatin1String("VCF_")))
        title.remove(0, 4);
    title.replace(u'_', u' ');
    return title.left(1) + title.mid(1).toLower();
}

} // namespace

QVVCardMappingSheet::QVVCardMappingSheet(std::unique_ptr<QVFileParserVCF> parser, const QString &fileName,
                                         QWidget *parent)
    : QDialog(parent), mParser(std::move(parser))
{
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(qvFormat(text("Import_Titre_Nouvelle"), {fileName}));
    setWindowModality(Qt::WindowModal);
    mMapping.setTargetMode(QVImportMapping::AutomaticTitles);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    mName = new QComboBox(this);
    mName->setObjectName(QStringLiteral("nameTreatment"));
    mName->addItem(text("VCard_Nom_Parties"), 0u);
    mName->addItem(text("VCard_Nom_Puis_Complet"), 1u);
    mName->addItem(text("VCard_Complet_Puis_Nom"), 2u);
    form->addRow(text("VCard_Noms"), mName);
    buildTreatments(form);
    layout->addLayout(form);
    buildProfiles(layout);
    mTasks = new QCheckBox(qvFormat(text("VCard_Taches_Categories"), {mParser->categories().size()}), this);
    mTasks->setObjectName(QStringLiteral("categoryTasks"));
    mTasks->setEnabled(!mParser->categories().isEmpty());
    layout->addWidget(mTasks);
    mFieldsTable = new QTableWidget(this);
    mFieldsTable->setObjectName(QStringLiteral("fields"));
    mFieldsTable->verticalHeader()->hide();
    mFieldsTable->setSelectionMode(QAbstractItemView::NoSelection);
    mFieldsTable->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(mFieldsTable, 1);
    addSheetButtons(this, layout, text("D'accord"));
    connect(mName, &QComboBox::activated, this, [this] { setNameTreatment(mName->currentData().toUInt()); });
    connect(mTasks, &QCheckBox::toggled, this, [this](bool on) {
        if (!mReloading)
            setCategoryTasks(on);
    });
    resize(600, 560);
    // The treatments the last import left.
    readRememberedTreatments(*mParser);
    mParser->loadCards();
    mCategoryTasks = !mParser->categories().isEmpty() &&
                     (mParser->categoriesTreatment() & QVFileParserVCF::kCategoryTasksFlag);
    mTasks->setChecked(mCategoryTasks);
    reloadTreatments();
    rebuildFields();
    reloadProfiles();
}

QVVCardMappingSheet::~QVVCardMappingSheet() = default;

void QVVCardMappingSheet::setNameTreatment(quint32 treatment)
{
    if (treatment > 2)
        return;
    mParser->setNameTreatment(treatment);
    treatmentsChanged();
}

void QVVCardMappingSheet::setFieldOn(int row, bool on)
{
    if (row >= 0 && row < mMapping.fields().size())
        mMapping.fields()[row].on = on;
    reloadFields();
}

void QVVCardMappingSheet::setCategoryTasks(bool tasks)
{
    mCategoryTasks = tasks && !mParser->categories().isEmpty();
    mTasks->setChecked(mCategoryTasks);
    const quint32 treatment = mParser->categoriesTreatment() & ~QVFileParserVCF::kCategoryTasksFlag;
    mParser->setCATEGORIESTreatment(mCategoryTasks ? treatment | QVFileParserVCF::kCategoryTasksFlag
                                                   : treatment);
}

void QVVCardMappingSheet::rebuildFields()
{
    // Fields keep their on state by name across a change of treatment.
    QHash<QString, bool> before;
    for (const QVImportMapping::Field &field : mMapping.fields())
        before.insert(field.title, field.on);
    const QVFileParserVCF::Card description = mParser->fieldsDescription();
    mMapping.fields().clear();
    for (const QVFileParserVCF::Field &field : description) {
        QVImportMapping::Field row;
        row.title = fieldTitle(field.name);
        row.code = field.code;
        row.type = field.type == QVFileParserVCF::kDateFieldType ? QVColumn::Date : QVColumn::Text;
        row.fieldIndex = qint32(mMapping.fields().size());
        row.on = before.value(row.title, true);
        mMapping.fields().append(row);
    }
    reloadFields();
}

void QVVCardMappingSheet::reloadFields()
{
    const QVFileParserVCF::Card sample = mParser->fieldsForValidation();
    mFieldsTable->clear();
    mFieldsTable->setColumnCount(2);
    mFieldsTable->setHorizontalHeaderLabels({text("Import_Champ"), text("Import_Exemple")});
    mFieldsTable->setRowCount(int(mMapping.fields().size()));
    for (int row = 0; row < mMapping.fields().size(); ++row) {
        const QVImportMapping::Field &field = mMapping.fields()[row];
        auto *on = new QCheckBox(field.title, mFieldsTable);
        on->setChecked(field.on);
        connect(on, &QCheckBox::toggled, this, [this, row](bool checked) { setFieldOn(row, checked); });
        mFieldsTable->setCellWidget(row, 0, on);
        QString example;
        if (row < sample.size())
            example = sample[row].value.value_or(QString());
        auto *item = new QTableWidgetItem(example);
        item->setFlags(Qt::ItemIsEnabled);
        mFieldsTable->setItem(row, 1, item);
    }
    mFieldsTable->resizeColumnToContents(0);
}

std::unique_ptr<QVList> QVVCardMappingSheet::buildList(QVError *error) const
{
    std::unique_ptr<QVList> list = QVImportBuilder::makeListFromVCardParser(*mParser, mMapping);
    if (!list) {
        if (error)
            *error = QVError(QVError::FileUnreadableError);
        return nullptr;
    }
    if (mCategoryTasks)
        QVCategoryTasks::addCategoryTasks(*list, mParser->categories());
    return list;
}
