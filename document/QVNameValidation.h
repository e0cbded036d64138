#pragma once
// What the name-entry sheets say of a typed name, as a pure function of the
// text and the names they were given; the sheets show the state and its
// message (string-table keys) and enable their OK button by it.
#include <QString>
#include <QStringList>

#include <optional>

namespace QVNameValidation {

enum class State
{
    Valid,     // OK enabled
    Empty,     // OK disabled, no message
    Reserved,  // OK disabled: kReservedMessage
    Used,      // OK becomes kReplaceTitle, Return triggers Cancel: kUsedMessage
    Refused,   // the field's formatter refused the text: its own message
    NoContent, // a task without any component, a break without any kind
};

inline constexpr const char *kReplaceTitle = "Remplacer";
inline constexpr const char *kUsedMessage = "Ce nom existe deja. Voulez-vous le remplacer ?";
inline constexpr const char *kReservedMessage = "Ce nom est reserve.";
// A task renamed in place to the name of another task.
inline constexpr const char *kTaskNameUsedMessage = "Cette tache existe deja.";
inline constexpr const char *kReplaceInFavorites = "Remplacer dans les favoris";
inline constexpr const char *kSaveInFavorites = "Enregistrer dans les favoris";

// Whether the text is one of the reserved names. Blanks around it (spaces,
// no-break spaces, tabs) do not make another name: "Toutes les lignes "
// would still read as the all-rows task. Letter case does.
bool isReservedName(const QString &text, const QStringList &reservedNames);

// The generic sheet: used names first (a replacement, which the user
// confirms), then reserved names, then the empty text. Names compare
// exactly: another letter case is another name.
State testName(const QString &text, const QStringList &usedNames, const QStringList &reservedNames);

// The task sheet: the generic test, and a name that could be saved still
// needs a component (flags: the task's component bits).
State testTaskName(const QString &text, const QStringList &usedNames, const QStringList &reservedNames,
                   quint32 componentFlags);

// The design sheets (style, label, sheet). Saving into the built-in
// collection (QVStyle::kSaveToBuiltIns) tests the built-in names alone and
// no reserved name; otherwise the used names are the favourites' when the
// favourites box is on, else the list's own.
struct DesignNames
{
    QStringList listNames;
    QStringList favoriteNames;
    QStringList builtInNames;
    QStringList reservedNames;
};
State testDesignName(const QString &text, const DesignNames &names, bool toBuiltIns, bool toFavorites);
// The favourites box's title key for the typed text.
const char *favoritesTitle(const QString &text, const DesignNames &names);

// A column width typed in the width sheet: a whole number of points from
// 40 to 5,000 (thousands separators of the locale allowed); nothing
// otherwise.
std::optional<int> widthFromText(const QString &text);

} // namespace QVNameValidation
