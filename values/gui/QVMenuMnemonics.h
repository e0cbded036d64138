#pragma once
// The keyboard's way into the menus: every menu title and item of the
// program's own carries a mnemonic (Alt and the underlined letter in the
// menu bar, the letter alone in an open menu), and F10 opens the first
// menu of the window's menu bar.
//
// The titles come from the default string table, where the same text also
// names undo steps, buttons and designs; the marked titles of the menus are
// kept apart, in the table "Menus" of each language, keyed by the title as
// it reads ("Fichier" = "&Fichier"). The watcher installed on the
// application gives each item its marked title as it is added to a menu or
// retitled (a toggle's title follows its state), so that every menu built
// anywhere in the program gets its marker. Titles that are names (tasks,
// designs, columns, files) are set as plain titles (setPlainTitle) and left
// alone.

#include <QString>
#include <QStringList>

class QAction;

namespace QVMenuMnemonics {

inline constexpr const char *kTable = "Menus";

// The title with its marker from the "Menus" table of the running
// language; the title itself when it has one already or the table has
// none for it.
QString markedTitle(const QString &title);
// Gives an item a title that is a name or a sample rather than a command
// (a task, a design, a column, a file, a format's sample, a heading): its
// "&" shows as it is, and it takes no marker.
void setPlainTitle(QAction *item, const QString &title);
bool hasPlainTitle(const QAction *item);
// The name an item shows: a plain title as it was given ("Achats & ventes"),
// any other title as it is.
QString plainTitleOf(const QAction *item);
// The letter a title's marker underlines, lower case; empty for none.
QString mnemonicOf(const QString &title);
// The key that reaches a marked letter: the letter without its accent
// ("É" of "&Édition" is reached with Alt+E as with Alt+É), lower case;
// empty for none.
QString mnemonicKeyOf(const QString &title);
// Items named by a catalogue rather than the program's tables (the
// formula's functions and their families), each given a marker of its own,
// no two alike: a letter of its name, the first letters of its words
// rather than the others (an accented letter by its plain one), as many
// names as the letters allow; the names of a menu longer than its letters
// take a figure in the column of the items' keys, apart from the name
// ("Arc tangente\t&1"). An "&" of a name shows as it is.
QStringList titlesWithOwnLetters(const QStringList &names);
// The title as a button or a label shows an item's name: its marker taken
// out, so that it underlines nothing and takes no Alt letter from the menu
// bar; "&&" stays, which such a control shows as "&".
QString withoutMarker(const QString &title);

// Installs the watcher on the application (the program does at start):
// the menus' titles, F10, and the letters without their accents (Alt and
// "e" for "&Édition", "e" for "&Éditer" in an open menu). Installing twice installs once; tests take
// it off again.
void setInstalled(bool installed);
bool isInstalled();

} // namespace QVMenuMnemonics
