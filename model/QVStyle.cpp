/*
 * Holds a style's name, flags, identifier and optional attribute dictionary, and defines how
 * styles are obtained, shown, ordered, matched and archived. Localized names pass through
 * nameKeyForName and then the string table, and the localized comparisons work on that result.
 * Attribute values are stored untyped; isEqualToStyle relies on QVStyleAttributes to compare them,
 * and encodeWithCoder to read the kind of background image. Decoding converts the older grid keys,
 * so a decoded style holds one key per grid direction.
 */
#include "model/QVStyle.h"

#include "model/QVBuiltInStyles.h"
#include "model/QVPreferredStyles.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"
#include "values/QVNameOrder.h"
#include "values/QVSign.h"
#include "values/QVTextFolding.h"

#include <QUuid>

namespace {

const QVRegisterClass<QVStyle> registerStyle(QStringLiteral("QVStyle"),
                                             {QStringLiteral("QVStyle"), QStringLiteral("NSObject")});

} // namespace

QVStyle::QVStyle()
    : mStyleName(QVBundle::mainBundle().localizedStringForKeyValueTable(
          QStringLiteral("Decor sans titre"), QStringLiteral("#"), QStringLiteral("Unlocalizable")))
{
}

// The fixed upper-case form matters because isEqualToStyle compares identifiers as exact strings.
QString QVStyle::uniqueID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

std::shared_ptr<QVStyle> QVStyle::defaultStyle()
{
    if (QVStylePtr favorite = QVPreferredStyles::sharedManager().defaultStyle())
        return favorite;
    if (QVStylePtr builtIn = QVBuiltInStyles::sharedManager().defaultStyle()) {
        // This replaces the whole word of working flags, so other bits such as kCustomised are
        // dropped; origin() then gives (0x4000000 >> 24) & 0xF = 4. The style is handed out
        // without being copied.
        builtIn->setStyleWorkingFlags(kOriginBuiltIn);
        return builtIn;
    }
    return std::make_shared<QVStyle>();
}

QVariant QVStyle::styleAttribute(const QString &key) const
{
    return mStyleAttributes ? mStyleAttributes->value(key) : QVariant();
}

// Removing a key, even from a style without attributes, leaves an empty dictionary rather than
// none. Encoding then writes the attributes key, while isEqualToStyle treats both states alike.
void QVStyle::setStyleAttribute(const QString &key, const QVariant &value)
{
    if (!mStyleAttributes)
        mStyleAttributes = QVariantMap();
    if (value.isValid())
        mStyleAttributes->insert(key, value);
    else
        mStyleAttributes->remove(key);
}

// White space alone starts a new word: "BLEU-VERT 2B" becomes "Bleu-vert 2b", since neither the
// hyphen nor the digit lets the next letter be a capital. The result is the lookup key of the name
// table, so changing the rule would lose translations.
QString QVStyle::nameKeyForName(const QString &name)
{
    QString folded = QVStringAdditions::uppr_str_diac(name);
    bool wordStart = true;
    for (QChar &c : folded) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return folded;
}

QString QVStyle::localizedStyleName() const
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(nameKeyForName(mStyleName), QString(),
                                                                  QString(kNameTable));
}

int QVStyle::compareNames(const QString &a, const QString &b)
{
    return qvCompareNames(a, b);
}

int QVStyle::compareWithLocalizedName(const QVStyle &other) const
{
    return compareNames(localizedStyleName(), other.localizedStyleName());
}

int QVStyle::compareWithNameAndOrigin(const QVStyle &other) const
{
    // The program's own order of names, whatever the system's locale.
    const int byName = compareNames(localizedStyleName(), other.localizedStyleName());
    if (byName != 0)
        return byName;
    // Origins are 1, 2 and 4 in the wanted order; a style with no origin has 0 and comes before
    // them.
    const quint32 a = origin();
    const quint32 b = other.origin();
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool QVStyle::isEqualToStyle(const QVStyle &other) const
{
    // Null identifiers are ruled out first, or two styles without one would match whatever they
    // contain. Different identifiers do not settle the matter: the attributes then decide.
    if (!mStyleID.isNull() && !other.mStyleID.isNull() && mStyleID == other.mStyleID)
        return true;
    const QVariantMap mine = mStyleAttributes.value_or(QVariantMap());
    const QVariantMap theirs = other.mStyleAttributes.value_or(QVariantMap());
    // With equal sizes, finding each of our keys on the other side proves that the key sets are
    // the same; without this test a subset would pass.
    if (mine.size() != theirs.size())
        return false;
    for (auto it = mine.constBegin(); it != mine.constEnd(); ++it) {
        const auto found = theirs.constFind(it.key());
        if (found == theirs.constEnd() || !QVStyleAttributes::valuesEqual(it.value(), found.value()))
            return false;
    }
    return true;
}

void QVStyle::encodeWithCoder(QVKeyedArchiver &coder) const
{
    coder.encodeObjectForKey(mStyleName.isNull() ? QVariant() : QVariant(mStyleName), kNameKey);
    // The flags go through a signed 32-bit integer and are cast back on decoding, which keeps the
    // bits, the top one included.
    coder.encodeIntForKey(qint32(mStyleFlags), kFlagsKey);
    coder.encodeIntForKey(qint32(mStyleWorkingFlags), kWorkingFlagsKey);
    coder.encodeObjectForKey(mStyleID.isNull() ? QVariant() : QVariant(mStyleID), kIDKey);
    // The image is removed from a copy, so the style in memory keeps it.
    if (mStyleAttributes) {
        // Only a style that uses its own image carries it.
        QVariantMap attributes = *mStyleAttributes;
        const QString kindKey(QVStyleAttributes::kBackImage);
        if (QVStyleAttributes::unsignedOf(attributes.value(kindKey)) != QVStyleAttributes::OwnBackImage)
            attributes.remove(QString(QVStyleAttributes::kBackImageImage));
        coder.encodeObjectForKey(QVariant(attributes), kAttributesKey);
    }
}

void QVStyle::initWithCoder(QVKeyedUnarchiver &coder)
{
    mStyleName = coder.containsValueForKey(kNameKey) ? coder.decodeStringForKey(kNameKey) : QString();
    mStyleFlags = quint32(coder.decodeIntForKey(kFlagsKey));
    mStyleWorkingFlags = quint32(coder.decodeIntForKey(kWorkingFlagsKey));
    mStyleID = coder.containsValueForKey(kIDKey) ? coder.decodeStringForKey(kIDKey) : QString();
    // Clears what the object held before, so that an archive without the attributes key gives a
    // style without a dictionary.
    mStyleAttributes.reset();
    if (!coder.containsValueForKey(kAttributesKey))
        return;
    QVariantMap attributes = coder.decodeDictionaryForKey(kAttributesKey);
    // The older single grid keys became one key per direction.
    const QString oldColor(QVStyleAttributes::kGridLineColor);
    // take() drops the old key while its value goes to both directions, replacing a value already
    // stored there. The next encoding therefore writes the new keys alone.
    if (attributes.contains(oldColor)) {
        const QVariant value = attributes.take(oldColor);
        attributes.insert(QString(QVStyleAttributes::kGridVerticalLineColor), value);
        attributes.insert(QString(QVStyleAttributes::kGridHorizontalLineColor), value);
    }
    const QString oldThickness(QVStyleAttributes::kGridLineThickness);
    if (attributes.contains(oldThickness)) {
        const QVariant value = attributes.take(oldThickness);
        attributes.insert(QString(QVStyleAttributes::kGridVerticalLineThickness), value);
        attributes.insert(QString(QVStyleAttributes::kGridHorizontalLineThickness), value);
    }
    mStyleAttributes = std::move(attributes);
}
