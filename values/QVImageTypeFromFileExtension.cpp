/*
 * Sorts a text into an image kind in two stages: first its extension, or the whole text, against a
 * fixed table, then the whole text against the MIME names of the clipboard types. The first match
 * decides.
 */
#include "values/QVImageTypeFromFileExtension.h"

#include <QMimeDatabase>
#include <QStringList>

namespace {

// Same text ignoring case and accents: every character compared through its
// decomposed base letter, upper-cased.
QString folded(const QString &text)
{
    QString result;
    for (QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            result.append(c.toUpper());
    }
    return result;
}

bool sameFolded(const QString &a, const QString &b)
{
    return folded(a) == folded(b);
}

// Trailing slashes are dropped first, so "a/b.tiff/" gives "tiff". Only the part after the last
// slash is searched for a dot; "image/jpeg" therefore has no extension.
QString pathExtension(const QString &text)
{
    QString path = text;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace

QString QVFilenamePboardTypeForExtension(const QString &extension)
{
    if (extension.isEmpty())
        return QString();
    // Matching by extension looks only at the name, so "file.jpg" need not exist.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QString() : type.name();
}

QVImageType QVImageTypeFromFileExtension(const QString &text)
{
    QString extension = pathExtension(text);
    if (extension.isEmpty())
        extension = text;
    // The slashes on both sides make the search match whole entries: "/jpg/" is found in the JPEG
    // list, "/jp/" is not.
    const QString framed = QLatin1Char('/') + extension + QLatin1Char('/');
    struct Family
    {
        const char *extensions;
        QVImageType type;
    };
    static const Family families[] = {
        {"/JPEG/JPG/'JPEG'/JP2/JPC/J2K/", QVImageTypeJPEG},
        {"/PDF/'PDFf'/", QVImageTypePDF},
        {"/PICT/", QVImageTypePICT},
        {"/TIFF/TIF/'TIFF'/", QVImageTypeTIFF},
    };
    for (const Family &family : families) {
        if (QString::fromLatin1(family.extensions).contains(framed, Qt::CaseInsensitive))
            return family.type;
    }

    // Must come before the comparisons below: an extension without a known type gives an empty
    // name, which an empty text would equal.
    if (text.isEmpty())
        return QVImageTypeNone;
    if (sameFolded(text, QLatin1String(QVTIFFPboardType)))
        return QVImageTypeTIFF;
    if (text == QLatin1String(QVPDFPboardType))
        return QVImageTypePDF;
    for (const char *jpeg : {"jpg", "jpeg"}) {
        if (sameFolded(text, QVFilenamePboardTypeForExtension(QLatin1String(jpeg))))
            return QVImageTypeJPEG;
    }
    for (const char *tiff : {"tiff", "tif"}) {
        if (text == QVFilenamePboardTypeForExtension(QLatin1String(tiff)))
            return QVImageTypeTIFF;
    }
    return QVImageTypeNone;
}
