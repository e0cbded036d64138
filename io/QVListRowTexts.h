#pragma once
// The texts of the break rows and of the total row of a list, as its grid
// shows them: a break row gives what its break line holds for each column
// (the group's value, a subtotal or a running sum), the total row each
// column's total, each value through the column's formatter (a duration as
// a fraction of a day, a count as a number of rows, as the grid draws
// these rows). The exports write these rows with it; delimited text with
// the years of its dates in full (QVDelimitedTextExport::writtenFormatter).

#include "io/QVDelimitedTextExport.h"
#include "model/QVColumnFormatters.h"

#include <vector>

class QVList;

class QVListRowTexts : public QVDelimitedTextExport::RowTexts
{
public:
    // The list must outlive this object, its rows and totals computed.
    enum class Purpose
    {
        Page,          // as the grid shows them
        DelimitedText, // to be read again
    };
    explicit QVListRowTexts(const QVList &list, Purpose purpose = Purpose::Page);

    QString textOfBreakRow(quint32 p, qint32 entry, quint32 c) const override;
    QString textOfTotalRow(quint32 c) const override;

private:
    QString textOf(const QVariant &value, quint32 c) const;

    const QVList &mList;
    std::vector<QVFormatterPtr> mFormatters; // per visible column
};
