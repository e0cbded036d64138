// The quick search: the words of the toolbar's search field filter the rows
// left by the sort and the search. Number and date cells are matched through
// their displayed text, so each distinct value of such a column is formatted
// and matched against all the words once per filtering; rows then read the
// answer of their value.
#include "model/QVList.h"

#include "model/QVColumnFormatters.h"
#include "model/QVColumnPattern.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVNumberFormatter.h"
#include "values/QVStringArray.h"
#include "values/QVTextFolding.h"

#include <bit>
#include <cmath>

namespace {

// Words beyond this many are matched without the per-value memory.
constexpr size_t kMaxMemoWords = 31;

enum class Mode
{
    Cells,
    Lines
};

struct Word
{
    QString text;
    bool searchable = false; // a word or a number word
    bool numeric = false;    // only the digits 0 to 9
    std::optional<double> number;
};

class SearchedColumn
{
public:
    SearchedColumn(const QVColumn &column, QVFormatterPtr formatter, const std::vector<Word> &words,
                   Mode mode)
        : mColumn(column), mType(column.type()), mFormatter(std::move(formatter)), mWords(words), mMode(mode)
    {
        if (mType == QVColumn::Text)
            mStrings = dynamic_cast<const QVStringArray *>(column.contenu());
        if (mType == QVColumn::Number) {
            mNumbers = dynamic_cast<const QVDoubleArray *>(column.contenu());
            mNumberFormatter = dynamic_cast<const QVNumberFormatter *>(mFormatter.get());
            // Split each word at this column's decimal separator once.
            const QString separator = mNumberFormatter ? mNumberFormatter->decimalSeparator() : QString();
            for (const Word &word : words)
                mParts.push_back(separator.isEmpty() ? 0 : int(word.text.count(separator)) + 1);
            for (size_t w = 0; w < words.size() && w < 32; ++w)
                if (mParts[w] == 2)
                    mDecimalWords |= 1u << w;
        }
        if (mType == QVColumn::Date)
            mDates = dynamic_cast<const QVDateArray *>(column.contenu());
    }

    // Whether rows read their answers as masks of all the words at once.
    bool memoized() const { return mType != QVColumn::Text && mWords.size() <= kMaxMemoWords; }

    // Bit w set when word w matches the cell of the stored row (words that
    // are not searchable never do here).
    quint32 maskOfRow(quint32 row)
    {
        if (mType == QVColumn::Number && mNumbers) {
            // Equal and integer words need no text; decimal words read the
            // shown text, made once per distinct value.
            const double value = mNumbers->doubleAtLocation(row);
            quint32 mask = 0;
            for (size_t w = 0; w < mWords.size() && w < 32; ++w)
                if (mParts[w] != 2 && matchesNumber(row, value, w))
                    mask |= 1u << w;
            if (mDecimalWords & ~mask)
                mask |= cachedMask(std::bit_cast<quint64>(value), [&] {
                    quint32 decimals = 0;
                    for (size_t w = 0; w < mWords.size() && w < 32; ++w)
                        if ((mDecimalWords >> w) & 1u && matchesNumber(row, value, w))
                            decimals |= 1u << w;
                    return decimals;
                });
            return mask;
        }
        if (mType == QVColumn::Date && mDates)
            return cachedMask(std::bit_cast<quint64>(mDates->timeIntervalAtLocation(row)),
                              [&] { return computeMask(row); });
        return computeMask(row);
    }

    // One word alone, for text cells and long word lists.
    bool matchesWord(quint32 row, size_t w)
    {
        if (w < 32 && memoized())
            return (maskOfRow(row) >> w) & 1u;
        return computeWord(row, w);
    }

private:
    // A memory of masks by value (open addressing, grown at half load):
    // dates repeat, and a value's text is made once however many rows hold it.
    template <typename Compute> quint32 cachedMask(quint64 key, Compute compute)
    {
        if (mCache.empty())
            mCache.resize(size_t(1) << mCacheBits);
        for (size_t i = slotOf(key);; i = (i + 1) & (mCache.size() - 1)) {
            Slot &slot = mCache[i];
            if (slot.used && slot.key == key)
                return slot.mask;
            if (!slot.used) {
                slot = {key, compute(), true};
                const quint32 mask = slot.mask;
                if (++mCacheCount * 2 > mCache.size())
                    growCache();
                return mask;
            }
        }
    }
    size_t slotOf(quint64 key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - mCacheBits)); }
    void growCache()
    {
        std::vector<Slot> old(size_t(1) << ++mCacheBits);
        old.swap(mCache);
        for (const Slot &slot : old) {
            if (!slot.used)
                continue;
            size_t i = slotOf(slot.key);
            while (mCache[i].used)
                i = (i + 1) & (mCache.size() - 1);
            mCache[i] = slot;
        }
    }

    quint32 computeMask(quint32 row)
    {
        quint32 mask = 0;
        const size_t count = std::min(mWords.size(), size_t(32));
        for (size_t w = 0; w < count; ++w)
            if (computeWord(row, w))
                mask |= 1u << w;
        return mask;
    }

    // The cell's text as its formatter shows it, made once per row.
    const QString &cellText(quint32 row)
    {
        if (mTextRow != qint64(row)) {
            mText = mColumn.stringValueAtLocationFormatter(row, mFormatter.get());
            mTextRow = row;
        }
        return mText;
    }

    bool computeWord(quint32 row, size_t w)
    {
        const Word &word = mWords[w];
        if (!word.searchable)
            return false;
        switch (mType) {
        case QVColumn::Text:
            return mStrings &&
                   QVCFCharactersFindWordBeginningWith(mStrings->stringViewAtLocation(row), word.text);
        case QVColumn::Number:
            return mNumbers && matchesNumber(row, mNumbers->doubleAtLocation(row), w);
        case QVColumn::Date: {
            if (!mFormatter)
                return false;
            const QString &text = cellText(row);
            if (text.isEmpty())
                return false;
            return mMode == Mode::Lines && word.numeric
                       ? QVStringAdditions::qvFindWordNumeric(text, word.text)
                       : QVStringAdditions::qvFindWordBeginningWith(text, word.text);
        }
        default:
            return false;
        }
    }

    bool matchesNumber(quint32 row, double value, size_t w)
    {
        const Word &word = mWords[w];
        if (!word.searchable || !word.number || !mNumberFormatter)
            return false;
        // Compared in double precision: 16777217 is not 16777216.
        const double number = *word.number;
        if (value == number)
            return true;
        switch (mParts[w]) {
        case 1:
            // An integer word finds every number of its unit: 12 finds 12.5, -12 finds -12.5.
            if (std::isnan(value))
                return false;
            return number < 0 ? std::ceil(value) == std::ceil(number)
                              : std::floor(value) == std::floor(number);
        case 2: {
            QString shown = cellText(row);
            const QString grouping = mNumberFormatter->thousandSeparator();
            if (mNumberFormatter->hasThousandSeparators() && !grouping.isEmpty()) {
                shown.remove(grouping);
                shown.remove(QLatin1Char(' '));
            }
            return QVStringAdditions::qvHasCaseInsensitivePrefix(shown, word.text);
        }
        default:
            return false;
        }
    }

    const QVColumn &mColumn;
    quint32 mType;
    QVFormatterPtr mFormatter;
    const QVNumberFormatter *mNumberFormatter = nullptr;
    const std::vector<Word> &mWords;
    Mode mMode;
    const QVStringArray *mStrings = nullptr;
    const QVDoubleArray *mNumbers = nullptr;
    std::vector<int> mParts;
    const QVDateArray *mDates = nullptr;
    quint32 mDecimalWords = 0;
    struct Slot
    {
        quint64 key = 0;
        quint32 mask = 0;
        bool used = false;
    };
    int mCacheBits = 10;
    size_t mCacheCount = 0;
    std::vector<Slot> mCache;
    qint64 mTextRow = -1;
    QString mText;
};

bool isOrderDependent(const QVColumn &column)
{
    const QVColumnFormulaPtr &formula = column.relation();
    return formula && formula->relationType() == QVColumnFormula::kCompiled &&
           (formula->relationFlags() &
            (QVColumnFormula::kReadsPreviousRow | QVColumnFormula::kReadsRowNumber)) != 0;
}

std::vector<Word> prepareWords(QVQuickSearchItems &items)
{
    const QVFormatterPtr reader = QVColumn::defaultFormatterForType(QVColumn::Number);
    std::vector<Word> words;
    words.reserve(items.size());
    for (QVQuickSearchItem &item : items) {
        QVariant number;
        item.numberValue.reset();
        if (reader && reader->getObjectValueForString(&number, item.stringValue, nullptr) &&
            number.isValid() && !std::isnan(number.toDouble()))
            item.numberValue = number.toDouble();
        Word word;
        word.text = item.stringValue;
        word.searchable = item.type == QVQuickSearchItem::Word || item.type == QVQuickSearchItem::NumberWord;
        word.numeric = QVStringAdditions::isNumeric(word.text);
        word.number = item.numberValue;
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace

namespace {

template <typename Keep> void keepRows(QVIntegerArray &rows, quint32 rowCount, Keep keep)
{
    auto *entries = static_cast<qint32 *>(rows.pointerToLocation(0));
    const quint32 count = rows.numberOfItems();
    quint32 out = 0;
    for (quint32 k = 0; k < count; ++k) {
        const qint32 row = entries[k];
        if (row >= 0 && quint32(row) < rowCount && keep(quint32(row)))
            entries[out++] = row;
    }
    rows.setLength(out);
}

std::vector<SearchedColumn> searchedColumns(const QVList &list, const std::vector<Word> &words, Mode mode)
{
    std::vector<SearchedColumn> columns;
    for (const QVColumnPtr &column : list.columns()) {
        if (!list.isColumnVisible(*column) || isOrderDependent(*column) ||
            column->nombre() != list.numberOfRecordedRows() || column->isAppendingRows())
            continue;
        QVFormatterPtr formatter;
        if (column->type() == QVColumn::Number || column->type() == QVColumn::Date) {
            const QVColumnPatternPtr pattern = list.columnPatternWithIdentifier(column->identifier());
            if (pattern && QVColumnFormatters::formatterFitsType(pattern->formatter().get(), column->type()))
                formatter = pattern->formatter();
        }
        columns.emplace_back(*column, formatter, words, mode);
    }
    return columns;
}

} // namespace

QVIntegerArray &QVList::quickSearchInCellsInRows(QVQuickSearchItems &items, QVIntegerArray &rows) const
{
    const std::vector<Word> words = prepareWords(items);
    std::vector<SearchedColumn> columns = searchedColumns(*this, words, Mode::Cells);
    // Words that are neither words nor number words count as found.
    quint32 all = 0;
    for (size_t w = 0; w < words.size() && w < 32; ++w)
        if (words[w].searchable)
            all |= 1u << w;
    keepRows(rows, mNumberOfRecordedRows, [&](quint32 row) {
        for (SearchedColumn &column : columns) {
            if (column.memoized()) {
                if ((column.maskOfRow(row) & all) == all)
                    return true;
                continue;
            }
            bool every = true;
            for (size_t w = 0; w < words.size() && every; ++w)
                every = !words[w].searchable || column.matchesWord(row, w);
            if (every)
                return true;
        }
        return false;
    });
    return rows;
}

QVIntegerArray &QVList::quickSearchInLinesInRows(QVQuickSearchItems &items, QVIntegerArray &rows) const
{
    const std::vector<Word> words = prepareWords(items);
    for (const Word &word : words)
        if (!word.searchable) {
            // Such a word is found in no line.
            rows.setLength(0);
            return rows;
        }
    std::vector<SearchedColumn> columns = searchedColumns(*this, words, Mode::Lines);
    const bool memo = words.size() <= kMaxMemoWords;
    const quint32 all = memo ? (words.size() == 32 ? 0xFFFFFFFFu : (1u << words.size()) - 1) : 0;
    keepRows(rows, mNumberOfRecordedRows, [&](quint32 row) {
        if (memo) {
            quint32 found = 0;
            for (SearchedColumn &column : columns) {
                found |= column.maskOfRow(row);
                if ((found & all) == all)
                    return true;
            }
            return all == 0;
        }
        for (size_t w = 0; w < words.size(); ++w) {
            bool found = false;
            for (SearchedColumn &column : columns)
                if ((found = column.matchesWord(row, w)))
                    break;
            if (!found)
                return false;
        }
        return true;
    });
    return rows;
}
