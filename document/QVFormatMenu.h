#pragma once
// The Format submenu of the selected columns, as a list of items the window
// turns into menu items: the user's number formats (with check boxes,
// scores and durations), date formats or text formats, by the type the
// selected columns share. Titles show a reference value in each format;
// the check mark goes to the format the columns share, and a format that
// no stored item holds is shown first, above a separator.
#include "model/QVColumnFormatters.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

class QVList;

struct QVFormatMenuItem
{
    enum class Kind
    {
        Separator,
        Current,      // the columns' own format, which no stored item holds: nothing to run
        NumberFormat, // formatter
        DateFormat,   // format
        TextFormat,   // format
        DefineNumber, // the number, date and duration format sheets
        DefineDate,
        DefineDuration,
        SpellChecking, // the columns' continuous spell checking
    };
    QVFormatMenuItem(Kind kind = Kind::Separator, const QString &title = {}) : kind(kind), title(title) {}
    Kind kind;
    QString title; // localized
    QVFormatterPtr formatter;
    QString format;
    bool checked = false;
};

struct QVFormatMenu
{
    bool enabled = false; // the columns are all of one type
    std::vector<QVFormatMenuItem> items;
};

namespace QVFormatMenus {

// The reference values of the titles.
constexpr double kReferenceNumber = -1000.0;
inline QString referenceText()
{
    return QStringLiteral("Texte");
}

// The items of each type, nothing checked.
std::vector<QVFormatMenuItem> numberItems(double reference);
std::vector<QVFormatMenuItem> dateItems(const QDateTime &reference);
std::vector<QVFormatMenuItem> textItems();

// The submenu for the columns (visible indexes); `now` is the reference date.
QVFormatMenu formatMenu(const QVList &list, const QList<quint32> &columns, const QDateTime &now);

} // namespace QVFormatMenus
