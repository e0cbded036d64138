/*
 * Computes how many columns and rows of labels a page gets, and the margins and gaps around them.
 * A format map is read into a QVFormatGrid, adjusted in place and written back with writeComputed.
 * Both adjusting functions start with isValid, and the divisions after it rely on that test: the
 * count is at least 1 and the label sides are above 1 point. Column and row counts found afresh
 * are reduced to divisors of the label count, so that their product is exactly that count.
 */
#include "model/QVFormatLayout.h"

#include "model/QVFormats.h"

#include <algorithm>
#include <cmath>

// A missing or non-numeric entry reads as 0, so a format without a label size or count fails
// isValid. Counts lose their fraction: 12.7 becomes 12.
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

// Page size, label size and label count are inputs and stay as they are in the map.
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
    // Converting a non-finite or too large double to int is undefined in C++, hence this test and
    // the clamp.
    if (!std::isfinite(value))
        return 0;
    return int(std::clamp(std::trunc(value), -1.0e9, 1.0e9));
}

} // namespace

bool isValid(const QVFormatGrid &g)
{
    // The slack lets a label as wide as its page pass, while one as tall as its page is refused.
    // NaN fails these comparisons too.
    return g.count > 0 && g.count <= kMaximumLabelCount && g.labelWidth - kWidthSlack > 1 &&
           g.labelHeight > 1 && g.labelWidth - kWidthSlack < g.pageWidth && g.labelHeight < g.pageHeight;
}

int reduceToDivisor(int k, int n)
{
    if (k < 1)
        return 1;
    // For k = 5 and n = 12, 5 leaves a remainder and 4 does not, so the result is 4. A k above a
    // positive n comes down to n.
    while (k > 1 && n % k != 0)
        --k;
    return k;
}

void generalLayout(QVFormatGrid &g)
{
    const double w = g.labelWidth - kWidthSlack;
    // On a 595 by 842 page with 10 labels of 200 by 150, 2 columns and 5 rows fit and make 10. The
    // side margins come to about 97.5 and the others to 46.
    const int k = reduceToDivisor(trunc(g.pageWidth / w), g.count);
    int r = trunc(g.pageHeight / g.labelHeight);
    // The label count wins over the page height: 24 labels of 200 by 100 on that page fit as 2 by
    // 8, but get 12 rows. The 1200 points exceed the page, so the vertical margin is held at 0.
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

void adjustTypedValue(QVFormatGrid &g, TypedValue typed, bool previewValid)
{
    if (!isValid(g)) {
        g.columns = 0;
        g.rows = 0;
        return;
    }
    double w = g.labelWidth - kWidthSlack;
    if (!previewValid) {
        // The grid as it was did not fit: lay it out afresh, keeping the
        // value just typed.
        QVFormatGrid laid = g;
        generalLayout(laid);
        // The general layout has overwritten all margins and gaps; only the typed one is brought
        // back.
        switch (typed) {
        case TypedValue::MarginH:
            laid.marginH = g.marginH;
            break;
        case TypedValue::MarginV:
            laid.marginV = g.marginV;
            break;
        case TypedValue::SpaceH:
            laid.spaceH = g.spaceH;
            break;
        case TypedValue::SpaceV:
            laid.spaceV = g.spaceV;
            break;
        }
        g = laid;
        w = g.labelWidth;
    }
    const int n = g.count;
    switch (typed) {
    case TypedValue::MarginH: {
        // The width left after the columns and both margins is shared among the gaps. With a page
        // of 600, 3 columns of 150 and a margin of 30, 90 is left and each gap is 45.
        const double h = g.pageWidth - g.columns * w - 2 * g.marginH;
        if (h >= 0) {
            g.spaceH = g.columns > 1 ? h / (g.columns - 1) : h;
            return;
        }
        // The margin leaves too little room, so columns are dropped. With a margin of 100 in that
        // example, 400 points hold 2 columns; if not even one fits, the grid stays unchanged.
        int k = trunc((g.pageWidth - 2 * g.marginH) / w);
        if (k <= 0)
            return;
        k = reduceToDivisor(k, n);
        g.columns = k;
        const int rows = trunc(g.pageHeight / g.labelHeight);
        g.rows = k * rows == n ? rows : n / k;
        g.marginV = std::max(0.0, (g.pageHeight - g.rows * g.labelHeight) / 2);
        g.spaceV = 0;
        return;
    }
    case TypedValue::MarginV: {
        if (g.rows < 2)
            return;
        const double h = g.pageHeight - g.rows * g.labelHeight - 2 * g.marginV;
        if (h >= 0) {
            g.spaceV = h / (g.rows - 1);
            return;
        }
        // The labels still fit below the typed margin, though not with an equal one under them. On
        // a height of 842, 4 rows of 200 and a margin of 30 leave 12, so the margin stays and the
        // gaps close.
        if (g.pageHeight - g.rows * g.labelHeight - g.marginV >= 0) {
            g.spaceV = 0;
            return;
        }
        int k = trunc((g.pageHeight - 2 * g.marginV) / g.labelHeight);
        if (k <= 0)
            return;
        k = reduceToDivisor(k, n);
        const int columns = trunc(g.pageWidth / w);
        g.columns = k * columns == n ? columns : n / k;
        g.rows = k;
        // The typed margin cannot be kept with the new rows, so a centred one replaces it.
        g.marginV = std::max(0.0, (g.pageHeight - k * g.labelHeight) / 2);
        g.spaceV = 0;
        return;
    }
    case TypedValue::SpaceH: {
        if (g.columns < 2)
            return;
        // The margin follows from the typed gap: 3 columns of 150 with gaps of 40 on a page of 600
        // leave 70, or 35 a side.
        const double m = (g.pageWidth - g.columns * w - (g.columns - 1) * g.spaceH) / 2;
        if (m >= 0) {
            g.marginH = m;
            return;
        }
        if (g.pageWidth - g.columns * w - m <= 1) {
            g.spaceH = 0;
            return;
        }
        int k = trunc((g.pageWidth - 2 * m) / w);
        // The first estimate ignores the gaps and can be too high, since m is negative here. With
        // a gap of 100 in that example it is 4; 4 and 3 columns overflow, and 2 leave 200.
        while (k > 0 && !(g.pageWidth - k * w - (k - 1) * g.spaceH > 0))
            --k;
        if (k <= 0)
            return;
        k = reduceToDivisor(k, n);
        g.columns = k;
        g.rows = n / k;
        g.marginV = std::max(0.0, (g.pageHeight - g.rows * g.labelHeight) / 2);
        g.spaceV = 0;
        return;
    }
    case TypedValue::SpaceV: {
        if (g.rows < 2)
            return;
        const double m = (g.pageHeight - g.rows * g.labelHeight - (g.rows - 1) * g.spaceV) / 2;
        if (m >= 0) {
            g.marginV = m;
            return;
        }
        // As for the columns, the estimate starts high and steps down until the rows and their
        // gaps leave some height. The typed gap is then given up for a centred grid without gaps.
        int k = trunc((g.pageHeight - 2 * m) / g.labelHeight);
        while (k > 0 && !(g.pageHeight - k * g.labelHeight - (k - 1) * g.spaceV > 0))
            --k;
        if (k <= 0)
            return;
        k = reduceToDivisor(k, n);
        g.columns = n / k;
        g.rows = k;
        g.marginV = std::max(0.0, (g.pageHeight - k * g.labelHeight) / 2);
        g.spaceV = 0;
        return;
    }
    }
}

} // namespace QVFormatLayout
