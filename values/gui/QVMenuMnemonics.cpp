#include "values/gui/QVMenuMnemonics.h"

#include "platform/QVBundle.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSet>

#include <functional>

namespace {

class Watcher : public QObject
{
public:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ActionAdded:
        case QEvent::ActionChanged:
            if (qobject_cast<QMenu *>(object) || qobject_cast<QMenuBar *>(object))
                mark(static_cast<QActionEvent *>(event)->action());
            break;
        case QEvent::KeyPress:
            if (object->isWidgetType()) {
                auto *widget = static_cast<QWidget *>(object);
                const auto *key = static_cast<QKeyEvent *>(event);
                if (auto *menu = qobject_cast<QMenu *>(widget))
                    return chooseInMenu(menu, key);
                return openMenuBar(widget, key) || openTitleOfLetter(widget, key);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void mark(QAction *action)
    {
        if (!action || mMarking || action->isSeparator() || QVMenuMnemonics::hasPlainTitle(action))
            return;
        const QString title = action->text();
        const QString marked = QVMenuMnemonics::markedTitle(title);
        if (marked == title)
            return;
        // The new title comes back as a change of the item.
        const QScopedValueRollback marking(mMarking, true);
        action->setText(marked);
    }

    // F10 opens the first menu of the window's menu bar.
    static bool openMenuBar(QWidget *widget, const QKeyEvent *key)
    {
        if (key->key() != Qt::Key_F10 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
            QApplication::activePopupWidget())
            return false;
        auto *window = qobject_cast<QMainWindow *>(widget->window());
        QMenuBar *bar = window ? qobject_cast<QMenuBar *>(window->menuWidget()) : nullptr;
        if (!bar || !bar->isVisible() || !bar->isEnabled())
            return false;
        for (QAction *item : bar->actions()) {
            if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
                bar->setActiveAction(item);
                return true;
            }
        }
        return false;
    }

    // The letter of a plain key (A to Z, no modifier but `modifiers`),
    // lower case; empty for any other key.
    static QString letterOf(const QKeyEvent *key, Qt::KeyboardModifiers modifiers)
    {
        if ((key->modifiers() & ~Qt::KeypadModifier) != modifiers || key->key() < Qt::Key_A ||
            key->key() > Qt::Key_Z)
            return QString();
        return QString(QChar(u'a' + (key->key() - Qt::Key_A)));
    }

    // The item of `items` whose marked letter is an accented one reached by
    // `letter`; the toolkit finds those whose letter is the key's own.
    static QAction *itemOfAccentedLetter(const QList<QAction *> &items, const QString &letter)
    {
        // An item marked with the key's own letter is the toolkit's.
        for (QAction *item : items)
            if (item->isVisible() && !item->isSeparator() && !QVMenuMnemonics::hasPlainTitle(item) &&
                QVMenuMnemonics::mnemonicOf(item->text()) == letter)
                return nullptr;
        for (QAction *item : items) {
            if (!item->isVisible() || !item->isEnabled() || item->isSeparator() ||
                QVMenuMnemonics::hasPlainTitle(item))
                continue;
            const QString marked = QVMenuMnemonics::mnemonicOf(item->text());
            if (marked != letter && QVMenuMnemonics::mnemonicKeyOf(item->text()) == letter)
                return item;
        }
        return nullptr;
    }

    // Alt and a letter: the menu bar's title marked with that letter
    // accented.
    static bool openTitleOfLetter(QWidget *widget, const QKeyEvent *key)
    {
        const QString letter = letterOf(key, Qt::AltModifier);
        if (letter.isEmpty() || QApplication::activePopupWidget())
            return false;
        auto *window = qobject_cast<QMainWindow *>(widget->window());
        QMenuBar *bar = window ? qobject_cast<QMenuBar *>(window->menuWidget()) : nullptr;
        if (!bar || !bar->isVisible() || !bar->isEnabled())
            return false;
        QAction *title = itemOfAccentedLetter(bar->actions(), letter);
        if (!title)
            return false;
        bar->setActiveAction(title);
        return true;
    }

    // A letter in an open menu: its item marked with that letter accented.
    static bool chooseInMenu(QMenu *menu, const QKeyEvent *key)
    {
        const QString letter = letterOf(key, Qt::NoModifier);
        if (letter.isEmpty())
            return false;
        QAction *item = itemOfAccentedLetter(menu->actions(), letter);
        if (!item)
            return false;
        if (item->menu()) {
            menu->setActiveAction(item);
            item->menu()->popup(menu->mapToGlobal(menu->actionGeometry(item).topRight()));
        } else {
            menu->hide();
            item->trigger();
        }
        return true;
    }

    bool mMarking = false;
};

QPointer<Watcher> gWatcher;

} // namespace

namespace QVMenuMnemonics {

QString mnemonicOf(const QString &title)
{
    for (qsizetype i = 0; i + 1 < title.size(); ++i) {
        if (title.at(i) != u'&')
            continue;
        if (title.at(i + 1) == u'&') {
            ++i; // "&&" shows an ampersand
            continue;
        }
        return title.at(i + 1).toLower();
    }
    return QString();
}

QString mnemonicKeyOf(const QString &title)
{
    const QString letter = mnemonicOf(title);
    if (letter.isEmpty())
        return letter;
    // The letter's base: the first character of its decomposition.
    return letter.normalized(QString::NormalizationForm_D).left(1).toLower();
}

QStringList titlesWithOwnLetters(const QStringList &names)
{
    // The key that reaches a character as a marker: its plain letter or
    // figure, lower case; empty for any other character.
    const auto keyOf = [](QChar c) {
        const QString key = QString(c).normalized(QString::NormalizationForm_D).left(1).toLower();
        const QChar k = key.isEmpty() ? QChar() : key.at(0);
        return (k >= u'a' && k <= u'z') || (k >= u'0' && k <= u'9') ? key : QString();
    };
    struct Candidate
    {
        qsizetype at;
        QString key;
    };
    // Each name's letters in the order it would rather be marked: the first
    // letters of its words ("Moyenne pondérée", "MoyennePondérée"), then the
    // others; a key once.
    QList<QList<Candidate>> candidates;
    for (const QString &name : names) {
        QList<Candidate> own;
        QSet<QString> seen;
        for (const bool wordStarts : {true, false})
            for (qsizetype i = 0; i < name.size(); ++i) {
                const QChar c = name.at(i);
                const bool startsWord = i == 0 || !name.at(i - 1).isLetterOrNumber() ||
                                        (c.isUpper() && name.at(i - 1).isLower());
                const QString key = keyOf(c);
                if (startsWord != wordStarts || key.isEmpty() || seen.contains(key))
                    continue;
                seen.insert(key);
                own.append({i, key});
            }
        candidates.append(own);
    }
    // As many names as can be get a letter of their own: a name takes its
    // first free letter, or one a name before it can give up for another.
    QHash<QString, qsizetype> owners;
    QList<qsizetype> chosen(names.size(), -1);
    const std::function<bool(qsizetype, QSet<QString> &)> take = [&](qsizetype n, QSet<QString> &tried) {
        for (const Candidate &candidate : candidates.at(n)) {
            if (tried.contains(candidate.key))
                continue;
            tried.insert(candidate.key);
            const auto owner = owners.constFind(candidate.key);
            if (owner == owners.cend() || take(*owner, tried)) {
                owners.insert(candidate.key, n);
                chosen[n] = candidate.at;
                return true;
            }
        }
        return false;
    };
    for (qsizetype n = 0; n < names.size(); ++n) {
        QSet<QString> tried;
        take(n, tried);
    }
    // A menu of more names than letters: the names left without one take a
    // figure, set apart from the name where a menu shows an item's keys, so
    // that the name reads as it is ("Arc tangente", and "1" at the right).
    QStringList figures;
    for (const char *figure : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
        if (!owners.contains(QLatin1String(figure)))
            figures << QLatin1String(figure);
    QStringList titles;
    titles.reserve(names.size());
    for (qsizetype n = 0; n < names.size(); ++n) {
        const QString &name = names.at(n);
        QString title;
        title.reserve(name.size() + 5);
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (i == chosen.at(n))
                title += u'&';
            title += name.at(i);
            if (name.at(i) == u'&')
                title += u'&';
        }
        if (chosen.at(n) < 0 && !figures.isEmpty())
            title += QStringLiteral("\t&") + figures.takeFirst();
        titles << title;
    }
    return titles;
}

QString withoutMarker(const QString &title)
{
    for (qsizetype i = 0; i + 1 < title.size(); ++i) {
        if (title.at(i) != u'&')
            continue;
        if (title.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        QString plain = title;
        plain.remove(i, 1);
        return plain;
    }
    return title;
}

QString markedTitle(const QString &title)
{
    if (title.isEmpty() || !mnemonicOf(title).isEmpty())
        return title;
    QVBundle &bundle = QVBundle::mainBundle();
    const QString table = QString::fromLatin1(kTable);
    QString marked = bundle.localizedStringForKeyValueTable(title, QString(), table);
    if (marked == title) {
        // A title made of a format and a name ("Annuler %@" and the undo
        // step's name): the format's marker.
        const QHash<QString, QString> entries = bundle.tableInLanguage(table, bundle.languageFolder());
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            const qsizetype at = it.key().indexOf(QLatin1String("%@"));
            if (at < 0)
                continue;
            const QString prefix = it.key().left(at);
            const QString suffix = it.key().mid(at + 2);
            if (title.size() > prefix.size() + suffix.size() && title.startsWith(prefix) &&
                title.endsWith(suffix)) {
                marked = it.value();
                marked.replace(QLatin1String("%@"),
                               title.mid(at, title.size() - prefix.size() - suffix.size()));
                break;
            }
        }
    }
    // A marked title reads as the title once its marker is taken out.
    const qsizetype marker = marked.indexOf(u'&');
    if (marker < 0)
        return title;
    QString plain = marked;
    plain.remove(marker, 1);
    return plain == title ? marked : title;
}

namespace {

constexpr const char *kPlainTitleProperty = "qvPlainTitle";

} // namespace

void setPlainTitle(QAction *item, const QString &title)
{
    item->setProperty(kPlainTitleProperty, true);
    QString shown = title;
    item->setText(shown.replace(u'&', QStringLiteral("&&")));
}

bool hasPlainTitle(const QAction *item)
{
    return item->property(kPlainTitleProperty).toBool();
}

QString plainTitleOf(const QAction *item)
{
    QString title = item->text();
    return hasPlainTitle(item) ? title.replace(QStringLiteral("&&"), QStringLiteral("&")) : title;
}

void setInstalled(bool installed)
{
    if (installed == bool(gWatcher) || !qApp)
        return;
    if (installed) {
        gWatcher = new Watcher;
        gWatcher->setParent(qApp);
        qApp->installEventFilter(gWatcher);
    } else {
        qApp->removeEventFilter(gWatcher);
        delete gWatcher.data();
    }
}

bool isInstalled()
{
    return bool(gWatcher);
}

} // namespace QVMenuMnemonics
