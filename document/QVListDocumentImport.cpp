// Import into the open list: rows read from a delimited text file or from
// another list are appended after the displayed rows as one step of the
// Edit menu. The values are made aside, in a scratch list of the same
// column types, and only then handed to the list: a cancelled or failed
// reading leaves the document as it was.
#include "document/QVListDocument.h"

#include "io/QVEarlierListMappingOptions.h"
#include "io/QVFileParser.h"
#include "io/QVImportBuilder.h"
#include "io/QVImportMapping.h"
#include "model/QVList.h"
#include "model/QVRowPipeline.h"
#include "platform/QVProgress.h"

namespace {

// A field that holds something its number or date column cannot read.
bool unreadable(const QVImportMapping &mapping, const std::optional<QString> &text, quint32 type)
{
    if (!text || type == QVColumn::Text)
        return false;
    const QString trimmed = text->trimmed();
    return !trimmed.isEmpty() && !mapping.fieldReadsAsType(trimmed, type);
}

} // namespace

struct QVListDocument::ImportPlan
{
    quint32 rows = 0;
    ImportReport report;
    QVList::StoredRowsValues values;
    // The rows it was made for: a list that changed since is not appended to.
    quint32 recordedRows = 0;
};

bool QVListDocument::importFromFileParser(const QVFileParser &parser, const QVImportMapping &mapping,
                                          ImportReport *report, QVProgress *progress)
{
    if (!endEditing())
        return false;
    const std::shared_ptr<ImportPlan> plan = planImportFromFileParser(parser, mapping, progress);
    return plan && applyImportPlan(*plan, report);
}

std::shared_ptr<QVListDocument::ImportPlan>
QVListDocument::planImportFromFileParser(const QVFileParser &parser, const QVImportMapping &mapping,
                                         QVProgress *progress) const
{
    const quint32 first = mapping.firstDataLine() - 1;
    const quint32 count = parser.lineCount() > first ? parser.lineCount() - first : 0;
    if (count == 0 || mList->datasHidden() ||
        quint64(mList->numberOfRecordedRows()) + count >= quint64(kQVNotFound))
        return nullptr;

    // The scratch list: one column per target column of the list, of its
    // type; the mapping names the scratch columns instead.
    QList<quint32> types;
    QStringList titles;
    std::vector<QVColumnPtr> targets;
    QVImportMapping scratchMapping = mapping;
    scratchMapping.setTargetMode(QVImportMapping::Template);
    for (QVImportMapping::Field &field : scratchMapping.fields()) {
        const QVColumnPtr target = field.on ? mList->columnWithIdentifier(field.templateIdentifier) : nullptr;
        // Formula columns compute their cells: no field fills them.
        if (!target || target->relation()) {
            field.on = false;
            continue;
        }
        types.append(target->type());
        titles.append(target->identifier());
        targets.push_back(target);
    }
    if (targets.empty())
        return nullptr;
    auto scratch = std::make_unique<QVList>();
    const std::vector<QVColumnPtr> columns = scratch->addColumnsOfDataTypes(types, titles);
    qsizetype k = 0;
    for (QVImportMapping::Field &field : scratchMapping.fields())
        if (field.on)
            field.templateIdentifier = columns[size_t(k++)]->identifier();

    std::unique_ptr<QVList> built =
        QVImportBuilder::makeListFromFileParser(parser, scratchMapping, std::move(scratch), progress);
    if (!built || QVProgress::isCancelled(progress) || built->numberOfRecordedRows() == 0)
        return nullptr;

    auto plan = std::make_shared<ImportPlan>();
    plan->recordedRows = mList->numberOfRecordedRows();
    plan->rows = built->numberOfRecordedRows();
    plan->report.rows = plan->rows;
    k = 0;
    for (const QVImportMapping::Field &field : scratchMapping.fields()) {
        if (!field.on)
            continue;
        const quint32 type = targets[size_t(k++)]->type();
        if (type == QVColumn::Text)
            continue;
        for (quint32 line = first; line < parser.lineCount(); ++line) {
            if (unreadable(mapping, parser.fieldAtLine(line, field.fieldIndex), type))
                ++plan->report.unreadableFields;
            if (line % 4096 == 0 && QVProgress::isCancelled(progress))
                return nullptr;
        }
    }

    std::vector<quint32> all(plan->rows);
    for (quint32 r = 0; r < plan->rows; ++r)
        all[r] = r;
    for (size_t t = 0; t < targets.size(); ++t) {
        const QVColumnPtr source = built->columnWithIdentifier(columns[t]->identifier());
        if (source)
            plan->values.columns.emplace_back(targets[t],
                                              std::shared_ptr<QVContaining>(source->takeRowsAtLocations(all)));
    }
    return plan;
}

bool QVListDocument::applyImportPlan(ImportPlan &plan, ImportReport *report)
{
    if (plan.rows == 0 || plan.recordedRows != mList->numberOfRecordedRows() || mList->datasHidden() ||
        !endEditing())
        return false;
    for (const auto &[target, values] : plan.values.columns)
        if (mList->columnWithIdentifier(target->identifier()) != target)
            return false;
    const quint32 shown = mList->currentRows().numberOfItems();
    const quint32 count = plan.rows;
    // One step of the Edit menu: the rows, then the task's sort, search and
    // breaks applied again, so that the new rows stand in their groups and
    // those the search leaves out are hidden.
    beginCommandGroup([this] {
        announce(QVDocumentChange::of(QVDocumentChange::Rows));
        evaluateRelationsOnAddDeleteRows();
        adjustTotals();
        adjustBreaks();
        announce(QVDocumentChange::of(QVDocumentChange::Totals));
        announce(QVDocumentChange::of(QVDocumentChange::BreakValues));
    });
    commitAppendStoredRows(count, std::move(plan.values), "Importer");
    // The new rows' formulas, which the search may read.
    evaluateRelationsInRange(qint32(shown), qint32(shown + count));
    auto relaid = std::make_shared<RowsChange>();
    relayRows(relaid);
    registerStep([this, relaid] { relayRows(relaid); }, "Importer");
    // The new rows stand anywhere now: nothing is selected, so that no key
    // removes rows the user did not choose.
    endCommandGroup("Importer", QVDocumentSelection());
    plan.rows = 0;
    if (report)
        *report = plan.report;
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
        // A text column takes the text the mapping sheet showed.
        const std::shared_ptr<QVFormatter> numbers =
            target->type() == QVColumn::Text ? QVEarlierListMappingOptions::textNumberFormatter() : nullptr;
        for (quint32 r = 0; r < count; ++r) {
            if (from->type() == target->type()) {
                cells->addRow(from->objectValueAtLocation(r));
                continue;
            }
            if (target->type() == QVColumn::Text) {
                cells->addRow(QVEarlierListMappingOptions::textOfSourceValue(*from, r, numbers.get(), mapping));
                continue;
            }
            // Another type reads the value's text: "1,5" for a number.
            const QString text = mapping.textOfStoredValue(*from, r);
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
        // The titles and the rows are one step; it recomputes the rows whole:
        // every formula at every row (the new rows' own cells included, which
        // the rows' step leaves to the group).
        beginCommandGroup([this] {
            announce(QVDocumentChange::of(QVDocumentChange::Rows));
            evaluateRelations();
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
