#pragma once
// What a design's graphics read of the document they are shown for: the
// list document (the list whose rows fill the fields and the functions, and
// the undo manager on which graphics register their changes), the file the
// document was saved to (the document-name function) and the list's two
// tables (a list block lays its columns out as they do). The document's
// window gives it to its canvases; graphics know nothing else of it.

#include <QString>

class QVListDocument;
class QVTableView;

class QVMergeContext
{
public:
    virtual ~QVMergeContext() = default;
    virtual QVListDocument &listDocument() = 0;
    virtual QString filePath() const = 0;
    // The scrolling and the fixed table of the list.
    virtual QVTableView &tableView() const = 0;
    virtual QVTableView &tableViewLocked() const = 0;
};
