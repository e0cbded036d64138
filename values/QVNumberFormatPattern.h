#pragma once
// A number format in the classic format-string form: up to three sections
// "positive;zero;negative" separated by ";". In a section "0" is a digit that
// is always shown, "#" a digit shown only when needed, "," anywhere among the
// integer digits asks for grouping by thousands and the last "." marks the
// decimal point. Text before the first digit character is a prefix, text
// after the last one a suffix ("€,0.00", "0.00 %", "(,0.00)").
//
// One section serves every value, negative values with "-" in front. Two
// sections are positive (and zero) then negative. With three sections an
// empty zero section shows zero as empty text (a masked zero); a zero section
// without digit characters shows its text as it stands.
//
// The pattern characters are always "," and "."; the separators written in
// their place are given by the caller, so one format serves every locale.
//
// A zero section such as "0,00 €", written with a decimal comma where the
// decimal mark is one, means two decimals: grouping has no place in a zero,
// and taken for grouping it would show zero as "000 €". Such a section is
// read with its comma as the decimal point wherever the number is written
// with a decimal comma or the running language writes one; its text stays
// as written.

#include <QString>
#include <QStringView>

#include <optional>
#include <string>

class QVNumberFormatPattern
{
public:
    struct Section
    {
        QString text;   // the section as written
        QString prefix; // literal text before the digits
        QString suffix; // literal text after the digits
        bool hasDigits = false;
        bool grouping = false;
        int minimumIntegerDigits = 0;
        int minimumFractionDigits = 0;
        int maximumFractionDigits = 0;
    };

    // Fraction digits beyond this are not shown: a double holds no more.
    static constexpr int kMaximumFractionDigits = 20;
    // Zero padding of the integer part beyond this is ignored: a format read
    // from a file must not make every cell a page long.
    static constexpr int kMaximumIntegerDigits = 40;

    QVNumberFormatPattern();
    explicit QVNumberFormatPattern(const QString &format);

    const QString &format() const { return mFormat; }
    int sectionCount() const { return mSectionCount; }
    const Section &positive() const { return mPositive; }
    const Section &zero() const { return mZero; }
    // The zero section that shows zero with these separators: the one whose
    // comma is the decimal point, where it is read so (see above).
    const Section &zeroFor(const QString &decimalSeparator) const;
    const Section &negative() const { return mNegative; }
    // True when zero is shown as empty text.
    bool masksZero() const { return mZero.text.isEmpty() && !mZero.hasDigits; }

    // The text of `value` with the given separators. NaN gives "".
    QString stringForValue(double value, const QString &decimalSeparator,
                           const QString &groupingSeparator) const;
    void appendValue(QString &out, double value, const QString &decimalSeparator,
                     const QString &groupingSeparator) const;
    // The same text, made digit by digit through decimalDigits' strings:
    // the plain writing appendValue must always agree with (tests set one
    // against the other).
    QString referenceStringForValue(double value, const QString &decimalSeparator,
                                    const QString &groupingSeparator) const;

    // What a typed number may carry around its digits, taken out before it
    // is read: the grouping separator (unless it is the decimal separator),
    // spaces, no-break and narrow no-break spaces, the given currency
    // symbol, the current locale's currency symbol, "€" and U+00DB.
    class TextCleaner
    {
    public:
        TextCleaner(const QString &groupingSeparator, const QString &decimalSeparator,
                    const QString &currencySymbol);
        // The same shared string when there is nothing to take out.
        QString clean(const QString &text) const;
        const QString &groupingSeparator() const { return mGrouping; }
        const QString &decimalSeparator() const { return mDecimal; }

    private:
        qsizetype removedLengthAt(QStringView text, qsizetype at) const;

        const QString &localeCurrency() const;

        QString mGrouping;
        QString mDecimal;
        QString mCurrency;
        // Asked of the locale only when a character that may begin it is
        // met: a QLocale per number read costs more than the reading, and
        // plain digits never need it.
        mutable QString mLocaleCurrency;
        mutable bool mHasLocaleCurrency = false;
        bool mRemovesGrouping = false;
        bool mKeepsDigits = true;
    };

    // Reads `text`, already cleaned by `cleaner`. Section prefixes and
    // suffixes are accepted, compared once cleaned the same way; so are a
    // leading "-" or "+" and parentheses around a negative value. When the
    // decimal separator is not "." and "." is not a grouping separator, a
    // "." is read as the decimal point too (the keypad's key). False for any
    // other text.
    bool valueForString(QStringView text, double *value, const TextCleaner &cleaner) const;

    static QString removeIgnoredCharacters(const QString &text, const QString &groupingSeparator,
                                           const QString &decimalSeparator, const QString &currencySymbol)
    {
        return TextCleaner(groupingSeparator, decimalSeparator, currencySymbol).clean(text);
    }

    // The decimal digits of a non-negative finite value rounded half away
    // from zero at `fractionDigits` digits, rounding the shortest decimal
    // text that reads back as the value (so 2.675 rounds to 2.68 as written,
    // not as its binary neighbour 2.67499...). `integerDigits` has no leading
    // zeros (empty for a value below 1); `fractionDigits` digits follow in
    // `fraction`.
    static void decimalDigits(double value, int fractionDigits, std::string &integerDigits,
                              std::string &fraction);

private:
    static Section parseSection(const QString &text);
    // The section read with its comma as the decimal point, when it is a
    // zero written so ("0,00", "0,0 €"): no point, and its last comma
    // between a "0" and zeros alone up to its last digit character.
    static std::optional<Section> decimalCommaZero(const QString &text);
    // decimalDigits into fixed buffers, without allocating.
    struct Digits;
    static void roundedDigits(double magnitude, int fractionDigits, Digits &digits);
    // roundedDigits' digits when the number has no more places than
    // `fractionDigits` and is small enough to be read exactly; else false.
    static bool wholeDigits(double magnitude, int fractionDigits, Digits &digits);
    static bool roundsToZero(double magnitude, int fractionDigits);
    static bool referenceRoundsToZero(double magnitude, int fractionDigits);
    void appendSection(QString &out, const Section &section, double magnitude,
                       const QString &decimalSeparator, const QString &groupingSeparator) const;
    void appendReferenceSection(QString &out, const Section &section, double magnitude,
                                const QString &decimalSeparator, const QString &groupingSeparator) const;

    QString mFormat;
    int mSectionCount = 0;
    Section mPositive;
    Section mZero;
    Section mNegative;
    // mZero read with its comma as the decimal point, when it reads so.
    std::optional<Section> mZeroWithDecimalComma;
    // One section: negative values take "-" before the positive section.
    bool mNegativeFromPositive = true;
};
