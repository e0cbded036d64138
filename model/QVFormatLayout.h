#pragma once
// The rules by which the label page format preferences recompute a
// format when the user types one of its values: whether the format can
// hold labels at all, the grid that centres its labels on the page, and
// what a typed margin or gap does to the grid. Lengths are points; the
// label count N is typed, the columns NH and rows NV are computed.

#include <QVariantMap>

struct QVFormatGrid
{
    double pageWidth = 0, pageHeight = 0;   // PW, PH
    double marginH = 0, marginV = 0;        // MH, MV
    double labelWidth = 0, labelHeight = 0; // LW, LH
    double spaceH = 0, spaceV = 0;          // SH, SV
    int count = 0;                          // N
    int columns = 0, rows = 0;              // NH, NV

    static QVFormatGrid fromFormat(const QVariantMap &format);
    // Writes the computed values (NH, NV, margins, gaps) into the format.
    void writeComputed(QVariantMap &format) const;
    bool operator==(const QVFormatGrid &) const = default;
};

namespace QVFormatLayout {

// The greatest label count a page takes.
constexpr int kMaximumLabelCount = 10000;
// How much narrower than typed a label is laid out, so that labels that
// fill the page exactly still fit.
constexpr double kWidthSlack = 0.0001;

enum class TypedValue
{
    MarginH,
    MarginV,
    SpaceH,
    SpaceV
};

// N from 1 to 10,000; the label larger than 1 point and smaller than the page.
bool isValid(const QVFormatGrid &grid);
// The largest k' ≤ k that divides n (1 at the least).
int reduceToDivisor(int k, int n);
// The grid centred on the page with no gaps (a new label size, count or page).
void generalLayout(QVFormatGrid &grid);
// Validity test, then the general layout; an invalid format gets 0 columns
// and 0 rows and nothing else changes.
void adjustFormatParameters(QVFormatGrid &grid);
// A typed margin or gap, already in the grid: validity test, then its rule.
// `previewValid` is whether the format as it was before fitted its page.
void adjustTypedValue(QVFormatGrid &grid, TypedValue typed, bool previewValid);

} // namespace QVFormatLayout
