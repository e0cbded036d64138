#pragma once
// The merging rule of cell selections done literally, as a reference for
// the tests and the benchmark: the first mergeable pair in array order,
// merged, then everything scanned again from the first rectangle. Quadratic
// at least: for small sets only.

#include <QRect>

#include <vector>

namespace TableSelectionsReference {

inline std::vector<QRect> mergedLiterally(std::vector<QRect> rects)
{
    const auto holds = [](const QRect &a, const QRect &b) {
        return b.width() > 0 && b.height() > 0 && b.x() >= a.x() && b.y() >= a.y() &&
               b.x() + b.width() <= a.x() + a.width() && b.y() + b.height() <= a.y() + a.height();
    };
    size_t i = 0;
    while (i < rects.size()) {
        bool merged = false;
        for (size_t b = i + 1; b < rects.size() && !merged; ++b) {
            QRect &A = rects[i];
            QRect &B = rects[b];
            const int aRight = A.x() + A.width(), bRight = B.x() + B.width();
            const int aBottom = A.y() + A.height(), bBottom = B.y() + B.height();
            if (holds(A, B)) {
                rects.erase(rects.begin() + qsizetype(b));
            } else if (holds(B, A)) {
                rects.erase(rects.begin() + qsizetype(i));
            } else if (A.y() == B.y() && A.height() == B.height() && B.x() >= A.x() && B.x() <= aRight) {
                A.setWidth(bRight - A.x());
                rects.erase(rects.begin() + qsizetype(b));
            } else if (A.y() == B.y() && A.height() == B.height() && A.x() >= B.x() && A.x() <= bRight) {
                B.setWidth(aRight - B.x());
                rects.erase(rects.begin() + qsizetype(i));
            } else if (A.x() == B.x() && A.width() == B.width() && B.y() >= A.y() && B.y() <= aBottom) {
                A.setHeight(bBottom - A.y());
                rects.erase(rects.begin() + qsizetype(b));
            } else if (A.x() == B.x() && A.width() == B.width() && A.y() >= B.y() && A.y() <= bBottom) {
                B.setHeight(aBottom - B.y());
                rects.erase(rects.begin() + qsizetype(i));
            } else {
                continue;
            }
            merged = true;
        }
        i = merged ? 0 : i + 1;
    }
    return rects;
}

} // namespace TableSelectionsReference
