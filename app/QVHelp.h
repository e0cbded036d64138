#pragma once
// The help opener. The help is a small book of HTML pages in the bundle
// ("Help/<Language>/index.html", English when the running language has
// none), opened in the user's browser. A help command names the book, a
// ":" and a target: "#" and an anchor, or "%" and words to look for
// ("Aide Quirel:#sort", "Aide Quirel:%total"); the book opens at the anchor,
// or at its start page with the words to look for in the address.
//
// When no browser opens it (none is set, or the one set fails), the user is
// told so in an alert that names the book's file, to open by hand.

#include <QString>
#include <QUrl>

#include <functional>

namespace QVHelp {

inline constexpr const char *kBookName = "Aide Quirel";

// The address a command opens; an empty address for a command that does
// not begin with "Aide" (the book's start page is then shown instead).
QUrl helpUrlForCommand(const QString &command);
// The start page of the book in the running language.
QUrl bookUrl();
// Opens the command's page (the start page for anything else) in the
// browser; false, and the user told why, when no page or browser could be
// found. A browser that fails once started is told of when it ends.
bool showHelp(const QString &command = QString());
// What opens a page, answering false when it cannot: the desktop's browser
// unless a test installed another (an empty function restores the browser).
using UrlOpener = std::function<bool(const QUrl &url)>;
void setUrlOpener(UrlOpener opener);
// The program through which the desktop's browser is reached ("xdg-open",
// looked for in the PATH); empty restores it. Tests name one that fails.
void setBrowserLauncher(const QString &program);

} // namespace QVHelp
