/*
 * Answers the grid's questions about a list: values, kinds of rows, style, column colours and
 * background image, with row geometry and baselines passed on from the layout. Rows arrive
 * numbered within a table view and are shifted by its rowDelta into positions among the list's
 * displayed rows. There an entry of zero or more is a data row, a negative one a break row, and
 * the position just after the last displayed row is the total. reloadData must follow a rebuild of
 * the rows, because group ordinals rest on the break positions it notes; styleDidChange is enough
 * when only the style changed.
 */
#include "table/QVListTableDataSource.h"

#include "appearance/QVBackImageManager.h"
#include "model/QVColumnFormula.h"
#include "model/QVList.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVBundle.h"
#include "table/QVListTableLayout.h"
#include "table/QVTableColumn.h"
#include "table/QVTableView.h"
#include "values/gui/QVSafeImageReader.h"

#include <algorithm>

QVListTableDataSource::QVListTableDataSource(const QVList &list, QVListTableLayout &layout)
    : mList(list), mLayout(layout)
{
    reloadData();
}

void QVListTableDataSource::reloadData()
{
    // Positions are added in increasing order, which the binary search in rowInfoOfTableView
    // depends on. The smaller of the two counts keeps the scan inside the array.
    mBreakRows.clear();
    const QVIntegerArray &rows = list().currentRows();
    const quint32 count = std::min(list().numberOfDisplayedRows(), rows.numberOfItems());
    const qint32 *entries = rows.constData();
    for (quint32 r = 0; r < count; ++r)
        if (entries[r] < 0)
            mBreakRows.push_back(r);
    mBreakRows.shrink_to_fit();
    styleDidChange();
}

void QVListTableDataSource::styleDidChange()
{
    mStyle = QVTableStyle::fromList(list());
    loadBackgroundImage();
}

void QVListTableDataSource::loadBackgroundImage()
{
    // Everything from the previous image goes first, so an early return or a failed load leaves no
    // old picture or scaled copy behind.
    mScaledImages.clear();
    mBackImage = QImage();
    mBackImageOrigin = 0;
    mBackImageName.clear();
    const std::optional<QVStyleBackgroundImage> &image = list().currentStyleBackgroundImage();
    if (!image)
        return;
    if (image->kind == QVStyleAttributes::OwnBackImage && !image->data.isEmpty()) {
        // The origin stays 0 for an image stored in the style, which sends its scaling to the
        // local cache rather than to the picture manager.
        mBackImage = QVSafeImageReader::fromData(image->data);
    } else if (image->kind == QVStyleAttributes::BuiltInBackImage ||
               image->kind == QVStyleAttributes::PersonalBackImage) {
        // A picture of the catalogues, by its bare name (a missing one draws nothing).
        mBackImage = QVBackImageManager::sharedManager().backgroundImageInName(image->kind, image->name);
        if (!mBackImage.isNull()) {
            mBackImageOrigin = image->kind;
            mBackImageName = image->name;
        }
    }
}

size_t QVListTableDataSource::memoryBytes() const
{
    // Counts the capacity of the break positions, not the images or the list.
    return sizeof(*this) + mBreakRows.capacity() * sizeof(quint32);
}

qint32 QVListTableDataSource::numberOfRowsInTableView(const QVTableView &) const
{
    return qint32(mLayout.numberOfRows());
}

QVariant QVListTableDataSource::objectValueForTableColumnRow(const QVTableView &table,
                                                             const QVTableColumn &column, qint32 row) const
{
    const QVIdentifierPtr &identifier = column.identifier();
    if (!identifier || row < 0)
        return QVariant();
    const QVList &shown = list();
    // With a rowDelta of 100, row 3 of the view is displayed row 103. Negative rows were turned
    // away above, so the conversion cannot wrap.
    const quint32 displayed = quint32(row) + table.rowDelta();
    // The total sits one past the last displayed row, so it must be recognised before the bounds
    // check below, which could refuse it.
    if (mLayout.hasRowTotal() && displayed == shown.numberOfDisplayedRows())
        return shown.totalForIdentifier(*identifier);
    if (displayed >= shown.currentRows().numberOfItems())
        return QVariant();
    const bool inError =
        identifier->data() && identifier->data()->relationType() == QVColumnFormula::kCompileError;
    if (!inError)
        return shown.objectValueForIdentifierRow(*identifier, displayed);
    // A formula in error shows so on its rows, and on the subtotal and
    // running-sum rows of a column that shows a total.
    const qint32 entry = shown.currentRows().intAtLocation(displayed);
    // The negated entry is the position of its break line; widening to 64 bits first keeps the
    // negation from overflowing on the smallest qint32. Masks 1 and 2 are the subtotal and the
    // running sum.
    if (entry < 0) {
        const QVBreakLinePtr line = shown.currentBreaks()->breakLineAtPosition(quint32(-qint64(entry)));
        const bool shows = identifier->pattern() && identifier->pattern()->totalType() != 0 && line &&
                           (line->breakMask() == 1 || line->breakMask() == 2);
        if (!shows)
            return QVariant();
    }
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QStringLiteral("Erreur"), QString());
}

bool QVListTableDataSource::shouldEditTableColumnRow(const QVTableView &table, const QVTableColumn &column,
                                                     qint32 row) const
{
    // Clamping only keeps the unsigned conversion from wrapping; a negative row is still refused
    // by the next test. The total row, lying beyond the entries, is normally refused there too.
    const quint32 displayed = quint32(std::max(row, 0)) + table.rowDelta();
    if (row < 0 || !column.identifier() || displayed >= list().currentRows().numberOfItems())
        return false;
    return list().shouldEditForIdentifierRow(*column.identifier(), displayed);
}

const QVTableRowGeometry &QVListTableDataSource::rowGeometryOfTableView(const QVTableView &) const
{
    return mLayout.rowGeometry();
}

QVTableRowInfo QVListTableDataSource::rowInfoOfTableView(const QVTableView &table, qint32 row) const
{
    QVTableRowInfo info;
    const QVList &shown = list();
    const quint32 displayed = quint32(std::max(row, 0)) + table.rowDelta();
    if (mLayout.hasRowTotal() && displayed == shown.numberOfDisplayedRows()) {
        info.kind = QVTableRowInfo::TotalRow;
        return info;
    }
    if (displayed >= shown.currentRows().numberOfItems())
        return info;
    const qint32 entry = shown.currentRows().intAtLocation(displayed);
    if (entry >= 0) {
        // The nearest break above gives the zero-based place in the group. With breaks at 4 and 9,
        // row 6 finds 9, steps back to 4 and gets 6 - 4 - 1 = 1; row 2 has no break above and
        // keeps 2.
        const auto above = std::lower_bound(mBreakRows.begin(), mBreakRows.end(), displayed);
        info.ordinal = above == mBreakRows.begin() ? qint32(displayed) : qint32(displayed - *(above - 1) - 1);
        return info;
    }
    info.kind = QVTableRowInfo::BreakRow;
    const QVBreaks &breaks = *shown.currentBreaks();
    info.deepestBreakLevel = breaks.breakLevel();
    // The line may be missing: the row is still reported as a break row, but without a mask or
    // level of its own.
    if (const QVBreakLinePtr line = breaks.breakLineAtPosition(quint32(-qint64(entry)))) {
        info.hasBreakLine = true;
        info.breakMask = line->breakMask();
        info.breakLevel = line->breakLevel();
    }
    return info;
}

const QVTableStyle &QVListTableDataSource::tableStyleOfTableView(const QVTableView &) const
{
    return mStyle;
}

QVTableSpecialBaseLines QVListTableDataSource::specialBaseLinesOfTableView(const QVTableView &) const
{
    return mLayout.specialBaseLines();
}

std::optional<QColor> QVListTableDataSource::backgroundColorOfColumn(const QVTableView &table, qint32 column,
                                                                     bool useDefault) const
{
    const QVTableColumn *tableColumn = table.tableColumnAt(column);
    if (!tableColumn || !tableColumn->identifier())
        return std::nullopt;
    // The colour is looked up by the column's pattern; no value means that the list names no
    // colour to paint here.
    if (const auto color = list().backgroundDrawingColorOfColumnInDefault(
            tableColumn->identifier()->pattern().get(), useDefault))
        return QVTableStyle::color(*color);
    return std::nullopt;
}

bool QVListTableDataSource::backgroundDrawingOfColumn(const QVTableView &table, qint32 column) const
{
    const QVTableColumn *tableColumn = table.tableColumnAt(column);
    if (!tableColumn || !tableColumn->identifier())
        return false;
    return list().paintsBackgroundOfColumn(tableColumn->identifier()->pattern().get());
}

QImage QVListTableDataSource::backgroundImageOfTableView(const QVTableView &) const
{
    return mBackImage;
}

QImage QVListTableDataSource::backgroundImageOfTableViewWithSize(const QVTableView &, const QSize &size) const
{
    if (mBackImage.isNull())
        return QImage();
    // Sizes the cache does not accept for scaling get the picture at its own size.
    if (!QVStyleImageCache<QImage>::isScalableSize(size.width(), size.height()))
        return mBackImage;
    if (mBackImageOrigin != 0) {
        const QImage sized = QVBackImageManager::sharedManager().backgroundImageInNameInSize(
            mBackImageOrigin, mBackImageName, size);
        // When the manager has no sized copy, the catalogue picture is scaled here like one stored
        // in the style.
        if (!sized.isNull())
            return sized;
    }
    if (const QImage *found = mScaledImages.find(size.width(), size.height()))
        return *found;
    // Scaled once per size while the cache keeps it, stretched to fill the size without keeping
    // proportions. The cache is mutable, which lets this const method fill it.
    return mScaledImages.insert(size.width(), size.height(),
                                mBackImage.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
