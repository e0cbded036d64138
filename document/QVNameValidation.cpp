/*
 * Classifies typed names by exact lookup in the caller's lists, with the task and design tests
 * layered on one generic test, and turns a typed column width into a bounded integer.
 */
#include "document/QVNameValidation.h"

#include <QLocale>

#include <optional>

namespace QVNameValidation {

bool isReservedName(const QString &text, const QStringList &reservedNames)
{
    return reservedNames.contains(text.trimmed(), Qt::CaseSensitive);
}

State testName(const QString &text, const QStringList &usedNames, const QStringList &reservedNames)
{
    if (usedNames.contains(text, Qt::CaseSensitive))
        return State::Used;
    // Reached only for a name not in use, so one that is both used and reserved reports Used.
    if (isReservedName(text, reservedNames))
        return State::Reserved;
    return text.isEmpty() ? State::Empty : State::Valid;
}

State testTaskName(const QString &text, const QStringList &usedNames, const QStringList &reservedNames,
                   quint32 componentFlags)
{
    const State state = testName(text, usedNames, reservedNames);
    // Only a Valid result can become NoContent: an empty name with no component bits stays Empty.
    if (state == State::Valid && componentFlags == 0)
        return State::NoContent;
    return state;
}

State testDesignName(const QString &text, const DesignNames &names, bool toBuiltIns, bool toFavorites)
{
    if (toBuiltIns) {
        if (names.builtInNames.contains(text, Qt::CaseSensitive))
            return State::Used;
        return text.isEmpty() ? State::Empty : State::Valid;
    }
    return testName(text, toFavorites ? names.favoriteNames : names.listNames, names.reservedNames);
}

const char *favoritesTitle(const QString &text, const DesignNames &names)
{
    return names.favoriteNames.contains(text, Qt::CaseSensitive) ? kReplaceInFavorites : kSaveInFavorites;
}

std::optional<int> widthFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The user's locale first (thousands separators), then plain digits.
    qlonglong value = QLocale().toLongLong(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toLongLong(trimmed, &ok);
    // The range is tested on the 64-bit value, before narrowing: 4294967396 is refused here,
    // whereas a 32-bit int could wrap it to 100. 40 and 5000 pass; 39 and 5001 give nothing.
    if (!ok || value < 40 || value > 5000)
        return std::nullopt;
    return int(value);
}

} // namespace QVNameValidation
