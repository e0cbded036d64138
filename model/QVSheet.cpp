#include "model/QVSheet.h"

namespace {

const QVRegisterClass<QVSheet> registerSheet(QStringLiteral("QVSheet"),
                                             {QStringLiteral("QVSheet"), QStringLiteral("NSObject")});

} // namespace

// Out of line, with the registration above: a program that makes designs
// links this file and so can read them back.
std::shared_ptr<QVSheet> QVSheet::defaultSheet()
{
    return std::make_shared<QVSheet>();
}
