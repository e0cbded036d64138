#include "io/sheets/QVEarlierListMappingSheet.h"

#include "io/QVDelimitedTextExport.h"
#include "io/QVImportProfiles.h"
#include "io/sheets/QVProfileBar.h"
#include "io/sheets/QVSheetButtons.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

QVEarlierListMappingSheet::QVEarlierListMappingSheet(const QVList &source,
                                                     const QVEarlierListMappingOptions &options,
                                                     const QString &fileName, QWidget *parent)
    : QDialog(parent), mSource(source), mOptions(options)
{
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(qvFormat(QVLocalized::text("Import_Titre_Importer"), {fileName}));
    setWindowModality(Qt::WindowModal);

    auto *layout = new QVBoxLayout(this);
    mProfiles = new QVProfileBar(false, this);
    layout->addWidget(mProfiles);
    mTable = new QTableWidget(this);
    mTable->setObjectName(QStringLiteral("columns"));
    mTable->verticalHeader()->hide();
    mTable->setSelectionMode(QAbstractItemView::NoSelection);
    mTable->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(mTable, 1);
    mUnmapped = new QLabel(this);
    mUnmapped->setObjectName(QStringLiteral("unmapped"));
    mUnmapped->setWordWrap(true);
    layout->addWidget(mUnmapped);
    addSheetButtons(this, layout, QVLocalized::text("Import_Importer"));
    resize(600, 420);

    connect(mProfiles, &QVProfileBar::applyRequested, this, &QVEarlierListMappingSheet::applyProfile);
    connect(mProfiles, &QVProfileBar::saveRequested, this, &QVEarlierListMappingSheet::saveProfile);
    connect(mProfiles, &QVProfileBar::deleteRequested, this, &QVEarlierListMappingSheet::deleteProfile);
    reloadProfiles();
    reload();
}

QVEarlierListMappingSheet::~QVEarlierListMappingSheet() = default;

void QVEarlierListMappingSheet::setOptions(const QVEarlierListMappingOptions &options)
{
    mOptions = options;
    reload();
}

void QVEarlierListMappingSheet::reload()
{
    mTable->clear();
    mTable->setColumnCount(3);
    mTable->setHorizontalHeaderLabels({QVLocalized::text("Import_Colonne_Source"),
                                       QVLocalized::text("Import_Exemple"),
                                       QVLocalized::text("Import_Colonne_Liste")});
    mTable->setRowCount(mOptions.sourceCount());
    for (int row = 0; row < mOptions.sourceCount(); ++row) {
        auto *title =
            new QTableWidgetItem(QVDelimitedTextExport::flattenedTitle(mOptions.sourceTitles()[row]));
        title->setFlags(Qt::ItemIsEnabled);
        mTable->setItem(row, 0, title);
        auto *example = new QTableWidgetItem(
            mSource.numberOfDisplayedRows() > 0 ? mSource.stringForRowColumn(0, quint32(row)) : QString());
        example->setFlags(Qt::ItemIsEnabled);
        mTable->setItem(row, 1, example);
        auto *target = new QComboBox(mTable);
        target->addItem(QVLocalized::text("Import_Aucune_Colonne"), QString());
        for (const QString &identifier : mOptions.targetIdentifiers())
            target->addItem(QVDelimitedTextExport::flattenedTitle(mOptions.titleOfTarget(identifier)),
                            identifier);
        target->setCurrentIndex(std::max(0, target->findData(mOptions.destination(row))));
        connect(target, &QComboBox::activated, this, [this, row, target] {
            if (mOptions.setDestination(row, target->currentData().toString()))
                reload();
        });
        mTable->setCellWidget(row, 2, target);
    }
    mTable->resizeColumnToContents(0);
    mTable->setColumnWidth(1, 180);
    const QStringList unmapped = mOptions.unmappedColumns();
    mUnmapped->setText(unmapped.isEmpty() ? QString()
                                          : qvFormat(QVLocalized::text("Import_Colonnes_Non_Importees"),
                                                     {unmapped.join(QStringLiteral(", "))}));
    mUnmapped->setVisible(!unmapped.isEmpty());
}

// ---- profiles

void QVEarlierListMappingSheet::reloadProfiles(const QString &current)
{
    mProfiles->reload(QVImportProfiles::names(QVEarlierListMappingOptions::kProfilesKey), current);
}

void QVEarlierListMappingSheet::saveProfile(const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    QVImportProfiles::save(QVEarlierListMappingOptions::kProfilesKey, name, mOptions.profile());
    reloadProfiles(name.trimmed());
}

void QVEarlierListMappingSheet::applyProfile(const QString &name)
{
    const std::optional<QVariantMap> profile =
        QVImportProfiles::named(QVEarlierListMappingOptions::kProfilesKey, name);
    if (!profile)
        return;
    mOptions.applyProfile(*profile);
    reload();
    reloadProfiles(name);
}

void QVEarlierListMappingSheet::deleteProfile(const QString &name)
{
    QVImportProfiles::remove(QVEarlierListMappingOptions::kProfilesKey, name);
    reloadProfiles();
}
