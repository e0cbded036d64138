#pragma once
// Whether a PDF file that the toolkit's engine has just written is whole.
// The engine writes through a buffered file of its own and never says that
// a write failed: on a full disk the file simply stops short, or loses a
// stretch in the middle. A whole file ends with its cross-reference table
// and trailer, whose "startxref" names where the table begins, and every
// object the table lists begins exactly where the table says: a file that
// lost any of its bytes fails one of these.

#include <QByteArrayView>

namespace QVWrittenPdf {

// True when `pdf` holds a PDF file written to its end with every object
// where its cross-reference table says.
bool isWhole(QByteArrayView pdf);

} // namespace QVWrittenPdf
