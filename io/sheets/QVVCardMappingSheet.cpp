#include "io/sheets/QVVCardMappingSheet.h"

#include "io/sheets/QVSheetButtons.h"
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

namespace {

using QVLocalized::text;

} // namespace

QVVCardMappingSheet::QVVCardMappingSheet(std::shared_ptr<QVFileParserVCF> parser,
                                         const QVVCardMappingOptions &options, const QString &fileName,
                                         QWidget *parent)
    : QDialog(parent), mParser(std::move(parser)), mOptions(options)
{
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(qvFormat(text("Import_Titre_Nouvelle"), {fileName}));
    setWindowModality(Qt::WindowModal);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    mName = new QComboBox(this);
    mName->setObjectName(QStringLiteral("nameTreatment"));
    mName->addItem(text("VCard_Nom_Parties"), quint32(QVVCardMappingOptions::NameParts));
    mName->addItem(text("VCard_Nom_Puis_Complet"), quint32(QVVCardMappingOptions::NameThenFormatted));
    mName->addItem(text("VCard_Complet_Puis_Nom"), quint32(QVVCardMappingOptions::FormattedThenName));
    form->addRow(text("VCard_Noms"), mName);
    buildTreatments(form);
    layout->addLayout(form);
    buildProfiles(layout);
    mTasks = new QCheckBox(qvFormat(text("VCard_Taches_Categories"), {mParser->categories().size()}), this);
    mTasks->setObjectName(QStringLiteral("categoryTasks"));
    layout->addWidget(mTasks);
    mFieldsTable = new QTableWidget(this);
    mFieldsTable->setObjectName(QStringLiteral("fields"));
    mFieldsTable->verticalHeader()->hide();
    mFieldsTable->setSelectionMode(QAbstractItemView::NoSelection);
    mFieldsTable->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(mFieldsTable, 1);
    addSheetButtons(this, layout, text("D'accord"));
    connect(mName, &QComboBox::activated, this, [this] {
        if (!mReloading && mOptions.setNameTreatment(mName->currentData().toUInt()))
            optionsChanged();
    });
    connect(mTasks, &QCheckBox::toggled, this, [this](bool on) {
        if (!mReloading)
            mOptions.setCategoryTasks(on);
    });
    resize(600, 560);
    optionsChanged();
    reloadProfiles();
}

QVVCardMappingSheet::~QVVCardMappingSheet() = default;

void QVVCardMappingSheet::setOptions(const QVVCardMappingOptions &options)
{
    mOptions = options;
    optionsChanged();
}

// The cards are read again under the treatments, which may make other
// fields.
void QVVCardMappingSheet::optionsChanged()
{
    mOptions.readCards(*mParser);
    reloadTreatments();
    reloadFields();
}

void QVVCardMappingSheet::reloadFields()
{
    const QVFileParserVCF::Card sample = mParser->fieldsForValidation();
    const QList<QVImportMapping::Field> &fields = mOptions.mapping.fields();
    mFieldsTable->clear();
    mFieldsTable->setColumnCount(2);
    mFieldsTable->setHorizontalHeaderLabels({text("Import_Champ"), text("Import_Exemple")});
    mFieldsTable->setRowCount(int(fields.size()));
    for (int row = 0; row < fields.size(); ++row) {
        auto *on = new QCheckBox(fields[row].title, mFieldsTable);
        on->setChecked(fields[row].on);
        connect(on, &QCheckBox::toggled, this, [this, row](bool checked) {
            mOptions.setFieldOn(row, checked);
            // The categories field decides whether tasks are offered.
            reloadTreatments();
        });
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
