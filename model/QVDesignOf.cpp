/*
 * Builds what label and sheet designs share from one set of template bodies, steered by
 * QVDesignTraits. Both kinds are registered by their traits' class names during static
 * initialization; the key set of each is made at first use and then shared by its encoding and
 * decoding.
 */
#include "model/QVDesignOf.h"

#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVLabel.h"
#include "model/QVPreferredLabels.h"
#include "model/QVPreferredSheets.h"
#include "model/QVSheet.h"
#include "platform/QVKeyedArchiver.h"

namespace {

template <typename Design> QVRegisterClass<Design> registerKind()
{
    const QString name(QVDesignTraits<Design>::kClassName);
    return QVRegisterClass<Design>(name, {name, QStringLiteral("NSObject")});
}

const QVRegisterClass<QVLabel> registerLabel = registerKind<QVLabel>();
const QVRegisterClass<QVSheet> registerSheet = registerKind<QVSheet>();

} // namespace

template <typename Design> const QVDesign::Keys &QVDesignOf<Design>::keys()
{
    static const Keys keys(Traits::kClassName, Traits::kFormatKey, Traits::kMillimetreFormatKey);
    return keys;
}

template <typename Design> typename QVDesignOf<Design>::DesignPtr QVDesignOf<Design>::defaultDesign()
{
    using Store = typename Traits::Store;
    if (DesignPtr favorite = QVPreferredDesigns<Store>::sharedManager().defaultDesign())
        return favorite;
    if (DesignPtr builtIn = QVBuiltInDesigns<Store>::sharedManager().defaultDesign()) {
        // The store hands out its own object, so this mark stays on the shared built-in design,
        // not on a copy.
        builtIn->setDesignWorkingFlags(kOriginBuiltIn);
        return builtIn;
    }
    return std::make_shared<Design>();
}

template <typename Design> typename QVDesignOf<Design>::DesignPtr QVDesignOf<Design>::mutableCopy() const
{
    auto copy = std::make_shared<Design>();
    copyDesignInto(*copy);
    return copy;
}

template <typename Design> void QVDesignOf<Design>::normalizePrintInfo(QVPrintInfo &info) const
{
    info.setMargins(0, 0, 0, 0);
    // A factor that does not convert to a number reads as 0, so it is set to 1 too.
    if constexpr (Traits::kPrintsAtScaleOne)
        if (info.attribute(QVPrintInfo::kScalingFactorKey).toDouble() != 1.0)
            info.setScalingFactor(1.0);
}

// The template bodies are in this source file, so a further kind needs its own line here to link.
template class QVDesignOf<QVLabel>;
template class QVDesignOf<QVSheet>;
