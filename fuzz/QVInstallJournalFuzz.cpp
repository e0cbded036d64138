// Feeds arbitrary bytes to the reader of an install's journal, which the
// program reads at its start from a staging folder of its prefix: it must
// answer items or nothing, never crash, and every item it answers names a
// place inside the prefix that is not the installer's own.
#include "services/QVPackageInstaller.h"
#include "services/QVUpdateArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto entries = QVPackageInstaller::readJournal(bytes);
    if (!entries)
        return 0;
    for (const QVPackageInstaller::JournalEntry &entry : *entries) {
        if (entry.kind != 'D' && entry.kind != 'F' && entry.kind != 'L')
            std::abort();
        if (!QVUpdateArchive::isSafeMemberPath(entry.relative) ||
            entry.relative.startsWith(QLatin1String(QVPackageInstaller::kStagingPrefix)))
            std::abort();
    }
    return 0;
}
