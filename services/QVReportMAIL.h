#pragma once
// Comments and crash reports go to the maker through the user's own mail
// program: a "mailto:" link with the recipient (the support address
// setting, empty by default, so that the user fills it in), a subject and
// the text, handed to the desktop. Nothing is sent by the program itself:
// the mail program shows the message and the user sends it. The text goes
// as the user wrote it.
//
// A crash report's body is the user's description followed by the crash
// log's text (a short log, as the crash handler writes them) or, for a long
// one, the log's path to attach by hand.

#include <QString>
#include <QUrl>

#include <optional>

// What hands a link to the desktop; tests install one that records.
class QVMailHandOver
{
public:
    virtual ~QVMailHandOver() = default;
    // False when no program took the link.
    virtual bool openMailUrl(const QUrl &url) = 0;

    // The one in use: the desktop's (QDesktopServices) unless a test set another.
    static QVMailHandOver &current();
    // Makes `handOver` (not owned) the one in use; null restores the desktop's.
    static void setCurrent(QVMailHandOver *handOver);
};

class QVReportMAIL
{
public:
    static constexpr const char *kSupportAddressKey = "Quirel Support Mail Address";
    // The longest crash log copied into a report's text.
    static constexpr qsizetype kLogInBodyLimit = 48 * 1024;

    // Nothing when the mail program was given the report, else why not.
    static std::optional<QString> sendCrashReport(const QString &report, const QString &crashFilePath);
    static std::optional<QString> sendCommentString(const QString &comment);
    // An empty comment.
    static std::optional<QString> sendComment() { return sendCommentString(QString()); }

    // "[COMMENTAIRE] [<version>] : " and "[PLANTAGE] [<version>]", localized.
    static QString commentSubject();
    static QString crashReportSubject();
    // The crash report's text: the description, then the log.
    static QString crashReportBody(const QString &report, const QString &crashFilePath);
    // The link: every character of the subject and body that is not plain
    // ASCII letters, digits or "-._~" is percent-encoded, line ends as CR LF.
    static QUrl mailtoUrl(const QString &recipient, const QString &subject, const QString &body);
    // The support address; "" when unset or not a plain address.
    static QString supportAddress();

private:
    static std::optional<QString> handOver(const QString &subject, const QString &body);
};
