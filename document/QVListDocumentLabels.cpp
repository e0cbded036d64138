// The rows the label viewer prints.
#include "document/QVListDocument.h"

QVIntegerArray QVListDocument::rowsForLabels() const
{
    // The stored rows in the order shown, sorted and filtered as the list
    // is, never its break rows; rows hidden to show only the breaks still
    // print.
    QVIntegerArray rows = mList->currentRowsBeforeHideDatas().value_or(mList->currentRows());
    rows.keepPositiveValues();
    return rows;
}
