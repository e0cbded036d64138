#include "app/QVHelp.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVSaveFile.h"
#include "values/gui/QVSheetPresenter.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>

namespace QVHelp {

namespace {

UrlOpener &opener()
{
    static UrlOpener installed;
    return installed;
}

QString &launcher()
{
    static QString program;
    return program;
}

// The book's file, as the user would open it by hand.
QString bookFile()
{
    const QUrl book = bookUrl();
    return book.isEmpty() ? QString() : QDir::toNativeSeparators(book.toLocalFile());
}

// Tells the user that the help did not open, and where the book is.
void tellNotOpened()
{
    const QString book = bookFile();
    const QString message = book.isEmpty()
                                ? qvFormat(QVLocalized::text("QVHelp_Book_Missing"),
                                           {QDir::toNativeSeparators(QVBundle::mainBundle().resourcePath() +
                                                                     QStringLiteral("/Help"))})
                                : qvFormat(QVLocalized::text("QVHelp_No_Browser"), {book});
    QVSheetPresenter::application().beginAlert(QVAlert::applicationAlert(message), {});
}

// The desktop's launcher opens a file's address without its anchor and its
// query, as a file to show: a page at an anchor, or looking for words, is
// reached through a page of the user's cache that leads the browser on to
// the whole address.
QUrl addressToLaunch(const QUrl &url)
{
    if (!url.isLocalFile() || (!url.hasFragment() && !url.hasQuery()))
        return url;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return url;
    const QString whole = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
    const QByteArray page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                            "<meta http-equiv=\"refresh\" content=\"0; url=" +
                            whole.toUtf8() + "\"></head><body><a href=\"" + whole.toUtf8() + "\">" +
                            whole.toUtf8() + "</a></body></html>\n";
    QVSaveFile file(QDir(folder).filePath(QStringLiteral("help.html")));
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size() || !file.commit())
        return url;
    return QUrl::fromLocalFile(file.fileName());
}

// The desktop's browser, through its launcher, watched until the launcher
// ends: one that says it could not open the page is told of then.
bool openInBrowser(const QUrl &url)
{
    const QString program =
        QStandardPaths::findExecutable(launcher().isEmpty() ? QStringLiteral("xdg-open") : launcher());
    if (program.isEmpty())
        return false;
    // Not a child of anything: when the program quits first, the launcher
    // (which may have become the browser) goes on.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments({addressToLaunch(url).toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            tellNotOpened();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        tellNotOpened();
    });
    process->start();
    return true;
}

} // namespace

void setUrlOpener(UrlOpener open)
{
    opener() = std::move(open);
}

void setBrowserLauncher(const QString &program)
{
    launcher() = program;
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
    const bool opened = !url.isEmpty() && (opener() ? opener()(url) : openInBrowser(url));
    if (!opened)
        tellNotOpened();
    return opened;
}

} // namespace QVHelp
