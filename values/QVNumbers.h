#pragma once
// The user's number formats: the formats that number-format menus list and
// whose first one new number columns take. Kept in the user default
// "QVNumbers" as the keyed archive of an array of dictionaries, one
// formatter each; while nothing is saved there, the formats of the bundle's
// "QVNumbers" property list apply, with a currency format in the current
// locale's layout.
//
// The store's formatters are shared: they are handed out as const, and a
// caller that wants to change one works on a copy().

#include "values/QVNumberFormatter.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

class QVNumbers
{
public:
    static constexpr QLatin1StringView kDefaultsKey{"QVNumbers"};
    static constexpr QLatin1StringView kResourceName{"QVNumbers"};
    // Keys of an entry (saved dictionaries).
    static constexpr QLatin1StringView kFormatterKey{"QVNumberFormatter"};
    static constexpr QLatin1StringView kDecimalSeparatorKey{"QVNumberKeyDecimalSeparator"};
    static constexpr QLatin1StringView kThousandSeparatorKey{"QVNumberKeyThousandSeparator"};
    static constexpr QLatin1StringView kTypeKey{"QVNumberType"};
    // Keys of an element of the bundle list.
    static constexpr QLatin1StringView kFormatKey{"QVNumberFormat"};
    static constexpr QLatin1StringView kCodeKey{"QVNumberCode"};
    static constexpr int kCurrencyCode = 5;
    // Keys of the locale components.
    static constexpr QLatin1StringView kComponentFormat{"Format"};
    static constexpr QLatin1StringView kComponentPrefix{"Prefix"};
    static constexpr QLatin1StringView kComponentSuffix{"Suffix"};

    // Number styles of the locale's own patterns.
    enum class NumberStyle
    {
        Decimal = 1,
        Currency = 2,
        Percent = 3,
        Scientific = 4
    };

    struct Entry
    {
        QVNumberFormatterConstPtr formatter;
        QString decimalSeparator;  // chosen for this entry; empty when none
        QString thousandSeparator; // likewise
    };

    static QVNumbers &sharedManager();

    const QList<Entry> &numbers() const { return mNumbers; }
    QList<QVNumberFormatterConstPtr> formatters() const;
    // New dictionaries holding copies of every entry's values, to edit and
    // hand back to saveNumbers.
    QVariantList mutableNumbers() const;
    // Archives the dictionaries into the user defaults (nothing removes the
    // default), saves the defaults and loads the store again.
    void saveNumbers(const std::optional<QVariantList> &entries);
    void reloadNumbers();
    // Loads the store unless it holds an array already; true when it does.
    bool loadNumbers();

    // A plain formatter of format ",0.00;0.00;-,0.00" with the locale's separators.
    static QVNumberFormatterPtr defaultFormatter();
    // The first stored formatter, shared (copy() it to change it); a new
    // default formatter when the store is empty.
    QVNumberFormatterConstPtr defaultColumnFormatter() const;

    // The current locale's pattern of a number style ("#,##0.00 ¤" for
    // a currency written after the digits, U+00A4 standing for the symbol).
    static QString localeNumberFormat(NumberStyle style);
    // "Format": that pattern; "Prefix" and "Suffix": the texts before and
    // after its digits, with the currency symbol in place of U+00A4, each
    // only when not empty.
    static QMap<QString, QString> localeNumberFormatComponents(NumberStyle style);
    static QMap<QString, QString> numberFormatComponentsOfPattern(const QString &pattern,
                                                                  const QString &currencySymbol);

private:
    QVNumbers();
    bool loadFromDefaults();
    void loadFromBundle();

    bool mLoaded = false;
    QList<Entry> mNumbers;
};
