/*
 * Holds one column's search criterion and turns its bounds, as typed, into values fit for
 * comparing with the column's cells. The typed bounds, the mask and the state are what is copied
 * and archived; the converted bounds are working values, rebuilt by prepareForSearchInList for a
 * given column type. Preparation converts the first bound, then the second for the two range
 * operators only, and finally widens date ranges to whole days. Text is converted by column type,
 * while bounds of other types pass through as they are.
 */
#include "model/QVSearchColumnPattern.h"

#include "model/QVColumn.h"
#include "model/QVList.h"
#include "platform/QVKeyedArchiver.h"
#include "values/QVNumberFormatter.h"
#include "values/QV_DateSearch.h"

#include <cmath>

namespace {

const QVRegisterClass<QVSearchColumnPattern>
    registerSearchColumnPattern(QStringLiteral("QVSearchColumnPattern"),
                                {QStringLiteral("QVSearchColumnPattern"), QStringLiteral("NSObject")});

bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

} // namespace

std::shared_ptr<QVSearchColumnPattern> QVSearchColumnPattern::mutableCopy() const
{
    // The converted bounds are left out, so a copy must be prepared before it is searched with.
    auto copy = std::make_shared<QVSearchColumnPattern>(mIdentifier);
    copy->mSearchMask = mSearchMask;
    copy->mMinValue = mMinValue;
    copy->mMaxValue = mMaxValue;
    copy->mState = mState;
    return copy;
}

bool QVSearchColumnPattern::isRangeWithoutBounds() const
{
    const qint32 op = searchOperator();
    if (op != Between && op != NotBetween)
        return false;
    const auto blank = [](const QVariant &bound) {
        // Text made only of spaces counts as no bound, but a number 0 is a bound. One filled side
        // is enough to make the answer false.
        return !bound.isValid() || bound.isNull() || (isText(bound) && bound.toString().trimmed().isEmpty());
    };
    return blank(mMinValue) && blank(mMaxValue);
}

bool QVSearchColumnPattern::prepareForSearchInList(quint32 columnType, const QVList *list)
{
    // Both are cleared before the mask is tested, so nothing from an earlier preparation survives,
    // even when false is returned or the operator uses one bound.
    mMinValueForSearch = QVariant();
    mMaxValueForSearch = QVariant();
    if (mSearchMask == 0)
        return false;
    prepareMinValueForSearchInList(columnType, list);
    const qint32 op = searchOperator();
    if (op == Between || op == NotBetween) {
        prepareMaxValueForSearchInList(columnType, list);
        // Must follow both conversions, since it compares the converted bounds to find the larger.
        if (columnType == QVColumn::Date)
            takeInTheLastDayOfTheRange();
    }
    return true;
}

// A date range runs from the start of its smaller bound's day to the end of
// its larger bound's day, whichever order they were typed in, so a cell
// holding a time of day on the last day is inside. A bound that does not
// read stands for the empty date, before every day.
void QVSearchColumnPattern::takeInTheLastDayOfTheRange()
{
    const QMetaType instant = QMetaType::fromType<QDateTime>();
    const bool minIsDay = mMinValueForSearch.metaType() == instant;
    const bool maxIsDay = mMaxValueForSearch.metaType() == instant;
    if (!minIsDay && !maxIsDay)
        return;
    // With a single date, that one is widened. With two, equal bounds widen the maximum: 5 to 5
    // March covers the whole day. Typed as 9 then 5 March, the minimum holds the later date and is
    // the one moved to the end of its day.
    const bool maxIsLarger =
        maxIsDay && (!minIsDay || mMaxValueForSearch.toDateTime() >= mMinValueForSearch.toDateTime());
    // A reference, so the assignment below changes the member itself.
    QVariant &larger = maxIsLarger ? mMaxValueForSearch : mMinValueForSearch;
    larger = larger.toDateTime().date().endOfDay(Qt::LocalTime);
}

void QVSearchColumnPattern::prepareMinValueForSearchInList(quint32 columnType, const QVList *list)
{
    mMinValueForSearch = QVariant();
    mMinValueForSearch = convertedCriterion(mMinValue, columnType, list, false);
}

void QVSearchColumnPattern::prepareMaxValueForSearchInList(quint32 columnType, const QVList *list)
{
    mMaxValueForSearch = QVariant();
    mMaxValueForSearch = convertedCriterion(mMaxValue, columnType, list, true);
}

QVariant QVSearchColumnPattern::convertedCriterion(const QVariant &criterion, quint32 columnType,
                                                   const QVList *list, bool second)
{
    // An absent criterion and a text that fails to read as a number both end as an invalid value.
    if (!criterion.isValid() || criterion.isNull())
        return QVariant();
    if (!isText(criterion))
        return criterion;
    const QString text = criterion.toString();
    if (columnType == QVColumn::Date)
        return dateCriterionForSearch(text, mSearchMask, second);
    if (columnType == QVColumn::Number) {
        // The column's own formatter comes first, so that a bound is read the way the column's
        // numbers are written; the default one serves when there is no list or no such formatter.
        QVFormatterPtr formatter =
            list ? list->formatterOfColumnWithIdentifierInColumnType(mIdentifier, QVColumn::Number) : nullptr;
        if (!formatter)
            formatter = QVNumberFormatter::defaultFormatter();
        QVariant number;
        if (!formatter->getObjectValueForString(&number, text, nullptr) || !number.isValid())
            return QVariant();
        const double value = number.toDouble();
        // NaN compares false with every number, so it is treated as a bound that did not read.
        return std::isnan(value) ? QVariant() : QVariant(value);
    }
    return criterion;
}

QString QVSearchColumnPattern::description() const
{
    return QStringLiteral("  entry %1: mask 0x%2, min %3, max %4, state %5\n")
        .arg(mIdentifier)
        .arg(quint32(mSearchMask), 0, 16)
        .arg(mMinValue.toString(), mMaxValue.toString())
        .arg(mState ? 1 : 0);
}

void QVSearchColumnPattern::encodeWithCoder(QVKeyedArchiver &coder) const
{
    coder.encodeObjectForKey(mIdentifier.isNull() ? QVariant() : QVariant(mIdentifier), kIdentifierKey);
    coder.encodeObjectForKey(mMinValue, kMinValueKey);
    coder.encodeObjectForKey(mMaxValue, kMaxValueKey);
    // The date-rule flag never leaves a prepared copy.
    coder.encodeIntForKey(mSearchMask & ~kDateRuleFlag, kMaskKey);
    coder.encodeBoolForKey(mState, kStateKey);
}

void QVSearchColumnPattern::initWithCoder(QVKeyedUnarchiver &coder)
{
    mIdentifier =
        coder.containsValueForKey(kIdentifierKey) ? coder.decodeStringForKey(kIdentifierKey) : QString();
    mMinValue = coder.decodeObjectForKey(kMinValueKey);
    mMaxValue = coder.decodeObjectForKey(kMaxValueKey);
    // The flag is masked out here too, so an archive that carries it still loads without it.
    mSearchMask = coder.decodeIntForKey(kMaskKey) & ~kDateRuleFlag;
    mState = coder.decodeBoolForKey(kStateKey);
    // Decoding replaces the typed bounds, so values converted from the former ones are dropped.
    mMinValueForSearch = QVariant();
    mMaxValueForSearch = QVariant();
}
