/*
 * Cuts a stored date format into literal runs and editable date parts, joins them again, and
 * carries them as bytes. One static table decides which conversions become tokens, and searches by
 * letter or by menu and tag go through it. A token's sample text comes from a QVDateFormatter
 * built on that single conversion and applied to a reference date. Text from a format or from
 * pasteboard bytes becomes a token when the table knows its conversion; otherwise it is kept as
 * literal text.
 */
#include "values/QVDateFormatTokens.h"

#include "values/QVDateFormatter.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>

namespace QVDateFormatTokens {

const QList<Conversion> &conversions()
{
    using T = QVDateFormatToken;
    // Letters are unique here, and so is each pair of menu and tag, so the searches in both
    // directions agree. The list is static, which keeps the pointers that findConversion returns
    // valid.
    static const QList<Conversion> list = {
        {u'a', T::DayOfWeek, 0},   {u'A', T::DayOfWeek, 1},  {u'e', T::DayOfWeek, 2},
        {u'd', T::DayOfWeek, 3},   {u'j', T::DayOfWeek, 4},  {u'b', T::MonthOfDay, 0},
        {u'B', T::MonthOfDay, 1},  {u'n', T::MonthOfDay, 2}, {u'm', T::MonthOfDay, 3},
        {u'y', T::YearOfMonth, 0}, {u'Y', T::YearOfMonth, 1}};
    return list;
}

QString conversionForMenuTag(QVDateFormatToken::Menu menu, int tag)
{
    for (const Conversion &conversion : conversions())
        if (conversion.menu == menu && conversion.tag == tag)
            return QStringLiteral("%") + conversion.letter;
    return QString();
}

static const Conversion *findConversion(const QString &conversion)
{
    if (conversion.size() != 2 || conversion.at(0) != u'%')
        return nullptr;
    for (const Conversion &candidate : conversions())
        if (candidate.letter == conversion.at(1))
            return &candidate;
    return nullptr;
}

int tagOfConversion(const QString &conversion)
{
    const Conversion *found = findConversion(conversion);
    return found ? found->tag : -1;
}

QString menuTypeName(QVDateFormatToken::Menu menu)
{
    switch (menu) {
    case QVDateFormatToken::DayOfWeek:
        return QStringLiteral("dayOfWeek");
    case QVDateFormatToken::MonthOfDay:
        return QStringLiteral("monthOfDay");
    case QVDateFormatToken::YearOfMonth:
        return QStringLiteral("yearOfMonth");
    default:
        return QString();
    }
}

QDate referenceDate(int year)
{
    const QDate first(year, 1, 1);
    // Qt counts Monday 1 to Sunday 7; the design counts Sunday 0 to Saturday 6.
    const int weekday = first.dayOfWeek() % 7;
    // With Sunday as 0, adding 8 - weekday reaches the next Monday: 1 January 2025 is a Wednesday
    // (3), so 5 days are added, giving 6 January.
    return weekday == 1 ? first : first.addDays(8 - weekday);
}

QString displayNameOfConversion(const QString &conversion, const QDate &reference)
{
    const QVDateFormatter formatter(conversion, false);
    return formatter.stringForObjectValue(QVariant::fromValue(QDateTime(reference, QTime(0, 0))));
}

QList<QVDateFormatToken> tokenizedString(const QString &format, const QDate &reference)
{
    QList<QVDateFormatToken> elements;
    QString literal;
    // Called before each token and once at the end, so adjacent literal text gathers in one
    // element and no empty literal is added.
    const auto flush = [&] {
        if (!literal.isEmpty())
            elements.append(QVDateFormatToken::literal(literal));
        literal.clear();
    };
    const qsizetype size = format.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = format.at(i);
        if (c != u'%') {
            literal.append(c);
            ++i;
            continue;
        }
        // A lone percent sign at the end has no letter to form a conversion with, so it is kept as
        // text.
        if (i + 1 >= size) {
            literal.append(c);
            ++i;
            continue;
        }
        const QChar next = format.at(i + 1);
        if (next == u'%') {
            // An escaped percent sign is text.
            literal.append(QStringLiteral("%%"));
            i += 2;
            continue;
        }
        // For "%d/%H" this yields a token for "%d" and then one literal "/%H", because H is not in
        // the table.
        const QString conversion = QStringLiteral("%") + next;
        if (findConversion(conversion)) {
            flush();
            elements.append(QVDateFormatToken::token(conversion, reference));
        } else {
            // A conversion the token field does not edit stays as it is.
            literal.append(conversion);
        }
        i += 2;
    }
    flush();
    return elements;
}

QString untokenizedString(const QList<QVDateFormatToken> &elements)
{
    QString format;
    for (const QVDateFormatToken &element : elements)
        format += element.formatText();
    return format;
}

QByteArray pasteboardData(const QList<QVDateFormatToken> &elements)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The leading 1 is the version that elementsFromPasteboardData demands. Both functions must
    // keep the same order and integer widths of the fields.
    stream << quint32(1) << quint32(elements.size());
    for (const QVDateFormatToken &element : elements)
        stream << element.isToken << element.displayName << element.tokenValue << element.hasMenu
               << qint32(element.menuType);
    return bytes;
}

QList<QVDateFormatToken> elementsFromPasteboardData(const QByteArray &data)
{
    QDataStream stream(data);
    quint32 version = 0, count = 0;
    stream >> version >> count;
    // A count beyond what the bytes can hold is no such data.
    if (stream.status() != QDataStream::Ok || version != 1 || count > quint32(data.size()))
        return {};
    QList<QVDateFormatToken> elements;
    for (quint32 i = 0; i < count; ++i) {
        QVDateFormatToken element;
        qint32 menu = -1;
        // The menu number has to be read to advance the stream, but its value is dropped: the
        // table gives a token's menu below, and literals get NoMenu. Truncated data returns
        // nothing, not the elements read so far.
        stream >> element.isToken >> element.displayName >> element.tokenValue >> element.hasMenu >> menu;
        if (stream.status() != QDataStream::Ok)
            return {};
        if (element.isToken) {
            const Conversion *found = findConversion(element.tokenValue);
            if (!found) {
                // An unknown conversion keeps its text as a literal, so untokenizedString still
                // writes it.
                element = QVDateFormatToken::literal(element.tokenValue);
            } else {
                element.menuType = found->menu;
            }
        } else {
            element.tokenValue.clear();
            element.hasMenu = false;
            element.menuType = QVDateFormatToken::NoMenu;
        }
        elements.append(element);
    }
    return elements;
}

} // namespace QVDateFormatTokens

QVDateFormatToken QVDateFormatToken::literal(const QString &text)
{
    QVDateFormatToken element;
    element.displayName = text;
    return element;
}

QVDateFormatToken QVDateFormatToken::token(const QString &conversion, const QDate &reference, bool hasMenu)
{
    const QVDateFormatTokens::Conversion *found = QVDateFormatTokens::findConversion(conversion);
    if (!found)
        return literal(conversion);
    QVDateFormatToken element;
    element.isToken = true;
    element.tokenValue = conversion;
    element.displayName = QVDateFormatTokens::displayNameOfConversion(conversion, reference);
    element.hasMenu = hasMenu;
    element.menuType = found->menu;
    return element;
}
