/*
 * Turns a comment or a crash report into a "mailto:" link and passes it to whatever QVMailHandOver
 * is in use. Both ways of sending meet in handOver(), which builds the link and returns either
 * nothing or a text telling the user why no mail program took it. The recipient comes from the
 * user defaults and is dropped unless it is one plain address.
 */
#include "services/QVReportMAIL.h"

#include "services/QVSystemManager.h"

#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVUserDefaults.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

using QVLocalized::text;

class DesktopHandOver : public QVMailHandOver
{
public:
    bool openMailUrl(const QUrl &url) override
    {
        // The desktop's opener starts on its own and reports success even
        // when nothing handles the link, so ask first whether anything does.
        if (QVSystemManager::sharedManager().hasNoMailProgram())
            return false;
        return QDesktopServices::openUrl(url);
    }
};

// Null stands for the desktop's. It is read at each call of current(), so a change counts from the
// next link on.
QVMailHandOver *gHandOver = nullptr;

QString version()
{
    const QString version = QCoreApplication::applicationVersion();
    // The version built into the program serves when the application was given none, so the
    // subjects always carry one.
    return version.isEmpty() ? QString::fromLatin1(QUIREL_VERSION) : version;
}

QString encoded(const QString &value)
{
    QString text = value;
    // All line ends become LF first and CR LF only then. Going straight to CR LF would double the
    // CR of those already right. "a\r\nb\rc" becomes "a\nb\nc", then "a\r\nb\r\nc", and leaves as
    // "a%0D%0Ab%0D%0Ac".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

QVMailHandOver &QVMailHandOver::current()
{
    static DesktopHandOver desktop;
    return gHandOver ? *gHandOver : desktop;
}

void QVMailHandOver::setCurrent(QVMailHandOver *handOver)
{
    gHandOver = handOver;
}

QString QVReportMAIL::commentSubject()
{
    return text("[COMMENTAIRE]") + QLatin1Char(' ') + qvFormat(QStringLiteral("[%@]"), {version()}) +
           QStringLiteral(" : ");
}

QString QVReportMAIL::crashReportSubject()
{
    return text("[PLANTAGE]") + QLatin1Char(' ') + qvFormat(QStringLiteral("[%@]"), {version()});
}

QString QVReportMAIL::supportAddress()
{
    const QString address =
        QVUserDefaults::stringValueForKeyInDefaultValue(QLatin1String(kSupportAddressKey), QString())
            .trimmed();
    // One plain address: anything else could add recipients or fields to the link.
    static const QRegularExpression plain(
        QStringLiteral("\\A[^\\s@,;:<>?&#%\"()\\[\\]\\\\]+@[^\\s@,;:<>?&#%\"()\\[\\]\\\\]+\\z"));
    // The whole trimmed setting must match, with exactly one "@" and text on both sides of it. A
    // comma, a "?" or a space inside gives the empty string, and the link then simply has no
    // recipient.
    return plain.match(address).hasMatch() ? address : QString();
}

QUrl QVReportMAIL::mailtoUrl(const QString &recipient, const QString &subject, const QString &body)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(recipient, QUrl::TolerantMode);
    QUrlQuery query;
    // The values are given encoded, so that QUrlQuery keeps "&", "=", "#",
    // "+" and "%" of the text as escapes and not as the link's own marks.
    query.setQueryItems(
        {{QStringLiteral("subject"), encoded(subject)}, {QStringLiteral("body"), encoded(body)}});
    url.setQuery(query);
    return url;
}

QString QVReportMAIL::crashReportBody(const QString &report, const QString &crashFilePath)
{
    QString body = report;
    if (crashFilePath.isEmpty())
        return body;
    QFile log(crashFilePath);
    body += QStringLiteral("\n\n");
    // The limit is 49152 bytes: a log of exactly that size is copied in, one byte more and only
    // its path is given. A log that can't be opened takes the path branch as well, so the user
    // still learns where it is.
    if (log.open(QIODevice::ReadOnly) && log.size() <= kLogInBodyLimit) {
        // Only the file's name introduces a copied log; the full path is given just when the user
        // has to find the file.
        body += qvFormat(text("QVReport_Crash_Log_Follows"), {log.fileName().section(QLatin1Char('/'), -1)});
        body += QStringLiteral("\n\n");
        body += QString::fromLatin1(log.readAll());
    } else {
        body += qvFormat(text("QVReport_Crash_Log_Attach"), {crashFilePath});
    }
    return body;
}

std::optional<QString> QVReportMAIL::handOver(const QString &subject, const QString &body)
{
    // The address is read for each message, so a changed setting counts at once. An empty result
    // means that the link was taken, not that the message was sent: the user may still discard it
    // in the mail program.
    const QUrl url = mailtoUrl(supportAddress(), subject, body);
    if (!QVMailHandOver::current().openMailUrl(url))
        return text("QVReport_No_Mail_Program");
    return std::nullopt;
}

std::optional<QString> QVReportMAIL::sendCrashReport(const QString &report, const QString &crashFilePath)
{
    return handOver(crashReportSubject(), crashReportBody(report, crashFilePath));
}

std::optional<QString> QVReportMAIL::sendCommentString(const QString &comment)
{
    return handOver(commentSubject(), comment);
}
