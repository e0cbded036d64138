#include "model/QVFormatLayout.h"

#include "model/QVFormats.h"

#include <algorithm>
#include <cmath>

QVFormatGrid QVFormatGrid::fromFormat(const QVariantMap &format)
{
    QVFormatGrid grid;
    grid.pageWidth = QVFormats::valueOf(format, QVFormats::kPageSizeHKey);
    grid.pageHeight = QVFormats::valueOf(format, QVFormats::kPageSizeVKey);
    grid.marginH = QVFormats::valueOf(format, QVFormats::kMarginSizeHKey);
    grid.marginV = QVFormats::valueOf(format, QVFormats::kMarginSizeVKey);
    grid.labelWidth = QVFormats::valueOf(format, QVFormats::kLabelSizeHKey);
    grid.labelHeight = QVFormats::valueOf(format, QVFormats::kLabelSizeVKey);
    grid.spaceH = QVFormats::valueOf(format, QVFormats::kSpaceSizeHKey);
    grid.spaceV = QVFormats::valueOf(format, QVFormats::kSpaceSizeVKey);
    grid.count = int(QVFormats::valueOf(format, QVFormats::kLabelNumberKey));
    grid.columns = int(QVFormats::valueOf(format, QVFormats::kLabelNumberHKey));
    grid.rows = int(QVFormats::valueOf(format, QVFormats::kLabelNumberVKey));
    return grid;
}

void QVFormatGrid::writeComputed(QVariantMap &format) const
{
    format.insert(QString(QVFormats::kLabelNumberHKey), std::max(0, columns));
    format.insert(QString(QVFormats::kLabelNumberVKey), std::max(0, rows));
    format.insert(QString(QVFormats::kMarginSizeHKey), marginH);
    format.insert(QString(QVFormats::kMarginSizeVKey), marginV);
    format.insert(QString(QVFormats::kSpaceSizeHKey), spaceH);
    format.insert(QString(QVFormats::kSpaceSizeVKey), spaceV);
}

namespace QVFormatLayout {

namespace {

int trunc(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int(std::clamp(std::trunc(value), -1.0e9, 1.0e9));
}

} // namespace

bool isValid(const QVFormatGrid &g)
{
    return g.count > 0 && g.count <= kMaximumLabelCount && g.labelWidth - kWidthSlack > 1 &&
           g.labelHeight > 1 && g.labelWidth - kWidthSlack < g.pageWidth && g.labelHeight < g.pageHeight;
}

int reduceToDivisor(int k, int n)
{
    if (k < 1)
        return 1;
    while (k > 1 && n % k != 0)
        --k;
    return k;
}

void generalLayout(QVFormatGrid &g)
{
    const double w = g.labelWidth - kWidthSlack;
    const int k = reduceToDivisor(trunc(g.pageWidth / w), g.count);
    int r = trunc(g.pageHeight / g.labelHeight);
    if (k * r != g.count)
        r = g.count / k;
    g.columns = k;
    g.rows = r;
    g.marginV = std::max(0.0, (g.pageHeight - r * g.labelHeight) / 2);
    g.spaceV = 0;
    g.marginH = std::max(0.0, (g.pageWidth - k * w) / 2);
    g.spaceH = 0;
}

void adjustFormatParameters(QVFormatGrid &g)
{
    if (!isValid(g)) {
        g.columns = 0;
        g.rows = 0;
        return;
    }
    generalLayout(g);
}

void adjustTypedValue(QVFormatGrid &g, TypedValue typed)
{
    Q_UNUSED(typed);
    // A margin or a gap typed is what the person wants there: the grid
    // keeps its columns and rows and the other margins and gaps, rather than
    // being reduced to counts that no longer fit the other way (a column
    // gap that moved the top margin to 0 and ran the rows past the page).
    if (!isValid(g)) {
        g.columns = 0;
        g.rows = 0;
    }
}

} // namespace QVFormatLayout
