#pragma once
// The kind of image a file extension, a file name or a pasteboard type names.

#include <QString>

enum QVImageType : int
{
    QVImageTypeNone = 0,
    QVImageTypeTIFF = 1,
    QVImageTypeJPEG = 2,
    QVImageTypePDF = 3,
    QVImageTypePICT = 4,
};

// Pasteboard types of images: the platform's own names, and the MIME types
// under which the desktop's clipboard carries the same data.
inline constexpr const char *QVTIFFPboardType = "NeXT TIFF v4.0 pasteboard type";
inline constexpr const char *QVPDFPboardType = "Apple PDF pasteboard type";
// The pasteboard type of files with a given extension ("jpg", "tiff", ...).
QString QVFilenamePboardTypeForExtension(const QString &extension);

// The extension of `text` (or `text` itself when it has none) among the
// known image extensions, compared without regard to case; failing that,
// `text` as an image pasteboard type. QVImageTypeNone for anything else.
QVImageType QVImageTypeFromFileExtension(const QString &text);
