/*
 * Turns cell values into display text and typed text back into numbers, according to a format that
 * is either a number pattern, a duration, or a check box or star kind. Setting a format fills
 * mType, the duration settings or mPattern, and both directions then branch on mType: durations go
 * to the duration routines, the rest to mPattern with a pair of separators. Editing one section
 * rebuilds the whole pattern from its three texts. The attributed variants build on the plain text
 * and add colour runs. NaN stands for an empty cell: it is written as empty text, and blank input
 * is read back as NaN.
 */
#include "values/QVNumberFormatter.h"

#include "platform/QVBundle.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// Must stay above the registration below: objects at namespace scope in one source file are
// initialised in the order they are written, and the registration reads this list while it is
// being constructed.
const QStringList kNumberFormatterChain = {QStringLiteral("QVNumberFormatter"),
                                           QStringLiteral("NSNumberFormatter"), QStringLiteral("NSFormatter"),
                                           QStringLiteral("NSObject")};

const QVRegisterClass<QVNumberFormatter> registerNumberFormatter(QStringLiteral("QVNumberFormatter"),
                                                                 kNumberFormatterChain);

const QString kCheckBox = QStringLiteral("CheckBox");
const QString kCheckBoxMini = QStringLiteral("CheckBox, mini");
const QString kCheckBoxSmall = QStringLiteral("CheckBox, small");
const QString kCheckBoxRegular = QStringLiteral("CheckBox, regular");
const QString kScore = QStringLiteral("Score");
const QString kScoreFive = QStringLiteral("Score, 5");
const QString kDuration = QStringLiteral("Duration");

// Numbers as cells and formulas hand them over; other values are not numbers.
bool numberOfVariant(const QVariant &value, double *number)
{
    // The type is checked before converting because QVariant would also turn a string such as "12"
    // into a double. A bool counts as 1 or 0. Integers above 2^53 lose exactness, so
    // 9007199254740993 becomes 9007199254740992. When false is returned, *number is left
    // untouched.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        *number = value.toDouble();
        return true;
    default:
        return false;
    }
}

// Takes the format by value because QString::replace changes the string in place.
QString fillPlaceholder(QString format, const QString &value)
{
    return format.replace(QStringLiteral("%@"), value);
}

} // namespace

QVNumberFormatter::QVNumberFormatter() = default;

// The members are copied by hand, so a new field has to be added here and in the assignment
// operator. The fraction-day display flag is the exception: a copy starts with it off, whatever
// the source shows.
QVNumberFormatter::QVNumberFormatter(const QVNumberFormatter &other)
    : QVFormatter(), QVCoding(), mType(other.mType), mDurationFormat(other.mDurationFormat),
      mDurationComponents(other.mDurationComponents), mDurationSettings(other.mDurationSettings),
      mDisplayDurationFractionDay(false), mPattern(other.mPattern),
      mDecimalSeparator(other.mDecimalSeparator), mThousandSeparator(other.mThousandSeparator),
      mCurrencySymbol(other.mCurrencySymbol), mNegativeColor(other.mNegativeColor), mMinimum(other.mMinimum),
      mMaximum(other.mMaximum), mAllowsFloats(other.mAllowsFloats)
{
}

QVNumberFormatter &QVNumberFormatter::operator=(const QVNumberFormatter &other)
{
    // The display flag stays: it belongs to this object's view.
    mType = other.mType;
    mDurationFormat = other.mDurationFormat;
    mDurationComponents = other.mDurationComponents;
    mDurationSettings = other.mDurationSettings;
    mPattern = other.mPattern;
    mDecimalSeparator = other.mDecimalSeparator;
    mThousandSeparator = other.mThousandSeparator;
    mCurrencySymbol = other.mCurrencySymbol;
    mNegativeColor = other.mNegativeColor;
    mMinimum = other.mMinimum;
    mMaximum = other.mMaximum;
    mAllowsFloats = other.mAllowsFloats;
    return *this;
}

QVNumberFormatter::~QVNumberFormatter() = default;

std::shared_ptr<QVNumberFormatter> QVNumberFormatter::copy() const
{
    return std::make_shared<QVNumberFormatter>(*this);
}

// Gives back the same pointer when there is nothing to change: a null pointer, another kind of
// formatter, a format that is no duration, or a flag that already has the wanted value. Otherwise
// the flag is set on a copy, so other holders of the shared formatter keep their display.
std::shared_ptr<QVFormatter>
QVNumberFormatter::withDurationFractionDay(const std::shared_ptr<QVFormatter> &formatter, bool display)
{
    const auto *numbers = dynamic_cast<const QVNumberFormatter *>(formatter.get());
    if (!numbers || !(numbers->type() & Duration) || numbers->displayDurationFractionDay() == display)
        return formatter;
    auto copy = numbers->copy();
    // Has to follow the copy, which resets the flag to false.
    copy->setDisplayDurationFractionDay(display);
    return copy;
}

std::shared_ptr<QVNumberFormatter> QVNumberFormatter::defaultFormatter()
{
    auto formatter = std::make_shared<QVNumberFormatter>();
    // With "." and "," as separators, 1234.5 reads "1,234.50", zero "0.00" and -1234.5
    // "-1,234.50". The minus is written in the third section because a separate negative section
    // brings its own sign.
    formatter->setFormat(QStringLiteral(",0.00;0.00;-,0.00"));
    formatter->localizesSeparators();
    return formatter;
}

QString QVNumberFormatter::format() const
{
    // The bit test catches the whole check box family; the switch then picks the exact size, and
    // the plain kind falls to the default.
    if (mType & CheckBox) {
        switch (mType) {
        case CheckBoxMini:
            return kCheckBoxMini;
        case CheckBoxSmall:
            return kCheckBoxSmall;
        case CheckBoxRegular:
            return kCheckBoxRegular;
        default:
            return kCheckBox;
        }
    }
    if (mType & Score)
        return mType == ScoreFiveStars ? kScoreFive : kScore;
    if (mType & Duration)
        return kDuration + u'=' + mDurationFormat;
    return mPattern.format();
}

void QVNumberFormatter::setFormat(const QString &format)
{
    // A check box or score name with an unknown ending falls back to the plain kind. These
    // branches leave mPattern alone, since totals are still written with it.
    if (format.startsWith(kCheckBox)) {
        mType = format == kCheckBoxMini      ? CheckBoxMini
                : format == kCheckBoxSmall   ? CheckBoxSmall
                : format == kCheckBoxRegular ? CheckBoxRegular
                                             : CheckBox;
    } else if (format.startsWith(kScore)) {
        mType = format == kScoreFive ? ScoreFiveStars : Score;
    } else if (format.startsWith(kDuration)) {
        // "Duration", one separator character ("=" or ":"), the duration format.
        setDurationFormat(format.mid(kDuration.size() + 1));
        mType = Duration;
    } else {
        // mType stays as it is, so a check box or score formatter can be given the pattern for its
        // totals. In that case format() goes on returning the kind's name, not the pattern.
        mPattern = QVNumberFormatPattern(format);
    }
}

QString QVNumberFormatter::positiveFormat() const
{
    return mPattern.positive().text;
}

QString QVNumberFormatter::zeroFormat() const
{
    // With fewer than three sections, zero is shown by the positive one, so its text is returned.
    // Returning empty text instead would make setSections write an empty zero section, which hides
    // zeros.
    return mPattern.sectionCount() == 3 ? mPattern.zero().text : mPattern.positive().text;
}

QString QVNumberFormatter::negativeFormat() const
{
    return mPattern.negative().text;
}

void QVNumberFormatter::setSections(const QString &positive, const QString &zero, const QString &negative)
{
    // The result has three sections even if the old pattern had fewer. Setting "0.0" as the
    // positive format of "0.00;-0.00" gives "0.0;0.00;-0.00", so zero keeps its former look. A
    // section passed in must not contain ";", which would split it.
    mPattern = QVNumberFormatPattern(positive + u';' + zero + u';' + negative);
}

void QVNumberFormatter::setPositiveFormat(const QString &section)
{
    setSections(section, zeroFormat(), negativeFormat());
}

void QVNumberFormatter::setZeroFormat(const QString &section)
{
    setSections(positiveFormat(), section, negativeFormat());
}

void QVNumberFormatter::setNegativeFormat(const QString &section)
{
    setSections(positiveFormat(), zeroFormat(), section);
}

void QVNumberFormatter::setHasThousandSeparators(bool grouping)
{
    // Each section is parsed alone, as the positive section of its own pattern. Text without
    // digits, such as an empty zero section, comes back unchanged and so still hides zero.
    const auto rewrite = [grouping](const QString &text) {
        const QVNumberFormatPattern::Section section = QVNumberFormatPattern(text).positive();
        if (!section.hasDigits || section.grouping == grouping)
            return text;
        // Only the span between prefix and suffix is edited, so a comma in the literal text
        // survives. Switching grouping on turns "0.00 %" into ",0.00 %"; switching it off turns
        // "#,##0.00 €" into "###0.00 €".
        QString digits =
            text.mid(section.prefix.size(), text.size() - section.prefix.size() - section.suffix.size());
        if (grouping)
            digits.prepend(u',');
        else
            digits.remove(u',');
        return section.prefix + digits + section.suffix;
    };
    setSections(rewrite(positiveFormat()), rewrite(zeroFormat()), rewrite(negativeFormat()));
}

void QVNumberFormatter::localizesSeparators()
{
    // The separators are read once and stored. A later change of the default locale has no effect
    // on them until this is called again.
    const QLocale locale;
    mDecimalSeparator = locale.decimalPoint();
    mThousandSeparator = locale.groupSeparator();
}

QString QVNumberFormatter::stringForObjectValue(const QVariant &value) const
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    double number = 0;
    // A value that is no number gives a null string, while NaN below gives an empty one that is
    // not null; isNull() tells the two apart.
    if (!numberOfVariant(value, &number))
        return QString();
    if (std::isnan(number))
        return QStringLiteral("");
    if (mType == Duration)
        return durationStringForValue(number);
    if (mType & (CheckBox | Score)) {
        // Check boxes and stars show their figures only in subtotals and
        // totals, in the running language's figures.
        const QLocale locale;
        return mPattern.stringForValue(number, locale.decimalPoint(), locale.groupSeparator());
    }
    return mPattern.stringForValue(number, mDecimalSeparator, mThousandSeparator);
}

// Appends the text that stringForObjectValue would return for the same number, without building a
// separate string for patterns. The choice of branch and separators is the same in both, so change
// them together.
void QVNumberFormatter::appendStringForNumber(QString &out, double number) const
{
    if (std::isnan(number))
        return;
    if (mType == Duration) {
        out += durationStringForValue(number);
    } else if (mType & (CheckBox | Score)) {
        const QLocale locale;
        mPattern.appendValue(out, number, locale.decimalPoint(), locale.groupSeparator());
    } else {
        mPattern.appendValue(out, number, mDecimalSeparator, mThousandSeparator);
    }
}

bool QVNumberFormatter::getObjectValueForString(QVariant *out, const QString &text, QString *error) const
{
    if (QStringView(text).trimmed().isEmpty()) {
        *out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (mType == Duration)
        return durationValueForString(out, text);
    return numberValueForString(out, text, error);
}

// Checks in order: readable, whole if floats are not allowed, not below the minimum, not above the
// maximum. The first failure sets the message, if the caller wants one, and leaves *out untouched.
bool QVNumberFormatter::numberValueForString(QVariant *out, const QString &text, QString *error) const
{
    const QVNumberFormatPattern::TextCleaner cleaner(mThousandSeparator, mDecimalSeparator, mCurrencySymbol);
    const QString working = cleaner.clean(text);
    // Checked again after cleaning, because text such as a lone "€" is blank only once the symbol
    // has been taken out.
    if (QStringView(working).trimmed().isEmpty()) {
        *out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    double value = 0;
    if (!mPattern.valueForString(working, &value, cleaner))
        return fail(QVLocalizedString(QStringLiteral("QVNumberFormatter_Error_Invalid")));
    // Compares the value, not its spelling: 3.0 passes as whole, 3.5 and -2.5 do not.
    if (!mAllowsFloats && value != std::trunc(value))
        return fail(QVLocalizedString(QStringLiteral("QVNumberFormatter_Error_Integer")));
    // Writes the limit in this formatter's own pattern, so the message shows it as a cell would.
    // Both limits are inclusive: with a minimum of 10, 10 is accepted and 9.99 refused.
    const auto bound = [this](double limit) {
        return mPattern.stringForValue(limit, mDecimalSeparator, mThousandSeparator);
    };
    if (mMinimum && value < *mMinimum)
        return fail(fillPlaceholder(QVLocalizedString(QStringLiteral("QVNumberFormatter_Error_Minimum")),
                                    bound(*mMinimum)));
    if (mMaximum && value > *mMaximum)
        return fail(fillPlaceholder(QVLocalizedString(QStringLiteral("QVNumberFormatter_Error_Maximum")),
                                    bound(*mMaximum)));
    *out = value;
    return true;
}

QVAttributedString
QVNumberFormatter::attributedStringForObjectValue(const QVariant &value,
                                                  const QVAttributedRun &defaultAttributes) const
{
    QVAttributedString result;
    result.string = stringForObjectValue(value);
    if (result.string.isEmpty())
        return result;
    QVAttributedRun run = defaultAttributes;
    run.length = int(result.string.size());
    double number = 0;
    // The negative colour replaces any colour in the default attributes. Text values keep the
    // defaults, as they are not numbers.
    if (mNegativeColor && numberOfVariant(value, &number) && number < 0) {
        run.hasColor = true;
        run.color = *mNegativeColor;
    }
    result.runs.append(run);
    return result;
}

QVAttributedString
QVNumberFormatter::attributedTitleForObjectValue(const QVariant &value,
                                                 const QVAttributedRun &defaultAttributes) const
{
    QVAttributedString title = attributedStringForObjectValue(value, defaultAttributes);
    // Formats a real zero to find out whether the pattern hides it; the mark is added only if
    // nothing comes out, whatever the value shown.
    if (!mPattern.stringForValue(0.0, mDecimalSeparator, mThousandSeparator).isEmpty())
        return title;
    // The mark takes the negative-value look, overlaid by the given attributes.
    const QString mark = QVLocalizedString(QStringLiteral(" zero masque"));
    // The mark gets a run of its own, so the run lengths still add up to the string length. Here a
    // colour in the given attributes wins over the negative colour, the reverse of the value's own
    // run.
    QVAttributedRun run = defaultAttributes;
    run.length = int(mark.size());
    if (!run.hasColor && mNegativeColor) {
        run.hasColor = true;
        run.color = *mNegativeColor;
    }
    title.string += mark;
    title.runs.append(run);
    return title;
}

// Equality covers what format() returns, the negative colour and the two separators. Limits,
// currency symbol and the whole-number rule do not take part.
bool QVNumberFormatter::isEqual(const QVNumberFormatter &other) const
{
    return format() == other.format() && mNegativeColor == other.mNegativeColor &&
           mDecimalSeparator == other.mDecimalSeparator && mThousandSeparator == other.mThousandSeparator;
}

QString QVNumberFormatter::description() const
{
    // The last two texts go in through one arg call, which fills both places at once. With chained
    // calls, a "%" followed by a digit in the format could be taken for a placeholder.
    return QStringLiteral("<QVNumberFormatter: 0x%1> : Format = %2 : Decimal Separator = %3")
        .arg(quintptr(this), 0, 16)
        .arg(format(), mDecimalSeparator);
}

QStringList QVNumberFormatter::archiveClassChain() const
{
    return kNumberFormatterChain;
}
