/*
 * Draws the whole dialog from two pieces of state, the options being edited and the number of the
 * row shown: reload() rebuilds the table, the label of columns left out and the row counter from
 * them. A handler therefore changes the state first and redraws afterwards, with reload() for the
 * table and reloadProfiles() for the profile bar. The bar has its own state (the profile in force,
 * whether it was edited since, whether a reset is offered), which must be set before
 * reloadProfiles() hands it over. Browsing changes only the row shown, never the options. The
 * options given to the constructor are kept apart as the ones reset() returns to.
 */
#include "io/sheets/QVEarlierListMappingSheet.h"

#include "io/QVDelimitedTextExport.h"
#include "io/QVImportPairing.h"
#include "io/QVImportProfiles.h"
#include "io/sheets/QVProfileBar.h"
#include "io/sheets/QVSheetButtons.h"
#include "io/sheets/QVTextFieldsModel.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The source is held by reference and read again at each redraw. The options are copied twice,
// once to be edited and once for reset().
QVEarlierListMappingSheet::QVEarlierListMappingSheet(const QVList &source,
                                                     const QVEarlierListMappingOptions &options,
                                                     const QString &fileName, QWidget *parent)
    : QDialog(parent), mSource(source), mOptions(options), mDefaults(options),
      mReading(QVEarlierListMappingOptions::valueMapping()),
      mNumberTexts(QVEarlierListMappingOptions::textNumberFormatter())
{
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(qvFormat(QVLocalized::text("Import_Titre_Importer"), {fileName}));
    setWindowModality(Qt::WindowModal);

    auto *layout = new QVBoxLayout(this);
    mProfiles = new QVProfileBar(true, this);
    layout->addWidget(mProfiles);
    const QVRecordBrowser browser = addRecordBrowser(this, layout, QStringLiteral("Row"));
    mPrevious = browser.previous;
    mNext = browser.next;
    mRowText = browser.text;
    connect(mPrevious, &QToolButton::clicked, this, &QVEarlierListMappingSheet::showPreviousRow);
    connect(mNext, &QToolButton::clicked, this, &QVEarlierListMappingSheet::showNextRow);
    mTable = new QTableWidget(this);
    mTable->setObjectName(QStringLiteral("columns"));
    mTable->verticalHeader()->hide();
    mTable->setSelectionMode(QAbstractItemView::NoSelection);
    mTable->horizontalHeader()->setStretchLastSection(false);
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
    connect(mProfiles, &QVProfileBar::resetRequested, this, &QVEarlierListMappingSheet::reset);
    // Both fills come last, since they write into the profile bar, the table and the labels
    // created above.
    reloadProfiles();
    reload();
}

QVEarlierListMappingSheet::~QVEarlierListMappingSheet() = default;

// Replaces the edited options as if the user had changed them: the profile in force counts as
// edited and a reset is offered. The defaults stay those of the constructor, so reset() does not
// come back to these options.
void QVEarlierListMappingSheet::setOptions(const QVEarlierListMappingOptions &options)
{
    mOptions = options;
    changed();
    reload();
}

void QVEarlierListMappingSheet::setPresenter(QVSheetPresenter *presenter)
{
    mProfiles->setPresenter(presenter);
}

// To be called once the options are modified. It refreshes the profile bar only; the caller still
// has to call reload() for the table.
void QVEarlierListMappingSheet::changed()
{
    mProfileChanged = true;
    mResetEnabled = true;
    reloadProfiles(mProfileInForce);
}

// Goes round the rows without coming back to the titles: with 3 rows, 0, 1, 2, 3, then 1 again. A
// list without rows stays on 0, the titles.
void QVEarlierListMappingSheet::showNextRow()
{
    const int count = int(mSource.numberOfRecordedRows());
    mShownRow = count == 0 ? 0 : mShownRow >= count ? 1 : mShownRow + 1;
    reload();
}

void QVEarlierListMappingSheet::showPreviousRow()
{
    // From the titles or the first row, round to the last.
    const int count = int(mSource.numberOfRecordedRows());
    mShownRow = count == 0 ? 0 : mShownRow <= 1 ? count : mShownRow - 1;
    reload();
}

QString QVEarlierListMappingSheet::shownRowText() const
{
    // From here the number shown starts at 1: the second of three rows gives 2 and 3 to the
    // format.
    if (mShownRow == 0)
        return QVLocalized::text("Titre des colonnes");
    return qvFormatCounts(QVLocalized::text("Ligne %d/%d"),
                          {mShownRow, qint64(mSource.numberOfRecordedRows())});
}

QString QVEarlierListMappingSheet::shownValue(int row) const
{
    // Table rows past the source's columns have no title or identifier to index, so they must
    // leave before the lookups below.
    if (!mOptions.hasRow(row))
        return QString();
    if (mShownRow == 0)
        return QVDelimitedTextExport::flattenedTitle(mOptions.sourceTitles()[row]);
    // Rows are stored from 0 and shown from 1, hence the - 1; the titles, shown as 0, have already
    // returned, so it cannot wrap round. A row number past the end gives an empty text.
    const QVColumnPtr column = mSource.columnWithIdentifier(mOptions.sourceIdentifiers()[row]);
    if (!column || quint32(mShownRow - 1) >= mSource.numberOfRecordedRows())
        return QString();
    // The value a text column takes: a text as it is stored ("café", which
    // the earlier list may show in capitals), a number or a date as the
    // import writes it.
    return QVEarlierListMappingOptions::textOfSourceValue(*column, quint32(mShownRow - 1),
                                                          mNumberTexts.get(), mReading);
}

// Independent of the row being browsed: with row 5 shown, the answer still comes from row 1. True
// also stands for "nothing to check", as when the row fills no column, the list is empty or the
// sample is blank.
bool QVEarlierListMappingSheet::sampleReads(int row) const
{
    const QString target = mOptions.destination(row);
    if (target.isEmpty() || row >= mOptions.sourceCount() || mSource.numberOfRecordedRows() == 0)
        return true;
    // A text column, or one of the source's own type, needs no conversion, so its sample is not
    // tried.
    const quint32 type = mOptions.typeOfTarget(target);
    const QVColumnPtr column = mSource.columnWithIdentifier(mOptions.sourceIdentifiers()[row]);
    if (!column || type == QVColumn::Text || column->type() == type)
        return true;
    // The first row stands for the column, as the text sheet's sample line.
    // Read as the import keeps it: a number the lenient date reading would
    // make a day of ("12,5") is no date.
    const QString sample = mReading.textOfStoredValue(*column, 0).trimmed();
    return sample.isEmpty() || QVImportPairing::keepsValue(mReading, sample, type);
}

void QVEarlierListMappingSheet::reset()
{
    mOptions = mDefaults;
    // Unlike the first opening, which starts on the titles, a reset goes to row 1 when there is
    // one.
    mShownRow = mSource.numberOfRecordedRows() > 0 ? 1 : 0;
    mProfileInForce.clear();
    mProfileChanged = false;
    mResetEnabled = false;
    reload();
    reloadProfiles();
}

void QVEarlierListMappingSheet::reload()
{
    // clear() takes the header labels away with the cells, so they are set again at each reload.
    mTable->clear();
    mTable->setColumnCount(4);
    mTable->setHorizontalHeaderLabels({QVLocalized::text("Import_Colonne_Source"),
                                       QVLocalized::text("Import_Exemple"),
                                       QVLocalized::text("Import_Colonne_Liste"), QVLocalized::text("Import_Type")});
    // A row per column of the open list: row k for the earlier list's
    // column k; the rows past its columns are off and show the list columns
    // left free.
    mTable->setRowCount(mOptions.rowCount());
    const QStringList free = mOptions.freeTargets();
    for (int row = 0; row < mOptions.rowCount(); ++row) {
        const bool source = mOptions.hasRow(row);
        auto *title = new QTableWidgetItem(
            source ? QVDelimitedTextExport::flattenedTitle(mOptions.sourceTitles()[row]) : QString());
        title->setFlags(Qt::ItemIsEnabled);
        mTable->setItem(row, 0, title);
        auto *example = new QTableWidgetItem(shownValue(row));
        example->setFlags(Qt::ItemIsEnabled);
        mTable->setItem(row, 1, example);
        auto *target = new QComboBox(mTable);
        target->addItem(QVLocalized::text("Import_Aucune_Colonne"), QString());
        // A line sets "Ne pas importer" apart from the columns.
        if (!mOptions.targetIdentifiers().isEmpty())
            target->insertSeparator(target->count());
        // Each item carries its column's identifier, which is what the choice is stored and found
        // by; two columns with the same title thus stay distinct.
        for (const QString &identifier : mOptions.targetIdentifiers())
            target->addItem(QVDelimitedTextExport::flattenedTitle(mOptions.titleOfTarget(identifier)),
                            identifier);
        // Counts the rows past the source's columns: with 3 source columns and 5 table rows, rows
        // 3 and 4 get 0 and 1 and show the first two free columns. It is negative for a source
        // row, which takes its destination instead and never uses it.
        const qsizetype freeIndex = row - std::min(mOptions.sourceCount(), mOptions.rowCount());
        const QString shown = source                    ? mOptions.destination(row)
                              : freeIndex < free.size() ? free[freeIndex]
                                                        : QString();
        // findData gives -1 for an identifier not in the box; the choice then falls back to item
        // 0, no column.
        target->setCurrentIndex(std::max(0, target->findData(shown)));
        target->setEnabled(source);
        // activated comes only from the user's choice, so the setCurrentIndex above does not start
        // another reload. The reload replaces this box by a new one, so nothing after it may use
        // target.
        connect(target, &QComboBox::activated, this, [this, row, target] {
            if (mOptions.setDestination(row, target->currentData().toString())) {
                changed();
                reload();
            }
        });
        mTable->setCellWidget(row, 2, target);
        // The filled column's type, marked when the first row does not read as it.
        auto *type = new QTableWidgetItem;
        type->setFlags(source ? Qt::ItemIsEnabled : Qt::NoItemFlags);
        if (const QString identifier = shown; !identifier.isEmpty()) {
            const quint32 kind = mOptions.typeOfTarget(identifier);
            const bool error = !sampleReads(row);
            const QPixmap image = QVTextFieldsModel::typeImage(kind, error);
            if (image.isNull())
                type->setText(QVTextFieldsModel::typeTitle(kind));
            else
                type->setData(Qt::DecorationRole, image);
            type->setToolTip(error ? QVLocalized::text("Import_Type_Erreur") : QVTextFieldsModel::typeTitle(kind));
        }
        mTable->setItem(row, 3, type);
    }
    // Fitted to their contents, columns 0 and 3 have to wait until the rows are filled.
    mTable->resizeColumnToContents(0);
    mTable->setColumnWidth(1, 180);
    mTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    mTable->resizeColumnToContents(3);
    const QStringList unmapped = mOptions.unmappedColumns();
    mUnmapped->setText(unmapped.isEmpty() ? QString()
                                          : qvFormat(QVLocalized::text("Import_Colonnes_Non_Importees"),
                                                     {unmapped.join(QStringLiteral(", "))}));
    mUnmapped->setVisible(!unmapped.isEmpty());
    mRowText->setText(shownRowText());
}

// ---- profiles

void QVEarlierListMappingSheet::reloadProfiles(const QString &current)
{
    const QStringList names = QVImportProfiles::names(QVEarlierListMappingOptions::kProfilesKey);
    // A profile no longer stored stops being in force. The argument may be mProfileInForce itself,
    // as changed() and deleteProfile() pass it, so it must not be read after this assignment.
    mProfileInForce = names.contains(current) ? current : QString();
    mProfiles->reload(names, mProfileInForce, mProfileChanged);
    mProfiles->setResetEnabled(mResetEnabled);
}

// Saving makes the profile the one in force, unedited. Whether a reset is offered stays as it was,
// since no option changes.
void QVEarlierListMappingSheet::saveProfile(const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    QVImportProfiles::save(QVEarlierListMappingOptions::kProfilesKey, name, mOptions.profile());
    mProfileChanged = false;
    reloadProfiles(name.trimmed());
}

void QVEarlierListMappingSheet::applyProfile(const QString &name)
{
    const std::optional<QVariantMap> profile =
        QVImportProfiles::named(QVEarlierListMappingOptions::kProfilesKey, name);
    // A name with no stored profile leaves the options and the bar untouched.
    if (!profile)
        return;
    mOptions.applyProfile(*profile);
    mProfileChanged = false;
    mResetEnabled = true;
    reload();
    reloadProfiles(name);
}

void QVEarlierListMappingSheet::deleteProfile(const QString &name)
{
    QVImportProfiles::remove(QVEarlierListMappingOptions::kProfilesKey, name);
    // Deleting the profile in force leaves none in force, as its name is no longer found; deleting
    // another one keeps it. The options stay as they are either way.
    reloadProfiles(mProfileInForce);
}
