/*
 * Runs a table of texts through the image type lookup: file names, paths, bare extensions, quoted
 * codes and pasteboard types, in mixed case. A text must match a listed name as a whole, and
 * anything else, the empty text included, gives QVImageTypeNone.
 */
#include "values/QVImageTypeFromFileExtension.h"

#include <gtest/gtest.h>

namespace {

TEST(QVImageTypeFromFileExtension, ExtensionsNamesAndPasteboardTypes)
{
    struct Case
    {
        QString text;
        QVImageType type;
    } cases[] = {
        {"photo.jpeg", QVImageTypeJPEG},
        {"scan.TIF", QVImageTypeTIFF},
        {"doc.pdf", QVImageTypePDF},
        {"JPEG", QVImageTypeJPEG},
        {"jpg", QVImageTypeJPEG},
        {"/Users/anne/old.pict", QVImageTypePICT},
        {"picture.j2k", QVImageTypeJPEG},
        {"'TIFF'", QVImageTypeTIFF},
        {"'PDFf'", QVImageTypePDF},
        {"notes.txt", QVImageTypeNone},
        {"", QVImageTypeNone},
        {"JPE", QVImageTypeNone}, // part of a listed name only
        {"PEG", QVImageTypeNone},
        {QVTIFFPboardType, QVImageTypeTIFF},
        {"IMAGE/TIFF", QVImageTypeTIFF},
        {QVPDFPboardType, QVImageTypePDF},
        {"image/jpeg", QVImageTypeJPEG},
        {"Image/JPEG", QVImageTypeJPEG},
        {"image/png", QVImageTypeNone},
        {"text/plain", QVImageTypeNone},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVImageTypeFromFileExtension(c.text), c.type) << c.text.toStdString();

    // The other direction: an extension, in either case, gives its pasteboard type. QString treats
    // null and empty as equal, so the last check accepts both.
    EXPECT_EQ(QVFilenamePboardTypeForExtension("jpg"), QStringLiteral("image/jpeg"));
    EXPECT_EQ(QVFilenamePboardTypeForExtension("TIF"), QStringLiteral("image/tiff"));
    EXPECT_EQ(QVFilenamePboardTypeForExtension(""), QString());
}

} // namespace
