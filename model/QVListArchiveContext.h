#pragma once
// Values that one writing of a list archive shares with the objects written
// inside it, kept in the archiver's context.

#include <QLatin1StringView>
#include <QString>
#include <QVariantMap>

// bool: a template is being written; the list writes its template fields.
inline constexpr QLatin1StringView kQVListArchivedForModelKey{"gQVListArchivedForModel"};
// bool: a template without its data is being written; the list leaves out
// its rows and each column its cells, index and count.
inline constexpr QLatin1StringView kQVListArchivedDataForModelKey{"gQVListArchivedDataForModel"};

inline bool qvListArchivedDataForModel(const QVariantMap &context)
{
    return context.value(QString(kQVListArchivedDataForModelKey)).toBool();
}
