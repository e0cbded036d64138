#include "io/sheets/QVEarlierListMappingSheet.h"

#include "io/QVDelimitedTextExport.h"
#include "io/QVImportProfileKeys.h"
#include "io/QVTextImportOptions.h"
#include "io/sheets/QVProfileBar.h"
#include "io/sheets/QVSheetButtons.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVUserDefaults.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using QVImportProfileKeys::kColumnsKey;
using QVImportProfileKeys::kIdentifierKey;
using QVImportProfileKeys::kOnKey;

const QString kSourceTitleKey = QStringLiteral("QVColumn_Source");
const QString kTitleKey = QStringLiteral("QVColumn_Titre");

} // namespace

QVEarlierListMappingSheet::QVEarlierListMappingSheet(const QVList &source, const QVList &target,
                                                     const QString &fileName, QWidget *parent)
    : QDialog(parent), mSource(source), mTarget(target)
{
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(qvFormat(QVLocalized::text("Import_Titre_Importer"), {fileName}));
    setWindowModality(Qt::WindowModal);
    for (quint32 c = 0; c < source.numberOfVisibleColumns(); ++c)
        mSourceIdentifiers.append(source.identifierOfColumnAtIndex(c));
    for (quint32 c = 0; c < target.numberOfVisibleColumns(); ++c)
        if (const QVColumnPtr column = target.columnAtIndex(c); column && !column->relation())
            mTargetIdentifiers.append(column->identifier());
    // Columns of the same title are paired, each list column once.
    for (quint32 c = 0; c < source.numberOfVisibleColumns(); ++c) {
        const QString title = source.titleOfColumnAtIndex(c);
        QString paired;
        for (const QString &identifier : std::as_const(mTargetIdentifiers))
            if (!mDestinations.contains(identifier) &&
                target.titleOfColumnWithIdentifier(identifier).compare(title, Qt::CaseInsensitive) == 0) {
                paired = identifier;
                break;
            }
        mDestinations.append(paired);
    }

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

QString QVEarlierListMappingSheet::titleOfTarget(const QString &identifier) const
{
    return QVDelimitedTextExport::flattenedTitle(
        mNewTitles.value(identifier, mTarget.titleOfColumnWithIdentifier(identifier)));
}

void QVEarlierListMappingSheet::setDestination(int row, const QString &identifier)
{
    if (row < 0 || row >= mDestinations.size() ||
        (!identifier.isEmpty() && !mTargetIdentifiers.contains(identifier)))
        return;
    // A list column is filled by one source column: the one that had it lets it go.
    if (!identifier.isEmpty())
        for (QString &destination : mDestinations)
            if (destination == identifier)
                destination.clear();
    mDestinations[row] = identifier;
    reload();
}

QHash<QString, QString> QVEarlierListMappingSheet::columns() const
{
    QHash<QString, QString> columns;
    for (qsizetype k = 0; k < mDestinations.size(); ++k)
        if (!mDestinations[k].isEmpty())
            columns.insert(mSourceIdentifiers[k], mDestinations[k]);
    return columns;
}

QStringList QVEarlierListMappingSheet::unmappedColumns() const
{
    QStringList unmapped;
    for (qsizetype k = 0; k < mDestinations.size(); ++k)
        if (mDestinations[k].isEmpty())
            unmapped.append(QVDelimitedTextExport::flattenedTitle(mSource.titleOfColumnAtIndex(quint32(k))));
    return unmapped;
}

void QVEarlierListMappingSheet::reload()
{
    mTable->clear();
    mTable->setColumnCount(3);
    mTable->setHorizontalHeaderLabels({QVLocalized::text("Import_Colonne_Source"),
                                       QVLocalized::text("Import_Exemple"),
                                       QVLocalized::text("Import_Colonne_Liste")});
    mTable->setRowCount(int(mDestinations.size()));
    for (int row = 0; row < mDestinations.size(); ++row) {
        auto *title = new QTableWidgetItem(
            QVDelimitedTextExport::flattenedTitle(mSource.titleOfColumnAtIndex(quint32(row))));
        title->setFlags(Qt::ItemIsEnabled);
        mTable->setItem(row, 0, title);
        auto *example = new QTableWidgetItem(
            mSource.numberOfDisplayedRows() > 0 ? mSource.stringForRowColumn(0, quint32(row)) : QString());
        example->setFlags(Qt::ItemIsEnabled);
        mTable->setItem(row, 1, example);
        auto *target = new QComboBox(mTable);
        target->addItem(QVLocalized::text("Import_Aucune_Colonne"), QString());
        for (const QString &identifier : std::as_const(mTargetIdentifiers))
            target->addItem(titleOfTarget(identifier), identifier);
        target->setCurrentIndex(std::max(0, target->findData(mDestinations[row])));
        connect(target, &QComboBox::activated, this,
                [this, row, target] { setDestination(row, target->currentData().toString()); });
        mTable->setCellWidget(row, 2, target);
    }
    mTable->resizeColumnToContents(0);
    mTable->setColumnWidth(1, 180);
    const QStringList unmapped = unmappedColumns();
    mUnmapped->setText(unmapped.isEmpty() ? QString()
                                          : qvFormat(QVLocalized::text("Import_Colonnes_Non_Importees"),
                                                     {unmapped.join(QStringLiteral(", "))}));
    mUnmapped->setVisible(!unmapped.isEmpty());
}

// ---- profiles

void QVEarlierListMappingSheet::reloadProfiles(const QString &current)
{
    mProfiles->reload(QVTextImportOptions::profileNames(kProfilesKey), current);
}

QVariantMap QVEarlierListMappingSheet::profile() const
{
    QVariantList columns;
    for (qsizetype k = 0; k < mDestinations.size(); ++k) {
        QVariantMap column;
        column.insert(kSourceTitleKey, mSource.titleOfColumnAtIndex(quint32(k)));
        column.insert(kOnKey, !mDestinations[k].isEmpty());
        if (!mDestinations[k].isEmpty()) {
            column.insert(kIdentifierKey, mDestinations[k]);
            column.insert(kTitleKey, mNewTitles.value(mDestinations[k],
                                                      mTarget.titleOfColumnWithIdentifier(mDestinations[k])));
        }
        columns.append(column);
    }
    return {{kColumnsKey, columns}};
}

void QVEarlierListMappingSheet::saveProfile(const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    QVTextImportOptions::saveProfile(kProfilesKey, name, profile());
    reloadProfiles(name.trimmed());
}

bool QVEarlierListMappingSheet::applyProfile(const QString &name)
{
    const std::optional<QVariantMap> profile = QVTextImportOptions::profileNamed(kProfilesKey, name);
    if (!profile)
        return false;
    // Source columns are found by title, list columns by identifier; what
    // the list no longer has is left as it was.
    for (const QVariant &item : profile->value(kColumnsKey).toList()) {
        const QVariantMap column = item.toMap();
        const QString source = column.value(kSourceTitleKey).toString();
        int row = -1;
        for (quint32 c = 0; c < mSource.numberOfVisibleColumns() && row < 0; ++c)
            if (mSource.titleOfColumnAtIndex(c) == source)
                row = int(c);
        if (row < 0)
            continue;
        const QString identifier = column.value(kIdentifierKey).toString();
        if (!column.value(kOnKey).toBool()) {
            mDestinations[row].clear();
            continue;
        }
        if (!mTargetIdentifiers.contains(identifier))
            continue;
        for (QString &destination : mDestinations)
            if (destination == identifier)
                destination.clear();
        mDestinations[row] = identifier;
        const QString title = column.value(kTitleKey).toString();
        if (!title.isEmpty() && title != mTarget.titleOfColumnWithIdentifier(identifier))
            mNewTitles.insert(identifier, title);
        else
            mNewTitles.remove(identifier);
    }
    reload();
    reloadProfiles(name);
    return true;
}

void QVEarlierListMappingSheet::deleteProfile(const QString &name)
{
    QVTextImportOptions::deleteProfile(kProfilesKey, name);
    reloadProfiles();
}
