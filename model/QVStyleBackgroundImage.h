#pragma once
// The current style's background image as the model knows it: which image,
// not its pixels. Kinds 1 and 2 name a file of the built-in or the personal
// background-image folder, kind 3 carries the style's own image file data.
// The window layer loads and decodes the image, and keeps its scaled copies
// in a QVStyleImageCache, emptied whenever `generation` changes.

#include <QByteArray>
#include <QString>

struct QVStyleBackgroundImage
{
    quint32 kind = 0; // QVStyleAttributes::BackImageKind
    QString name;     // kinds 1 and 2: a bare file name
    QByteArray data;  // kind 3: the image file's data
    bool operator==(const QVStyleBackgroundImage &) const = default;
};
