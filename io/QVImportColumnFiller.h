#pragma once
// Fills one new column of an imported list whole, rows [0, count) at once,
// for the import builder (QVImportBuilder) when it fills the columns of a
// large file side by side, a column per thread. Each cell holds what the
// mapping makes of its field (QVImportMapping::valueOfField), or the type's
// empty value when the field is absent.
//
// Given the parser's bytes (readFieldBytes), the cells are read straight
// off them where the parser allows: texts decoded into the column's buffer,
// the plainest numbers without the text of the cell, and dates already met
// once without reading them again. Other cells take the field's text.

#include "io/QVFileParser.h"
#include "io/QVImportMapping.h"
#include "values/QVStringArray.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class QVColumn;
class QVContaining;
class QVDateArray;
class QVProgressSteps;

class QVImportColumnFiller
{
public:
    // The text of the column's field at a row, as the mapping reads it;
    // nothing when the row has no such field.
    using FieldText = std::function<std::optional<QString>(quint32 row)>;

    // A column without a field text fills with empty values.
    QVImportColumnFiller(QVColumn &column, const QVImportMapping &mapping, quint32 count,
                         FieldText fieldText);

    // The rows are lines `firstLine` on of the parser, the cells their
    // field `fieldIndex`.
    void readFieldBytes(const QVFileParser &parser, quint32 firstLine, qint32 fieldIndex,
                        const QVImportMapping::PlainNumbers &plainNumbers);

    // Fills the empty column, appending rows (between the column's
    // beginAppendingRows and endAppendingRows); a step per row. False when
    // the job was cancelled: the column is then left part filled.
    bool fill(QVProgressSteps &steps);

    // Numbers, dates and texts read off the bytes may be filled in ranges
    // of rows side by side, each range by a filler of its own (made alike on
    // the thread that fills it): the longest columns then no longer hold the
    // import back while the threads of shorter ones have ended. Numbers and
    // dates write into values that the first of them makes at the column's
    // full length; texts each into a buffer of their own, appended to the
    // first range's in row order. Once every range is filled, endRanges()
    // hands them over.
    class SharedDates;
    struct SharedValues
    {
        std::once_flag made;
        std::unique_ptr<QVContaining> values;
        std::shared_ptr<SharedDates> dates; // the dates already read, for date columns
        // Texts: the characters of the whole column guessed from a sample,
        // and each range's texts by its first row.
        size_t expectedUnits = 0;
        std::mutex textsMaking;
        std::vector<std::pair<quint32, std::unique_ptr<QVStringArray>>> texts;
    };
    bool fillsInRanges() const;
    // Fills rows [from, to); a step per row. False when the job was cancelled.
    bool fillRange(SharedValues &shared, quint32 from, quint32 to, QVProgressSteps &steps);
    // A text column's ranges are copied into the first one's on up to
    // `threads` threads side by side.
    void endRanges(SharedValues &shared, int threads = 1);
    // The text ranges of several columns joined at once, before their
    // endRanges(): every range's copy of every column side by side, on up
    // to `threads` threads.
    static void joinTexts(const std::vector<SharedValues *> &columns, int threads);

private:
    bool fillTextsFromBytes(QVProgressSteps &steps);
    // The texts of rows [from, to) read off the bytes (textsOfRows).
    std::unique_ptr<QVStringArray> textsFromBytes(quint32 from, quint32 to, size_t expectedUnits,
                                                  quint32 roomRows, size_t roomUnits,
                                                  std::vector<char16_t> &buffer, QVProgressSteps &steps) const;
    // The characters the column's texts are thought to hold in all, from a
    // sample of its rows read off the bytes.
    size_t expectedTextUnits(std::vector<char16_t> &buffer) const;
    bool fillNumbersFromBytes(double *cells, quint32 from, quint32 to, QVProgressSteps &steps);
    bool fillDatesFromBytes(QVDateArray &values, SharedDates &sharedDates, quint32 from, quint32 to,
                            QVProgressSteps &steps);
    bool fillTexts(QVProgressSteps &steps);
    bool fillValues(QVProgressSteps &steps);
    // The cell as valueOfField makes it, as the column keeps it.
    QVariant valueAtRow(quint32 row) const;
    // What fieldBytesAtLine answers for the row.
    QVFileParser::FieldBytes bytesAtRow(quint32 row, QByteArrayView *bytes) const
    {
        return mParser->fieldBytesAtLine(mFirstLine + row, mFieldIndex, bytes);
    }
    // The same for rows read in order, a block of them asked of the parser at once.
    class RowBytes;

    QVColumn &mColumn;
    const QVImportMapping &mMapping;
    quint32 mCount;
    FieldText mFieldText;
    const QVFileParser *mParser = nullptr;
    quint32 mFirstLine = 0;
    qint32 mFieldIndex = 0;
    QVImportMapping::PlainNumbers mPlainNumbers;
};
