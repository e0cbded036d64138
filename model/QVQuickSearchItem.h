#pragma once
// One word of the quick search, as the document hands it to the list: its
// kind, its text and, once the list has read it at the start of a
// filtering, the number it reads as.

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

struct QVQuickSearchItem
{
    enum Type : qint32
    {
        Word = 0x20000,
        NumberWord = 0x30000
    };

    // The keys of the word dictionaries (kept for those who exchange words as dictionaries).
    static constexpr QLatin1StringView kTypeKey{"kCorvanelQuickSearchItemTypeKey"};
    static constexpr QLatin1StringView kObjectValueKey{"kCorvanelQuickSearchItemObjectValueKey"};
    static constexpr QLatin1StringView kStringValueKey{"kCorvanelQuickSearchItemStringValueKey"};
    static constexpr QLatin1StringView kNumberValueKey{"kCorvanelQuickSearchItemNumberValueKey"};

    qint32 type = Word;
    QString stringValue;
    // The number the document read, for number words; not used by the list.
    QVariant objectValue;
    // Set by the list at each filtering: the word read by the number columns' default formatter.
    std::optional<double> numberValue;

    // The words of a search field's text: split at single spaces, each piece
    // trimmed and skipped when empty; a piece that reads as a number (decimals
    // allowed, no grouping) becomes a number word.
    static std::vector<QVQuickSearchItem> itemsWithFilterString(const QString &text);
};

using QVQuickSearchItems = std::vector<QVQuickSearchItem>;
