// Feeds arbitrary bytes to the reader of Corvanel 3 list files: whatever
// the input, it must answer a file or an error, never crash, read out of
// bounds or leak; and what it answers must hold together.
#include "io/QVCorvanel3File.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QVError error;
    const std::optional<QVCorvanel3File> file = QVCorvanel3File::readFromData(bytes, &error);
    if (!file) {
        if (error.code() != QVError::UnarchiveError || error.description().isEmpty())
            std::abort();
        return 0;
    }
    for (const qint32 row : file->displayedRows)
        if (row < 0 || row >= file->numberOfRows)
            std::abort();
    for (const QVCorvanel3File::Column &column : file->columns) {
        if (!column.hasValues)
            continue;
        const qsizetype values = column.numbers.size() + column.dates.size() + column.texts.size();
        if (values != file->numberOfRows)
            std::abort();
        for (qsizetype row = 0; row < file->numberOfRows; ++row)
            if (!column.valueAtRow(row).isValid())
                std::abort();
    }
    return 0;
}
