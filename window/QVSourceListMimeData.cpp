#include "window/QVSourceListMimeData.h"

#include "controls/QVSourceListView.h"

QVSourceListMimeData::QVSourceListMimeData(QVSourceListView *source, const QString &typeName,
                                           std::vector<Entry> entries)
    : mSource(source), mTypeName(typeName), mEntries(std::move(entries))
{
    // The type is offered with the number of rows only: the rows themselves
    // are read from this object, inside the program.
    setData(typeName, QByteArray::number(qulonglong(mEntries.size())));
}

QVSourceListView *QVSourceListMimeData::source() const
{
    return mSource;
}

const QVSourceListMimeData *QVSourceListMimeData::fromMimeData(const QMimeData *data)
{
    const auto *own = qobject_cast<const QVSourceListMimeData *>(data);
    if (!own || !own->mSource || !own->hasFormat(own->mTypeName))
        return nullptr;
    return own;
}
