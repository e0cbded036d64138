#pragma once
// A date format cut into what the date preferences edit: runs of literal
// text and the eleven date parts that the token field shows as tokens,
// each offering a menu of its kind (day, month or year). Everything else a
// stored format holds (other conversions, "%%") stays literal text, so that
// joining the elements again gives back the stored format exactly.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

struct QVDateFormatToken
{
    enum Menu
    {
        NoMenu = -1,
        DayOfWeek = 0,   // "dayOfWeek"
        MonthOfDay = 1,  // "monthOfDay"
        YearOfMonth = 2, // "yearOfMonth"
    };

    bool isToken = false;
    // Literal text, or the date part of the reference date a token shows.
    QString displayName;
    // The token's conversion ("%A"); empty for literal text.
    QString tokenValue;
    bool hasMenu = false;
    Menu menuType = NoMenu;

    static QVDateFormatToken literal(const QString &text);
    // The token of a conversion ("%A"), named from `reference`; a literal
    // holding the conversion when it is not one of the eleven.
    static QVDateFormatToken token(const QString &conversion, const QDate &reference, bool hasMenu = true);
    // The text this element adds to a format.
    QString formatText() const { return isToken ? tokenValue : displayName; }
    bool operator==(const QVDateFormatToken &) const = default;
};

namespace QVDateFormatTokens {

// The eleven conversions, each with its menu and its place (tag) in it.
struct Conversion
{
    QChar letter;
    QVDateFormatToken::Menu menu;
    int tag;
};
const QList<Conversion> &conversions();
// The conversion of a menu's item; empty when the tag is not one of the menu's.
QString conversionForMenuTag(QVDateFormatToken::Menu menu, int tag);
// The item of a conversion in its menu; -1 when it is not one of the eleven.
int tagOfConversion(const QString &conversion);
QString menuTypeName(QVDateFormatToken::Menu menu);

// The date every sample shows: the first Monday of January of `year`, the
// 9th when 1 January is a Sunday.
QDate referenceDate(int year);
// The part of `reference` a conversion shows (the token's text).
QString displayNameOfConversion(const QString &conversion, const QDate &reference);

// A stored format as elements; adjacent literal text is one element.
QList<QVDateFormatToken> tokenizedString(const QString &format, const QDate &reference);
// The format of elements.
QString untokenizedString(const QList<QVDateFormatToken> &elements);

// The bytes that carry elements on the pasteboard (type "QVDateTokenField"),
// and the elements read back from such bytes: nothing for bytes that are
// not such data; only the eleven date parts come back as tokens.
QByteArray pasteboardData(const QList<QVDateFormatToken> &elements);
QList<QVDateFormatToken> elementsFromPasteboardData(const QByteArray &data);

} // namespace QVDateFormatTokens
