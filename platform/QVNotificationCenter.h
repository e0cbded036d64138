#pragma once
// Notifications by name between parts of the program that do not know each
// other. Observers give a name and a sender to listen to (an empty name
// listens to every name, a null sender to every sender) and a handler. A
// posting reaches the matching observers at once, in the order they were
// added. Observers that are QObjects are forgotten when they are destroyed;
// others hold a QVObserverToken that forgets them when it goes.
//
// Handlers may add and remove observers, and post, while a posting runs: an
// observer added meanwhile is not called for that posting, one removed
// before its turn is not called at all.

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QObject;
class QVNotificationCenter;
struct QVNotificationRegistry;

struct QVNotification
{
    QString name;
    const void *object = nullptr; // the sender, compared by identity only
    QVariantMap userInfo;
};

using QVNotificationHandler = std::function<void(const QVNotification &)>;
using QVObserverId = quint64; // never 0 for an added observer

// Keeps an observer registered for as long as it lives. Movable, not copyable.
class [[nodiscard]] QVObserverToken
{
public:
    QVObserverToken() = default;
    ~QVObserverToken();
    QVObserverToken(QVObserverToken &&other) noexcept;
    QVObserverToken &operator=(QVObserverToken &&other) noexcept;
    QVObserverToken(const QVObserverToken &) = delete;
    QVObserverToken &operator=(const QVObserverToken &) = delete;

    // Removes the observer now (nothing when already removed or empty).
    void reset();
    bool isActive() const;
    QVObserverId id() const { return mId; }

private:
    friend class QVNotificationCenter;
    QVObserverToken(std::weak_ptr<QVNotificationRegistry> registry, QVObserverId id);

    std::weak_ptr<QVNotificationRegistry> mRegistry;
    QVObserverId mId = 0;
};

class QVNotificationCenter
{
public:
    // The program's centre, created on first use.
    static QVNotificationCenter &defaultCenter();

    QVNotificationCenter();
    ~QVNotificationCenter();
    QVNotificationCenter(const QVNotificationCenter &) = delete;
    QVNotificationCenter &operator=(const QVNotificationCenter &) = delete;

    // Adds an observer owned by a QObject; it is removed when the QObject is
    // destroyed, or by one of the removeObserver calls.
    QVObserverId addObserver(QObject *observer, const QString &name, const void *object,
                             QVNotificationHandler handler);
    // Adds an observer that stays registered as long as the token lives.
    QVObserverToken addObserver(const QString &name, const void *object, QVNotificationHandler handler);

    // Every registration of the observer.
    void removeObserver(QObject *observer);
    // The observer's registrations for that name (empty: any name) and that
    // sender (null: any sender).
    void removeObserver(QObject *observer, const QString &name, const void *object);
    void removeObserverWithId(QVObserverId id);

    void postNotification(const QVNotification &notification);
    void postNotificationName(const QString &name, const void *object = nullptr,
                              const QVariantMap &userInfo = QVariantMap());

    // Registrations alive now (tests).
    int observerCount() const;

private:
    std::shared_ptr<QVNotificationRegistry> mRegistry;
};
