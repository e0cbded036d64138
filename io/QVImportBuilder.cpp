#include "io/QVImportBuilder.h"

#include "model/QVColumnPattern.h"
#include "model/QVList.h"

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

// Fills the list with `count` rows, asking `fieldText` for the text of a
// mapping row at a row (nothing: the field is absent).
template <typename FieldText>
void fillRows(QVList &list, std::vector<Target> &targets, const QVImportMapping &mapping, quint32 count,
              FieldText fieldText, const QVImportBuilder::Progress &progress)
{
    for (const Target &target : targets)
        target.column->beginAppendingRows();
    const quint32 step = count / 100;
    int shown = -1;
    for (quint32 r = 0; r < count; ++r) {
        if (progress && step > 0 && r % step == 0) {
            const int percent = int(quint64(r) * 100 / count);
            if (percent != shown)
                progress(percent);
            shown = percent;
        }
        list.addRowWithoutColumns(r);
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
    QStringList fields;
    quint32 fieldsRow = quint32(-1);
    fillRows(
        *list, targets, mapping, count,
        [&](const QVImportMapping::Field &field, quint32 r) -> std::optional<QString> {
            if (fieldsRow != r) {
                parser.fieldsAtLine(first + r, fields);
                fieldsRow = r;
            }
            if (field.fieldIndex < 0 || field.fieldIndex >= fields.size())
                return std::nullopt;
            QString text = fields[field.fieldIndex];
            if (flatten) {
                text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
                text.replace(u'\r', u' ');
                text.replace(u'\n', u' ');
            }
            return text;
        },
        progress);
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
    QVFileParserVCF::Card card;
    quint32 cardRow = quint32(-1);
    fillRows(
        *list, targets, mapping, parser.cardCount(),
        [&](const QVImportMapping::Field &field, quint32 r) -> std::optional<QString> {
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
        },
        progress);
    return list;
}
