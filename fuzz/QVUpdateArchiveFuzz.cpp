// Feeds arbitrary bytes to the unpacker of update archives, inside a
// scratch folder within another: whatever the archive holds, nothing may
// appear beside the scratch folder, and a refused or damaged archive leaves
// the scratch folder empty. What it unpacks to is bounded as an update's is.
#include "services/QVUpdateArchive.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QTemporaryDir outer;
    if (!outer.isValid())
        return 0;
    const QString folder = outer.filePath(QStringLiteral("inside"));
    QDir().mkpath(folder);
    // Twenty times the input, as for an archive whose catalog states no limit.
    const QVUpdateArchive::Result result =
        QVUpdateArchive::unpackData(bytes, folder, QVUpdateArchive::defaultSizeLimit(bytes.size()));
    const auto entries = [](const QString &path) {
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    if (entries(outer.path()) != QStringList{QStringLiteral("inside")})
        std::abort();
    if (!result.ok() && !entries(folder).isEmpty())
        std::abort();
    return 0;
}
