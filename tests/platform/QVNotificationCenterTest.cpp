/*
 * Registers observers with notification centres made for each test, posts to them, and compares
 * the labels gathered in a Log with the handlers expected, in order. An observer is tied either to
 * a QObject or to a token, and ends with it; both kinds pass through the same name and sender
 * filters. The later tests alter the registrations between posts and from inside running handlers.
 */
#include "platform/QVNotificationCenter.h"

#include <QObject>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Records the names of the observers called, in order.
struct Log
{
    QStringList calls;
    QVNotificationHandler record(const QString &who)
    {
        // The label is copied into the handler but the Log is held by pointer, so the Log has to
        // stay in place for as long as a post can reach the handler.
        return [this, who](const QVNotification &) { calls << who; };
    }
};

// Senders are told apart by address; the tests do not read these characters.
char senderA = 'a';
char senderB = 'b';

} // namespace

TEST(QVNotificationCenter, DeliversByNameAndSenderInRegistrationOrder)
{
    QVNotificationCenter center;
    QObject observer;
    Log log;
    center.addObserver(&observer, "Changed", &senderA, log.record("changed-from-A"));
    center.addObserver(&observer, "Changed", nullptr, log.record("changed-from-any"));
    // An empty name matches every name, as a null sender above matches every sender.
    center.addObserver(&observer, QString(), &senderB, log.record("any-from-B"));
    center.addObserver(&observer, QString(), nullptr, log.record("everything"));
    center.addObserver(&observer, "Other", nullptr, log.record("other"));

    struct Case
    {
        const char *name;
        const void *sender;
        QStringList expected;
    };
    // Posting "Changed" from senderB skips the first observer, whose sender differs, and "other",
    // whose name differs. A post without a sender reaches only observers registered without one.
    const Case cases[] = {
        {"Changed", &senderA, {"changed-from-A", "changed-from-any", "everything"}},
        {"Changed", &senderB, {"changed-from-any", "any-from-B", "everything"}},
        {"Changed", nullptr, {"changed-from-any", "everything"}},
        {"Other", &senderB, {"any-from-B", "everything", "other"}},
        {"Unknown", nullptr, {"everything"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.calls.clear();
        center.postNotificationName(c.name, c.sender);
        EXPECT_EQ(log.calls, c.expected);
    }
}

TEST(QVNotificationCenter, HandlersReceiveTheNotification)
{
    QVNotificationCenter center;
    std::optional<QVNotification> received;
    // The token has to be kept in a variable: a discarded one would remove the observer before the
    // post.
    QVObserverToken token =
        center.addObserver("Saved", nullptr, [&](const QVNotification &n) { received = n; });
    center.postNotificationName("Saved", &senderA, {{"QVFilePath", "/tmp/a.quirel"}});
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->name, "Saved");
    EXPECT_EQ(received->object, &senderA);
    EXPECT_EQ(received->userInfo.value("QVFilePath"), "/tmp/a.quirel");
}

TEST(QVNotificationCenter, ObserversAreRemovedWithTheirQObjectOrByFilter)
{
    QVNotificationCenter center;
    Log log;
    QObject kept;
    auto dying = std::make_unique<QObject>();
    center.addObserver(dying.get(), "N", nullptr, log.record("dying"));
    center.addObserver(&kept, "N", &senderA, log.record("kept-A"));
    center.addObserver(&kept, "N", &senderB, log.record("kept-B"));
    center.addObserver(&kept, "M", &senderA, log.record("kept-M"));
    EXPECT_EQ(center.observerCount(), 4);

    // Destroying the QObject takes its registration along, with no call to removeObserver().
    dying.reset();
    EXPECT_EQ(center.observerCount(), 3);
    center.postNotificationName("N", &senderA);
    EXPECT_EQ(log.calls, QStringList{"kept-A"});

    center.removeObserver(&kept, QString(), &senderA); // any name, sender A only
    // kept-A and kept-M went, whatever their names; kept-B stays because its sender differs.
    EXPECT_EQ(center.observerCount(), 1);
    // A null sender in the filter matches any registration, here the one made for senderB.
    center.removeObserver(&kept, "N", nullptr);
    EXPECT_EQ(center.observerCount(), 0);

    const QVObserverId id = center.addObserver(&kept, "N", nullptr, log.record("again"));
    center.removeObserverWithId(id);
    center.addObserver(&kept, "N", nullptr, log.record("again"));
    center.removeObserver(&kept);
    EXPECT_EQ(center.observerCount(), 0);
}

TEST(QVNotificationCenter, TokensRemoveTheirObserverWhenTheyGo)
{
    QVNotificationCenter center;
    Log log;
    {
        QVObserverToken token = center.addObserver("N", nullptr, log.record("scoped"));
        // Moving hands the registration over, so the emptied token ends nothing when it goes; the
        // observer lasts until moved leaves this block.
        QVObserverToken moved = std::move(token);
        EXPECT_FALSE(token.isActive());
        EXPECT_TRUE(moved.isActive());
        center.postNotificationName("N");
    }
    center.postNotificationName("N");
    EXPECT_EQ(log.calls, QStringList{"scoped"});

    // A token may outlive its centre.
    auto shortLived = std::make_unique<QVNotificationCenter>();
    QVObserverToken orphan = shortLived->addObserver("N", nullptr, log.record("orphan"));
    shortLived.reset();
    EXPECT_FALSE(orphan.isActive());
}

TEST(QVNotificationCenter, HandlersMayChangeTheObserversWhilePosting)
{
    QVNotificationCenter center;
    Log log;
    QObject first, second, third;
    // Holds the tokens made inside the handler; without it each new observer would vanish when the
    // handler returns.
    std::vector<QVObserverToken> added;
    center.addObserver(&first, "N", nullptr, [&](const QVNotification &) {
        log.calls << "first";
        center.removeObserver(&first);  // itself
        center.removeObserver(&second); // one not yet called
        added.push_back(center.addObserver("N", nullptr, log.record("added")));
    });
    center.addObserver(&second, "N", nullptr, log.record("second"));
    center.addObserver(&third, "N", nullptr, log.record("third"));

    center.postNotificationName("N");
    // The removed second observer is skipped although its turn had not come, and the added one
    // waits for the next post.
    EXPECT_EQ(log.calls, (QStringList{"first", "third"}));
    log.calls.clear();
    center.postNotificationName("N");
    EXPECT_EQ(log.calls, (QStringList{"third", "added"}));
}

TEST(QVNotificationCenter, AHandlerMayDestroyItsOwnObserverAndPostAgain)
{
    QVNotificationCenter center;
    Log log;
    auto observer = std::make_unique<QObject>();
    // Declared before the handler that captures it, and filled in only after that handler is
    // registered, so that "token" comes second in order.
    QVObserverToken token;
    // The handler uses its captures after its own registration is gone, so the centre must keep
    // the running handler alive until it returns.
    center.addObserver(observer.get(), "N", nullptr, [&](const QVNotification &) {
        log.calls << "outer";
        observer.reset();          // removed by its destruction, while running
        token = QVObserverToken(); // a token destroyed inside a handler
        center.postNotificationName("Inner");
    });
    token = center.addObserver("N", nullptr, log.record("token"));
    QVObserverToken inner = center.addObserver("Inner", nullptr, log.record("inner"));

    center.postNotificationName("N");
    // The nested post is delivered before the outer one goes on, and the observer behind the token
    // is gone before its turn.
    EXPECT_EQ(log.calls, (QStringList{"outer", "inner"}));
    EXPECT_EQ(center.observerCount(), 1);
}

TEST(QVNotificationCenter, DefaultCenterIsOneInstance)
{
    EXPECT_EQ(&QVNotificationCenter::defaultCenter(), &QVNotificationCenter::defaultCenter());
}
