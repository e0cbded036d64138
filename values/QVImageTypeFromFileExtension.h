#pragma once
// The kind of image a file extension, a file name or a clipboard type names.

#include <QString>

enum QVImageType : int
{
    QVImageTypeNone = 0,
    QVImageTypeTIFF = 1,
    QVImageTypeJPEG = 2,
    QVImageTypePDF = 3,
    QVImageTypePICT = 4,
};

// Clipboard types of images: the MIME types under which the desktop's
// clipboard carries TIFF and PDF data.
inline constexpr const char *QVTIFFPboardType = "image/tiff";
inline constexpr const char *QVPDFPboardType = "application/pdf";
// The clipboard type of files with a given extension ("jpg" gives
// "image/jpeg"); empty for an extension no type claims.
QString QVFilenamePboardTypeForExtension(const QString &extension);

// The extension of `text` (or `text` itself when it has none) among the
// known image extensions, compared without regard to case; failing that,
// `text` as an image clipboard type. QVImageTypeNone for anything else.
QVImageType QVImageTypeFromFileExtension(const QString &text);
