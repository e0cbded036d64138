#pragma once
// The pop-up list of the grid's combo-box cells: a click on a cell's arrow
// ends the edit in progress, selects the cell and opens, under it, a
// borderless list of the texts the column holds (the same set typing
// completes from), the cell's own text checked. A text chosen there is
// committed through the document as a typed value is, one undo step.

class QMenu;
class QVDocument;
class QVTableView;

namespace QVDocumentComboCells {

// The list's object name, by which tests find it.
inline constexpr const char *kPopupName = "QVComboBoxPopup";
// The most texts the list offers (the first ones in the column's order).
inline constexpr int kMaximumItems = 500;

// Watches the table's clicks on combo-box arrows (the watcher lives as long
// as the table).
void install(QVDocument &document, QVTableView &table);

// The list open over the table, null when none.
QMenu *openPopup(QVTableView &table);

} // namespace QVDocumentComboCells
