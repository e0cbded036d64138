/*
 * Keeps a process-wide table from archived class names to their class chain and factory, and lets
 * an object look up its own chain there when it is archived.
 */
#include "platform/QVCoding.h"

QStringList QVCoding::archiveClassChain() const
{
    const QString name = archiveClassName();
    QStringList chain = QVClassRegistry::sharedRegistry().classChain(name);
    // An unregistered class still gets a chain: its own name, then the root NSObject.
    if (chain.isEmpty())
        chain = {name, QStringLiteral("NSObject")};
    return chain;
}

QVClassRegistry &QVClassRegistry::sharedRegistry()
{
    // Built on first use, so registrations made during static initialisation find it ready
    // whatever the source order.
    static QVClassRegistry registry;
    return registry;
}

void QVClassRegistry::registerClass(const QString &className, const QStringList &classChain, Factory factory)
{
    // Registering a name again replaces its entry.
    mClasses.insert(className, Entry{classChain.isEmpty() ? QStringList{className, QStringLiteral("NSObject")}
                                                          : classChain,
                                     std::move(factory)});
}

bool QVClassRegistry::isRegistered(const QString &className) const
{
    return mClasses.contains(className);
}

QStringList QVClassRegistry::classChain(const QString &className) const
{
    const auto it = mClasses.constFind(className);
    return it == mClasses.constEnd() ? QStringList() : it->chain;
}

QVCodingPtr QVClassRegistry::make(const QString &className) const
{
    const auto it = mClasses.constFind(className);
    return it == mClasses.constEnd() ? nullptr : it->factory();
}
