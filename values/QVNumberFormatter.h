#pragma once
// The formatter of number columns. Its number format is a classic format
// string (QVNumberFormatPattern) shown with settable decimal and grouping
// separators, and a colour for negative values. A kind code turns the same
// formatter into the one of a check-box column, a score (stars) column or a
// duration column; the kind is chosen by the format text given to setFormat:
//
//   0        plain number         the number format
//   0x10000  check box            "CheckBox" ("CheckBox, mini" 0x10001,
//                                 "CheckBox, small" 0x10002, "CheckBox, regular" 0x10003)
//   0x20000  score                "Score" ("Score, 5" 0x20001: zero to five stars)
//   0x40000  duration in seconds  "Duration" + one character + the duration format
//
// A duration format is a named set of components (base unit, decimals of the
// seconds, their separator, day length and the thresholds from which days
// are shown) joined in one text: key U+0002 value, entries separated by
// U+0001.

#include "platform/QVCoding.h"
#include "platform/QVFoundationValues.h"
#include "values/QVFormatter.h"
#include "values/QVNumberFormatPattern.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QVNumberFormatter : public QVFormatter, public QVCoding
{
public:
    enum Type : quint32
    {
        Plain = 0,
        CheckBox = 0x10000,
        CheckBoxMini = 0x10001,
        CheckBoxSmall = 0x10002,
        CheckBoxRegular = 0x10003,
        Score = 0x20000,
        ScoreFiveStars = 0x20001,
        Duration = 0x40000,
    };

    // Base units of a duration format.
    enum DurationBaseUnit : int
    {
        DurationSeconds = 0,          // hh:mm:ss always (also any unknown code)
        DurationMinutes = 1,          // hh:mm
        DurationHours = 2,            // h
        DurationShortSeconds = 3,     // ss, mm:ss or hh:mm:ss as the value needs
        DurationMinutesAndSeconds = 4 // mm:ss or hh:mm:ss
    };

    // Archive keys, after the number format's own.
    static constexpr QLatin1StringView kTypeKey{"QVNumberFormatter_Type"};
    static constexpr QLatin1StringView kNegativeColorKey{"QVNumberFormatter_Color_For_Negative_Values"};
    static constexpr QLatin1StringView kDurationFormatKey{"QVNumberFormatter_Duration_Format"};
    static constexpr QLatin1StringView kDecimalSeparatorKey{"QVNumberFormatter_Decimal_Separator"};
    static constexpr QLatin1StringView kGroupingSeparatorKey{"QVNumberFormatter_Grouping_Separator"};
    // The number format's own keys.
    static constexpr QLatin1StringView kNumberFormatKey{"QVNumberFormatter_Number_Format"};
    static constexpr QLatin1StringView kCurrencySymbolKey{"QVNumberFormatter_Currency_Symbol"};
    static constexpr QLatin1StringView kMinimumKey{"QVNumberFormatter_Minimum"};
    static constexpr QLatin1StringView kMaximumKey{"QVNumberFormatter_Maximum"};
    static constexpr QLatin1StringView kAllowsFloatsKey{"QVNumberFormatter_Allows_Floats"};

    // Components of a duration format.
    static constexpr QLatin1StringView kDurationName{"QVDurationName"};
    static constexpr QLatin1StringView kDurationFormat{"QVDurationFormat"};
    static constexpr QLatin1StringView kDurationBaseUnit{"QVDurationKeyBaseUnit"};
    static constexpr QLatin1StringView kDurationDecimalNumber{"QVDurationKeyDecimalNumber"};
    static constexpr QLatin1StringView kDurationDecimalSeparator{"QVDurationKeyDecimalSeparator"};
    static constexpr QLatin1StringView kDurationShowUnusedSegments{"QVDurationKeyShowUnusedSegments"};
    static constexpr QLatin1StringView kDurationShowCompleteDay{"QVDurationKeyShowCompleteDay"};
    static constexpr QLatin1StringView kDurationShowFractionDay{"QVDurationKeyShowFractionDay"};
    static constexpr QLatin1StringView kDurationDayDuration{"QVDurationKeyDayDuration"};
    static constexpr QChar kDurationEntrySeparator{0x0001};
    static constexpr QChar kDurationValueSeparator{0x0002};

    // The greatest number of seconds a duration shows and reads.
    static constexpr double kMaximumDurationSeconds = 4294967295.0;

    QVNumberFormatter();
    // Copies everything but the display flag of day fractions, which belongs
    // to the one view that set it.
    QVNumberFormatter(const QVNumberFormatter &other);
    QVNumberFormatter &operator=(const QVNumberFormatter &other);
    ~QVNumberFormatter() override;
    std::shared_ptr<QVNumberFormatter> copy() const;

    // A plain formatter of format ",0.00;0.00;-,0.00" with the separators of
    // the current locale.
    static std::shared_ptr<QVNumberFormatter> defaultFormatter();

    // --- kind and format
    quint32 type() const { return mType; }
    QString format() const;
    // "CheckBox...", "Score..." and "Duration..." choose the kind and leave
    // the number format; any other text becomes the number format and leaves
    // the kind as it is.
    void setFormat(const QString &format);

    // --- the number format
    const QVNumberFormatPattern &pattern() const { return mPattern; }
    QString numberFormat() const { return mPattern.format(); }
    QString positiveFormat() const;
    QString zeroFormat() const;
    QString negativeFormat() const;
    // Each rewrites the number format as three sections.
    void setPositiveFormat(const QString &section);
    void setZeroFormat(const QString &section);
    void setNegativeFormat(const QString &section);
    bool hasThousandSeparators() const { return mPattern.positive().grouping; }
    void setHasThousandSeparators(bool grouping);

    QString decimalSeparator() const { return mDecimalSeparator; }
    void setDecimalSeparator(const QString &separator) { mDecimalSeparator = separator; }
    QString thousandSeparator() const { return mThousandSeparator; }
    void setThousandSeparator(const QString &separator) { mThousandSeparator = separator; }
    QString currencySymbol() const { return mCurrencySymbol; }
    void setCurrencySymbol(const QString &symbol) { mCurrencySymbol = symbol; }
    // Takes the current locale's decimal and grouping separators.
    void localizesSeparators();

    const std::optional<QVColorValue> &negativeColor() const { return mNegativeColor; }
    void setNegativeColor(const std::optional<QVColorValue> &color) { mNegativeColor = color; }

    // Limits and whole numbers only, checked when a text is read.
    const std::optional<double> &minimum() const { return mMinimum; }
    void setMinimum(const std::optional<double> &minimum) { mMinimum = minimum; }
    const std::optional<double> &maximum() const { return mMaximum; }
    void setMaximum(const std::optional<double> &maximum) { mMaximum = maximum; }
    bool allowsFloats() const { return mAllowsFloats; }
    void setAllowsFloats(bool allows) { mAllowsFloats = allows; }

    // --- rendering and reading
    // A text value is shown as it stands; NaN (an empty number cell) as "";
    // the duration kind as a duration; the other kinds by the number format.
    QString stringForObjectValue(const QVariant &value) const override;
    // The text stringForObjectValue gives of the number, added to `out`:
    // for the writing of whole columns, without a value or a text per cell.
    void appendStringForNumber(QString &out, double number) const;
    // A blank text reads as NaN (an empty cell); the duration kind reads a
    // duration; the other kinds a number, once grouping separators, spaces
    // and currency symbols are removed.
    bool getObjectValueForString(QVariant *out, const QString &text, QString *error) const override;
    // The text with `defaultAttributes`, in the negative colour for a
    // negative number when there is one.
    QVAttributedString attributedStringForObjectValue(const QVariant &value,
                                                      const QVAttributedRun &defaultAttributes = {}) const;
    // The title of this format in a menu of number formats: the rendering of
    // `value`, followed by a mark when the format masks zero.
    QVAttributedString attributedTitleForObjectValue(const QVariant &value,
                                                     const QVAttributedRun &defaultAttributes = {}) const;

    // Same format text, negative colour and separators.
    bool isEqual(const QVNumberFormatter &other) const;
    bool operator==(const QVNumberFormatter &other) const { return isEqual(other); }
    QString description() const;

    // --- durations
    // Keeps the text and splits it into components; malformed pieces are skipped.
    void setDurationFormat(const QString &format);
    QString durationFormat() const { return mDurationFormat; }
    const QMap<QString, QString> &durationComponents() const { return mDurationComponents; }
    QString durationName() const; // null when there is none
    // Sets the name and rewrites the duration format from the components.
    void setDurationName(const QString &name);
    int durationBaseUnit() const;
    int durationDecimalNumber() const;
    // The separator component's first character, else the locale's decimal
    // separator's; a null character when neither exists.
    QChar durationDecimalSeparator() const;
    int durationShowUnusedSegments() const { return 1; }
    int durationShowCompleteDay() const;
    int durationShowFractionDay() const;
    int durationDayDuration() const; // hours in a day, 24 when unset or not positive
    QString durationFormatFromComponents() const;
    // Lets long durations show as a decimal number of days; views that want
    // it set it on their own copy.
    void setDisplayDurationFractionDay(bool display) { mDisplayDurationFractionDay = display; }
    bool displayDurationFractionDay() const { return mDisplayDurationFractionDay; }
    // The formatter a view shows a column's values with: for a duration, a
    // copy that shows long durations as a decimal number of days (`display`
    // true: the grid, the sheets' list blocks, the HTML page) or never does
    // (false: what a cell editor shows, which reads back); any other
    // formatter, or a duration already so, as it is.
    static std::shared_ptr<QVFormatter> withDurationFractionDay(const std::shared_ptr<QVFormatter> &formatter,
                                                                bool display);

    // Shows a number of days with one decimal in the locale's separator.
    static std::shared_ptr<QVNumberFormatter> durationFractionDayFormatter();
    // Reads decimal seconds with `decimals` decimals and `separator`; minimum 0.
    static std::shared_ptr<QVNumberFormatter> durationFloatFormatter(int decimals, QChar separator);

    // --- archive
    QString archiveClassName() const override { return QStringLiteral("QVNumberFormatter"); }
    QStringList archiveClassChain() const override;
    void encodeWithCoder(QVKeyedArchiver &coder) const override;
    void initWithCoder(QVKeyedUnarchiver &coder) override;

private:
    QString durationStringForValue(double value) const;
    bool durationValueForString(QVariant *out, const QString &text) const;
    bool numberValueForString(QVariant *out, const QString &text, QString *error) const;
    int durationIntegerComponent(QLatin1StringView key) const;
    void readDurationSettings();
    void setSections(const QString &positive, const QString &zero, const QString &negative);

    quint32 mType = Plain;
    QString mDurationFormat;
    QMap<QString, QString> mDurationComponents;
    // The components' values, read once whenever the components change:
    // rendering a column asks for them at every cell.
    struct DurationSettings
    {
        int baseUnit = 0;
        int decimals = 0;
        QChar separator; // null: the locale's
        int completeDay = 0;
        int fractionDay = 0;
        int dayHours = 24;
    } mDurationSettings;
    bool mDisplayDurationFractionDay = false;

    QVNumberFormatPattern mPattern;
    QString mDecimalSeparator = QStringLiteral(".");
    QString mThousandSeparator = QStringLiteral(",");
    QString mCurrencySymbol;
    std::optional<QVColorValue> mNegativeColor;
    std::optional<double> mMinimum;
    std::optional<double> mMaximum;
    bool mAllowsFloats = true;
};

using QVNumberFormatterPtr = std::shared_ptr<QVNumberFormatter>;
using QVNumberFormatterConstPtr = std::shared_ptr<const QVNumberFormatter>;
