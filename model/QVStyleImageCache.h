#pragma once
// Scaled copies of the style's background image, by exact size, for the
// window layer (which instantiates it with its image class). The table
// asks for the same few sizes again and again while it scrolls and
// resizes; a handful of copies is kept and the oldest dropped first.

#include <QList>

template <typename Image> class QVStyleImageCache
{
public:
    // Copies kept at most.
    static constexpr int kMaxCopies = 11;

    // The copy of exactly that size, or nullptr.
    const Image *find(double width, double height) const
    {
        for (const Entry &entry : mEntries)
            if (entry.width == width && entry.height == height)
                return &entry.image;
        return nullptr;
    }
    // Keeps the copy; with more than 10 already, the oldest goes first.
    const Image &insert(double width, double height, Image image)
    {
        if (mEntries.size() > kMaxCopies - 1)
            mEntries.removeFirst();
        mEntries.append(Entry{width, height, std::move(image)});
        return mEntries.last().image;
    }
    void clear() { mEntries.clear(); }
    int count() const { return int(mEntries.size()); }

    // Whether a scaled copy is made at all: only for a real size.
    static bool isScalableSize(double width, double height) { return width > 0 && height > 0; }

private:
    struct Entry
    {
        double width;
        double height;
        Image image;
    };
    QList<Entry> mEntries;
};
