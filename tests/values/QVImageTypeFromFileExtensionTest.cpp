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
        {QString(QVTIFFPboardType).toUpper(), QVImageTypeTIFF},
        {QVPDFPboardType, QVImageTypePDF},
        {QVFilenamePboardTypeForExtension("jpg"), QVImageTypeJPEG},
        {QVFilenamePboardTypeForExtension("jpeg"), QVImageTypeJPEG},
        {QVFilenamePboardTypeForExtension("tif"), QVImageTypeTIFF},
        {QVFilenamePboardTypeForExtension("png"), QVImageTypeNone},
        {"image/tiff", QVImageTypeTIFF},
        {"application/pdf", QVImageTypePDF},
        {"image/jpeg", QVImageTypeJPEG},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVImageTypeFromFileExtension(c.text), c.type) << c.text.toStdString();
}

} // namespace
