#pragma once
// The list the list-style editor draws in the current style: the bundle's
// specimen, or a copy of the document's list, and what has to be worked
// out on it before its tables can draw: the formula order, the displayed
// rows, formula values, the total row and the values of the break rows.
//
// It follows the document's own row pipeline with these differences: no
// quick search; formulas are recomputed as the reload flag says (a copy of
// the document's list keeps the rows and values it was copied with, and
// only formulas that read today's date run again); a break row's title
// total is a value made from its group's first and last values (a date
// group of a month shows the month's last day); nothing is registered for
// undo, since the preview is never edited.

#include "formula/QVFormulaOrder.h"
#include "platform/QVError.h"

#include <QVariant>

#include <memory>

class QVColumn;
class QVList;
class QVStyle;

class QVListPreview
{
public:
    // The bundle's specimen ("QVList_Specimen.quirel"); nothing when the
    // resource is missing or unreadable.
    static std::shared_ptr<QVList> specimenList(QVError *error = nullptr);
    // A copy of the list made through its document archive, rows, breaks,
    // totals and displayed rows included; nothing when it cannot be read back.
    static std::shared_ptr<QVList> copyOfList(const QVList &list, QVError *error = nullptr);

    QVList *list() const { return mList.get(); }
    const std::shared_ptr<QVList> &sharedList() const { return mList; }
    // A new preview list: the formula order and the total row start again.
    void setList(std::shared_ptr<QVList> list);
    // The preview list takes a copy of the style.
    void setStyle(const std::shared_ptr<QVStyle> &style);

    // Recompiles the preview list's formulas and orders them (dependencies
    // first; a cycle keeps its formulas last, in their former order).
    void adjustRelationsOrder();
    const QVFormulaOrder &relationsOrder() const { return mOrder; }

    // The row pipeline. With reloadRows the rows are sorted, searched and
    // broken again from the list's own sort, search and breaks, and every
    // formula is recomputed; without, only the formulas that read today's
    // date are, and totals and break values are worked out again only when
    // something was recomputed (or a total was never worked out).
    void updateRows(bool reloadRows);

    // The formulas of the order that read the previous row, the row number
    // or today (`all`), or only today; true when one was evaluated.
    bool evaluateRelations(bool all);
    // The total row: shown when there are displayed rows and a column of the
    // presentation has a total.
    bool hasRowTotal() const { return mHasRowTotal; }
    void adjustTotals();
    void adjustTotalColumn(QVColumn &column);
    // The values of the subtotal and running-sum rows, column by column.
    void adjustBreaks();
    void adjustBreakColumn(QVColumn &column);

private:
    bool someTotalMissing() const;
    void evaluateFormulaTotals();
    void evaluateFormulaBreaks();

    std::shared_ptr<QVList> mList;
    QVFormulaOrder mOrder;
    bool mHasRowTotal = false;
};
