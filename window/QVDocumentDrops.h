#pragma once
// What the list's tables take when something is dropped on them: a colour
// restyles what it lands on (the vertical grid lines at a row handle, a
// column with Option, else the row kind under it, as text or background),
// and copied cells are pasted by the document at the row they are dropped
// on. Rows dragged from a table are refused: the document does nothing with
// them, and a drop it does not carry out must not tell the source it moved.
//
// Dropped cells are read as strictly as a paste reads them (the private
// cells type only, never the text that travels with it); whatever does not
// decode is refused while it is still dragged.

class QVDocument;
class QVTableView;

namespace QVDocumentDrops {

// Makes the table's rows a drop target of the document (the filter lives as
// long as the table).
void install(QVDocument &document, QVTableView &table);

} // namespace QVDocumentDrops
