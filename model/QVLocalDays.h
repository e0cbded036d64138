#pragma once
// The local calendar day of date cells, read straight from a date column's
// buffer (seconds from 1 January 2001 GMT) without making a QDateTime per
// cell. The local offset is asked of the time zone once per block of 32 UTC
// days in which it does not change (checked at both ends and in the middle,
// so that a short spell of another offset inside a block is seen), and once
// per day (or per cell, on the day a change falls in) elsewhere. For the
// per-cell loops of searches, breaks and the quick search over a million rows.

#include <QDate>

#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

class QVLocalDays
{
public:
    struct Day
    {
        int year = 0; // astronomical: 0 is 1 BC
        int month = 0;
        int day = 0;
        qint64 number = 0;                                              // days since 1 January 1970, local
        int weekday() const { return int(((number + 4) % 7 + 7) % 7); } // 0 Sunday
    };

    Day dayOf(double interval);

    // The local wall-clock time of the instant `interval` names, in seconds
    // since 1 January 1970 of the local calendar, the instant taken to the
    // millisecond as the conversions of date cells to QDateTime take it (so
    // that it always falls on the day those conversions show). For finite
    // intervals within kWallClockRange seconds of 2001.
    qint64 wallClockSecondsOf(double interval)
    {
        const double whole = std::floor(interval);
        if (interval - whole < 0.999) {
            // Whole seconds as the millisecond rounding gives them: only a
            // fraction above .999 can round up to the next second.
            const qint64 seconds = qint64(whole) + kReferenceUnixSeconds;
            const qint64 at = floorDiv(seconds, kBlockDays * 86400) - mTableBase;
            if (at >= 0 && at < qint64(mBlockTable.size())) {
                const int offset = mBlockTable[size_t(at)];
                if (offset != kUnknown && offset != kMixed)
                    return seconds + offset;
            }
        }
        return slowWallClockSecondsOf(interval);
    }
    static constexpr double kWallClockRange = 2.0e10;

    // Asks the time zone at once for the offsets of the instants from
    // `first` to `last` (intervals within kWallClockRange), for threads that
    // each take a copy: asked by every thread, the time zone's answers wait
    // for one another. A span too long for the table is left to be asked
    // as cells come.
    void prepare(double first, double last);

private:
    static constexpr int kMixed = std::numeric_limits<int>::min();
    static constexpr int kUnknown = std::numeric_limits<int>::min() + 1;
    static constexpr qint64 kBlockDays = 32;
    // Blocks looked up through a table indexed by block, up to this many
    // blocks (some 5,700 years); the map beyond.
    static constexpr qint64 kMaximumTableBlocks = 65536;

    // 1 January 2001 in Unix seconds.
    static constexpr qint64 kReferenceUnixSeconds = 978307200;

    static qint64 floorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
    qint64 slowWallClockSecondsOf(double interval);
    int offsetOfBlock(qint64 block);
    int computeOffsetOfBlock(qint64 block);
    int offsetOfDay(qint64 utcDay);
    static Day civil(qint64 number);

    std::vector<int> mBlockTable; // offsets by block - mTableBase, kUnknown until asked
    qint64 mTableBase = 0;
    std::unordered_map<qint64, int> mBlocks;
    std::unordered_map<qint64, int> mDays;
    // Wall-clock seconds of instants on the days a change falls in, by the
    // instant's bits.
    std::unordered_map<quint64, qint64> mChangeDayInstants;
    qint64 mLastBlock = std::numeric_limits<qint64>::min();
    int mLastOffset = 0;
};
