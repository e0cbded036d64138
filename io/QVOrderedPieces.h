#pragma once
// Pieces made side by side and used in order, for the exports: a file's
// text is formatted in numbered pieces by several threads while the calling
// thread writes the pieces already made, each in its turn, so that writing
// overlaps formatting and only the pieces between the two are held.

#include <QByteArray>

#include <functional>

class QVOrderedPieces
{
public:
    // Makes pieces 0 .. count - 1 with `make(k, bytes)` on `threads`
    // threads, at most `ahead` pieces past the last one used, and hands each
    // to `use(k, bytes)` on the calling thread, in order. Either returning
    // false stops the whole: the pieces not yet made are not made, those
    // made are not used. True when every piece was made and used. The
    // bytes given to `make` are empty, but may hold the room of a piece
    // already used.
    static bool run(int count, int threads, int ahead, const std::function<bool(int, QByteArray &)> &make,
                    const std::function<bool(int, QByteArray &)> &use);
};
