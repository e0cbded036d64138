/*
 * Delivers notifications to handlers chosen by name and sender, synchronously on the posting
 * thread and in the order they were added. A registration is an entry in the centre's registry,
 * guarded by one mutex, and ends by id, by observer, with its QObject or with its token; all of
 * these go through removeIf. Posting collects the matching entries under the lock and calls them
 * after releasing it, so a handler may itself post, add or remove.
 */
#include "platform/QVNotificationCenter.h"

#include <QHash>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <vector>

// The observers of one centre. Tokens and the destruction hooks of QObject
// observers reach it through weak pointers, so that either side may go first.
struct QVNotificationRegistry
{
    // Shared between the registry's list and the postings under way, so an entry that is removed
    // lives on until the last posting holding it is done.
    struct Entry
    {
        QVObserverId id = 0;
        QObject *owner = nullptr; // only a key: never used once destroyed
        QString name;
        const void *object = nullptr;
        QVNotificationHandler handler;
        std::atomic<bool> removed = false;

        // An entry for "saved" with a null object gets "saved" from any sender; one with an object
        // set is passed over when the notification's object is null.
        bool matches(const QVNotification &notification) const
        {
            return (name.isEmpty() || name == notification.name) &&
                   (!object || object == notification.object);
        }
    };
    using EntryPtr = std::shared_ptr<Entry>;

    mutable QMutex mutex;
    std::vector<EntryPtr> entries; // in the order added
    QHash<QObject *, QMetaObject::Connection> ownerConnections;
    // Starts at 1, since an id of 0 stands for no registration.
    QVObserverId nextId = 1;

    // Removes the entries for which `match` holds. The removed handlers are
    // destroyed by the caller after the lock is released (a handler may own
    // a token, whose destruction comes back here).
    template <typename Match> std::vector<EntryPtr> removeIf(Match match)
    {
        std::vector<EntryPtr> removed;
        std::vector<QMetaObject::Connection> unused;
        {
            // The mutex is not recursive: `match` runs under it and must not call back into the
            // registry.
            QMutexLocker locker(&mutex);
            QList<QObject *> owners;
            std::erase_if(entries, [&](const EntryPtr &entry) {
                if (!match(*entry))
                    return false;
                // Written under the lock but read by postNotification without it, hence atomic.
                entry->removed = true;
                if (entry->owner && !owners.contains(entry->owner))
                    owners.append(entry->owner);
                removed.push_back(entry);
                return true;
            });
            for (QObject *owner : owners) {
                // An observer with two entries keeps its connection when one goes and loses it
                // with the second, so that a later object at the same address gets a connection of
                // its own.
                const bool stillObserving =
                    std::any_of(entries.cbegin(), entries.cend(),
                                [owner](const EntryPtr &e) { return e->owner == owner; });
                if (!stillObserving)
                    unused.push_back(ownerConnections.take(owner));
            }
        }
        for (const QMetaObject::Connection &connection : unused)
            QObject::disconnect(connection);
        return removed;
    }
};

QVObserverToken::QVObserverToken(std::weak_ptr<QVNotificationRegistry> registry, QVObserverId id)
    : mRegistry(std::move(registry)), mId(id)
{
}

QVObserverToken::~QVObserverToken()
{
    reset();
}

// The source is left with id 0, so its destructor removes nothing.
QVObserverToken::QVObserverToken(QVObserverToken &&other) noexcept
    : mRegistry(std::move(other.mRegistry)), mId(std::exchange(other.mId, 0))
{
}

QVObserverToken &QVObserverToken::operator=(QVObserverToken &&other) noexcept
{
    if (this != &other) {
        // Ends the registration held so far, which would otherwise stay with no token to remove
        // it.
        reset();
        mRegistry = std::move(other.mRegistry);
        mId = std::exchange(other.mId, 0);
    }
    return *this;
}

void QVObserverToken::reset()
{
    // The id is cleared before the removal, so a repeated call finds 0 and removes nothing.
    const QVObserverId id = std::exchange(mId, 0);
    if (const auto registry = mRegistry.lock(); registry && id != 0)
        registry->removeIf([id](const QVNotificationRegistry::Entry &e) { return e.id == id; });
    mRegistry.reset();
}

bool QVObserverToken::isActive() const
{
    const auto registry = mRegistry.lock();
    if (!registry || mId == 0)
        return false;
    QMutexLocker locker(&registry->mutex);
    return std::any_of(registry->entries.cbegin(), registry->entries.cend(),
                       [this](const QVNotificationRegistry::EntryPtr &e) { return e->id == mId; });
}

QVNotificationCenter &QVNotificationCenter::defaultCenter()
{
    static QVNotificationCenter center;
    return center;
}

QVNotificationCenter::QVNotificationCenter() : mRegistry(std::make_shared<QVNotificationRegistry>()) {}

QVNotificationCenter::~QVNotificationCenter()
{
    // Also disconnects the observers' destruction hooks and flags the entries, so that a posting
    // whose handler destroys the centre skips the remaining ones.
    mRegistry->removeIf([](const QVNotificationRegistry::Entry &) { return true; });
}

QVObserverId QVNotificationCenter::addObserver(QObject *observer, const QString &name, const void *object,
                                               QVNotificationHandler handler)
{
    auto entry = std::make_shared<QVNotificationRegistry::Entry>();
    entry->owner = observer;
    entry->name = name;
    entry->object = object;
    entry->handler = std::move(handler);

    QMutexLocker locker(&mRegistry->mutex);
    entry->id = mRegistry->nextId++;
    mRegistry->entries.push_back(entry);
    // One connection serves all registrations of an observer. Its lambda uses the pointer only for
    // comparison, as the object is already being destroyed when it runs.
    if (observer && !mRegistry->ownerConnections.contains(observer)) {
        std::weak_ptr<QVNotificationRegistry> weak = mRegistry;
        mRegistry->ownerConnections.insert(
            observer, QObject::connect(observer, &QObject::destroyed, [weak, observer] {
                if (const auto registry = weak.lock())
                    registry->removeIf(
                        [observer](const QVNotificationRegistry::Entry &e) { return e.owner == observer; });
            }));
    }
    return entry->id;
}

QVObserverToken QVNotificationCenter::addObserver(const QString &name, const void *object,
                                                  QVNotificationHandler handler)
{
    // With no owner, the registration lasts as long as the token: a caller that discards the
    // result ends it at once.
    return QVObserverToken(mRegistry, addObserver(nullptr, name, object, std::move(handler)));
}

void QVNotificationCenter::removeObserver(QObject *observer)
{
    // Registrations made through tokens have a null owner, so without this check a null observer
    // would remove all of them.
    if (!observer)
        return;
    mRegistry->removeIf([observer](const QVNotificationRegistry::Entry &e) { return e.owner == observer; });
}

void QVNotificationCenter::removeObserver(QObject *observer, const QString &name, const void *object)
{
    if (!observer)
        return;
    // The name is compared with the one registered: an entry added with an empty name, for all
    // notifications, is not removed by asking for "saved".
    mRegistry->removeIf([&](const QVNotificationRegistry::Entry &e) {
        return e.owner == observer && (name.isEmpty() || e.name == name) && (!object || e.object == object);
    });
}

void QVNotificationCenter::removeObserverWithId(QVObserverId id)
{
    if (id == 0)
        return;
    mRegistry->removeIf([id](const QVNotificationRegistry::Entry &e) { return e.id == id; });
}

void QVNotificationCenter::postNotification(const QVNotification &notification)
{
    // The handlers run on a copy of the matching entries, without the lock,
    // so that they may change the observers; the flag skips those removed
    // meanwhile.
    std::vector<QVNotificationRegistry::EntryPtr> targets;
    {
        QMutexLocker locker(&mRegistry->mutex);
        for (const auto &entry : mRegistry->entries)
            if (entry->matches(notification))
                targets.push_back(entry);
    }
    // Observers added by a handler are not in `targets` and first hear the next posting.
    for (const auto &entry : targets)
        if (!entry->removed)
            entry->handler(notification);
}

void QVNotificationCenter::postNotificationName(const QString &name, const void *object,
                                                const QVariantMap &userInfo)
{
    postNotification(QVNotification{name, object, userInfo});
}

int QVNotificationCenter::observerCount() const
{
    // Counts registrations, not distinct observers: one object registered for two names counts as
    // 2.
    QMutexLocker locker(&mRegistry->mutex);
    return int(mRegistry->entries.size());
}
