/*
 * Splits a search text into words and marks those that read as numbers, keeping the typed text
 * beside the number.
 */
#include "model/QVQuickSearchItem.h"

#include "values/QVNumberFormatter.h"
#include "values/QVTextFolding.h"

#include <cmath>

std::vector<QVQuickSearchItem> QVQuickSearchItem::itemsWithFilterString(const QString &text)
{
    std::vector<QVQuickSearchItem> items;
    if (text.isEmpty())
        return items;
    QVNumberFormatter reader;
    reader.setAllowsFloats(true);
    reader.setHasThousandSeparators(false);
    for (const QString &piece : text.split(QLatin1Char(' '))) {
        const QString word = QVStringAdditions::trimBlanks(piece);
        if (word.isEmpty())
            continue;
        QVQuickSearchItem item;
        item.stringValue = word;
        QVariant number;
        // A word that does not read, or reads as NaN, stays a plain Word. With "abc  12", the
        // double space gives an empty piece that is skipped, leaving the Word "abc" and the
        // NumberWord "12".
        if (reader.getObjectValueForString(&number, word, nullptr) && number.isValid() &&
            !std::isnan(number.toDouble())) {
            item.type = NumberWord;
            item.objectValue = number;
        }
        items.push_back(std::move(item));
    }
    return items;
}
