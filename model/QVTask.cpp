/*
 * Gives a task its identity, copies it, picks its icon names from its flags, and writes and reads
 * it as a keyed archive. The icon path runs from the flags to a family number, then to a list of
 * image names to try in order. Copying and archiving both accept missing components. Reading first
 * takes the stored values as they are and then repairs them, so the repairs depend on all the
 * fields having been decoded.
 */
#include "model/QVTask.h"

#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"

#include <QUuid>

#include <algorithm>

namespace {

const QVRegisterClass<QVTask> registerTask(QStringLiteral("QVTask"),
                                           {QStringLiteral("QVTask"), QStringLiteral("NSObject")});

// A task may lack any component, so null stays null instead of being dereferenced. T must have a
// mutableCopy() whose result converts to a shared_ptr<T>.
template <typename T> std::shared_ptr<T> copyOf(const std::shared_ptr<T> &object)
{
    return object ? object->mutableCopy() : nullptr;
}

// An absent component becomes an invalid QVariant, so the encoder can pass every component through
// the same call without testing it.
QVariant objectOrNil(const QVCodingPtr &object)
{
    return object ? qvVariantFromObject(object) : QVariant();
}

} // namespace

// Null means either a null argument or an archive that could not be written or read, and callers
// cannot tell which. Only QVArchiveException is turned into null; other exceptions pass through.
QVCodingPtr qvCopyByArchiving(const QVCodingPtr &object)
{
    if (!object)
        return nullptr;
    try {
        const QByteArray data = QVKeyedArchiver::archivedDataWithRootObject(object);
        QVKeyedUnarchiver reader(data);
        return qvObjectFromVariant<QVCoding>(reader.decodeTopObjectOfClasses({QStringLiteral("NSObject")}));
    } catch (const QVArchiveException &) {
        return nullptr;
    }
}

// The name is localized once, here, and then stored as plain text; it does not follow a later
// change of language.
QVTask::QVTask() : mTaskID(uniqueID()), mTaskName(QVLocalizedString(QString(kAllRowsNameKey))) {}

bool QVTask::isAllRowsTaskName(const QString &name)
{
    const QString key(kAllRowsNameKey);
    if (name == key)
        return true;
    // Tested before the lookups, so that an empty name cannot match a lookup that yields empty
    // text.
    if (name.isEmpty())
        return false;
    const QVBundle &bundle = QVBundle::mainBundle();
    if (name == bundle.localizedStringForKeyValueTable(key))
        return true;
    // The search through the language folders comes last, after the two cheaper comparisons have
    // failed.
    const QStringList &folders = QVBundle::languageFolders();
    return std::any_of(folders.begin(), folders.end(), [&](const QString &folder) {
        return name == bundle.stringForKeyInLanguage(key, QString(), QString(), folder);
    });
}

QString QVTask::uniqueID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

std::shared_ptr<QVTask> QVTask::mutableCopy() const
{
    // The copy constructor duplicates only the shared pointers, so at this point both tasks share
    // their components. The lines below replace each pointer; a component added to the class needs
    // a line here too, or editing it in one task would change the other.
    auto copy = std::make_shared<QVTask>(*this);
    copy->mTaskPattern = copyOf(mTaskPattern);
    copy->mTaskStyle = copyOf(mTaskStyle);
    copy->mTaskSort = copyOf(mTaskSort);
    // Known here only as a QVCoding, so it is copied through an archive. If that fails, the copy
    // has no search although its flags are unchanged.
    copy->mTaskSearch = qvCopyByArchiving(mTaskSearch);
    copy->mTaskSheet = copyOf(mTaskSheet);
    copy->mTaskLabel = copyOf(mTaskLabel);
    return copy;
}

quint32 QVTask::familyForFlags(quint32 flags)
{
    // Bits outside the six components would defeat the equality tests below: 0x112 is reduced to
    // 0x110 and gives family 2.
    const quint32 f = flags & kAllComponents;
    if (f == 0)
        return 0;
    if (f == PresentationFlag)
        return 4;
    if (f == StyleFlag)
        return 5;
    if (f == SortFlag)
        return 6;
    if (f == SheetFlag)
        return 7;
    if (f == LabelFlag)
        return 8;
    if (f == SearchFlag || f == (SearchFlag | SortFlag))
        return 2;
    // Search with anything beyond a sort: 0x11 gives 3, and so does 0x111111.
    if ((f & SearchFlag) && (f & (PresentationFlag | StyleFlag | SheetFlag | LabelFlag)))
        return 3;
    // Labels are ignored in this test, so 0x10100 and 0x110100 both give 3.
    if ((f & ~quint32(LabelFlag)) == (SortFlag | SheetFlag))
        return 3;
    // What is left has several components and no search, such as 0x1001 or 0x101.
    return 1;
}

QString QVTask::familyImageName(quint32 family)
{
    // Indexed by family number, so the order must match the values familyForFlags returns; the
    // null entry stands for family 0.
    static const char *const names[] = {nullptr,
                                        "Taches_Aspect.tiff",
                                        "Taches_Recherche.tiff",
                                        "Taches_Liste.tiff",
                                        "Taches_Presentation.tiff",
                                        "Taches_Style.tiff",
                                        "Taches_Tri.tiff",
                                        "Taches_Impression.tiff",
                                        "Taches_Planches.tiff"};
    if (family >= std::size(names) || !names[family])
        return QString();
    return QString::fromLatin1(names[family]);
}

// Position matters as well as letter: 0x110 gives "Taches_xxRTx.tiff". LabelFlag has no letter, so
// labels alone give "Taches_xxxxx.tiff".
QString QVTask::letterImageName(quint32 flags)
{
    QString name = QStringLiteral("Taches_");
    name += (flags & PresentationFlag) ? u'P' : u'x';
    name += (flags & StyleFlag) ? u'S' : u'x';
    name += (flags & SearchFlag) ? u'R' : u'x';
    name += (flags & SortFlag) ? u'T' : u'x';
    name += (flags & SheetFlag) ? u'I' : u'x';
    return name + QStringLiteral(".tiff");
}

// The family image comes before the letter image, and callers try them in that order. Flags 0 have
// no family and leave the letter name alone.
QStringList QVTask::imageCandidatesForFlags(quint32 flags)
{
    QStringList names;
    const QString family = familyImageName(familyForFlags(flags));
    if (!family.isEmpty())
        names.append(family);
    names.append(letterImageName(flags));
    return names;
}

int QVTask::compareWithName(const QVTask &other) const
{
    // Both names are folded before the locale comparison, so "Liste" and "LISTE" compare as 0; a
    // result of 0 does not mean the same task.
    const int result = QString::localeAwareCompare(mTaskName.toCaseFolded(), other.mTaskName.toCaseFolded());
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

void QVTask::encodeWithCoder(QVKeyedArchiver &coder) const
{
    // A null string is written as no object, while an empty but non-null one is written as a
    // string.
    coder.encodeObjectForKey(mTaskID.isNull() ? QVariant() : QVariant(mTaskID), kIDKey);
    coder.encodeObjectForKey(mTaskName.isNull() ? QVariant() : QVariant(mTaskName), kNameKey);
    // The cast keeps the bit pattern, and initWithCoder casts back to quint32.
    coder.encodeIntForKey(qint32(mTaskFlags), kFlagsKey);
    coder.encodeObjectForKey(objectOrNil(mTaskPattern), kPatternKey);
    coder.encodeBoolForKey(mTaskPatternDirty, kPatternDirtyKey);
    coder.encodeObjectForKey(objectOrNil(mTaskStyle), kStyleKey);
    coder.encodeBoolForKey(mTaskStyleDirty, kStyleDirtyKey);
    coder.encodeObjectForKey(objectOrNil(mTaskSort), kSortKey);
    coder.encodeBoolForKey(mTaskSortDirty, kSortDirtyKey);
    coder.encodeObjectForKey(objectOrNil(mTaskSearch), kSearchKey);
    coder.encodeBoolForKey(mTaskSearchDirty, kSearchDirtyKey);
    coder.encodeObjectForKey(objectOrNil(mTaskSheet), kSheetKey);
    coder.encodeBoolForKey(mTaskSheetDirty, kSheetDirtyKey);
    coder.encodeObjectForKey(objectOrNil(mTaskLabel), kLabelKey);
    coder.encodeBoolForKey(mTaskLabelDirty, kLabelDirtyKey);
}

void QVTask::initWithCoder(QVKeyedUnarchiver &coder)
{
    mTaskID = coder.containsValueForKey(kIDKey) ? coder.decodeStringForKey(kIDKey) : QString();
    mTaskName = coder.containsValueForKey(kNameKey) ? coder.decodeStringForKey(kNameKey) : QString();
    mTaskFlags = quint32(coder.decodeIntForKey(kFlagsKey));
    mTaskPattern = coder.decodeObjectOfClassForKey<QVPattern>(QStringLiteral("QVPattern"), kPatternKey);
    mTaskPatternDirty = coder.decodeBoolForKey(kPatternDirtyKey);
    mTaskStyle = coder.decodeObjectOfClassForKey<QVStyle>(QStringLiteral("QVStyle"), kStyleKey);
    mTaskStyleDirty = coder.decodeBoolForKey(kStyleDirtyKey);
    mTaskSort = coder.decodeObjectOfClassForKey<QVSortPattern>(QStringLiteral("QVSortPattern"), kSortKey);
    mTaskSortDirty = coder.decodeBoolForKey(kSortDirtyKey);
    // Decoded without an expected class name, unlike the other components, because the member is
    // only a QVCoding.
    mTaskSearch = qvObjectFromVariant<QVCoding>(coder.decodeObjectForKey(kSearchKey));
    mTaskSearchDirty = coder.decodeBoolForKey(kSearchDirtyKey);
    mTaskSheet = coder.decodeObjectOfClassForKey<QVSheet>(QStringLiteral("QVSheet"), kSheetKey);
    mTaskSheetDirty = coder.decodeBoolForKey(kSheetDirtyKey);
    mTaskLabel = coder.decodeObjectOfClassForKey<QVLabel>(QStringLiteral("QVLabel"), kLabelKey);
    mTaskLabelDirty = coder.decodeBoolForKey(kLabelDirtyKey);

    // Covers a missing key as well as a stored empty string. A missing name is not repaired and
    // stays null.
    if (mTaskID.isEmpty())
        mTaskID = uniqueID();
    // Applies to any task saved with flags 0, including one just constructed: it comes back as
    // 0x111.
    if (mTaskFlags == 0)
        mTaskFlags = PresentationFlag | SearchFlag | SortFlag;
    // Older documents kept the style inside the presentation.
    if (mTaskPattern && mTaskPattern->patternAttributes() &&
        (!mTaskStyle || !mTaskStyle->styleAttributes())) {
        // A style that exists but has no attributes is filled in rather than replaced, keeping
        // whatever else it holds.
        if (!mTaskStyle)
            mTaskStyle = std::make_shared<QVStyle>();
        // Only the style component changes: the task's flags and its style modified flag stay as
        // read.
        mTaskStyle->setStyleAttributes(mTaskPattern->patternAttributes());
    }
}
