/*
 * Holds a list of number formatters with their chosen separators, filled from the user defaults
 * or, when nothing is saved there, from a bundle list fitted to the current locale. The
 * constructor loads the list, so readers such as defaultColumnFormatter do not ask for a load
 * themselves. An edit goes through mutableNumbers, which gives out copies, and back through
 * saveNumbers, which archives and reloads. The static locale functions build a style's pattern and
 * split it into prefix and suffix, which loadFromBundle needs for a currency entry.
 */
#include "values/QVNumbers.h"

#include "values/QVFormatterStore.h"

#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVUserDefaults.h"

#include <QLocale>
#include <QSettings>

namespace {

constexpr QChar kCurrencySign{0x00A4};

// A stored text, or nothing for a value of another kind.
QString storedString(const QVariant &value)
{
    // Asking for the type first keeps a number from being turned into separator text; the empty
    // string it gives instead means no separator was chosen.
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.metaType() == QMetaType::fromType<QVMutableString>())
        return value.value<QVMutableString>().string;
    return QString();
}

bool hasDigitCharacters(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || c == u'#'; });
}

} // namespace

QVNumbers::QVNumbers()
{
    loadNumbers();
}

QVNumbers &QVNumbers::sharedManager()
{
    static QVNumbers store;
    return store;
}

QList<QVNumberFormatterConstPtr> QVNumbers::formatters() const
{
    QList<QVNumberFormatterConstPtr> result;
    result.reserve(mNumbers.size());
    for (const Entry &entry : mNumbers) {
        if (entry.formatter)
            result.append(entry.formatter);
    }
    return result;
}

QVariantList QVNumbers::mutableNumbers() const
{
    QVariantList result;
    result.reserve(mNumbers.size());
    for (const Entry &entry : mNumbers) {
        QVariantMap map;
        // A copy, since the stored formatter is shared with whoever asked for formatters();
        // editing it in place would change theirs too.
        if (entry.formatter)
            map.insert(kFormatterKey, qvVariantFromObject(entry.formatter->copy()));
        // A separator is written only when one was chosen, so that loading the dictionary again
        // leaves the formatter's own separator alone.
        if (!entry.decimalSeparator.isEmpty())
            map.insert(kDecimalSeparatorKey, entry.decimalSeparator);
        if (!entry.thousandSeparator.isEmpty())
            map.insert(kThousandSeparatorKey, entry.thousandSeparator);
        result.append(map);
    }
    return result;
}

void QVNumbers::saveNumbers(const std::optional<QVariantList> &entries)
{
    QVFormatterStore::saveEntries(kDefaultsKey, entries);
    reloadNumbers();
}

void QVNumbers::reloadNumbers()
{
    // The flag must fall first, or loadNumbers would return at once; the list must be emptied
    // because both loaders append to it.
    mLoaded = false;
    mNumbers.clear();
    loadNumbers();
}

bool QVNumbers::loadNumbers()
{
    if (mLoaded)
        return true;
    // When neither source has an element, mLoaded stays false and a later call tries both again.
    if (!loadFromDefaults())
        loadFromBundle();
    return mLoaded;
}

bool QVNumbers::loadFromDefaults()
{
    const QVariantList elements = QVFormatterStore::savedEntries(kDefaultsKey);
    if (elements.isEmpty())
        return false;
    for (const QVariant &element : elements) {
        const QVariantMap map = element.toMap();
        // An element without a formatter is skipped, yet the load still counts: saved elements
        // that all lack one give an empty store, not the bundle's formats.
        const auto formatter = qvObjectFromVariant<QVNumberFormatter>(map.value(kFormatterKey));
        if (!formatter)
            continue;
        Entry entry;
        entry.decimalSeparator = storedString(map.value(kDecimalSeparatorKey));
        if (!entry.decimalSeparator.isEmpty())
            formatter->setDecimalSeparator(entry.decimalSeparator);
        entry.thousandSeparator = storedString(map.value(kThousandSeparatorKey));
        if (!entry.thousandSeparator.isEmpty())
            formatter->setThousandSeparator(entry.thousandSeparator);
        entry.formatter = formatter;
        mNumbers.append(entry);
    }
    mLoaded = true;
    return true;
}

void QVNumbers::loadFromBundle()
{
    const QVariant list = QVBundle::mainBundle().propertyListForResource(kResourceName);
    const QVariantList elements = list.typeId() == QMetaType::QVariantList ? list.toList() : QVariantList();
    if (elements.isEmpty())
        return;
    // The separators are those of the locale at this moment; after a change of locale the entries
    // keep them until reloadNumbers.
    const QLocale locale;
    for (const QVariant &element : elements) {
        const QVariantMap map = element.toMap();
        QString format = map.value(kFormatKey).toString();
        // Here the list's own format gives way to one with the locale's symbol: the prefix "$"
        // makes "$,0.00;$0.00;-$,0.00". A suffix is used only when there is no prefix, and with
        // neither the list's format stays.
        if (map.value(kCodeKey).toInt() == kCurrencyCode) {
            const QMap<QString, QString> components = localeNumberFormatComponents(NumberStyle::Currency);
            const QString prefix = components.value(kComponentPrefix);
            const QString suffix = components.value(kComponentSuffix);
            if (!prefix.isEmpty())
                format = QStringLiteral("%@,0.00;%@0.00;-%@,0.00").replace(QStringLiteral("%@"), prefix);
            else if (!suffix.isEmpty())
                format = QStringLiteral(",0.00%@;0.00%@;-,0.00%@").replace(QStringLiteral("%@"), suffix);
        }
        auto formatter = std::make_shared<QVNumberFormatter>();
        formatter->setFormat(format);
        const QString decimal = storedString(map.value(kDecimalSeparatorKey));
        formatter->setDecimalSeparator(decimal.isEmpty() ? locale.decimalPoint() : decimal);
        formatter->setThousandSeparator(locale.groupSeparator());
        // The entry's separators stay empty even when the list names one, so mutableNumbers leaves
        // them out; the formatter alone carries them.
        mNumbers.append(Entry{formatter, QString(), QString()});
    }
    mLoaded = true;
}

QVNumberFormatterPtr QVNumbers::defaultFormatter()
{
    return QVNumberFormatter::defaultFormatter();
}

QVNumberFormatterConstPtr QVNumbers::defaultColumnFormatter() const
{
    for (const Entry &entry : mNumbers) {
        if (entry.formatter)
            return entry.formatter;
    }
    return defaultFormatter();
}

QString QVNumbers::localeNumberFormat(NumberStyle style)
{
    const QLocale locale;
    switch (style) {
    case NumberStyle::Decimal:
        return QStringLiteral("#,##0.###");
    case NumberStyle::Currency: {
        // The locale's own currency text of a sample tells where the symbol
        // goes, with which spacing, and how many decimals the currency has.
        const QString symbol = locale.currencySymbol();
        // For "$1,234.50" first is 1 and last is 8; the point at 6 gives 8 - 6 - 1 + 1 = 2
        // decimals, and the pattern becomes "¤#,##0.00".
        const QString sample = locale.toCurrencyString(1234.5);
        qsizetype first = -1;
        qsizetype last = -1;
        for (qsizetype i = 0; i < sample.size(); ++i) {
            if (sample.at(i).isDigit()) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        if (first < 0)
            return QString();
        const QString point = locale.decimalPoint();
        const qsizetype pointAt = sample.indexOf(point, first);
        // A point beyond the last digit belongs to the suffix, as in "kr.", and so counts no
        // decimals.
        const int decimals = pointAt < 0 || pointAt > last ? 0 : int(last - pointAt - point.size() + 1);
        QString prefix = sample.left(first);
        QString suffix = sample.mid(last + 1);
        if (!symbol.isEmpty()) {
            prefix.replace(symbol, QString(kCurrencySign));
            suffix.replace(symbol, QString(kCurrencySign));
        }
        return prefix + QStringLiteral("#,##0") +
               (decimals > 0 ? u'.' + QString(decimals, u'0') : QString()) + suffix;
    }
    case NumberStyle::Percent: {
        // Languages that set the percent sign apart from the digits.
        static const QList<QLocale::Language> spaced = {
            QLocale::French, QLocale::German,  QLocale::Spanish, QLocale::Swedish, QLocale::NorwegianBokmal,
            QLocale::Danish, QLocale::Finnish, QLocale::Czech,   QLocale::Russian};
        const QString space = spaced.contains(locale.language()) ? QStringLiteral("\u00A0") : QString();
        return QStringLiteral("#,##0") + space + locale.percent();
    }
    case NumberStyle::Scientific:
        return QStringLiteral("#E0");
    }
    return QString();
}

QMap<QString, QString> QVNumbers::localeNumberFormatComponents(NumberStyle style)
{
    return numberFormatComponentsOfPattern(localeNumberFormat(style), QLocale().currencySymbol());
}

QMap<QString, QString> QVNumbers::numberFormatComponentsOfPattern(const QString &pattern,
                                                                  const QString &currencySymbol)
{
    QMap<QString, QString> components;
    if (!pattern.isEmpty())
        components.insert(kComponentFormat, pattern);

    const auto isDigitCharacter = [](QChar c) { return c == u'#' || c == u'0'; };
    qsizetype position = 0;
    while (position < pattern.size() && !isDigitCharacter(pattern.at(position)))
        ++position;
    if (position == pattern.size())
        return components; // no digits: neither prefix nor suffix

    QString prefix = pattern.left(position);
    // In ",0.00" only the grouping comma stands before the first digit, so there is no prefix;
    // "$,0.00" loses the comma and keeps "$".
    if (prefix.startsWith(u','))
        prefix.clear();
    if (prefix.endsWith(u','))
        prefix.chop(1);
    // The digits run over every "#", "0", "," and "." that follows, so that
    // no digit of the pattern is taken for a suffix.
    while (position < pattern.size() && QStringView(u"#0,.").contains(pattern.at(position)))
        ++position;
    QString suffix = pattern.mid(position);

    // The points are removed before the symbol comes in, so a symbol such as "kr." keeps its own.
    const auto finish = [&currencySymbol](QString text) {
        text.remove(u'.');
        text.replace(kCurrencySign, currencySymbol);
        return text;
    };
    prefix = finish(prefix);
    suffix = finish(suffix);
    if (!prefix.isEmpty() && !hasDigitCharacters(prefix))
        components.insert(kComponentPrefix, prefix);
    // For "0.00;-0.00" the scan stops at the semicolon; the digits in what is left show a further
    // section of the pattern, not a suffix, so it is dropped.
    if (!suffix.isEmpty() && !hasDigitCharacters(suffix))
        components.insert(kComponentSuffix, suffix);
    return components;
}
