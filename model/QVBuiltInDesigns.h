#pragma once
// The built-in designs of one kind: the bundle resource named in the
// kind's traits (QVDesignTraits) (see QVDesignStore), or its form on US
// Letter where new pages are Letter. Their names are French: in any other
// language the store orders them by their translated names. Saving into
// the built-ins writes the bundle's file, which only a build tree lets the
// user write: an installed program refuses and says so. `Store` is the
// kind's store (QVLabelStore, QVSheetStore); QVBuiltInLabels and
// QVBuiltInSheets name the two.

#include "model/QVDesignTraits.h"

#include <QLatin1StringView>

template <typename Store> class QVBuiltInDesigns : public Store
{
public:
    using Traits = QVDesignTraits<typename Store::DesignType>;
    static constexpr QLatin1StringView kResourceName = Traits::kBuiltInResourceName;
    static constexpr QLatin1StringView kLetterResourceName = Traits::kBuiltInLetterResourceName;
    static constexpr QLatin1StringView kResourceType{"plist"};

    // Created and loaded on first use.
    static QVBuiltInDesigns &sharedManager();

    // Reads the bundle's file again, from the running language's folder or
    // the shared one; where there is none yet, a save creates it in the
    // shared folder.
    void load() override;

private:
    QVBuiltInDesigns() = default;
};
