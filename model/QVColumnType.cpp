// Changing the type of a column, and the check that comes before it.
#include "model/QVColumn.h"

#include "model/QVColumnOrder.h"
#include "platform/QVProgress.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVDurations.h"
#include "values/QVNumberFormatter.h"
#include "values/QVStringArray.h"
#include "values/QVTextFolding.h"

#include <QDateTime>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Writes value only on success, so a caller's default survives a failed reading. A result that
// cannot become a double counts as a failure.
bool readsNumber(const QVFormatter &formatter, const QString &text, double *value = nullptr)
{
    QVariant out;
    if (!formatter.getObjectValueForString(&out, text, nullptr) || !out.isValid() ||
        !out.canConvert<double>())
        return false;
    if (value)
        *value = out.toDouble();
    return true;
}

} // namespace

// Tells whether the cells would survive convertedContents(), changing none of them. With 500 rows,
// a lines of 0 or 800 examines all 500, while 100 examines the first 100, and a true answer then
// speaks only for those. When the new type is Number, durations receives the formats that read
// every examined text.
bool QVColumn::canChangeTypeWithoutLoss(quint32 newType, quint32 lines,
                                        QList<std::shared_ptr<const QVNumberFormatter>> *durations,
                                        QVProgress *progress) const
{
    if (mNombre == 0 || newType == mType)
        return true;
    const quint32 examined = (lines == 0 || lines >= mNombre) ? mNombre : lines;
    switch (mType) {
    case Number:
        if (newType == Text)
            return true;
        // Numbers convert to no type but text and otherwise come out as empty cells, so only a
        // column of NaN, the empty number, loses nothing.
        for (quint32 l = 0; l < examined; ++l)
            if (!std::isnan(mDoubles->doubleAtLocation(l)))
                return false;
        return true;
    case Date:
        if (newType == Text)
            return true;
        for (quint32 l = 0; l < examined; ++l)
            if (QVColumnOrder::dateKey(mDates->timeIntervalAtLocation(l)) != 0)
                return false;
        return true;
    case Text: {
        // One pass over the rows, each text read by the formats still in
        // the running; the pass stops as soon as none is.
        QVFormatterPtr number;
        QVFormatterPtr date;
        if (newType == Number)
            number = defaultFormatterForType(Number);
        else if (newType == Date)
            date = QVColumnFormatters::naturalDateFormatter();
        else {
            // Here even a text of blanks counts as a loss, unlike in the pass below, where blank
            // texts are skipped.
            for (quint32 l = 0; l < examined; ++l)
                if (!mStrings->stringViewAtLocation(l).isEmpty())
                    return false;
            return true;
        }
        std::vector<std::shared_ptr<const QVNumberFormatter>> candidates;
        if (number && durations) {
            QVDurations &store = QVDurations::sharedManager();
            store.loadDurations();
            for (const auto &duration : store.formatters())
                if (duration)
                    candidates.push_back(duration);
        }
        bool answer = true;
        // Reading a million texts as numbers, durations or dates takes a
        // while: it shows, and stops when asked.
        if (progress)
            progress->setTotal(examined);
        QVProgressSteps steps(progress, 4096);
        // A false answer alone does not end the pass while a duration is still in the running: the
        // caller may get false together with formats that would read the texts.
        for (quint32 l = 0; l < examined && (answer || !candidates.empty()); ++l) {
            // Stopped here, the check answers false and leaves durations as it was.
            if (!steps.step())
                return false;
            // The conversion turns blank texts into empty cells, so they rule out no format. A
            // column of blanks alone answers true and, for numbers, offers every loaded duration.
            if (QVStringAdditions::trimBlanks(mStrings->stringViewAtLocation(l)).isEmpty())
                continue;
            const QString text = mStrings->cfStringValueAtLocation(l);
            if (date) {
                QVariant out;
                answer = date->getObjectValueForString(&out, text, nullptr) && out.isValid();
                continue;
            }
            answer = answer && readsNumber(*number, text);
            std::erase_if(candidates,
                          [&text](const auto &duration) { return !readsNumber(*duration, text); });
        }
        if (durations)
            for (const auto &duration : candidates)
                durations->append(duration);
        return answer;
    }
    default:
        return true;
    }
}

// Either puts saved contents back or converts the present cells. Saved contents of the wrong class
// are destroyed with the argument and the column keeps its type and cells; former is filled only
// by a conversion.
void QVColumn::changeType(quint32 newType, const QVFormatter *oldFormatter, const QVFormatter *newFormatter,
                          std::unique_ptr<QVContaining> contents, Cells *former)
{
    if (!isValidType(newType))
        return;
    if (contents) {
        // The values saved before a conversion come back as they were.
        const quint32 savedType = mType;
        mType = newType;
        const bool fits = (newType == Text && dynamic_cast<QVStringArray *>(contents.get())) ||
                          (newType == Number && dynamic_cast<QVDoubleArray *>(contents.get())) ||
                          (newType == Date && dynamic_cast<QVDateArray *>(contents.get()));
        if (!fits) {
            mType = savedType;
            return;
        }
        attachContents(std::move(contents));
        return;
    }
    if (newType == mType)
        return;

    // The cells converted from stay whole where they go: the conversion
    // reads them through the typed views, which they keep alive.
    std::shared_ptr<QVContaining> kept;
    // The index has to be made while the old cells and type are still in place, so that former
    // receives a complete one. Holding mContenu here keeps the cells alive after attachContents()
    // replaces them.
    if (former) {
        readyIndex();
        kept = mContenu;
    }
    std::unique_ptr<QVContaining> converted = convertedContents(newType, oldFormatter, newFormatter, nullptr);
    // Not before the conversion, which chooses its branch by the old mType.
    mType = newType;
    if (former) {
        former->index = std::exchange(mSortedIndex, QVIntegerArray());
        former->contents = std::move(kept);
        former->collation = mCollation;
    }
    attachContents(std::move(converted));
}

// Builds the cells of the new type beside the present ones, one for each row. Null means
// cancelled, which cannot happen without a progress object.
std::unique_ptr<QVContaining> QVColumn::convertedContents(quint32 newType, const QVFormatter *oldFormatter,
                                                         const QVFormatter *newFormatter,
                                                         QVProgress *progress) const
{
    const quint32 n = mNombre;
    std::unique_ptr<QVContaining> converted;
    // A long conversion tells how far it is, and stops once cancelled,
    // every so many rows.
    const auto cancelled = [progress](quint32 l) {
        // The mask lets through each 16384th row. For 40000 rows the test falls on 0, 16384 and
        // 32768; row 0 advances nothing, so 32768 rows are reported and the last 7232 are not.
        if ((l & 0x3FFF) != 0 || !progress)
            return false;
        if (l > 0)
            progress->advance(0x4000);
        return progress->isCancelled();
    };
    if (mType == Text && newType == Number) {
        QVFormatterPtr fallback;
        // Only a number formatter may read the texts; null or another class gives way to the
        // default, which fallback keeps alive for the loop.
        const QVFormatter *reader = dynamic_cast<const QVNumberFormatter *>(newFormatter);
        if (!reader) {
            fallback = defaultFormatterForType(Number);
            reader = fallback.get();
        }
        auto numbers = std::make_unique<QVDoubleArray>();
        for (quint32 l = 0; l < n; ++l) {
            if (cancelled(l))
                return nullptr;
            double value = std::numeric_limits<double>::quiet_NaN();
            const QString text = mStrings->cfStringValueAtLocation(l);
            if (!QVStringAdditions::trimBlanks(text).isEmpty() && !readsNumber(*reader, text, &value))
                value = std::numeric_limits<double>::quiet_NaN();
            numbers->appendDouble(value);
        }
        converted = std::move(numbers);
    } else if (mType == Text && newType == Date) {
        // newFormatter is not asked: canChangeTypeWithoutLoss() judges the texts with the natural
        // date formatter too, so both agree on what reads as a date.
        const QVFormatterPtr reader = QVColumnFormatters::naturalDateFormatter();
        auto dates = std::make_unique<QVDateArray>();
        for (quint32 l = 0; l < n; ++l) {
            if (cancelled(l))
                return nullptr;
            QVariant out;
            const QString text = mStrings->cfStringValueAtLocation(l);
            double interval = QVDateArray::kNullTimeInterval;
            if (!QVStringAdditions::trimBlanks(text).isEmpty() &&
                reader->getObjectValueForString(&out, text, nullptr) && out.isValid())
                interval = QVDateArray::timeIntervalFromDateTime(out.toDateTime());
            dates->appendTimeInterval(interval);
        }
        converted = std::move(dates);
    } else if (mType == Number && newType == Text) {
        QVFormatterPtr fallback;
        const QVFormatter *writer = oldFormatter;
        if (!writer) {
            fallback = QVNumberFormatter::defaultFormatter();
            writer = fallback.get();
        }
        auto texts = std::make_unique<QVStringArray>();
        for (quint32 l = 0; l < n; ++l) {
            if (cancelled(l))
                return nullptr;
            const double value = mDoubles->doubleAtLocation(l);
            texts->appendString(std::isnan(value) ? QString() : writer->stringForObjectValue(value));
        }
        converted = std::move(texts);
    } else if (mType == Date && newType == Text) {
        QVFormatterPtr fallback;
        const QVFormatter *writer = oldFormatter;
        if (!writer) {
            fallback = QVColumnFormatters::naturalDateFormatter();
            writer = fallback.get();
        }
        auto texts = std::make_unique<QVStringArray>();
        for (quint32 l = 0; l < n; ++l) {
            if (cancelled(l))
                return nullptr;
            const double interval = mDates->timeIntervalAtLocation(l);
            texts->appendString(
                QVColumnOrder::dateKey(interval) == 0
                    ? QString()
                    : writer->stringForObjectValue(QVDateArray::dateTimeFromTimeInterval(interval)));
        }
        converted = std::move(texts);
    } else {
        // Number to date and date to number land here: no value is carried over, and n empty cells
        // keep the row count.
        converted = emptyContentsOfType(newType, n);
    }
    return converted;
}

// Does the slow part of a type change on a const column, for exchangeTypedCells() to put in place.
// An invalid or unchanged type, or a cancellation, gives Cells without contents, which that method
// refuses.
QVColumn::Cells QVColumn::convertedCells(quint32 newType, const QVFormatter *oldFormatter,
                                         const QVFormatter *newFormatter, QVProgress *progress) const
{
    if (!isValidType(newType) || newType == mType)
        return {};
    if (progress)
        progress->setTotal(mNombre);
    std::unique_ptr<QVContaining> converted = convertedContents(newType, oldFormatter, newFormatter, progress);
    // The second test catches a cancellation that came after the last one looked for inside the
    // conversion.
    if (!converted || QVProgress::isCancelled(progress))
        return {};
    // The index is that of a column of the new type beside this one.
    QVColumn shadow(ShadowTag{}, newType, std::move(converted));
    shadow.rebuildIndex();
    return {shadow.mContenu, std::move(shadow.mSortedIndex), shadow.mCollation};
}

// Swaps type, cells, index and collation with the caller's, so that a second call with the same
// arguments undoes the first. The checks come before any change: on false both sides are as they
// were.
bool QVColumn::exchangeTypedCells(quint32 &type, Cells &cells)
{
    if (mAppending || !isValidType(type) || !cells.contents || !contentsFitType(cells.contents.get(), type) ||
        cells.contents->numberOfItems() != mNombre || cells.index.numberOfItems() != mNombre)
        return false;
    // What goes back must be whole: an index that waits is made first.
    readyIndex();
    std::swap(mType, type);
    std::shared_ptr<QVContaining> own = std::move(mContenu);
    adoptContents(std::move(cells.contents));
    cells.contents = std::move(own);
    std::swap(mSortedIndex, cells.index);
    std::swap(mCollation, cells.collation);
    forgetPositions();
    // The index swapped in is complete, so none waits any more. The flag is cleared last and with
    // release order, so that a thread reading it with acquire order sees the swapped fields too.
    mIndexDeferred.store(false, std::memory_order_release);
    return true;
}
