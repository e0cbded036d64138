#include "app/QVHelp.h"

#include "platform/QVBundle.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrlQuery>

namespace QVHelp {

namespace {

UrlOpener &opener()
{
    static UrlOpener installed;
    return installed;
}

} // namespace

void setUrlOpener(UrlOpener open)
{
    opener() = std::move(open);
}

QUrl bookUrl()
{
    const QString root = QVBundle::mainBundle().resourcePath() + QStringLiteral("/Help/");
    for (const QString &language : {QVBundle::mainBundle().languageFolder(), QStringLiteral("English")}) {
        const QString page = root + language + QStringLiteral("/index.html");
        if (QFileInfo::exists(page))
            return QUrl::fromLocalFile(page);
    }
    return QUrl();
}

QUrl helpUrlForCommand(const QString &command)
{
    if (!command.startsWith(u"Aide"))
        return QUrl();
    QUrl url = bookUrl();
    if (url.isEmpty())
        return url;
    // The book is the program's own whatever name the command gives; the
    // pieces after the second are ignored.
    const QStringList pieces = command.split(u':');
    if (pieces.size() < 2)
        return url;
    const QString target = pieces.at(1).trimmed();
    if (target.size() > 1 && target.startsWith(u'#')) {
        url.setFragment(target.mid(1));
    } else if (target.size() > 1 && target.startsWith(u'%')) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("search"), target.mid(1));
        url.setQuery(query);
    }
    return url;
}

bool showHelp(const QString &command)
{
    QUrl url = helpUrlForCommand(command);
    if (url.isEmpty())
        url = bookUrl();
    if (url.isEmpty())
        return false;
    return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

} // namespace QVHelp
