#include "io/QVImportBuilder.h"

#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"
#include "values/QVValueConversion.h"

#include <QDateTime>
#include <QStringDecoder>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string_view>
#include <thread>
#include <typeinfo>
#include <unordered_map>

namespace {

// Where each value of a row comes from: a column of the list and the
// mapping row that feeds it (none: the empty value).
struct Target
{
    QVColumnPtr column;
    const QVImportMapping::Field *field = nullptr;
};

std::vector<Target> prepareTargets(QVList &list, const QVImportMapping &mapping, bool usesTemplate)
{
    std::vector<Target> targets;
    if (usesTemplate) {
        list.removeAllRows();
        for (const QVColumnPtr &column : list.columns()) {
            Target target{column, nullptr};
            for (const QVImportMapping::Field &field : mapping.fields()) {
                if (field.on && field.templateIdentifier == column->identifier()) {
                    target.field = &field;
                    break;
                }
            }
            targets.push_back(std::move(target));
        }
        return targets;
    }
    quint32 position = 0;
    for (const QVImportMapping::Field &field : mapping.fields()) {
        if (!field.on)
            continue;
        const QVColumnPtr column = list.addColumnOfDataType(field.type);
        if (!column)
            continue;
        column->setTitre(field.typedTitle.isEmpty() ? field.title : field.typedTitle);
        if (field.code == QVImportBuilder::kCategoriesCode)
            column->setContentType(field.code);
        auto pattern = QVColumnPattern::patternOfDataType(column->type(), column->identifier());
        pattern->setWidth(100);
        pattern->setHeaderAlignment(0);
        if (column->type() == QVColumn::Number)
            pattern->setFormatter(mapping.numberFormatter());
        if (const auto &own = column->columnPattern()) {
            own->setWidth(pattern->width());
            own->setHeaderAlignment(pattern->headerAlignment());
            own->setFormatter(pattern->formatter());
        }
        list.insertColumnPatternAtIndex(pattern, std::min(position, list.numberOfVisibleColumns()));
        ++position;
        targets.push_back({column, &field});
    }
    return targets;
}

// Rows read before the room for a whole text column is guessed.
constexpr quint32 kSampleRows = 1024;

// Threads besides the calling one to fill the columns: none for small
// files, which are not worth them.
size_t helperThreads(quint32 count, size_t columns, bool parallel)
{
    if (!parallel || columns < 2 || quint64(count) * columns < 20000)
        return 0;
    return std::min<size_t>(columns - 1, size_t(std::max(1, QThread::idealThreadCount()) - 1));
}

bool willFillInThreads(quint32 count, size_t columns, bool parallel)
{
    return helperThreads(count, columns, parallel) > 0;
}

// Fills a whole column from the start (a new value array for it) and
// answers true, or answers false and leaves it to the usual reading; the
// function given reports the progress at each row.
using ColumnFiller = std::function<bool(const Target &, quint32 count, const std::function<void(quint32)> &)>;

// The texts of rows [0, count) in a buffer of their own, given its full
// size once the first rows tell the usual length. `textAt(r)` answers the
// trimmed text of row r, valid until the next call.
template <typename Report, typename TextAt>
std::unique_ptr<QVStringArray> textsOfRows(quint32 count, const Report &report, const TextAt &textAt)
{
    auto strings = std::make_unique<QVStringArray>();
    size_t units = 0;
    for (quint32 r = 0; r < count; ++r) {
        report(r);
        if (r == kSampleRows || (r == 0 && count <= kSampleRows))
            strings->reserve(count, r == 0 ? 0 : units / r * count + units / r * count / 8);
        const QStringView value = textAt(r);
        units += size_t(value.size()) + 1;
        strings->appendString(value);
    }
    return strings;
}

// Fills the list with `count` rows. `makeSource()` gives, for one thread,
// a function answering the text of a mapping row at a row (nothing: the
// field is absent); each source is used by one thread only.
//
// With `parallel`, for files large enough: columns are independent of each
// other, so each one is read, converted and indexed by one thread, several
// columns at once. The calling thread takes its share too and alone reports
// the progress, by the rows of the first column it fills.
template <typename MakeSource>
void fillRows(QVList &list, std::vector<Target> &targets, const QVImportMapping &mapping, quint32 count,
              const MakeSource &makeSource, const QVImportBuilder::Progress &progress, bool parallel,
              const ColumnFiller &fillColumn = {})
{
    for (quint32 r = 0; r < count; ++r)
        list.addRowWithoutColumns(r);
    if (targets.empty())
        return;

    const size_t helpers = helperThreads(count, targets.size(), parallel);
    if (helpers == 0) {
        // Row by row, so that a source reads each row once.
        auto fieldText = makeSource();
        for (const Target &target : targets)
            target.column->beginAppendingRows();
        const quint32 step = progress ? count / 100 : 0;
        int shown = -1;
        for (quint32 r = 0; r < count; ++r) {
            if (step > 0 && r % step == 0) {
                const int percent = int(quint64(r) * 100 / count);
                if (percent != shown)
                    progress(percent);
                shown = percent;
            }
            for (const Target &target : targets) {
                const quint32 type = target.column->type();
                std::optional<QString> text;
                if (target.field)
                    text = fieldText(*target.field, r);
                target.column->addRow(text ? mapping.valueOfField(*text, type)
                                           : QVColumn::defaultValueForType(type));
            }
        }
        for (const Target &target : targets)
            target.column->endAppendingRows();
        return;
    }

    // The first target is the caller's own, so that the progress is shown
    // however quickly the helpers take the others.
    std::atomic<size_t> next{1};
    const auto work = [&](size_t first, bool reports) {
        auto fieldText = makeSource();
        for (size_t t = first; t < targets.size(); t = next++) {
            const Target &target = targets[t];
            const quint32 type = target.column->type();
            const QVariant empty = QVColumn::defaultValueForType(type);
            const quint32 step = reports ? count / 100 : 0;
            int shown = -1;
            const auto report = [&](quint32 r) {
                if (step > 0 && r % step == 0) {
                    const int percent = int(quint64(r) * 100 / count);
                    if (percent != shown)
                        progress(percent);
                    shown = percent;
                }
            };
            target.column->beginAppendingRows();
            if (fillColumn && target.column->nombre() == 0 && fillColumn(target, count, report)) {
                // Filled whole.
            } else if (type == QVColumn::Text && target.column->nombre() == 0 && target.column->contenu() &&
                       typeid(*target.column->contenu()) == typeid(QVStringArray)) {
                std::optional<QString> text;
                target.column->setContenu(textsOfRows(count, report, [&](quint32 r) {
                    text = target.field ? fieldText(*target.field, r) : std::nullopt;
                    // What valueOfField makes of a text field, without the QVariant.
                    return text ? QStringView(*text).trimmed() : QStringView();
                }));
            } else {
                for (quint32 r = 0; r < count; ++r) {
                    report(r);
                    std::optional<QString> text;
                    if (target.field)
                        text = fieldText(*target.field, r);
                    target.column->addRow(text ? mapping.valueOfField(*text, type) : empty);
                }
            }
            target.column->endAppendingRows();
            reports = false;
        }
    };

    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t h = 0; h < helpers; ++h)
        threads.emplace_back(work, next++, false);
    work(0, bool(progress));
    for (std::thread &thread : threads)
        thread.join();
}

std::unique_ptr<QVList> targetList(const QVImportMapping &mapping, std::unique_ptr<QVList> &templateList)
{
    if (mapping.targetMode() == QVImportMapping::Template)
        return std::move(templateList);
    return std::make_unique<QVList>();
}

} // namespace

std::unique_ptr<QVList> QVImportBuilder::makeListFromFileParser(const QVFileParser &parser,
                                                                const QVImportMapping &mapping,
                                                                std::unique_ptr<QVList> templateList,
                                                                const Progress &progress)
{
    std::unique_ptr<QVList> list = targetList(mapping, templateList);
    if (!list)
        return nullptr;
    const bool usesTemplate = mapping.targetMode() == QVImportMapping::Template;
    std::vector<Target> targets = prepareTargets(*list, mapping, usesTemplate);

    const quint32 first = mapping.firstDataLine() - 1;
    const quint32 lines = parser.lineCount();
    const quint32 count = first < lines ? lines - first : 0;
    const bool flatten = mapping.flattensLineBreaks() && parser.fieldCR();
    // A row's fields are split once for all its columns when they are read
    // row by row; a thread filling one column picks only its field.
    const bool threaded = willFillInThreads(count, targets.size(), true);
    const auto makeSource = [&] {
        return [&parser, first, flatten, threaded, fields = QStringList(), fieldsRow = quint32(-1)](
                   const QVImportMapping::Field &field, quint32 r) mutable -> std::optional<QString> {
            QString text;
            if (threaded) {
                std::optional<QString> picked = parser.fieldAtLine(first + r, field.fieldIndex);
                if (!picked)
                    return std::nullopt;
                text = std::move(*picked);
            } else {
                if (fieldsRow != r) {
                    parser.fieldsAtLine(first + r, fields);
                    fieldsRow = r;
                }
                if (field.fieldIndex < 0 || field.fieldIndex >= fields.size())
                    return std::nullopt;
                text = fields[field.fieldIndex];
            }
            if (flatten) {
                text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
                text.replace(u'\r', u' ');
                text.replace(u'\n', u' ');
            }
            return text;
        };
    };
    // Threads filling one column each read its cells straight off the
    // file's bytes where the parser allows it, and the plainest numbers,
    // and dates already met, without the text of the cell.
    const QVImportMapping::PlainNumbers plainNumbers = mapping.plainNumbers();
    const auto fillColumn = [&](const Target &target, quint32 rows,
                                const std::function<void(quint32)> &report) -> bool {
        if (!threaded || !target.field)
            return false;
        const quint32 type = target.column->type();
        const QVContaining *contents = target.column->contenu();
        if (!contents)
            return false;
        const bool texts = type == QVColumn::Text && typeid(*contents) == typeid(QVStringArray);
        const bool numbers = type == QVColumn::Number && typeid(*contents) == typeid(QVDoubleArray);
        const bool dates = type == QVColumn::Date && typeid(*contents) == typeid(QVDateArray);
        if (!texts && !numbers && !dates)
            return false;
        auto fieldText = makeSource();
        const QVImportMapping::Field &field = *target.field;
        // The cell as the usual reading makes it, for what the bytes do not give.
        const auto slowValue = [&](quint32 r) {
            const std::optional<QString> text = fieldText(field, r);
            QVariant value = text ? mapping.valueOfField(*text, type) : QVColumn::defaultValueForType(type);
            // As the column keeps it (valueOfField answers the type's own values).
            if (type == QVColumn::Date &&
                !(value.metaType() == QMetaType::fromType<QDateTime>() && value.toDateTime().isValid()))
                value = QVColumn::defaultValueForType(type);
            return value;
        };
        std::vector<char16_t> buffer;
        const auto decode = [&](QByteArrayView bytes) {
            buffer.resize(size_t(bytes.size()));
            char16_t *out = buffer.data();
            const char *b = bytes.data();
            qsizetype k = 0;
            while (k < bytes.size() && uchar(b[k]) < 0x80) {
                out[k] = char16_t(uchar(b[k]));
                ++k;
            }
            qsizetype length = k;
            if (k < bytes.size()) {
                // Decoded as the parser decodes a field: a U+FEFF stays a character.
                QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                                   QStringConverter::Flag::Stateless);
                const QChar *end =
                    decoder.appendToBuffer(reinterpret_cast<QChar *>(out + k), bytes.sliced(k));
                length = end - reinterpret_cast<const QChar *>(out);
            }
            return QStringView(out, length).trimmed();
        };

        if (texts) {
            std::optional<QString> text;
            target.column->setContenu(textsOfRows(rows, report, [&](quint32 r) {
                QByteArrayView bytes;
                switch (parser.fieldBytesAtLine(first + r, field.fieldIndex, &bytes)) {
                case QVFileParser::FieldBytes::Found:
                    return decode(bytes);
                case QVFileParser::FieldBytes::Absent:
                    return QStringView();
                case QVFileParser::FieldBytes::NotPlain:
                    break;
                }
                text = fieldText(field, r);
                return text ? QStringView(*text).trimmed() : QStringView();
            }));
            return true;
        }
        if (numbers) {
            // Given their full length at once: appending would copy them as they grow.
            auto values = std::make_unique<QVDoubleArray>();
            values->setLength(rows);
            auto *cells = static_cast<double *>(values->pointerToLocation(0));
            // What QVDoubleArray::appendItem keeps of a value.
            const auto kept = [](const QVariant &value) {
                return QVValueConversion::numberAsDouble(value).value_or(0.0);
            };
            const double empty = kept(QVColumn::defaultValueForType(type));
            for (quint32 r = 0; r < rows; ++r) {
                report(r);
                QByteArrayView bytes;
                const auto kind = parser.fieldBytesAtLine(first + r, field.fieldIndex, &bytes);
                if (kind == QVFileParser::FieldBytes::Absent ||
                    (kind == QVFileParser::FieldBytes::Found && bytes.isEmpty())) {
                    cells[r] = empty;
                } else if (const std::optional<double> number = kind == QVFileParser::FieldBytes::Found
                                                                    ? plainNumbers.read(bytes)
                                                                    : std::nullopt) {
                    cells[r] = kept(QVariant(*number));
                } else {
                    cells[r] = kept(slowValue(r));
                }
            }
            target.column->setContenu(std::move(values));
            return true;
        }
        // Dates: each text made of digits and punctuation is read once; its
        // reading does not depend on the row (only a missing part is taken
        // from today).
        auto values = std::make_unique<QVDateArray>();
        values->setLength(rows);
        std::unordered_map<std::string_view, double> known;
        const auto cacheable = [](QByteArrayView bytes) {
            return std::all_of(bytes.begin(), bytes.end(), [](char c) {
                return (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '-' || c == ',' || c == ' ' ||
                       c == ':';
            });
        };
        for (quint32 r = 0; r < rows; ++r) {
            report(r);
            QByteArrayView bytes;
            const auto kind = parser.fieldBytesAtLine(first + r, field.fieldIndex, &bytes);
            if (kind == QVFileParser::FieldBytes::Found && cacheable(bytes)) {
                const std::string_view key(bytes.data(), size_t(bytes.size()));
                const auto found = known.find(key);
                if (found != known.end()) {
                    values->setTimeIntervalAtLocation(found->second, r);
                    continue;
                }
                values->setObjectValueAtLocation(slowValue(r), r);
                known.emplace(key, values->timeIntervalAtLocation(r));
            } else {
                // As QVDateArray::appendItem sets the value it appends.
                values->setObjectValueAtLocation(slowValue(r), r);
            }
        }
        target.column->setContenu(std::move(values));
        return true;
    };
    fillRows(*list, targets, mapping, count, makeSource, progress, true, fillColumn);
    return list;
}

std::unique_ptr<QVList> QVImportBuilder::makeListFromVCardParser(const QVFileParserVCF &parser,
                                                                 const QVImportMapping &mapping,
                                                                 std::unique_ptr<QVList> templateList,
                                                                 const Progress &progress)
{
    std::unique_ptr<QVList> list = targetList(mapping, templateList);
    if (!list)
        return nullptr;
    const bool usesTemplate = mapping.targetMode() == QVImportMapping::Template;
    std::vector<Target> targets = prepareTargets(*list, mapping, usesTemplate);
    if (usesTemplate) {
        // The first mapped categories field makes its column the category column.
        for (const Target &target : targets) {
            if (target.field && target.field->code == kCategoriesCode) {
                target.column->setContentType(kCategoriesCode);
                break;
            }
        }
    }
    // Row by row: a card is read once for all its fields.
    const auto makeSource = [&] {
        return [&parser, card = QVFileParserVCF::Card(), cardRow = quint32(-1)](
                   const QVImportMapping::Field &field, quint32 r) mutable -> std::optional<QString> {
            if (cardRow != r) {
                card = parser.fieldsForCard(r);
                cardRow = r;
            }
            for (const QVFileParserVCF::Field &cardField : card) {
                if (cardField.code == field.code)
                    return cardField.value ? std::optional<QString>(cardField.value->trimmed())
                                           : std::nullopt;
            }
            return std::nullopt;
        };
    };
    fillRows(*list, targets, mapping, parser.cardCount(), makeSource, progress, false);
    return list;
}
