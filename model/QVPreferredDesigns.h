#pragma once
// The user's favourite designs of one kind, shared by every document: the
// file named by the kind's localized favourites file name
// (QVDesignTraits) in the personal favourites folder (see QVDesignStore),
// in file order. `Store` is the kind's store (QVLabelStore, QVSheetStore);
// QVPreferredLabels and QVPreferredSheets name the two.

#include "model/QVDesignTraits.h"

#include <QLatin1StringView>

template <typename Store> class QVPreferredDesigns : public Store
{
public:
    using Traits = QVDesignTraits<typename Store::DesignType>;
    static constexpr QLatin1StringView kFileNameKey = Traits::kFavoritesFileNameKey;
    static constexpr QLatin1StringView kDidChangeNotification = Traits::kFavoritesDidChangeNotification;

    // Created and loaded on first use.
    static QVPreferredDesigns &sharedManager();

    // Reads the file. Its path is found once per run, on the first load:
    // without a favourites folder the store has no file and stays empty.
    void load() override;

private:
    QVPreferredDesigns() { this->setTellsWriteFailures(true); }
    bool mPathFound = false;
};
