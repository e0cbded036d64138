#include "model/QVLabel.h"

namespace {

const QVRegisterClass<QVLabel> registerLabel(QStringLiteral("QVLabel"),
                                             {QStringLiteral("QVLabel"), QStringLiteral("NSObject")});

} // namespace

// Out of line, with the registration above: a program that makes designs
// links this file and so can read them back.
std::shared_ptr<QVLabel> QVLabel::defaultLabel()
{
    return std::make_shared<QVLabel>();
}
