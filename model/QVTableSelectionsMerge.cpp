// Merging the rectangles of a selection.
//
// The rule, over the array in order: take the first rectangle A that can be
// merged with a later one, and the first such later rectangle B; merge them
// (A holds B: B goes; B holds A: A goes; same rows, touching or overlapping:
// the one that starts first spans both and the other goes; the same with
// columns); then begin again from the start of the array, until no pair
// merges. The surviving rectangle keeps its place.
//
// Done literally, every merge rescans every pair. Here the same merges are
// made in the same order without rescanning: a rectangle that has been
// checked and has no partner after it stays checked until a rectangle that
// changed (grew) becomes its partner, and partners are found through an
// index of the rectangles' origins instead of a scan of the array.
//
// - "Partner" is symmetric: one holds the other, or they share their rows
//   (or columns) and their closed spans on the other axis meet.
// - The next merge is made by the first rectangle of the array that has a
//   partner after it, with the first such partner. Rectangles before the
//   frontier that are not marked dirty are known to have none, so the first
//   candidate is the smaller of the frontier and the first dirty rectangle.
// - A merge removes one rectangle, and may grow the other, G. Removing
//   makes no new partners; growing makes G a new partner of the rectangles
//   it now meets, and only those before G need checking again: they are
//   marked dirty.

#include "model/QVTableSelections.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <memory_resource>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

namespace {

struct Box
{
    qint64 x = 0, y = 0, w = 0, h = 0;
    qint64 right() const { return x + w; }
    qint64 bottom() const { return y + h; }
    bool isEmpty() const { return w <= 0 || h <= 0; }
};

bool holds(const Box &a, const Box &b)
{
    return !b.isEmpty() && b.x >= a.x && b.y >= a.y && b.right() <= a.right() && b.bottom() <= a.bottom();
}

enum class Step
{
    None,
    RemoveB,
    RemoveA,
    GrowA,
    GrowB
};

// A and B span the same band across an axis: they join when their spans
// along it meet, the one that starts first spanning both.
Step joinAlong(const Box &a, const Box &b, qint64 Box::*origin, qint64 Box::*extent, Box &grown)
{
    const qint64 aEnd = a.*origin + a.*extent, bEnd = b.*origin + b.*extent;
    if (b.*origin >= a.*origin && b.*origin <= aEnd) {
        grown = a;
        grown.*extent = bEnd - a.*origin;
        return Step::GrowA;
    }
    if (a.*origin >= b.*origin && a.*origin <= bEnd) {
        grown = b;
        grown.*extent = aEnd - b.*origin;
        return Step::GrowB;
    }
    return Step::None;
}

// The merge of A (earlier) with B (later), in the order the rule tests them.
Step stepFor(const Box &a, const Box &b, Box &grown)
{
    if (holds(a, b))
        return Step::RemoveB;
    if (holds(b, a))
        return Step::RemoveA;
    if (a.y == b.y && a.h == b.h)
        if (const Step step = joinAlong(a, b, &Box::x, &Box::w, grown); step != Step::None)
            return step;
    if (a.x == b.x && a.w == b.w)
        return joinAlong(a, b, &Box::y, &Box::h, grown);
    return Step::None;
}

bool arePartners(const Box &a, const Box &b)
{
    Box unused;
    return stepFor(a, b, unused) != Step::None;
}

class Merger
{
public:
    explicit Merger(std::vector<Box> boxes) : mBoxes(std::move(boxes)), mLive(mBoxes.size(), false)
    {
        for (quint32 id = 0; id < mBoxes.size(); ++id)
            if (!mBoxes[id].isEmpty()) {
                mLive[id] = true;
                insert(id);
            }
    }

    void run()
    {
        const quint32 n = quint32(mBoxes.size());
        std::vector<quint32> found;
        while (true) {
            while (mFrontier < n && !mLive[mFrontier])
                ++mFrontier;
            while (!mDirty.empty() && !mLive[*mDirty.begin()])
                mDirty.erase(mDirty.begin());
            const bool fromDirty = !mDirty.empty() && *mDirty.begin() < mFrontier;
            if (!fromDirty && mFrontier >= n)
                break;
            const quint32 a = fromDirty ? *mDirty.begin() : mFrontier;

            const std::optional<quint32> b = firstPartnerAfter(a);
            if (!b) {
                if (fromDirty)
                    mDirty.erase(mDirty.begin());
                else
                    ++mFrontier;
                continue;
            }
            Box grown;
            switch (stepFor(mBoxes[a], mBoxes[*b], grown)) {
            case Step::RemoveB:
                remove(*b);
                partnerRemovedFrom(a);
                break;
            case Step::RemoveA:
                remove(a);
                break;
            case Step::GrowA:
                remove(*b);
                replace(a, grown);
                markPartnersBefore(a, a, found);
                break;
            case Step::GrowB:
                remove(a);
                replace(*b, grown);
                markPartnersBefore(*b, std::min(*b, mFrontier), found);
                if (*b < mFrontier)
                    mDirty.insert(*b);
                break;
            case Step::None:
                break; // not reached: a partner always merges
            }
        }
    }

    const std::vector<Box> &boxes() const { return mBoxes; }
    bool isLive(quint32 id) const { return mLive[id]; }

private:
    // Origins by size class (heights from 2^h to 2^(h+1) - 1, widths from
    // 2^w to 2^(w+1) - 1): a rectangle of a class that meets a region starts
    // at most 2^(h+1) rows above it and 2^(w+1) columns to its left, so that
    // a query looks only near the region in each class. Origins never move
    // (merging only widens or lengthens), but growing changes the class.
    using Key = std::tuple<qint64, qint64, quint32>;
    using Origins = std::pmr::set<Key>;
    struct SizeClass
    {
        int heightClass = 0;
        int widthClass = 0;
        Origins origins;
    };

    static int log2Of(qint64 extent) { return 63 - std::countl_zero(quint64(extent)); }

    SizeClass &sizeClassOf(const Box &box)
    {
        const int key = log2Of(box.h) * 64 + log2Of(box.w);
        auto found = mClassIndex.find(key);
        if (found == mClassIndex.end()) {
            mClasses.push_back(
                std::make_unique<SizeClass>(SizeClass{log2Of(box.h), log2Of(box.w), Origins(&mPool)}));
            found = mClassIndex.emplace(key, mClasses.back().get()).first;
        }
        return *found->second;
    }

    void insert(quint32 id)
    {
        const Box &box = mBoxes[id];
        sizeClassOf(box).origins.emplace(box.y, box.x, id);
    }
    void erase(quint32 id)
    {
        const Box &box = mBoxes[id];
        sizeClassOf(box).origins.erase({box.y, box.x, id});
    }
    void remove(quint32 id)
    {
        erase(id);
        mLive[id] = false;
        ++mVersion;
    }
    void replace(quint32 id, const Box &box)
    {
        // The origin stays; the index changes only with the size class.
        const bool sameClass = log2Of(box.h) == log2Of(mBoxes[id].h) && log2Of(box.w) == log2Of(mBoxes[id].w);
        if (!sameClass)
            erase(id);
        mBoxes[id] = box;
        if (!sameClass)
            insert(id);
        ++mVersion;
    }

    // The origins of a class in [top, bottom] x [left, right], row by row.
    void scan(const Origins &origins, qint64 top, qint64 bottom, qint64 left, qint64 right, const Box &box,
              quint32 self, std::vector<quint32> &out) const
    {
        auto it = origins.lower_bound({top, left, 0});
        while (it != origins.end()) {
            const auto [y, x, id] = *it;
            if (y > bottom)
                break;
            if (x < left) {
                it = origins.lower_bound({y, left, 0});
                continue;
            }
            if (x > right) {
                it = origins.lower_bound({y + 1, left, 0});
                continue;
            }
            if (id != self && arePartners(box, mBoxes[id]))
                out.push_back(id);
            ++it;
        }
    }

    // Every live rectangle other than `self` that is a partner of `box`,
    // looked for where each kind of partner can start: inside the box (a
    // rectangle it holds), up and left of it (one that holds it), on its
    // own rows (same height class) or its own column (same width class).
    void partnersOf(const Box &box, quint32 self, std::vector<quint32> &out) const
    {
        out.clear();
        const int heightClass = log2Of(box.h), widthClass = log2Of(box.w);
        for (const auto &sizes : mClasses) {
            const Origins &origins = sizes->origins;
            if (origins.empty())
                continue;
            // The farthest a rectangle of the class reaches past its origin.
            const qint64 tallest = (qint64(2) << sizes->heightClass) - 1;
            const qint64 widest = (qint64(2) << sizes->widthClass) - 1;
            if (sizes->heightClass <= heightClass && sizes->widthClass <= widthClass)
                scan(origins, box.y, box.bottom() - 1, box.x, box.right() - 1, box, self, out);
            if (sizes->heightClass >= heightClass && sizes->widthClass >= widthClass)
                scan(origins, box.y - tallest, box.y, box.x - widest, box.x, box, self, out);
            if (sizes->heightClass == heightClass)
                scan(origins, box.y, box.y, box.x - widest, box.right(), box, self, out);
            if (sizes->widthClass == widthClass)
                scan(origins, box.y - tallest, box.bottom(), box.x, box.x, box, self, out);
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

    // The first live partner after `a`. While `a` keeps its extent and
    // only its partners are removed, its sorted list of partners stays true
    // and is walked on rather than found again.
    std::optional<quint32> firstPartnerAfter(quint32 a)
    {
        if (mCachedId != a || mCachedStamp != mVersion) {
            partnersOf(mBoxes[a], a, mCached);
            std::erase_if(mCached, [a](quint32 id) { return id < a; });
            mCachedId = a;
            mCachedStamp = mVersion;
            mCachedPosition = 0;
        }
        while (mCachedPosition < mCached.size() && !mLive[mCached[mCachedPosition]])
            ++mCachedPosition;
        if (mCachedPosition == mCached.size())
            return std::nullopt;
        return mCached[mCachedPosition];
    }
    // After `a` removed the partner it was answered.
    void partnerRemovedFrom(quint32 a)
    {
        if (mCachedId == a)
            mCachedStamp = mVersion;
    }

    void markPartnersBefore(quint32 grownId, quint32 limit, std::vector<quint32> &found)
    {
        partnersOf(mBoxes[grownId], grownId, found);
        for (quint32 id : found)
            if (id < limit)
                mDirty.insert(id);
    }

    std::pmr::unsynchronized_pool_resource mPool;
    std::vector<Box> mBoxes;
    std::vector<bool> mLive;
    std::vector<std::unique_ptr<SizeClass>> mClasses;
    std::unordered_map<int, SizeClass *> mClassIndex;
    std::pmr::set<quint32> mDirty{&mPool};
    quint32 mFrontier = 0;
    quint64 mVersion = 0;

    std::vector<quint32> mCached;
    quint32 mCachedId = 0;
    quint64 mCachedStamp = ~quint64(0);
    size_t mCachedPosition = 0;
};

} // namespace

void QVTableSelectionMerging::mergeRects(std::vector<QRect> &rects, std::vector<bool> &kept)
{
    kept.assign(rects.size(), true);
    if (rects.size() < 2)
        return;
    std::vector<Box> boxes;
    boxes.reserve(rects.size());
    for (const QRect &rect : rects)
        boxes.push_back(Box{rect.x(), rect.y(), rect.width(), rect.height()});
    Merger merger(std::move(boxes));
    merger.run();
    for (quint32 id = 0; id < rects.size(); ++id) {
        const Box &box = merger.boxes()[id];
        if (box.isEmpty())
            continue; // never merged, kept as it stands
        kept[id] = merger.isLive(id);
        rects[id] = QRect(qint32(box.x), qint32(box.y), qint32(box.w), qint32(box.h));
    }
}

void QVTableSelections::groupSelections()
{
    if (mSelections.size() < 2)
        return;
    std::vector<QRect> rects;
    rects.reserve(mSelections.size());
    for (const QVTableSelectionPtr &selection : mSelections)
        rects.push_back(selection->cells());
    std::vector<bool> kept;
    QVTableSelectionMerging::mergeRects(rects, kept);
    std::vector<QVTableSelectionPtr> merged;
    merged.reserve(mSelections.size());
    for (size_t i = 0; i < mSelections.size(); ++i)
        if (kept[i]) {
            if (mSelections[i]->cells() != rects[i])
                mSelections[i]->setCells(rects[i]);
            merged.push_back(std::move(mSelections[i]));
        }
    mSelections = std::move(merged);
}
