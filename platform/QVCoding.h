#pragma once
// Objects that can be written to and read from a keyed archive.
//
// A class registers its archived class name and class chain once
// (QVClassRegistry); the unarchiver makes an empty instance through the
// registered factory, records it under its archive reference and only then
// calls initWithCoder, so that shared objects and cycles decode to the same
// instance.

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QVKeyedArchiver;
class QVKeyedUnarchiver;

class QVCoding
{
public:
    virtual ~QVCoding() = default;

    // The name written as "$classname" and the chain written as "$classes",
    // most derived first (for example {"QVDoubleArray", "NSObject"}).
    virtual QString archiveClassName() const = 0;
    virtual QStringList archiveClassChain() const;

    virtual void encodeWithCoder(QVKeyedArchiver &coder) const = 0;
    virtual void initWithCoder(QVKeyedUnarchiver &coder) = 0;
};

using QVCodingPtr = std::shared_ptr<QVCoding>;
Q_DECLARE_METATYPE(QVCodingPtr)

// Class names known to the unarchiver, with the factory that makes an empty
// instance. Only registered classes and the Foundation values are decoded;
// anything else in a file is refused.
class QVClassRegistry
{
public:
    using Factory = std::function<QVCodingPtr()>;

    static QVClassRegistry &sharedRegistry();

    void registerClass(const QString &className, const QStringList &classChain, Factory factory);
    bool isRegistered(const QString &className) const;
    QStringList classChain(const QString &className) const;
    QVCodingPtr make(const QString &className) const;

private:
    struct Entry
    {
        QStringList chain;
        Factory factory;
    };
    QHash<QString, Entry> mClasses;
};

// Registers T under name at static initialisation:
//   static QVRegisterClass<QVDoubleArray> reg("QVDoubleArray", {"QVDoubleArray", "NSObject"});
// A static library drops object files nobody references, so the class's own
// source must hold the registration (it always does: its methods are used).
template <typename T> struct QVRegisterClass
{
    QVRegisterClass(const QString &name, const QStringList &chain)
    {
        QVClassRegistry::sharedRegistry().registerClass(name, chain, [] { return std::make_shared<T>(); });
    }
};

// Objects held in a QVariant (arrays and dictionaries of archived objects).
inline QVariant qvVariantFromObject(const QVCodingPtr &object)
{
    return QVariant::fromValue(object);
}
template <typename T> std::shared_ptr<T> qvObjectFromVariant(const QVariant &value)
{
    if (!value.canConvert<QVCodingPtr>() || value.metaType() != QMetaType::fromType<QVCodingPtr>())
        return nullptr;
    return std::dynamic_pointer_cast<T>(value.value<QVCodingPtr>());
}
