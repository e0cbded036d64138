#pragma once
// The shared cache of the cursors made from the bundle's images: the resize
// cursors of the graphics' knobs. A cursor stays once made; the first
// request of a name fixes its hot spot. Main thread only.

#include <QCursor>
#include <QHash>
#include <QPoint>
#include <QString>

#include <optional>

class QVCursorCache
{
public:
    static QVCursorCache &sharedCache();

    // The cursor of the bundle image of that name; nothing (and nothing
    // kept, so that a later request looks again) when the image is missing
    // or unreadable.
    std::optional<QCursor> cursorWithImageNameInHotSpot(const QString &name, const QPoint &hotSpot);

private:
    QVCursorCache() = default;
    QHash<QString, QCursor> mCursors;
};
