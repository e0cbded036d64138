/*
 * Offers copied cells in three clipboard formats and turns clipboard data back into contents for a
 * paste. The contents stay as they were given, and retrieveData makes each format from them at the
 * moment it is read.
 */
#include "window/QVCellsMimeData.h"

namespace {

QString cellsType()
{
    return QString(QVClipboardContents::kCellsPboardType);
}

} // namespace

QVCellsMimeData::QVCellsMimeData(QVClipboardContents contents) : mContents(std::move(contents)) {}

QStringList QVCellsMimeData::formats() const
{
    return {cellsType(), QString::fromLatin1(kTabSeparatedType), QStringLiteral("text/plain")};
}

bool QVCellsMimeData::hasFormat(const QString &mimeType) const
{
    return formats().contains(mimeType);
}

QVariant QVCellsMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (mimeType == cellsType()) {
        if (mArchived.isEmpty())
            mArchived = mContents.cellsData();
        return mArchived;
    }
    if (mimeType == QLatin1String(kTabSeparatedType))
        return mContents.tabSeparatedText().toUtf8();
    if (mimeType == QLatin1String("text/plain")) {
        const QString text = mContents.tabSeparatedText();
        // Qt asks for a byte array in data() and for a string in text(), so the reply follows the
        // requested type.
        return type.id() == QMetaType::QByteArray ? QVariant(text.toUtf8()) : QVariant(text);
    }
    return QMimeData::retrieveData(mimeType, type);
}

QVClipboardContents QVCellsMimeData::contentsOf(const QMimeData *data)
{
    if (!data)
        return {};
    if (const auto *own = qobject_cast<const QVCellsMimeData *>(data))
        return own->contents();
    QVClipboardContents contents;
    if (data->hasFormat(cellsType()))
        contents.cells = data->data(cellsType());
    // Plain text is preferred; the tab-separated type is decoded as UTF-8 only when the source has
    // no text.
    if (data->hasText())
        contents.text = data->text();
    else if (data->hasFormat(QLatin1String(kTabSeparatedType)))
        contents.text = QString::fromUtf8(data->data(QLatin1String(kTabSeparatedType)));
    return contents;
}
