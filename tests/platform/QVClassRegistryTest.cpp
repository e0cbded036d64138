/*
 * Registers a minimal QVCoding class and checks that the registry makes it by name, answers an
 * unregistered name with a null pointer and knows the chain of class names.
 */
#include "platform/QVCoding.h"

#include <gtest/gtest.h>

namespace {
class Sample : public QVCoding
{
public:
    QString archiveClassName() const override { return QStringLiteral("QVRegistrySample"); }
    void encodeWithCoder(QVKeyedArchiver &) const override {}
    void initWithCoder(QVKeyedUnarchiver &) override {}
};
// Constructed before the tests run, so the class is already registered when they start; the chain
// goes from the class itself to its base.
QVRegisterClass<Sample> registration(QStringLiteral("QVRegistrySample"),
                                     {QStringLiteral("QVRegistrySample"), QStringLiteral("NSObject")});
} // namespace

TEST(QVClassRegistry, MakesRegisteredClassesOnlyAndKnowsTheirChain)
{
    auto &registry = QVClassRegistry::sharedRegistry();
    EXPECT_TRUE(registry.isRegistered(QStringLiteral("QVRegistrySample")));
    EXPECT_NE(registry.make(QStringLiteral("QVRegistrySample")), nullptr);
    EXPECT_EQ(registry.make(QStringLiteral("NSNothingHere")), nullptr);
    EXPECT_EQ(Sample().archiveClassChain(), (QStringList{"QVRegistrySample", "NSObject"}));
}
