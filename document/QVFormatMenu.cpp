/*
 * Builds the items of a column format menu and ticks the one the chosen columns already use.
 * formatMenu first requires columns of one type, then fills the list from the number, date or text
 * builder, and last looks for a formatter the columns share. The tick must follow the build
 * because it searches the finished items; a number or date format not found among them is put on
 * top as a current entry. The stored formats are read from the shared managers again on each call.
 */
#include "document/QVFormatMenu.h"

#include "model/QVColumn.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "values/QVDateFormatter.h"
#include "values/QVDates.h"
#include "values/QVDurations.h"
#include "values/QVNumberFormatter.h"
#include "values/QVNumbers.h"
#include "values/QVTextFormatter.h"

#include <algorithm>
#include <optional>

namespace {

using Item = QVFormatMenuItem;
using Kind = QVFormatMenuItem::Kind;

using QVLocalized::text;

Item numberItem(const QString &title, QVFormatterPtr formatter)
{
    Item item(Kind::NumberFormat, title);
    item.formatter = std::move(formatter);
    return item;
}

// The checkbox and score items are number formatters too, told apart by their format string alone,
// so checkNumber finds them in the same search as the plain numbers.
QVFormatterPtr kindFormatter(const char *format)
{
    auto formatter = std::make_shared<QVNumberFormatter>();
    formatter->setFormat(QString::fromLatin1(format));
    return formatter;
}

// The formatter of each column as an F, all of them; nothing when one is not.
template <typename F>
std::optional<std::vector<const F *>> formattersOf(const QVList &list, const QList<quint32> &columns)
{
    std::vector<const F *> formatters;
    for (quint32 column : columns) {
        const QVFormatterPtr formatter = list.formatterOfColumnAtIndex(column);
        // The cast gives null for another formatter class and for no formatter at all, so one such
        // column makes the whole answer nullopt and nothing is ticked.
        const auto *typed = dynamic_cast<const F *>(formatter.get());
        if (!typed)
            return std::nullopt;
        formatters.push_back(typed);
    }
    return formatters;
}

// The first formatter when every column's is the same, by `same`.
template <typename F, typename Same>
const F *sharedFormatter(const std::optional<std::vector<const F *>> &all, Same same)
{
    // Both tests must come before front() is read. Comparing each formatter with the first is
    // enough as long as `same` is an equivalence.
    if (!all || all->empty())
        return nullptr;
    for (const F *formatter : *all)
        if (!same(*formatter, *all->front()))
            return nullptr;
    return all->front();
}

// Puts the columns' own format first, checked, above a separator.
void insertCurrent(std::vector<Item> &items, const QString &title)
{
    Item current(Kind::Current, title);
    current.checked = true;
    items.insert(items.begin(), {current, Item{}});
}

// Called when no menu item matched the columns' duration. If the store still holds an entry of
// that name, the two differ in something else, and the added word keeps their titles apart in the
// menu.
QString durationTitle(const QVNumberFormatter &formatter)
{
    const QString name = formatter.durationName();
    for (const QVDurations::Entry &entry : QVDurations::sharedManager().durations())
        if (entry.formatter && !name.isEmpty() && entry.formatter->durationName() == name)
            return QStringLiteral("%1 (%2)").arg(name, text("Personnalise"));
    return name;
}

// Whether two plain number formats show every number alike, however they
// are written ("#,##0.00;0.00;-#,##0.00" and ",0.00;0.00;-,0.00"): the same
// texts for numbers of every size and sign, the same colour below zero.
bool readAlike(const QVNumberFormatter &a, const QVNumberFormatter &b)
{
    if (a.type() != QVNumberFormatter::Plain || b.type() != QVNumberFormatter::Plain ||
        a.negativeColor() != b.negativeColor())
        return false;
    // A few samples stand for all numbers: both signs, a fraction below one, zero for formats that
    // treat it apart, and values from 1000 up, where thousands separators appear.
    for (const double value : {-1234567.891, -1000.0, -0.5, 0.0, 0.5, 1000.0, 1234567.891})
        if (a.stringForObjectValue(value) != b.stringForObjectValue(value))
            return false;
    return true;
}

// Ticks one item at most. The exact comparison runs over the whole list before the looser one
// starts, so an item that merely reads alike cannot take the tick from an exact match further
// down.
void checkNumber(std::vector<Item> &items, const QVNumberFormatter &shared)
{
    // The item of that very format, else one that reads alike: two items
    // titled alike would tell the person nothing.
    for (const bool alike : {false, true})
        for (Item &item : items)
            if (item.kind == Kind::NumberFormat)
                if (const auto *formatter = dynamic_cast<const QVNumberFormatter *>(item.formatter.get());
                    formatter && (alike ? readAlike(*formatter, shared) : formatter->isEqual(shared))) {
                    item.checked = true;
                    return;
                }
    // The type is tested as a bit here, so a duration carrying other type bits as well is still
    // titled by its name and not by a sample number.
    const bool duration = (shared.type() & QVNumberFormatter::Duration) != 0;
    insertCurrent(items, duration ? durationTitle(shared)
                                  : shared.stringForObjectValue(QVFormatMenus::kReferenceNumber));
}

// Leaves the items unticked when the format is not listed; the caller looks for that case and adds
// the current entry itself.
void checkFormat(std::vector<Item> &items, Kind kind, const QString &format)
{
    for (Item &item : items)
        if (item.kind == kind && item.format == format) {
            item.checked = true;
            return;
        }
}

} // namespace

std::vector<QVFormatMenuItem> QVFormatMenus::numberItems(double reference)
{
    std::vector<Item> items;
    // A format the store holds twice (two entries edited alike, or written
    // two ways that read alike) is offered once.
    std::vector<QVNumberFormatterConstPtr> listed;
    for (const QVNumbers::Entry &entry : QVNumbers::sharedManager().numbers()) {
        if (!entry.formatter ||
            std::any_of(listed.begin(), listed.end(), [&entry](const QVNumberFormatterConstPtr &other) {
                // The equality test is needed beside readAlike, which turns down everything but
                // Plain formats: without it, two equal entries of another type would both be
                // listed.
                return *other == *entry.formatter || readAlike(*other, *entry.formatter);
            }))
            continue;
        // The store's own formatter serves only for the comparisons; the item takes a copy, so the
        // menu does not hand out the object the store holds.
        listed.push_back(entry.formatter);
        // Titled as the preferences list titles it: a format that hides its
        // zeros says so, and is not taken for its twin that shows them.
        items.push_back(numberItem(entry.formatter->attributedTitleForObjectValue(reference).string,
                                   entry.formatter->copy()));
    }
    items.push_back(Item(Kind::DefineNumber, text("QV_Number_Format_Define")));
    items.push_back({});
    items.push_back(numberItem(text("QV_Number_Format_CheckBox_Mini"), kindFormatter("CheckBox, mini")));
    items.push_back(numberItem(text("QV_Number_Format_CheckBox_Small"), kindFormatter("CheckBox, small")));
    items.push_back(
        numberItem(text("QV_Number_Format_CheckBox_Regular"), kindFormatter("CheckBox, regular")));
    items.push_back({});
    items.push_back(numberItem(text("QV_Number_Format_Score_5"), kindFormatter("Score, 5")));
    items.push_back({});
    for (const QVDurations::Entry &entry : QVDurations::sharedManager().durations())
        if (entry.formatter)
            items.push_back(numberItem(entry.formatter->durationName(), entry.formatter->copy()));
    items.push_back(Item(Kind::DefineDuration, text("QV_Duration_Format_Define")));
    return items;
}

// Date items carry the format string and no formatter, and that string is what checkFormat
// compares. The reference date only makes the title, so two formats may show the same title on
// some days and still be separate items.
std::vector<QVFormatMenuItem> QVFormatMenus::dateItems(const QDateTime &reference)
{
    std::vector<Item> items;
    for (const QString &format : QVDates::sharedManager().formats()) {
        Item item(Kind::DateFormat, QVDateFormatter(format, false).stringForObjectValue(reference));
        item.format = format;
        items.push_back(item);
    }
    items.push_back(Item(Kind::DefineDate, text("QV_Date_Format_Define")));
    return items;
}

std::vector<QVFormatMenuItem> QVFormatMenus::textItems()
{
    std::vector<Item> items;
    const std::pair<const char *, const char *> formats[] = {{"Sans (masculin)", "% "},
                                                             {nullptr, nullptr},
                                                             {"MAJUSCULES", "%M"},
                                                             {"minuscules", "%m"},
                                                             {"Capitales", "%C"}};
    for (const auto &[key, format] : formats) {
        // The row with a null key stands for a separator, and must be caught before text() and
        // fromLatin1() are given its null pointers.
        if (!key) {
            items.push_back({});
            continue;
        }
        Item item(Kind::TextFormat, text(key));
        item.format = QString::fromLatin1(format);
        items.push_back(item);
    }
    items.push_back({});
    items.push_back(Item(Kind::SpellChecking, text("Verifier l'orthographe")));
    return items;
}

// No columns, or columns of different types, return the menu before it is enabled or filled.
// Columns of one type but with different formats get the full menu without a tick.
QVFormatMenu QVFormatMenus::formatMenu(const QVList &list, const QList<quint32> &columns,
                                       const QDateTime &now)
{
    QVFormatMenu menu;
    if (columns.isEmpty())
        return menu;
    const quint32 type = list.typeOfColumnAtIndex(columns.front());
    for (quint32 column : columns)
        if (list.typeOfColumnAtIndex(column) != type)
            return menu;
    menu.enabled = true;
    switch (type) {
    case QVColumn::Number: {
        menu.items = numberItems(kReferenceNumber);
        // Numbers are compared strictly here: columns whose formats merely read alike count as
        // different and leave the menu unticked. The looser comparison serves only to match the
        // shared format with an item.
        const auto *shared = sharedFormatter(
            formattersOf<QVNumberFormatter>(list, columns),
            [](const QVNumberFormatter &a, const QVNumberFormatter &b) { return a.isEqual(b); });
        if (shared)
            checkNumber(menu.items, *shared);
        break;
    }
    case QVColumn::Date: {
        menu.items = dateItems(now);
        const auto *shared = sharedFormatter(formattersOf<QVDateFormatter>(list, columns),
                                             [](const QVDateFormatter &a, const QVDateFormatter &b) {
                                                 return a.dateFormat() == b.dateFormat();
                                             });
        if (shared) {
            checkFormat(menu.items, Kind::DateFormat, shared->dateFormat());
            // Inserting only when nothing is ticked keeps the format from appearing twice. The
            // title is made from the same `now` as the other items, so all of them show one date.
            if (std::none_of(menu.items.begin(), menu.items.end(), [](const Item &i) { return i.checked; }))
                insertCurrent(menu.items, shared->stringForObjectValue(now));
        }
        break;
    }
    case QVColumn::Text: {
        menu.items = textItems();
        // Formats are compared by what they do: a column without a text
        // format shows its text unchanged, as "% " does.
        const auto *shared = sharedFormatter(formattersOf<QVTextFormatter>(list, columns),
                                             [](const QVTextFormatter &a, const QVTextFormatter &b) {
                                                 return a.textFormatType() == b.textFormatType();
                                             });
        // Each item's format is parsed again to compare its type with the shared one, so a
        // differently written format of the same effect still gets the tick. The test on kind
        // keeps separators and the spelling item out of it.
        if (shared)
            for (Item &item : menu.items)
                if (item.kind == Kind::TextFormat &&
                    QVTextFormatter(item.format).textFormatType() == shared->textFormatType()) {
                    item.checked = true;
                    break;
                }
        break;
    }
    default:
        break;
    }
    return menu;
}
