#pragma once
// What tells the two kinds of design apart, as data, so that what they do
// is written once (QVDesignOf, QVDesignStore, QVPreferredDesigns,
// QVBuiltInDesigns): the class a design is archived as, whose name also
// begins each of its keys ("QVLabel_Fill") and names the string table of
// the built-in designs' names; its page format's key and any older form
// read; how it prints; the store of its kind; the favourites' file and
// the built-in designs' resource.

#include <QLatin1StringView>

class QVLabel;
class QVLabelStore;
class QVSheet;
class QVSheetStore;

template <typename Design> struct QVDesignTraits;

template <> struct QVDesignTraits<QVLabel>
{
    static constexpr QLatin1StringView kClassName{"QVLabel"};
    // The page format in points; an older archive's, in millimetres, is
    // read from its own key and converted.
    static constexpr QLatin1StringView kFormatKey{"QVLabel_Format_1"};
    static constexpr QLatin1StringView kMillimetreFormatKey{"QVLabel_Format"};
    // Labels are laid out to the point on their page: always scale 1.
    static constexpr bool kPrintsAtScaleOne = true;
    using Store = QVLabelStore;
    static constexpr QLatin1StringView kFavoritesFileNameKey{"QVLabels.plist"};
    static constexpr QLatin1StringView kFavoritesDidChangeNotification{
        "QVPreferredLabelsDidChangeNotification"};
    static constexpr QLatin1StringView kBuiltInResourceName{"QVLabel"};
    // The same designs on the US Letter sheets of labels sold there.
    static constexpr QLatin1StringView kBuiltInLetterResourceName{"QVLabel_Letter"};
};

template <> struct QVDesignTraits<QVSheet>
{
    static constexpr QLatin1StringView kClassName{"QVSheet"};
    // The paper as it was chosen; there is no older form.
    static constexpr QLatin1StringView kFormatKey{"QVSheet_Format"};
    static constexpr QLatin1StringView kMillimetreFormatKey{};
    // A sheet prints at the scale it was given.
    static constexpr bool kPrintsAtScaleOne = false;
    using Store = QVSheetStore;
    static constexpr QLatin1StringView kFavoritesFileNameKey{"QVSheets.plist"};
    static constexpr QLatin1StringView kFavoritesDidChangeNotification{
        "QVPreferredSheetsDidChangeNotification"};
    static constexpr QLatin1StringView kBuiltInResourceName{"QVSheet"};
    // The same sheets laid out on US Letter.
    static constexpr QLatin1StringView kBuiltInLetterResourceName{"QVSheet_Letter"};
};
