#include "io/QVEarlierListMappingOptions.h"

#include "io/QVDelimitedTextExport.h"
#include "io/QVImportProfileKeys.h"
#include "io/QVTextImportOptions.h"
#include "model/QVColumn.h"
#include "model/QVList.h"

namespace {

using QVImportProfileKeys::kColumnsKey;
using QVImportProfileKeys::kIdentifierKey;
using QVImportProfileKeys::kOnKey;

} // namespace

QVEarlierListMappingOptions::QVEarlierListMappingOptions(const QVList &source, const QVList &target)
{
    for (quint32 c = 0; c < source.numberOfVisibleColumns(); ++c) {
        mSourceIdentifiers.append(source.identifierOfColumnAtIndex(c));
        mSourceTitles.append(source.titleOfColumnAtIndex(c));
    }
    for (quint32 c = 0; c < target.numberOfVisibleColumns(); ++c)
        if (const QVColumnPtr column = target.columnAtIndex(c); column && !column->relation()) {
            mTargetIdentifiers.append(column->identifier());
            mTargetTitles.insert(column->identifier(), target.titleOfColumnAtIndex(c));
        }
    // Columns of the same title are paired, each list column once.
    for (const QString &title : std::as_const(mSourceTitles)) {
        QString paired;
        for (const QString &identifier : std::as_const(mTargetIdentifiers))
            if (!mDestinations.contains(identifier) &&
                mTargetTitles.value(identifier).compare(title, Qt::CaseInsensitive) == 0) {
                paired = identifier;
                break;
            }
        mDestinations.append(paired);
    }
}

QString QVEarlierListMappingOptions::titleOfTarget(const QString &identifier) const
{
    return mNewTitles.value(identifier, mTargetTitles.value(identifier));
}

bool QVEarlierListMappingOptions::setDestination(int row, const QString &identifier)
{
    if (row < 0 || row >= mDestinations.size() ||
        (!identifier.isEmpty() && !mTargetIdentifiers.contains(identifier)))
        return false;
    // A list column is filled by one source column: the one that had it lets it go.
    if (!identifier.isEmpty())
        for (QString &destination : mDestinations)
            if (destination == identifier)
                destination.clear();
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

QVImportMapping QVEarlierListMappingOptions::valueMapping()
{
    QVTextImportOptions options;
    options.numberFormat = QVTextImportOptions::runningNumberFormat();
    options.dateOrder = QVTextImportOptions::runningDateOrder();
    options.applyFormats();
    return options.mapping;
}

QVariantMap QVEarlierListMappingOptions::profile() const
{
    QVariantList columns;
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
        const int row = int(mSourceTitles.indexOf(column.value(QLatin1String(kSourceTitleKey)).toString()));
        if (row < 0)
            continue;
        const QString identifier = column.value(kIdentifierKey).toString();
        if (!column.value(kOnKey).toBool()) {
            mDestinations[row].clear();
            continue;
        }
        if (identifier.isEmpty() || !setDestination(row, identifier))
            continue;
        const QString title = column.value(QLatin1String(kTitleKey)).toString();
        if (!title.isEmpty() && title != mTargetTitles.value(identifier))
            mNewTitles.insert(identifier, title);
        else
            mNewTitles.remove(identifier);
    }
}
