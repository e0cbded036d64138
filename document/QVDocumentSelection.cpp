/*
 * Sweeps the selected rectangles from top to bottom to find the rows they cover from edge to edge.
 * Their tops and bottoms cut the rows into bands, and within a band the column spans must join
 * without a gap. One touched row left partly uncovered empties the whole answer, so a caller gets
 * whole rows or nothing.
 */
#include "document/QVDocumentSelection.h"

#include <vector>

QList<QRect> QVDocumentSelection::wholeRowRects(int columnCount) const
{
    QList<QRect> whole;
    if (cells.isEmpty() || columnCount <= 0)
        return whole;
    // Bands of rows between the rectangles' top and bottom edges: within a
    // band, the same rectangles lie over every row.
    std::vector<QRect> byTop(cells.begin(), cells.end());
    std::vector<int> edges;
    edges.reserve(byTop.size() * 2);
    for (const QRect &rect : byTop) {
        if (rect.isEmpty() || rect.left() < 0 || rect.right() >= columnCount)
            return {};
        edges.push_back(rect.top());
        edges.push_back(rect.bottom() + 1);
    }
    std::sort(byTop.begin(), byTop.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<QRect> over; // the rectangles over the present band
    std::vector<std::pair<int, int>> spans;
    std::size_t next = 0;
    for (std::size_t band = 0; band + 1 < edges.size(); ++band) {
        const int top = edges[band];
        std::erase_if(over, [top](const QRect &rect) { return rect.bottom() < top; });
        // Every top is also an edge, so each rectangle joins at the very band where it starts and
        // none is passed over.
        while (next < byTop.size() && byTop[next].top() == top)
            over.push_back(byTop[next++]);
        if (over.empty())
            continue; // rows between two selected runs
        spans.clear();
        for (const QRect &rect : over)
            spans.emplace_back(rect.left(), rect.right() + 1);
        std::sort(spans.begin(), spans.end());
        // Spans are half-open, so touching ones join: with 4 columns, (0,2) and (2,4) bring reach
        // to 4, while (0,1) and (2,4) fail because left 2 is beyond reach 1.
        int reach = 0;
        for (const auto &[left, end] : spans) {
            if (left > reach)
                return {};
            reach = std::max(reach, end);
        }
        if (reach < columnCount)
            return {};
        const int bottom = edges[band + 1] - 1;
        if (!whole.isEmpty() && whole.last().bottom() + 1 == top)
            whole.last().setBottom(bottom);
        else
            whole.append(QRect(0, top, columnCount, bottom - top + 1));
    }
    return whole;
}
