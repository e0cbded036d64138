// Feeds arbitrary bytes to the list's reader, with every repair it makes:
// whatever the input, it must answer a list or one of the two document
// errors, never crash, read out of bounds or leak. A list it answers must
// hold together and survive being written and read again.
#include "model/QVListArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Qt keeps the default collator of locale-aware comparisons (names of
// styles and designs) for the rest of the process: not a leak of the reader.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:QCollator::defaultCompare\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QVError error;
    const std::shared_ptr<QVList> list = listWithArchivedData(bytes, &error);
    if (!list) {
        if (error.code() != kQVListArchiveUnreadableError && error.code() != kQVListArchiveNewerVersionError)
            std::abort();
        return 0;
    }
    if (!list->isConsistent())
        std::abort();
    const std::shared_ptr<QVList> again = listWithArchivedData(archivedDataWithList(*list), &error);
    if (!again || !again->isConsistent() || again->numberOfRecordedRows() != list->numberOfRecordedRows() ||
        again->numberOfColumns() != list->numberOfColumns())
        std::abort();
    return 0;
}
