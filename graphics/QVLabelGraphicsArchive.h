#pragma once
// Graphics as a keyed archive of their own: the array of graphics that the
// editors put on the pasteboard ("QVLabelPboardType") and read back. The
// bytes come from outside, so reading refuses what is not an array of
// graphics and any object that holds itself, and never throws.

#include "graphics/QVLabelGraphic.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace QVLabelGraphicsArchive {

inline constexpr const char *kPboardType = "QVLabelPboardType";

QByteArray archivedDataWithGraphics(const QList<QVLabelGraphicPtr> &graphics);
// The graphics of an archive, in order; nothing and the reason when it
// cannot be read.
QList<QVLabelGraphicPtr> graphicsWithData(const QByteArray &data, QString *error = nullptr);

// The clipboard's form: a keyed archive of a dictionary whose one key
// "Graphics" holds the array of graphics, front to back.
QByteArray pasteboardDataWithGraphics(const QList<QVLabelGraphicPtr> &graphics);
// The graphics of the clipboard's form; an archive without the key gives
// none. Nothing (and the reason) when the bytes are not such an archive
// or name any class but graphics and plain values: a paste refuses them.
std::optional<QList<QVLabelGraphicPtr>> graphicsWithPasteboardData(const QByteArray &data,
                                                                   QString *error = nullptr);

} // namespace QVLabelGraphicsArchive
