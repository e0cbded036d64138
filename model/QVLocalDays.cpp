/*
 * Turns the intervals of date cells into local calendar days or wall-clock seconds by adding a
 * cached offset from UTC. A lookup goes from coarse to fine: the offset of the block, then that of
 * the UTC day when the block is kMixed, then the exact instant when the day is kMixed too. The
 * caches fill as lookups come and are never emptied, so an object keeps the offsets it first saw.
 * Since even a lookup writes to them, one object must not serve two threads at once.
 */
#include "model/QVLocalDays.h"

#include "values/QVDateAdditions.h"
#include "values/QVDateArray.h"

#include <QDateTime>

#include <algorithm>
#include <bit>

namespace {

// Seconds to add to UTC to get the system's local time at that instant, positive to the east.
int localOffset(qint64 unixSeconds)
{
    return QDateTime::fromSecsSinceEpoch(unixSeconds).offsetFromUtc();
}

} // namespace

// Counts in years that start on 1 March, so that a leap day comes last and one formula covers the
// month lengths. For number 0, z is 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, which
// gives 1 January 1970.
QVLocalDays::Day QVLocalDays::civil(qint64 number)
{
    // Days since 1970 to the proleptic Gregorian calendar.
    qint64 z = number + 719468;
    // Rounds down for a negative z too, which keeps doe within 0 to 146096: z = -1 gives era -1
    // and doe 146096.
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    // The last term keeps the final day of an era in year 399: doe 146096 gives 145999 / 365,
    // where 146000 would give 400.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    Day day;
    day.day = int(doy - (153 * mp + 2) / 5 + 1);
    day.month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year that began in the calendar year before.
    day.year = int(yoe + era * 400 + (day.month <= 2 ? 1 : 0));
    day.number = number;
    return day;
}

int QVLocalDays::computeOffsetOfBlock(qint64 block)
{
    const qint64 start = block * kBlockDays * 86400;
    const int first = localOffset(start);
    const int middle = localOffset(start + kBlockDays / 2 * 86400);
    const int last = localOffset(start + kBlockDays * 86400 - 1);
    return first == middle && middle == last ? first : kMixed;
}

int QVLocalDays::offsetOfBlock(qint64 block)
{
    const qint64 at = block - mTableBase;
    if (at >= 0 && at < qint64(mBlockTable.size())) {
        int &slot = mBlockTable[size_t(at)];
        if (slot == kUnknown)
            slot = computeOffsetOfBlock(block);
        return slot;
    }
    // Grow the table to take the block, by at least its own size, while the
    // span stays reasonable; cells far apart go through the map.
    const qint64 size = qint64(mBlockTable.size());
    // With an empty table, block 353 makes it span blocks 289 to 416; asking for block 500 next
    // extends it to 289 to 627.
    const qint64 margin = std::max<qint64>(64, size);
    const qint64 low = size == 0 ? block - margin : std::min(mTableBase, block - margin);
    const qint64 high = size == 0 ? block + margin : std::max(mTableBase + size, block + margin);
    if (high - low <= kMaximumTableBlocks) {
        std::vector<int> table(size_t(high - low), kUnknown);
        std::copy(mBlockTable.begin(), mBlockTable.end(), table.begin() + (mTableBase - low));
        mBlockTable.swap(table);
        // The base must move with the table, as wallClockSecondsOf also indexes it by block -
        // mTableBase.
        mTableBase = low;
        int &slot = mBlockTable[size_t(block - low)];
        slot = computeOffsetOfBlock(block);
        return slot;
    }
    auto found = mBlocks.find(block);
    if (found == mBlocks.end())
        found = mBlocks.emplace(block, computeOffsetOfBlock(block)).first;
    return found->second;
}

int QVLocalDays::offsetOfDay(qint64 utcDay)
{
    auto found = mDays.find(utcDay);
    if (found == mDays.end()) {
        const int first = localOffset(utcDay * 86400);
        const int last = localOffset(utcDay * 86400 + 86399);
        found = mDays.emplace(utcDay, first == last ? first : kMixed).first;
    }
    return found->second;
}

QVLocalDays::Day QVLocalDays::dayOf(double interval)
{
    // NaN and the infinities have no integer value, so they are given the day of the null
    // interval.
    if (!std::isfinite(interval))
        interval = QVDateArray::kNullTimeInterval;
    const double unix = interval + double(kQVReferenceDateUnixSeconds);
    const qint64 seconds = qint64(std::floor(unix));
    const qint64 utcDay = floorDiv(seconds, 86400);
    const qint64 block = floorDiv(utcDay, kBlockDays);
    int offset;
    if (block == mLastBlock) {
        offset = mLastOffset;
    } else {
        offset = offsetOfBlock(block);
        // A kMixed block is not remembered, so the shortcut above always yields a real offset.
        if (offset != kMixed) {
            mLastBlock = block;
            mLastOffset = offset;
        }
    }
    if (offset == kMixed)
        offset = offsetOfDay(utcDay);
    if (offset == kMixed) {
        // The day a time-zone change falls in: ask for this very instant.
        const QDate date = QVDateArray::dateTimeFromTimeInterval(interval).date();
        Day day = civil(QDate(1970, 1, 1).daysTo(date));
        return day;
    }
    // At 23:30 UTC on 1 January 1970 with an offset of 3600, 84600 + 3600 = 88200 falls in day 1,
    // 2 January.
    return civil(floorDiv(seconds + offset, 86400));
}

void QVLocalDays::prepare(double first, double last)
{
    // The comparisons are negated so that NaN, which fails them all, is turned away too.
    if (!(first <= last) || !(std::fabs(first) <= kWallClockRange) || !(std::fabs(last) <= kWallClockRange))
        return;
    const auto blockOf = [](double interval) {
        return floorDiv(floorDiv(qint64(std::floor(interval)) + kReferenceUnixSeconds, 86400), kBlockDays);
    };
    const qint64 from = blockOf(first);
    const qint64 to = blockOf(last);
    // Filled in ascending order from empty, the table doubles from 128 blocks up to 65536 at most,
    // so a span below half the limit fits.
    if (to - from >= kMaximumTableBlocks / 2)
        return;
    for (qint64 block = from; block <= to; ++block) {
        // A block a change falls in is asked day by day.
        if (offsetOfBlock(block) != kMixed)
            continue;
        for (qint64 day = block * kBlockDays; day < (block + 1) * kBlockDays; ++day)
            offsetOfDay(day);
    }
}

qint64 QVLocalDays::slowWallClockSecondsOf(double interval)
{
    static_assert(kReferenceUnixSeconds == kQVReferenceDateUnixSeconds);
    const double whole = std::floor(interval);
    // 5.9996 rounds to 6000 milliseconds and gives second 6, while 5.9992 rounds to 5999 and stays
    // in second 5.
    const qint64 seconds =
        (interval - whole < 0.999 ? qint64(whole) : floorDiv(std::llround(interval * 1000.0), 1000)) +
        kReferenceUnixSeconds;
    const qint64 utcDay = floorDiv(seconds, 86400);
    const int offset = offsetOfBlock(floorDiv(utcDay, kBlockDays));
    if (offset != kMixed)
        return seconds + offset;
    const int dayOffset = offsetOfDay(utcDay);
    if (dayOffset != kMixed)
        return seconds + dayOffset;
    // The day a time-zone change falls in: ask for this very instant, once
    // (the cells of a day mostly hold the same instant, its midnight).
    const auto [known, added] = mChangeDayInstants.try_emplace(std::bit_cast<quint64>(interval), 0);
    // The 0 just inserted is a placeholder, replaced here the first time these bits are seen.
    if (added) {
        const QDateTime local = QVDateArray::dateTimeFromTimeInterval(interval);
        // Built from the local date and time shown, not from an offset: 01:00:00.500 on 2 January
        // 1970 gives 86400 + 3600 = 90000.
        known->second =
            QDate(1970, 1, 1).daysTo(local.date()) * 86400 + local.time().msecsSinceStartOfDay() / 1000;
    }
    return known->second;
}
