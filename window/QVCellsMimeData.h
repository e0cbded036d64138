#pragma once
// The cells of a copy on the clipboard: the private cells type and the
// tab-separated text. The cells type is archived only when a reader asks
// for it (another program, or another run of this one): archiving a large
// copy costs far more than making it. A paste in this program reads the
// copy's cells directly.
#include "document/QVClipboardContents.h"

#include <QMimeData>

class QVCellsMimeData : public QMimeData
{
    Q_OBJECT
public:
    static constexpr const char *kTabSeparatedType = "text/tab-separated-values";

    explicit QVCellsMimeData(QVClipboardContents contents);

    const QVClipboardContents &contents() const { return mContents; }
    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

    // What a paste reads from any clipboard contents: this program's copy
    // as it is, else the cells type's bytes and the text.
    static QVClipboardContents contentsOf(const QMimeData *data);

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QVClipboardContents mContents;
    mutable QByteArray mArchived;
};
