// Feeds arbitrary bytes to the readers of the design stores' files (the
// favourite and built-in label and record-sheet designs) and of the page
// formats: whatever the input, a reader answers designs or nothing, never
// crashes, reads out of bounds or leaks, and what it answers is written and
// read back to the same designs.
#include "model/QVDesignStore.h"
#include "model/QVFormats.h"
#include "model/QVLabel.h"
#include "model/QVSheet.h"
#include "platform/QVKeyedArchiver.h"
#include "platform/QVPropertyList.h"
#include "values/QVMeasure.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Qt keeps the default collator of locale-aware comparisons for the rest of
// the process: not a leak of the readers.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:QCollator::defaultCompare\n";
}

namespace {

template <typename Design> void readDesigns(const QByteArray &bytes)
{
    bool readable = true;
    const auto designs = QVDesignStore<Design>::designsFromArchive(bytes, &readable);
    if (!readable && !designs.empty())
        std::abort();
    QVariantList root;
    for (const auto &design : designs) {
        // Every reading of a design answers, whatever the archive held.
        design->designPrintInfo().imageablePageSize();
        design->localizedDesignName();
        design->mutableCopy();
        root.append(qvVariantFromObject(design));
    }
    QByteArray again;
    try {
        again = QVKeyedArchiver::archivedDataWithRootObject(QVariant(root));
    } catch (const QVArchiveException &) {
        // A value read that has no archived form may be refused, not written wrong.
        return;
    }
    bool readAgain = false;
    const auto copies = QVDesignStore<Design>::designsFromArchive(again, &readAgain);
    if (!readAgain || copies.size() != designs.size())
        std::abort();
    for (size_t i = 0; i < copies.size(); ++i)
        if (copies[i]->designName() != designs[i]->designName() || copies[i]->fill() != designs[i]->fill() ||
            copies[i]->stroke() != designs[i]->stroke() ||
            copies[i]->designFormat().has_value() != designs[i]->designFormat().has_value())
            std::abort();
}

void readFormats(const QByteArray &bytes)
{
    const QVariant formats = QVPropertyList::fromData(bytes);
    for (const QVariant &entry : formats.toList()) {
        QVariantMap format = entry.toMap();
        QVFormats::convertFormatToPixels(format, QVMeasure::Millimeters);
        for (const QLatin1StringView key : QVFormats::sizeKeys())
            if (!format.contains(key))
                std::abort();
        QVFormats::labelOrigin(format, 3, 7);
        QVFormats::labelCornerRadius(QVFormats::labelForm(format));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    readDesigns<QVLabel>(bytes);
    readDesigns<QVSheet>(bytes);
    readFormats(bytes);
    return 0;
}
