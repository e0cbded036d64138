// Feeds arbitrary bytes to the document as the cells type of the clipboard
// (an archive of cell selections, from another run of the program or from
// anyone): Paste is enabled or not, and the paste writes what it reads into
// a small list with a break row, or nothing. Whatever the input, the list
// must hold together, and Undo must give back every cell shown as it was.
#include "document/QVClipboardContents.h"
#include "document/QVListDocument.h"
#include "model/QVList.h"
#include "platform/QVUndoManager.h"
#include "values/QVDateArray.h"
#include "values/QVDoubleArray.h"
#include "values/QVStringArray.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Qt keeps the default collator of locale-aware comparisons for the rest of
// the process: not a leak of the paste.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:QCollator::defaultCompare\n";
}

namespace {

// Four rows of a text, a number and a date column, an empty line shown
// after the second row.
std::unique_ptr<QVListDocument> smallDocument()
{
    auto list = std::make_shared<QVList>();
    auto texts = std::make_unique<QVStringArray>();
    auto numbers = std::make_unique<QVDoubleArray>();
    auto dates = std::make_unique<QVDateArray>();
    for (int r = 0; r < 4; ++r) {
        texts->appendString(QStringLiteral("t%1").arg(r));
        numbers->appendDouble(r * 1.5);
        dates->appendTimeInterval(86400.0 * r);
    }
    std::unique_ptr<QVContaining> cells[] = {std::move(texts), std::move(numbers), std::move(dates)};
    const quint32 types[] = {QVColumn::Text, QVColumn::Number, QVColumn::Date};
    for (quint32 c = 0; c < 3; ++c) {
        const QVColumnPtr column = list->addColumnOfDataType(types[c]);
        column->changeContenu(std::move(cells[c]));
        list->insertColumnPatternAtIndex(column->columnPattern(), c);
    }
    list->setNumberOfRecordedRows(4);
    auto doc = std::make_unique<QVListDocument>(list);
    doc->updateTableView(true);
    doc->commitAddBreak(2, 4);
    doc->undoManager().removeAllActions();
    return doc;
}

QStringList shown(const QVListDocument &doc)
{
    QStringList cells;
    for (quint32 r = 0; r < doc.numberOfGridRows(); ++r)
        for (quint32 c = 0; c < doc.numberOfGridColumns(); ++c)
            cells << doc.gridCellText(c, r);
    return cells;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::unique_ptr<QVListDocument> doc = smallDocument();
    // The target by the input's length: one cell, a block over the break
    // row, a whole column, or nothing.
    QVDocumentSelection target;
    switch (size % 4) {
    case 0:
        target.cells = {QRect(1, 1, 1, 1)};
        break;
    case 1:
        target.cells = {QRect(0, 1, 3, 3)};
        break;
    case 2:
        target.columns = {2};
        break;
    default:
        break;
    }
    doc->setSelection(target);
    const QStringList before = shown(*doc);
    const quint32 stored = doc->list().numberOfRecordedRows();
    const QVClipboardContents contents{bytes, QString(), nullptr};
    (void)doc->canPaste(contents);
    const bool pasted = doc->pasteCells(contents);
    if (!doc->list().isConsistent())
        std::abort();
    if (pasted && doc->undoManager().canUndo()) {
        doc->undoManager().closeImplicitGroup();
        doc->undoManager().undo();
    } else if (pasted) {
        std::abort(); // a paste is a step of the Edit menu
    }
    if (shown(*doc) != before || doc->list().numberOfRecordedRows() != stored || !doc->list().isConsistent())
        std::abort();
    return 0;
}
