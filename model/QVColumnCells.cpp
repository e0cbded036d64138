// Many cells of a column written at once: the new cells made in one pass
// over the old ones, and the index brought up to date once, by merging the
// written rows into it or, for many of them, by sorting it again. Clearing,
// cutting, pasting or replacing a whole column then costs about what
// rebuilding its index does, where writing the cells one by one would shift
// the text buffer and the index once per cell.
//
// The work is done beside the column (a shadow column of the new cells, whose
// index members sort or merge), so that the column is only read until its
// cells are exchanged: a long command works them out on another thread.
#include "model/QVColumn.h"

#include "model/QVColumnOrder.h"
#include "platform/QVParallel.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Up to so many rows, writing each cell costs less than making the column
// anew (a bisection and one shift of the index per row).
constexpr std::size_t kRowsWrittenOneByOne = 16;
// From so many rows, a text column's new cells are made in slices side by
// side.
constexpr quint64 kRowsMadeInSlices = 1 << 16;
constexpr int kMostSlices = 8;

} // namespace

QVColumn::QVColumn(ShadowTag, quint32 type, std::shared_ptr<QVContaining> contents)
{
    mType = type;
    adoptContents(std::move(contents));
}

bool QVColumn::isEmptyAtLocation(quint32 l) const
{
    if (l >= mNombre)
        return true;
    switch (mType) {
    case Number:
        return std::isnan(mDoubles->doubleAtLocation(l));
    case Date:
        return QVColumnOrder::dateKey(mDates->timeIntervalAtLocation(l)) == 0;
    default:
        return mStrings->stringViewAtLocation(l).isEmpty();
    }
}

std::unique_ptr<QVContaining> QVColumn::contentsOfValues(const std::vector<QVariant> &values) const
{
    std::unique_ptr<QVContaining> out = emptyContentsOfType(mType, 0);
    if (mType == Text)
        static_cast<QVStringArray *>(out.get())->reserve(quint32(values.size()), values.size() * 8);
    for (const QVariant &value : values)
        out->appendItem(normalizedValue(value));
    return out;
}

std::unique_ptr<QVContaining> QVColumn::contentsOfValue(const QVariant &value, quint32 count) const
{
    std::unique_ptr<QVContaining> out = contentsOfValues({value});
    if (mType == Text) {
        auto *texts = static_cast<QVStringArray *>(out.get());
        const QString text = texts->cfStringValueAtLocation(0);
        texts->reserve(count, size_t(text.size()) * count);
        for (quint32 k = 1; k < count; ++k)
            texts->appendString(text);
        if (count == 0)
            texts->setLength(0);
        return out;
    }
    const double stored = *static_cast<const double *>(out->pointerToLocation(0));
    out->setLength(count);
    if (count > 0)
        std::fill_n(static_cast<double *>(out->pointerToLocation(0)), count, stored);
    return out;
}

std::unique_ptr<QVContaining> QVColumn::valuesAtLocations(const std::vector<quint32> &rows) const
{
    const auto count = quint32(rows.size());
    if (mType == Text) {
        // Room for exactly the texts taken: a column's worth of them is
        // kept whole (a copy, a paste).
        size_t units = 0;
        for (const quint32 row : rows)
            if (row < mNombre)
                units += size_t(mStrings->stringViewAtLocation(row).size());
        auto out = std::make_unique<QVStringArray>();
        out->reserve(count, units);
        for (const quint32 row : rows)
            out->appendString(row < mNombre ? mStrings->stringViewAtLocation(row) : QStringView());
        return out;
    }
    std::unique_ptr<QVContaining> out = emptyContentsOfType(mType, count);
    if (count == 0)
        return out;
    const auto *from = mType == Number ? mDoubles->constData() : mDates->constData();
    auto *to = static_cast<double *>(out->pointerToLocation(0));
    for (quint32 t = 0; t < count; ++t)
        if (rows[t] < mNombre)
            to[t] = from[rows[t]];
    return out;
}

bool QVColumn::writesOneByOne(std::size_t rows) const
{
    return rows <= kRowsWrittenOneByOne;
}

QVColumn::Cells QVColumn::cellsWithValuesAtLocations(const std::vector<quint32> &rows,
                                                     const QVContaining &values) const
{
    const quint32 n = mNombre;
    if (!contentsFitType(&values, mType) || values.numberOfItems() != rows.size() ||
        (!rows.empty() && rows.back() >= n))
        return {};
    // Made first, if it waits to be: the kept entries come from it.
    const QVIntegerArray &index = readyIndex();

    std::shared_ptr<QVContaining> contents;
    if (mType == Text) {
        // In slices of rows side by side, each slice's records then copied
        // after the others'.
        const auto &given = static_cast<const QVStringArray &>(values);
        const auto fill = [&](QVStringArray &part, quint32 from, quint32 to, size_t units) {
            size_t t = size_t(std::lower_bound(rows.begin(), rows.end(), from) - rows.begin());
            part.reserve(to - from, units);
            for (quint32 l = from; l < to; ++l) {
                if (t < rows.size() && rows[t] == l)
                    part.appendString(given.stringViewAtLocation(quint32(t++)));
                else
                    part.appendString(mStrings->stringViewAtLocation(l));
            }
        };
        const size_t units = mStrings->bufferSize() + given.bufferSize();
        const int slices = QVParallel::piecesFor(n, kRowsMadeInSlices, kMostSlices);
        auto out = std::make_shared<QVStringArray>();
        if (slices == 1) {
            fill(*out, 0, n, units);
        } else {
            std::vector<QVStringArray> parts(static_cast<size_t>(slices));
            QVParallel::forEach(slices, [&](int k) {
                const auto from = quint32(quint64(n) * quint64(k) / quint64(slices));
                const auto to = quint32(quint64(n) * quint64(k + 1) / quint64(slices));
                fill(parts[size_t(k)], from, to, units / size_t(slices) + (to - from));
            });
            size_t made = 0;
            for (const QVStringArray &part : parts)
                made += part.bufferSize();
            out->reserve(n, made);
            for (QVStringArray &part : parts) {
                out->appendRecords(part);
                part.setLength(0);
            }
        }
        contents = std::move(out);
    } else {
        std::unique_ptr<QVContaining> out = mContenu->mutableCopy();
        if (!rows.empty()) {
            auto *to = static_cast<double *>(out->pointerToLocation(0));
            const auto *from = static_cast<const double *>(values.pointerToLocation(0));
            for (size_t t = 0; t < rows.size(); ++t)
                to[rows[t]] = from[t];
        }
        contents = std::move(out);
    }

    QVColumn shadow(ShadowTag{}, mType, std::move(contents));
    // Rows merged among this column's entries are placed in their order.
    shadow.mCollation = &textCollation();
    if (rows.size() > n / kRowsMergedPerRebuild) {
        shadow.rebuildIndex();
    } else {
        // The entries of the rows not written, in order: an entry that ended
        // a run of equal values hands the end to the entry kept before it.
        std::vector<bool> written(n, false);
        for (const quint32 row : rows)
            written[row] = true;
        const qint32 *entries = index.constData();
        std::vector<qint32> kept;
        kept.reserve(n - rows.size());
        for (quint32 k = 0; k < n; ++k) {
            const qint32 entry = entries[k];
            if (!written[quint32(entry) >> 1])
                kept.push_back(entry);
            else if (!(entry & 1) && !kept.empty())
                kept.back() &= ~1;
        }
        shadow.mergeFreshRows(kept, rows);
    }
    return {std::move(shadow.mContenu), std::move(shadow.mSortedIndex), shadow.mCollation};
}

bool QVColumn::exchangeCells(Cells &cells)
{
    if (mAppending || !cells.contents || !contentsFitType(cells.contents.get(), mType) ||
        cells.contents->numberOfItems() != mNombre || cells.index.numberOfItems() != mNombre)
        return false;
    // What goes back must be whole: an index that waits is made first.
    readyIndex();
    std::shared_ptr<QVContaining> own = std::move(mContenu);
    adoptContents(std::move(cells.contents));
    cells.contents = std::move(own);
    QVIntegerArray ownIndex = std::move(mSortedIndex);
    mSortedIndex = std::move(cells.index);
    cells.index = std::move(ownIndex);
    // An index in a collation the language has left is sorted again when read.
    std::swap(mCollation, cells.collation);
    forgetPositions();
    mIndexDeferred.store(false, std::memory_order_release);
    return true;
}

void QVColumn::exchangeValuesAtLocations(const std::vector<quint32> &rows,
                                         std::unique_ptr<QVContaining> &values, Cells *prepared)
{
    if (!values || !contentsFitType(values.get(), mType) || values->numberOfItems() != rows.size())
        return;
    std::unique_ptr<QVContaining> former = valuesAtLocations(rows);
    if (!prepared && writesOneByOne(rows.size())) {
        // The cells as they are stored (a date's seconds to the last bit),
        // each row then moved to its place.
        const auto *given =
            mType == Text ? nullptr : static_cast<const double *>(values->pointerToLocation(0));
        for (size_t t = 0; t < rows.size(); ++t) {
            const quint32 row = rows[t];
            if (row >= mNombre)
                continue;
            if (mType == Text)
                mStrings->setStringAtLocation(
                    static_cast<const QVStringArray &>(*values).stringViewAtLocation(quint32(t)), row);
            else
                static_cast<double *>(mContenu->pointerToLocation(row))[0] = given[t];
            if (indexFollowsCells())
                placeRowInIndex(row, positions()[row]);
        }
        values = std::move(former);
        return;
    }
    Cells made;
    if (!prepared) {
        made = cellsWithValuesAtLocations(rows, *values);
        prepared = &made;
    }
    if (exchangeCells(*prepared))
        values = std::move(former);
}
