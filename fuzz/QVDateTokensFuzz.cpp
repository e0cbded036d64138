// Feeds arbitrary bytes to the reader of date tokens pasted or dropped
// under "QVDateTokenField": it answers elements or nothing, never crashes;
// tokens it answers are date parts, and writing them gives bytes that read
// back the same.
#include "values/QVDateFormatTokens.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QVDateFormatToken> elements = QVDateFormatTokens::elementsFromPasteboardData(bytes);
    for (const QVDateFormatToken &element : elements)
        if (element.isToken && QVDateFormatTokens::tagOfConversion(element.tokenValue) < 0)
            std::abort();
    if (QVDateFormatTokens::elementsFromPasteboardData(QVDateFormatTokens::pasteboardData(elements)) !=
        elements)
        std::abort();
    (void)QVDateFormatTokens::untokenizedString(elements);
    return 0;
}
