#pragma once
// The local calendar day of date cells, read straight from a date column's
// buffer (seconds from 1 January 2001 GMT) without making a QDateTime per
// cell. The local offset is asked of the time zone once per block of 32 UTC
// days in which it does not change, and once per day (or per cell, on the
// day a change falls in) elsewhere. For the per-cell loops of searches and
// breaks over a million rows.

#include <QDate>

#include <cmath>
#include <limits>
#include <unordered_map>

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

private:
    static constexpr int kMixed = std::numeric_limits<int>::min();
    static constexpr qint64 kBlockDays = 32;

    int offsetOfBlock(qint64 block);
    int offsetOfDay(qint64 utcDay);
    static Day civil(qint64 number);

    std::unordered_map<qint64, int> mBlocks;
    std::unordered_map<qint64, int> mDays;
    qint64 mLastBlock = std::numeric_limits<qint64>::min();
    int mLastOffset = 0;
};
