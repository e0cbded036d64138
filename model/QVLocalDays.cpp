#include "model/QVLocalDays.h"

#include "values/QVDateAdditions.h"
#include "values/QVDateArray.h"

#include <QDateTime>

namespace {

int localOffset(qint64 unixSeconds)
{
    return QDateTime::fromSecsSinceEpoch(unixSeconds).offsetFromUtc();
}

qint64 floorDiv(qint64 a, qint64 b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

QVLocalDays::Day QVLocalDays::civil(qint64 number)
{
    // Days since 1970 to the proleptic Gregorian calendar.
    qint64 z = number + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    Day day;
    day.day = int(doy - (153 * mp + 2) / 5 + 1);
    day.month = int(mp < 10 ? mp + 3 : mp - 9);
    day.year = int(yoe + era * 400 + (day.month <= 2 ? 1 : 0));
    day.number = number;
    return day;
}

int QVLocalDays::offsetOfBlock(qint64 block)
{
    auto found = mBlocks.find(block);
    if (found == mBlocks.end()) {
        const qint64 start = block * kBlockDays * 86400;
        const int first = localOffset(start);
        const int last = localOffset(start + kBlockDays * 86400 - 1);
        found = mBlocks.emplace(block, first == last ? first : kMixed).first;
    }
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
    return civil(floorDiv(seconds + offset, 86400));
}
