#include "formula/QVFormulaColumns.h"

#include "values/QVClock.h"
#include "values/QVFormatter.h"

#include <atomic>

namespace {

quint64 nextColumnsSerial()
{
    // Serials are never reused, so a tree that last looked its columns up in
    // a context that has since been destroyed never mistakes a new context at
    // the same address for the old one.
    static std::atomic<quint64> serial{0};
    return ++serial;
}

} // namespace

QVFormulaColumns::QVFormulaColumns() : mColumnsSerial(nextColumnsSerial()) {}

QVFormulaColumns::~QVFormulaColumns() = default;

std::shared_ptr<const QVFormatter> QVFormulaColumns::formatterOfColumn(int column) const
{
    Q_UNUSED(column);
    return nullptr;
}

QDate QVFormulaColumns::today() const
{
    return QVClock::today();
}

void QVFormulaColumns::columnsDidChange()
{
    mColumnsSerial = nextColumnsSerial();
}

QVFormulaColumns::NumberRun QVFormulaColumns::numberRunAtRows(int, qint32, qint32) const
{
    return {};
}

void QVFormulaColumns::numbersAtRows(int column, qint32 first, qint32 count, double *out) const
{
    for (qint32 k = 0; k < count; ++k)
        out[k] = numberAtRow(column, first + k);
}
