// Feeds arbitrary bytes to the check that a PDF file the toolkit's engine
// wrote is whole: it answers, never crashes or reads outside the bytes; a
// file it finds whole is no longer whole with its last byte of the end mark
// lost.
#include "platform/QVWrittenPdf.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!QVWrittenPdf::isWhole(bytes))
        return 0;
    // The end mark "%%EOF" stands before any trailing spaces: cut its "F".
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] != 'F')
        --end;
    if (QVWrittenPdf::isWhole(bytes.first(end - 1)))
        std::abort();
    return 0;
}
