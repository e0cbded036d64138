// Import into the open list: rows read from a delimited text file, a vCard
// file or another list are appended after the displayed rows as one step of the
// Edit menu. The values are made aside, in a scratch list of the same
// column types, and only then handed to the list: a cancelled or failed
// reading leaves the document as it was.
#include "document/QVListDocument.h"

#include "io/QVFileParser.h"
#include "io/QVFileParserVCF.h"
#include "io/QVImportBuilder.h"
#include "io/QVImportMapping.h"
#include "model/QVList.h"
#include "platform/QVProgress.h"

#include <functional>
#include <numeric>
#include <optional>

namespace {

// A field that holds something its number or date column cannot read.
bool unreadable(const QVImportMapping &mapping, const std::optional<QString> &text, quint32 type)
{
    if (!text || type == QVColumn::Text)
        return false;
    const QString trimmed = text->trimmed();
    return !trimmed.isEmpty() && !mapping.fieldReadsAsType(trimmed, type);
}

// Room for `count` more rows, in a list whose data rows are all shown.
bool canAppendImportedRows(const QVList &list, quint32 count)
{
    return count > 0 && !list.datasHidden() &&
           quint64(list.numberOfRecordedRows()) + count < quint64(kQVNotFound);
}

// The scratch list of an import: one column per target column of the list,
// of its type; its mapping names the scratch columns instead.
struct ImportScratch
{
    QVImportMapping mapping;
    std::unique_ptr<QVList> list;
    std::vector<QVColumnPtr> targets; // columns of the open list
    QStringList columns;              // their scratch columns' identifiers

    // Each field that fills a number or date column, with that type.
    void forEachTypedField(const std::function<void(const QVImportMapping::Field &, quint32)> &visit) const
    {
        qsizetype k = 0;
        for (const QVImportMapping::Field &field : mapping.fields()) {
            if (!field.on)
                continue;
            const quint32 type = targets[size_t(k++)]->type();
            if (type != QVColumn::Text)
                visit(field, type);
        }
    }
};

// Nothing when no field that is on names a column the import can fill.
std::optional<ImportScratch> importScratchFor(const QVList &list, const QVImportMapping &mapping)
{
    ImportScratch scratch;
    scratch.mapping = mapping;
    scratch.mapping.setTargetMode(QVImportMapping::Template);
    QList<quint32> types;
    QStringList titles;
    for (QVImportMapping::Field &field : scratch.mapping.fields()) {
        const QVColumnPtr target = field.on ? list.columnWithIdentifier(field.templateIdentifier) : nullptr;
        // Formula columns compute their cells: no field fills them.
        if (!target || target->relation()) {
            field.on = false;
            continue;
        }
        types.append(target->type());
        titles.append(target->identifier());
        scratch.targets.push_back(target);
    }
    if (scratch.targets.empty())
        return std::nullopt;
    scratch.list = std::make_unique<QVList>();
    const std::vector<QVColumnPtr> columns = scratch.list->addColumnsOfDataTypes(types, titles);
    qsizetype k = 0;
    for (QVImportMapping::Field &field : scratch.mapping.fields())
        if (field.on)
            field.templateIdentifier = columns[size_t(k++)]->identifier();
    for (const QVColumnPtr &column : columns)
        scratch.columns.append(column->identifier());
    return scratch;
}

// The values the builder made, taken out of it for the list's columns.
QVList::StoredRowsValues takeImportedRows(QVList &built, const ImportScratch &scratch, quint32 rows)
{
    std::vector<quint32> all(rows);
    std::iota(all.begin(), all.end(), 0u);
    QVList::StoredRowsValues values;
    for (size_t t = 0; t < scratch.targets.size(); ++t)
        if (const QVColumnPtr source = built.columnWithIdentifier(scratch.columns[t]))
            values.columns.emplace_back(scratch.targets[t],
                                        std::shared_ptr<QVContaining>(source->takeRowsAtLocations(all)));
    return values;
}

} // namespace

bool QVListDocument::importFromFileParser(const QVFileParser &parser, const QVImportMapping &mapping,
                                          ImportReport *report, QVProgress *progress)
{
    if (!endEditing())
        return false;
    const quint32 first = mapping.firstDataLine() - 1;
    const quint32 count = parser.lineCount() > first ? parser.lineCount() - first : 0;
    if (!canAppendImportedRows(*mList, count))
        return false;
    std::optional<ImportScratch> scratch = importScratchFor(*mList, mapping);
    if (!scratch)
        return false;
    std::unique_ptr<QVList> built =
        QVImportBuilder::makeListFromFileParser(parser, scratch->mapping, std::move(scratch->list), progress);
    if (!built || QVProgress::isCancelled(progress))
        return false;

    ImportReport made;
    made.rows = built->numberOfRecordedRows();
    scratch->forEachTypedField([&](const QVImportMapping::Field &field, quint32 type) {
        for (quint32 line = first; line < parser.lineCount(); ++line)
            if (unreadable(mapping, parser.fieldAtLine(line, field.fieldIndex), type))
                ++made.unreadableFields;
    });
    if (made.rows == 0)
        return false;
    commitAppendStoredRows(made.rows, takeImportedRows(*built, *scratch, made.rows), "Importer");
    if (report)
        *report = made;
    return true;
}

bool QVListDocument::importFromVCardParser(const QVFileParserVCF &parser, const QVImportMapping &mapping,
                                           ImportReport *report, QVProgress *progress)
{
    if (!endEditing())
        return false;
    if (!canAppendImportedRows(*mList, parser.cardCount()))
        return false;
    std::optional<ImportScratch> scratch = importScratchFor(*mList, mapping);
    if (!scratch)
        return false;
    std::unique_ptr<QVList> built = QVImportBuilder::makeListFromVCardParser(
        parser, scratch->mapping, std::move(scratch->list), progress);
    if (!built || QVProgress::isCancelled(progress))
        return false;

    ImportReport made;
    made.rows = built->numberOfRecordedRows();
    // Only number and date columns count fields they cannot read, so the
    // cards are read again only when the import fills one.
    QList<std::pair<quint32, quint32>> typed; // field code, column type
    scratch->forEachTypedField([&](const QVImportMapping::Field &field, quint32 type) {
        typed.append({field.code, type});
    });
    for (quint32 c = 0; !typed.isEmpty() && c < parser.cardCount(); ++c) {
        const QVFileParserVCF::Card card = parser.fieldsForCard(c);
        for (const auto &[code, type] : std::as_const(typed))
            for (const QVFileParserVCF::Field &field : card)
                if (field.code == code) {
                    if (unreadable(mapping, field.value, type))
                        ++made.unreadableFields;
                    break;
                }
    }
    if (made.rows == 0)
        return false;
    commitAppendStoredRows(made.rows, takeImportedRows(*built, *scratch, made.rows), "Importer");
    if (report)
        *report = made;
    return true;
}

bool QVListDocument::importFromList(const QVList &source, const QHash<QString, QString> &columns,
                                    const QVImportMapping &mapping, ImportReport *report,
                                    const QHash<QString, QString> &titles)
{
    if (!endEditing())
        return false;
    const quint32 count = source.numberOfRecordedRows();
    if (count == 0 || mList->datasHidden() ||
        quint64(mList->numberOfRecordedRows()) + count >= quint64(kQVNotFound))
        return false;
    ImportReport made;
    made.rows = count;
    QVList::StoredRowsValues values;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        const QVColumnPtr from = source.columnWithIdentifier(it.key());
        const QVColumnPtr target = mList->columnWithIdentifier(it.value());
        if (!from || !target || target->relation())
            continue;
        // The values go through a scratch column of the target's type.
        auto scratch = std::make_unique<QVList>();
        const QVColumnPtr cells = scratch->addColumnOfDataType(target->type());
        if (!cells)
            continue;
        cells->beginAppendingRows();
        for (quint32 r = 0; r < count; ++r) {
            if (from->type() == target->type()) {
                cells->addRow(from->objectValueAtLocation(r));
                continue;
            }
            const QString text = from->stringValueAtLocationFormatter(r, nullptr);
            if (unreadable(mapping, text, target->type()))
                ++made.unreadableFields;
            cells->addRow(mapping.valueOfField(text.trimmed(), target->type()));
        }
        cells->endAppendingRows();
        std::vector<quint32> all(count);
        for (quint32 r = 0; r < count; ++r)
            all[r] = r;
        values.columns.emplace_back(target, std::shared_ptr<QVContaining>(cells->takeRowsAtLocations(all)));
    }
    if (values.columns.empty())
        return false;
    if (titles.isEmpty()) {
        commitAppendStoredRows(count, std::move(values), "Importer");
    } else {
        // The titles and the rows are one step; it recomputes the rows whole.
        beginCommandGroup([this] {
            announce(QVDocumentChange::of(QVDocumentChange::Rows));
            evaluateRelationsOnUpdateTableViewRows(true);
            evaluateRelationsOnAddDeleteRows();
            adjustTotals();
            adjustBreaks();
            announce(QVDocumentChange::of(QVDocumentChange::Totals));
            announce(QVDocumentChange::of(QVDocumentChange::BreakValues));
        });
        for (auto it = titles.cbegin(); it != titles.cend(); ++it)
            for (quint32 c = 0; c < mList->numberOfVisibleColumns(); ++c)
                if (mList->identifierOfColumnAtIndex(c) == it.key())
                    commitColumnTitle(c, it.value());
        commitAppendStoredRows(count, std::move(values), "Importer");
        endCommandGroup("Importer");
    }
    if (report)
        *report = made;
    return true;
}
