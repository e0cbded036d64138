/*
 * Describes one catalogue picture: its title, its translated name, its place in sorted lists, its
 * path and its pixels. Translation turns the file name into a key and looks it up in the string
 * table of the picture's side. The path is built from the catalogue's folder, and loadData decodes
 * the file at the first request and keeps the image in the object.
 */
#include "appearance/QVCatalogueImage.h"

#include "appearance/QVImageCatalogue.h"
#include "platform/QVBundle.h"
#include "values/QVMacRoman.h"
#include "values/QVNameOrder.h"
#include "values/QVTextFolding.h"
#include "values/gui/QVSafeImageReader.h"

#include <QCollator>
#include <QFileInfo>

namespace {

int sign(int value)
{
    // Comparison functions may return any positive or negative number; the callers here promise
    // -1, 0 or 1.
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

} // namespace

QString QVCatalogueImage::stringTableOfSide(QVImageSide side)
{
    return side == QVImageSide::Back ? QStringLiteral("QVBackImage") : QStringLiteral("QVFrameImage");
}

QVCatalogueImage::QVCatalogueImage(QVImageSide side, const QString &name, const QString &family,
                                   quint32 workingFlags, const QVImageCatalogue *catalogue)
    : mSide(side), mImageName(name), mImageFamily(family), mImageWorkingFlags(workingFlags),
      mCatalogue(catalogue)
{
}

QString QVCatalogueImage::title() const
{
    const qsizetype dot = mImageName.lastIndexOf(u'.');
    // A dot in first place is not an extension: "Sky.png" gives "Sky", but ".png" stays whole.
    return dot > 0 ? mImageName.left(dot) : mImageName;
}

QString QVCatalogueImage::localizationKeyForName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return localizationKeyForText(dot > 0 ? fileName.left(dot) : fileName);
}

QString QVCatalogueImage::localizationKeyForText(const QString &text)
{
    QString base = text;
    // The keys of the string tables were written in Mac OS Roman; a name
    // that it cannot hold is taken as it stands rather than garbled.
    base = base.normalized(QString::NormalizationForm_C);
    // Composing comes first because Mac OS Roman holds "é" as one character but not the separate
    // combining accent; a decomposed name would otherwise fail this test.
    if (QVMacRoman::canEncode(base))
        base = QVMacRoman::decode(QVMacRoman::encode(base));
    QString key = QVStringAdditions::uppr_str_diac(base);
    bool wordStart = true;
    for (QChar &character : key) {
        if (character.isSpace()) {
            wordStart = true;
            continue;
        }
        // Only white space starts a new word: "BLUE SKY-LINE" becomes "Blue Sky-line".
        character = wordStart ? character.toUpper() : character.toLower();
        wordStart = false;
    }
    return key;
}

QString QVCatalogueImage::localizedImageName() const
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(localizationKeyForName(mImageName),
                                                                  QString(), stringTableOfSide(mSide));
}

QString QVCatalogueImage::shownName() const
{
    // Only built-in pictures are translated; others show their file name without extension. For
    // the built-in ones the title is also passed as the default value of the lookup.
    if (origin() != kBuiltInOrigin)
        return title();
    return QVBundle::mainBundle().localizedStringForKeyValueTable(localizationKeyForName(mImageName), title(),
                                                                  stringTableOfSide(mSide));
}

int QVCatalogueImage::compareWithName(const QVCatalogueImage &other) const
{
    return sign(qvCompareNames(mImageName, other.mImageName));
}

int QVCatalogueImage::compareWithLocalizedName(const QVCatalogueImage &other) const
{
    return sign(qvCompareNames(localizedImageName(), other.localizedImageName()));
}

int QVCatalogueImage::compareWithNameAndOrigin(const QVCatalogueImage &other) const
{
    int order = 0;
    // Background pictures are ordered by the locale's collation without regard to case, the other
    // side by qvCompareNames, so the two sides may sort the same names differently.
    if (mSide == QVImageSide::Back) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        order = sign(collator.compare(mImageName, other.mImageName));
    } else {
        order = sign(qvCompareNames(mImageName, other.mImageName));
    }
    if (order != 0)
        return order;
    // Equal names fall back on the origin bits, the smaller first, so that namesakes of different
    // origins keep a fixed order.
    const quint32 mine = mImageWorkingFlags & kOriginMask;
    const quint32 theirs = other.mImageWorkingFlags & kOriginMask;
    return mine < theirs ? -1 : mine > theirs ? 1 : 0;
}

QString QVCatalogueImage::fullPath(QVError *error) const
{
    // Without a catalogue, or with another origin, the path is empty and the error is left
    // untouched.
    if (!mCatalogue || (origin() != kBuiltInOrigin && origin() != kPersonalOrigin))
        return QString();
    const QString folder = mCatalogue->imagesFolderPath(error);
    if (folder.isEmpty())
        return QString();
    // A top-level picture lies directly in the folder; others lie one level down, as in
    // "folder/family/name".
    return isTopLevel() ? folder + u'/' + mImageName : folder + u'/' + mImageFamily + u'/' + mImageName;
}

QImage QVCatalogueImage::loadData(QVError *error)
{
    // A failed read leaves the image null, so the next call tries again. The error is passed only
    // to the path lookup, so callers must test the image for null as well.
    if (mImageData.isNull()) {
        const QString path = fullPath(error);
        if (!path.isEmpty()) {
            mImageData = QVSafeImageReader::fromFile(path);
        }
    }
    return mImageData;
}

QString QVCatalogueImage::description() const
{
    const QString className =
        mSide == QVImageSide::Back ? QStringLiteral("QVBackImage") : QStringLiteral("QVFrameImage");
    const QString translated = QVBundle::mainBundle().localizedStringForKeyValueTable(
        mImageName, QStringLiteral(""), stringTableOfSide(mSide));
    // The four texts are filled in by one arg call, so a "%1" inside a file name is not taken for
    // a place marker. A translation equal to the name is shown as blank.
    return QStringLiteral("<%1> : Nom = %2 : Nom = %3 : Famille = %4")
        .arg(className, mImageName, translated == mImageName ? QString() : translated, mImageFamily);
}
