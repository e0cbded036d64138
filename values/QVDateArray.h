#pragma once
// The cells of a date column: one 64-bit double per row, the seconds from
// 1 January 2001 00:00:00 UTC. An empty date cell holds exactly the null
// date, an instant far in the past.

#include "values/QVContaining.h"
#include "values/QVFixedBuffer.h"

#include <QByteArray>
#include <QDateTime>

class QVDateArray final : public QVContaining
{
public:
    // The null date, in seconds from the reference date (bit pattern
    // 0xC22D6B4AF0000000).
    static constexpr double kNullTimeInterval = -63177062400.0;
    // What earlier versions of the format stored in empty date cells.
    static constexpr double kOldEmptyTimeInterval1 = -63113817600.0;
    static constexpr double kOldEmptyTimeInterval2 = -63114076800.0;

    QVDateArray() = default;
    explicit QVDateArray(quint32 length); // every item the null date
    static std::unique_ptr<QVDateArray> arrayWithLength(quint32 length);

    static QDateTime nullDate() { return dateTimeFromTimeInterval(kNullTimeInterval); }
    // Instants as stored <-> QDateTime in local time. An invalid QDateTime
    // gives the null date; an interval QDateTime cannot hold (NaN, far
    // beyond its range) gives an invalid QDateTime. Milliseconds are kept.
    static double timeIntervalFromDateTime(const QDateTime &dateTime);
    static QDateTime dateTimeFromTimeInterval(double interval);

    // QVContaining
    void swapValues() override;
    void setLength(quint32 count) override;
    // The same without a value for the new cells, for a filler that writes
    // every one of them before any is read (in slices side by side).
    void setLengthUnset(quint32 count) { mDates.setLengthUnset(count); }
    void insertRowAtLocation(quint32 location) override;
    void deleteRowAtLocation(quint32 location) override;
    void *pointerToLocation(quint32 location) override { return mDates.items.data() + location; }
    const void *pointerToLocation(quint32 location) const override { return mDates.items.data() + location; }
    // Takes a QDateTime; an invalid QVariant stores the null date.
    void setObjectValueAtLocation(const QVariant &value, quint32 location) override;
    QVariant objectValueAtLocation(quint32 location) const override; // a QDateTime
    // Reads "yyyy-mm-dd [hh:mm[:ss]]" or the numeric day, month and year in
    // the order of the current locale, separated by '/', '.' or '-'; text it
    // cannot read stores the null date.
    void setStringValueAtLocation(const QString &text, quint32 location) override;
    QString stringValueAtLocationFormatter(quint32 location, const QVFormatter *formatter) const override;
    void appendItem(const QVariant &value) override;
    quint32 numberOfItems() const override { return mDates.count(); }
    std::unique_ptr<QVContaining> mutableCopy() const override;
    QString description() const override;

    QDateTime dateAtLocation(quint32 location) const;
    void setDateAtLocation(const QDateTime &date, quint32 location); // invalid: the null date
    double timeIntervalAtLocation(quint32 location) const
    {
        Q_ASSERT(location < numberOfItems());
        return mDates.items[location];
    }
    void setTimeIntervalAtLocation(double interval, quint32 location)
    {
        Q_ASSERT(location < numberOfItems());
        mDates.items[location] = interval;
    }
    void appendTimeInterval(double interval) { mDates.items.push_back(interval); }
    const double *constData() const { return mDates.items.data(); }

    // Replaces the empty-date values of earlier versions by the null date.
    void checkDistantPastValues();

    QByteArray dates() const { return mDates.bytes(); }
    bool setDates(const QByteArray &bytes) { return mDates.setBytes(bytes); }

    // QVCoding
    QString archiveClassName() const override { return QStringLiteral("QVDateArray"); }
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

    static constexpr QLatin1StringView kDatesKey{"QVDateArray_Dates"};

private:
    QVFixedBuffer<double> mDates;
};
