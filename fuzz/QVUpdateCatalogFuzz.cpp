// Feeds arbitrary bytes to the reader of the update feed's catalog: it must
// answer an entry or a reason, never crash; an entry's version must be one
// that may name a file, and its digest 32 bytes.
#include "services/QVUpdateCatalog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<QVUpdateCatalog::Entry> entry = QVUpdateCatalog::readCatalog(bytes, &error);
    if (!entry) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (!QVUpdateCatalog::isValidVersion(entry->version) || entry->digest.size() != 32 || entry->size < 0)
        std::abort();
    const QString archive = QVUpdateCatalog::archiveFileName(entry->version);
    if (archive.contains(QLatin1Char('/')) || archive.contains(QLatin1String("..")))
        std::abort();
    (void)ConvertStringVersionIntoIntValue(entry->version);
    (void)QVUpdateCatalog::compareVersions(entry->version, QStringLiteral("1.2.3"));
    return 0;
}
