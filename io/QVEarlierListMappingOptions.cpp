/*
 * Pairs the columns of one list with those of another, lets callers change the pairs, and turns
 * them into an identifier map or a profile. The constructor copies identifiers, titles and types
 * out of both lists and makes the first pairs, by title and then by place. From then on the pairs
 * live in mDestinations, which runs parallel to mSourceIdentifiers and mSourceTitles, an empty
 * string meaning no destination. setDestination() and applyProfile() both put columns into it
 * through assignDestination(), which keeps a list column from being held twice; columns(),
 * unmappedColumns() and profile() only read it.
 */
#include "io/QVEarlierListMappingOptions.h"

#include "io/QVDelimitedTextExport.h"
#include "io/QVImportPairing.h"
#include "io/QVImportProfileKeys.h"
#include "io/QVTextImportOptions.h"
#include "model/QVColumn.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "values/QVDateFormatter.h"

namespace {

using QVImportProfileKeys::kColumnsKey;
using QVImportProfileKeys::kIdentifierKey;
using QVImportProfileKeys::kOnKey;

} // namespace

QVEarlierListMappingOptions::QVEarlierListMappingOptions(const QVList &source, const QVList &target)
{
    // Hidden columns are sources and destinations too, after the shown ones.
    for (const QVColumnPtr &column : QVImportMapping::columnsShownThenHidden(source)) {
        mSourceIdentifiers.append(column->identifier());
        mSourceTitles.append(source.titleOfColumnWithIdentifier(column->identifier()));
    }
    // A column with a relation never enters mTargetIdentifiers, so neither the pairing below nor
    // assignDestination() can fill it.
    for (const QVColumnPtr &column : QVImportMapping::columnsShownThenHidden(target))
        if (!column->relation()) {
            mTargetIdentifiers.append(column->identifier());
            mTargetTitles.insert(column->identifier(), target.titleOfColumnWithIdentifier(column->identifier()));
            mTargetTypes.insert(column->identifier(), column->type());
        }
    // Taken from all the target's columns, not from mTargetIdentifiers: with 5 columns, 2 of them
    // with a relation, five source columns can have a row but only three can have a destination.
    mRowCount = int(target.columns().size());
    // Columns of the same title are paired, each list column once.
    for (const QString &title : std::as_const(mSourceTitles)) {
        QString paired;
        // The size of mDestinations is the index of the title at hand, since each pass appends one
        // entry. With 3 rows, the fourth title finds a size of 3 and gets an empty entry, which
        // keeps the list as long as mSourceIdentifiers.
        if (mDestinations.size() >= mRowCount) {
            // No row: the column is left out.
            mDestinations.append(paired);
            continue;
        }
        // The first free column of that title wins, so two source columns titled alike take two
        // list columns titled alike, in order.
        for (const QString &identifier : std::as_const(mTargetIdentifiers))
            if (!mDestinations.contains(identifier) &&
                mTargetTitles.value(identifier).compare(title, Qt::CaseInsensitive) == 0) {
                paired = identifier;
                break;
            }
        mDestinations.append(paired);
    }
    // Then by place: each source column left, in order, fills the next list
    // column left whose type keeps its values (the same type, text, or one
    // that reads most of them as written), else the first list column left
    // that keeps them, even one passed before, as a text file's fields do.
    const QVImportMapping reading = valueMapping();
    const quint32 rows = std::min<quint32>(source.numberOfRecordedRows(), kPairingRows);
    // The place after the last list column given by the forward search. Say a text and then a
    // number column are left, for a number and then a text column: if the texts do not read as
    // numbers, the text column takes the second and next becomes 2. The number column finds
    // nothing from 2 on, and the search from 0 gives it the first.
    qsizetype next = 0;
    for (qsizetype k = 0; k < mSourceIdentifiers.size() && hasRow(int(k)); ++k) {
        if (!mDestinations[k].isEmpty())
            continue;
        const QVColumnPtr from = source.columnWithIdentifier(mSourceIdentifiers[k]);
        if (!from)
            continue;
        // Read at most once per source column, and only when a free list column of another type
        // than its own or text is met, so that plain matches cost no reading.
        std::optional<QStringList> texts;
        const auto keeps = [&](qsizetype c) {
            const QString &identifier = mTargetIdentifiers[c];
            if (mDestinations.contains(identifier))
                return false;
            const quint32 type = target.typeOfColumnWithIdentifier(identifier);
            if (type == from->type() || type == QVColumn::Text)
                return true;
            if (!texts) {
                texts.emplace();
                for (quint32 r = 0; r < rows; ++r)
                    if (const QString text = reading.textOfStoredValue(*from, r).trimmed(); !text.isEmpty())
                        texts->append(text);
            }
            return QVImportPairing::keepsMostValues(reading, *texts, type);
        };
        for (qsizetype c = next; c < mTargetIdentifiers.size() && mDestinations[k].isEmpty(); ++c)
            if (keeps(c)) {
                mDestinations[k] = mTargetIdentifiers[c];
                next = c + 1;
            }
        // Runs only when the forward search found nothing, and leaves next alone so that later
        // columns go on from the same place.
        for (qsizetype c = 0; c < std::min(next, mTargetIdentifiers.size()) && mDestinations[k].isEmpty(); ++c)
            if (keeps(c))
                mDestinations[k] = mTargetIdentifiers[c];
    }
}

QStringList QVEarlierListMappingOptions::freeTargets() const
{
    QStringList free;
    for (const QString &identifier : mTargetIdentifiers)
        if (!mDestinations.contains(identifier))
            free.append(identifier);
    return free;
}

QString QVEarlierListMappingOptions::titleOfTarget(const QString &identifier) const
{
    return mNewTitles.value(identifier, mTargetTitles.value(identifier));
}

bool QVEarlierListMappingOptions::setDestination(int row, const QString &identifier)
{
    return assignDestination(row, identifier, true);
}

// The identifier is checked before anything changes, so a refused call leaves every pair as it
// was. With rows 0 and 1 on A and B, giving B to row 0 leaves row 1 on A with exchange, and on
// nothing without it. An empty identifier just clears the row.
bool QVEarlierListMappingOptions::assignDestination(int row, const QString &identifier, bool exchange)
{
    if (!hasRow(row) || (!identifier.isEmpty() && !mTargetIdentifiers.contains(identifier)))
        return false;
    // A list column is filled by one source column: the one that had it
    // takes this one's former column in exchange (or none).
    if (!identifier.isEmpty())
        for (qsizetype k = 0; k < mDestinations.size(); ++k)
            if (k != row && mDestinations[k] == identifier) {
                mDestinations[k] = exchange ? mDestinations[row] : QString();
                break;
            }
    mDestinations[row] = identifier;
    return true;
}

QHash<QString, QString> QVEarlierListMappingOptions::columns() const
{
    QHash<QString, QString> columns;
    for (qsizetype k = 0; k < mDestinations.size(); ++k)
        if (!mDestinations[k].isEmpty())
            columns.insert(mSourceIdentifiers[k], mDestinations[k]);
    return columns;
}

QStringList QVEarlierListMappingOptions::unmappedColumns() const
{
    QStringList unmapped;
    for (qsizetype k = 0; k < mDestinations.size(); ++k)
        if (mDestinations[k].isEmpty())
            unmapped.append(QVDelimitedTextExport::flattenedTitle(mSourceTitles[k]));
    return unmapped;
}

// The number format and date order are set before applyFormats() is called, and only the mapping
// is kept from the options.
QVImportMapping QVEarlierListMappingOptions::valueMapping()
{
    QVTextImportOptions options;
    options.numberFormat = QVTextImportOptions::runningNumberFormat();
    options.dateOrder = QVTextImportOptions::runningDateOrder();
    options.applyFormats();
    return options.mapping;
}

QString QVEarlierListMappingOptions::textOfSourceValue(const QVColumn &column, quint32 row,
                                                      const QVFormatter *numbers,
                                                      const QVImportMapping &reading)
{
    if (column.type() == QVColumn::Text)
        return column.stringValueAtLocationFormatter(row, nullptr);
    if (column.type() != QVColumn::Number && column.type() != QVColumn::Date)
        return QString();
    // The column's own formatter is asked first, because the formatters used below could give text
    // for a cell it shows blank.
    const std::shared_ptr<QVColumnPattern> &own = column.columnPattern();
    if (own && own->formatter() &&
        column.stringValueAtLocationFormatter(row, own->formatter().get()).trimmed().isEmpty())
        return QString();
    if (column.type() == QVColumn::Date)
        return column.stringValueAtLocationFormatter(row, reading.dateFormatter().get());
    return column.stringValueAtLocationFormatter(row, numbers);
}

std::shared_ptr<QVFormatter> QVEarlierListMappingOptions::textNumberFormatter()
{
    return QVColumn::defaultFormatterForType(QVColumn::Number);
}

QVariantMap QVEarlierListMappingOptions::profile() const
{
    QVariantList columns;
    // Source columns without a row are written too, as off. Titles are stored unflattened, since
    // applyProfile() looks them up in mSourceTitles as they are.
    for (qsizetype k = 0; k < mDestinations.size(); ++k) {
        QVariantMap column;
        column.insert(QLatin1String(kSourceTitleKey), mSourceTitles[k]);
        column.insert(kOnKey, !mDestinations[k].isEmpty());
        if (!mDestinations[k].isEmpty()) {
            column.insert(kIdentifierKey, mDestinations[k]);
            column.insert(QLatin1String(kTitleKey), titleOfTarget(mDestinations[k]));
        }
        columns.append(column);
    }
    return {{kColumnsKey, columns}};
}

void QVEarlierListMappingOptions::applyProfile(const QVariantMap &profile)
{
    for (const QVariant &item : profile.value(kColumnsKey).toList()) {
        const QVariantMap column = item.toMap();
        // indexOf() gives -1 for a title the source does not have, which hasRow() refuses along
        // with columns past the last row.
        const int row = int(mSourceTitles.indexOf(column.value(QLatin1String(kSourceTitleKey)).toString()));
        if (!hasRow(row))
            continue;
        const QString identifier = column.value(kIdentifierKey).toString();
        // An entry without this key reads as off and clears the pair.
        if (!column.value(kOnKey).toBool()) {
            mDestinations[row].clear();
            continue;
        }
        // A profile gives its destinations as they were: none is exchanged.
        if (identifier.isEmpty() || !assignDestination(row, identifier, false))
            continue;
        const QString title = column.value(QLatin1String(kTitleKey)).toString();
        // A title equal to the list's own is no renaming, so a title noted by an earlier profile
        // is dropped and newTitles() holds real changes only.
        if (!title.isEmpty() && title != mTargetTitles.value(identifier))
            mNewTitles.insert(identifier, title);
        else
            mNewTitles.remove(identifier);
    }
}
