#pragma once
// The line index of delimited text, for the file parser (QVFileParser):
// where each record ("line") of the working bytes begins and ends, whether
// it holds what its decoding tidies (a line break inside a quoted field, a
// zero byte), whether some quoted field holds a line break, and which
// separators opened a quoted field.
//
// A line break inside a quoted field belongs to the field, so where a line
// begins depends on every quote before it. Large texts are still indexed in
// slices side by side: each slice starts at the first line start its bytes
// seem to hold and is indexed as if that were one; then, slice after slice,
// the start the previous slice actually ended on is compared with the one
// guessed, and a slice guessed wrong (it began inside a quoted field) is
// indexed again from the true start. A quote never closed makes the whole
// text be indexed again on one thread, where it is read back as plain text.
// Either way the index is the one a single pass gives.

#include "values/QVUnsignedArray.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>

class QVFileLineIndex
{
public:
    // While the separator is unknown, each separator the guess may choose
    // marks the quotes it opens with its own bit; anything else is one more bit.
    static constexpr quint8 kOtherOpener = 8;
    static constexpr quint8 guessOpenerBit(uchar c)
    {
        return c == '\t' ? 1 : c == ';' ? 2 : c == ',' ? 4 : c == '|' ? 16 : kOtherOpener;
    }

    struct Settings
    {
        QByteArrayView data;
        qsizetype offset = 0; // a byte-order mark before the first line
        // The separator once known: its bytes (empty when the text cannot
        // hold it). Unknown, fields begin after any of tab, ";", "," and "|".
        bool guessing = true;
        QByteArray separator;
        QByteArray quote;       // none when empty
        bool skipSpaces = true; // spaces may come before an opening quote
    };

    // Indexes the text; `slices` 0 lets its size choose, 1 keeps it on one
    // thread, more splits it so (for tests of the stitching).
    void build(const Settings &settings, int slices = 0);

    QVUnsignedArray starts;
    QVUnsignedArray ends; // each line's end: its line end, or the end of the text
    QByteArray tidied;    // 1 a line holding a zero byte or a line break
    bool fieldCR = false;
    quint8 quoteOpeners = 0;
};
