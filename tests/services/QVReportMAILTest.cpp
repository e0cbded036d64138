// Reports handed to the mail program as mailto links: what the link says,
// and that the text reaches the mail program as the user wrote it.
#include "services/QVReportMAIL.h"
#include "services/QVSystemManager.h"

#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {

// Records the links and answers as told.
struct RecordingHandOver : QVMailHandOver
{
    QList<QUrl> urls;
    bool accepts = true;
    // The hand-over is one pointer shared by the whole process, so a test declares this object
    // before it sends anything. The destructor puts back nullptr: the pointer must not outlive the
    // object it points to.
    RecordingHandOver() { QVMailHandOver::setCurrent(this); }
    ~RecordingHandOver() override { QVMailHandOver::setCurrent(nullptr); }
    bool openMailUrl(const QUrl &url) override
    {
        // The link is recorded before the answer is given, so a refused hand-over is counted in
        // urls as well.
        urls.append(url);
        return accepts;
    }
};

// Reads one query field back with its percent sequences turned into characters: a body of
// un%0D%0Adeux comes back as un, carriage return, line feed, deux. QUrlQuery leaves a plus sign as
// a plus sign and does not read it as a space.
QString decoded(const QUrl &url, const char *key)
{
    return QUrlQuery(url).queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

// The main bundle is shared by the process, so the language is set for a scope and cleared at its
// end. The subjects expected below, such as [COMMENTAIRE] and [PLANTAGE], are the French ones.
struct French
{
    French() { QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French")); }
    ~French() { QVBundle::mainBundle().setLanguageFolder(QString()); }
};

} // namespace

TEST(QVReportMAIL, EncodesEveryTextSoThatTheMailProgramGetsItUnchanged)
{
    const struct
    {
        const char *why;
        QString text;
    } cases[] = {
        {"ampersand", QStringLiteral("Tom & Jerry&cc=spy@example.org")},
        {"hash", QStringLiteral("ligne #3 ne s'affiche pas")},
        {"percent", QStringLiteral("100 % et %41 %zz")},
        {"quotes", QStringLiteral("il a dit \"bonjour\" et 'au revoir'")},
        {"accents", QStringLiteral("Élodie a reçu « ça » – 日本語 😀")},
        {"plus and equals", QStringLiteral("1+1=2 ?subject=x")},
        {"backslash", QStringLiteral("C:\\dossier\\fichier")},
    };
    for (const auto &c : cases) {
        // The same text goes in as subject and as body, so that both fields are held to the same
        // encoding.
        const QUrl url = QVReportMAIL::mailtoUrl(QStringLiteral("support@example.org"), c.text, c.text);
        EXPECT_EQ(url.scheme(), QStringLiteral("mailto")) << c.why;
        EXPECT_EQ(url.path(), QStringLiteral("support@example.org")) << c.why;
        const QString encoded = url.toString(QUrl::FullyEncoded);
        // Nothing of the text can end the field or the link early.
        EXPECT_EQ(encoded.count(QLatin1Char('&')), 1) << c.why << ": " << qPrintable(encoded);
        // A bare # would start the URL's fragment, and what follows it would drop out of the
        // query: "ligne #3" would end at "ligne ".
        EXPECT_EQ(encoded.count(QLatin1Char('#')), 0) << c.why;
        // Many readers of a query take a bare + for a space. QUrlQuery does not, so the reading
        // back below would not notice one; it has to be looked for in the encoded text.
        EXPECT_EQ(encoded.count(QLatin1Char('+')), 0) << c.why;
        // Read back as a mail program reads it, and through the string form.
        const QUrl reread(encoded);
        EXPECT_EQ(decoded(reread, "subject"), c.text) << c.why;
        EXPECT_EQ(decoded(reread, "body"), c.text) << c.why;
        EXPECT_EQ(QUrlQuery(reread).queryItems().size(), 2) << c.why;
    }
}

TEST(QVReportMAIL, SendsLineBreaksAsCarriageReturnLineFeed)
{
    // The body holds the three forms of line break: a line feed, a carriage return with line feed,
    // and a lone carriage return. Each must give one %0D%0A; the pair in the middle must not be
    // doubled.
    const QUrl url =
        QVReportMAIL::mailtoUrl(QString(), QStringLiteral("s"), QStringLiteral("un\ndeux\r\ntrois\rquatre"));
    EXPECT_TRUE(
        url.toString(QUrl::FullyEncoded).contains(QLatin1String("un%0D%0Adeux%0D%0Atrois%0D%0Aquatre")));
    EXPECT_EQ(decoded(url, "body"), QStringLiteral("un\r\ndeux\r\ntrois\r\nquatre"));
    // With an empty address the link is still well formed: nothing stands between the scheme and
    // the question mark, and the subject is the first field.
    EXPECT_TRUE(url.toString(QUrl::FullyEncoded).startsWith(QLatin1String("mailto:?subject=")));
}

TEST(QVReportMAIL, HandsACommentOverWithItsSubjectAndTheSupportAddress)
{
    French french;
    RecordingHandOver handOver;
    // The version appears in the subject, so it is pinned here. It belongs to the whole
    // application and is emptied again at the end of the test.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.5.1"));
    QVUserDefaults::setStringValueForKey(QStringLiteral("aide@quirel.example"),
                                         QLatin1String(QVReportMAIL::kSupportAddressKey));
    // No value means the link was accepted; a refusal answers with the text of the reason instead.
    EXPECT_EQ(QVReportMAIL::sendCommentString(QStringLiteral("Un \"vrai\" avis")), std::nullopt);
    ASSERT_EQ(handOver.urls.size(), 1);
    EXPECT_EQ(handOver.urls[0].path(), QStringLiteral("aide@quirel.example"));
    EXPECT_EQ(decoded(handOver.urls[0], "subject"), QStringLiteral("[COMMENTAIRE] [2.5.1] : "));
    // The quotes stay: no script is built from the text any more.
    EXPECT_EQ(decoded(handOver.urls[0], "body"), QStringLiteral("Un \"vrai\" avis"));

    // An address that could add recipients or fields is not used.
    QVUserDefaults::setStringValueForKey(QStringLiteral("a@b.c?cc=d@e.f"),
                                         QLatin1String(QVReportMAIL::kSupportAddressKey));
    // The stored address holds a question mark, which would open the query early and bring in a cc
    // field. The answer is an empty address, not a shortened one.
    EXPECT_EQ(QVReportMAIL::supportAddress(), QString());
    QVUserDefaults::removeObjectForKey(QLatin1String(QVReportMAIL::kSupportAddressKey));
    // With nothing stored the answer is empty too, so a refused address and a missing one look the
    // same to the caller.
    EXPECT_EQ(QVReportMAIL::supportAddress(), QString());
    QCoreApplication::setApplicationVersion(QString());
}

TEST(QVReportMAIL, AFailedHandOverAnswersWhy)
{
    French french;
    RecordingHandOver handOver;
    handOver.accepts = false;
    const std::optional<QString> failure = QVReportMAIL::sendComment();
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, QVLocalizedString(QStringLiteral("QVReport_No_Mail_Program")));
    // The link was offered once: the failure comes from the answer of the hand-over, and no second
    // try follows.
    EXPECT_EQ(handOver.urls.size(), 1);
}

TEST(QVReportMAIL, WithoutAMailProgramTheDesktopHandOverFailsAndOpensNothing)
{
    // The desktop's own opener would start and report success whatever
    // handles the link; when the desktop says nothing does, the report is
    // not called handed over (and the last-send date is not stored).
    French french;
    // No recording hand-over is installed in this test, so the send goes through the desktop's
    // own, which depends on the mailer name answered here. An empty name stands for no mail
    // program.
    QVSystemManager &system = QVSystemManager::sharedManager();
    system.setMailerNameQuery([] { return QString(); });
    EXPECT_TRUE(system.hasNoMailProgram());
    const std::optional<QString> failure = QVReportMAIL::sendComment();
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, QVLocalizedString(QStringLiteral("QVReport_No_Mail_Program")));
    system.setMailerNameQuery([] { return QStringLiteral("thunderbird"); });
    EXPECT_FALSE(system.hasNoMailProgram());
    // The shared manager outlives the test, so the query given by the test is taken out again.
    system.setMailerNameQuery({});
}

TEST(QVReportMAIL, ACrashReportCarriesTheDescriptionThenAShortLogOrTheLongLogsPath)
{
    French french;
    RecordingHandOver handOver;
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("Quirel_2024-05-01-083012_42.crash"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The byte E9 is "é" in ISO Latin 1 but is not valid UTF-8 before a "t". Reading the log as
    // UTF-8 would lose both letters, and the check on the body would fail.
    file.write("Signal: 11 SIGSEGV\n\xe9t\xe9\n");
    // Closed before the report is made, so that the bytes are in the file when the log is read by
    // its path.
    file.close();
    EXPECT_EQ(QVReportMAIL::sendCrashReport(QStringLiteral("J'ouvrais un document."), log), std::nullopt);
    ASSERT_EQ(handOver.urls.size(), 1);
    const QString body = decoded(handOver.urls[0], "body");
    EXPECT_TRUE(body.startsWith(QLatin1String("J'ouvrais un document.\r\n\r\nJournal du plantage "
                                              "(Quirel_2024-05-01-083012_42.crash)")))
        << qPrintable(body);
    EXPECT_TRUE(body.contains(QStringLiteral("Signal: 11 SIGSEGV\r\n\u00e9t\u00e9"))); // read as ISO Latin 1
    EXPECT_TRUE(decoded(handOver.urls[0], "subject").startsWith(QLatin1String("[PLANTAGE] [")));

    // Opening for writing alone empties the file, so the log is now exactly one byte over the
    // limit, the smallest size that must stay out of the body.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(QVReportMAIL::kLogInBodyLimit + 1, 'x'));
    file.close();
    const QString longBody = QVReportMAIL::crashReportBody(QStringLiteral("Description"), log);
    // None of the long log is quoted, not even its beginning; the full path takes its place so
    // that the user can find the file.
    EXPECT_FALSE(longBody.contains(QLatin1String("xxxx")));
    EXPECT_TRUE(longBody.contains(log));
    // Without a log, the description alone.
    EXPECT_EQ(QVReportMAIL::crashReportBody(QStringLiteral("Description"), QString()),
              QStringLiteral("Description"));
}
