#pragma once
// The sort mark of a header drawn with the program's own marks: ascending
// points up (▲), descending down (▼), as in the list's titles and the task
// editor's rows, whatever way the platform's style draws its arrows (some
// point them down for an ascending sort). The header's own order decides.

class QHeaderView;

namespace QVHeaderSortMarks {

// The header keeps the marks for its life.
void install(QHeaderView &header);

} // namespace QVHeaderSortMarks
