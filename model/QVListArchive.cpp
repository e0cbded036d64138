// The list's own archive: its keys in the order written, the type tag and
// byte order, the version, the older keys the reader still knows, and the
// repairs that give a usable list from any subset of the keys. A document
// whose columns do not hold the same rows is refused rather than half read.
#include "model/QVListArchive.h"

#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVBuiltInStyles.h"
#include "model/QVListArchiveContext.h"
#include "platform/QVArchiveFileBytes.h"
#include "platform/QVBundle.h"
#include "platform/QVKeyedArchiver.h"
#include "values/QVArchiveContext.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// Turns a list into a keyed archive and back, in memory or through a file. Writing starts in
// encodeList, which puts the kind of archive in the archiver's context; encodeWithCoder reads it
// there and brings the list up to date before its first key. Reading starts in listWithArchive,
// whose unarchiver has initWithCoder fill the list and end with validateArchivedRows. Reading also
// relies on the context: the byte order and the version have to be in it before the columns are
// decoded. A refusal anywhere on the reading path is an exception, which listWithArchive turns
// into a null list and an error code.
static QVRegisterClass<QVList> registerList(QStringLiteral("QVList"),
                                            {QStringLiteral("QVList"), QStringLiteral("NSObject")});

// An earlier type tag, used here only to detect a file written in the other byte order. It is
// never written: prepareArchiving sets kFileType.
constexpr quint32 kEarlierFileType = 0x51565334; // "QVS4"
// A bit in the working flags of styles, labels and sheets. The reader clears it from the designs
// it keeps in the list, after dropping those that the built-in managers already know.
constexpr quint32 kBuiltInOrigin = 0x4000000;

// Each use defines one constexpr key. The macro is undefined after the table so that it does not
// leak into the code below.
#define QV_KEY(name, text)                                                                                   \
    constexpr QLatin1StringView name                                                                         \
    {                                                                                                        \
        text                                                                                                 \
    }
// These texts are stored in the files and are the only link between a value and its member. With a
// changed text, existing files would look as if the key were absent, and for many keys the reader
// then takes a default without any error.
QV_KEY(kTypeKey, "QVList_Type");
QV_KEY(kVersionKey, "QVList_Version");
QV_KEY(kDirtyKey, "QVList_Dirty");
QV_KEY(kDisplayTypeKey, "QVList_Display_Type");
QV_KEY(kDisplayModeKey, "QVList_Display_Mode");
QV_KEY(kEditorKey, "QVList_Editor");
QV_KEY(kTaskTabKey, "QVList_Task_Editor_TabViewItem_Identifier");
QV_KEY(kNoteTabKey, "QVList_Note_Editor_TabViewItem_Identifier");
QV_KEY(kColumnsKey, "QVList_Columns");
QV_KEY(kTaskFolderKey, "QVList_TaskFolder");
QV_KEY(kStylesKey, "QVList_Styles");
QV_KEY(kLabelsKey, "QVList_Labels");
QV_KEY(kSheetsKey, "QVList_Sheets");
QV_KEY(kCurrentTaskKey, "QVList_Current_Task_1");
QV_KEY(kCurrentStyleKey, "QVList_Current_Style");
QV_KEY(kCurrentPatternKey, "QVList_Current_Pattern");
QV_KEY(kCurrentLabelKey, "QVList_Current_Label");
QV_KEY(kCurrentSheetKey, "QVList_Current_Sheet");
QV_KEY(kCurrentRowsKey, "QVList_Current_Rows");
QV_KEY(kCurrentBreaksKey, "QVList_Current_Breaks");
QV_KEY(kHasComputedBreaksKey, "QVList_Has_Computed_Breaks");
QV_KEY(kHasManualBreaksKey, "QVList_Has_Manual_Breaks");
QV_KEY(kBreaksHiddenKey, "QVList_Breaks_Hidden");
QV_KEY(kDatasHiddenKey, "QVList_Datas_Hidden");
QV_KEY(kCurrentSortKey, "QVList_Current_Sort");
QV_KEY(kSortOrderKey, "QVList_Editor_Sort_Sort_Order");
QV_KEY(kSortColumnKey, "QVList_Editor_Sort_Sort_Column");
QV_KEY(kSortColumnsKey, "QVList_Editor_Sort_Sort_Columns");
QV_KEY(kCurrentSearchKey, "QVList_Current_Search");
QV_KEY(kSearchOrderKey, "QVList_Editor_Search_Sort_Order");
QV_KEY(kSearchColumnKey, "QVList_Editor_Search_Sort_Column");
QV_KEY(kSearchColumnsKey, "QVList_Editor_Search_Sort_Columns");
QV_KEY(kPatternDirtyKey, "QVList_Current_Pattern_Dirty");
QV_KEY(kSortDirtyKey, "QVList_Current_Sort_Dirty");
QV_KEY(kSearchDirtyKey, "QVList_Current_Search_Dirty");
QV_KEY(kTaskDirtyKey, "QVList_Current_Task_Dirty");
QV_KEY(kStyleDirtyKey, "QVList_Current_Style_Dirty");
QV_KEY(kSheetDirtyKey, "QVList_Current_Sheet_Dirty");
QV_KEY(kLabelDirtyKey, "QVList_Current_Label_Dirty");
QV_KEY(kRecordedKey, "QVList_Rows_Number_Recorded");
QV_KEY(kDisplayedKey, "QVList_Rows_Number_Displayed");
QV_KEY(kNextIdentifierKey, "QVList_Next_Column_Identifier");
QV_KEY(kCommentKey, "QVList_Comment");
QV_KEY(kNoteKey, "QVList_Note");
QV_KEY(kPasswordKey, "QVList_Password");
QV_KEY(kModelCommentKey, "QVList_Model_Comment");
QV_KEY(kModelPasswordKey, "QVList_Model_Password");
QV_KEY(kFilterStringKey, "QVList_QuickSearch_Filter_String");
QV_KEY(kRecentSearchesKey, "QVList_QuickSearch_Recent_Searches");
QV_KEY(kPreferencesKey, "QVList_Preferences");
// Older files.
QV_KEY(kTasksKey, "QVList_Tasks");
QV_KEY(kOldCurrentTaskKey, "QVList_Current_Task");
QV_KEY(kPatternAttributesKey, "QVList_Pattern_Attributes");
#undef QV_KEY

constexpr QLatin1StringView kHashPrefix{"sha256:"};

// Ends the reading of the whole list, since nothing between here and listWithArchive catches the
// exception. Being noreturn, it also lets attributedForKey end with a call to it instead of a
// return.
[[noreturn]] void refuse(const QString &why)
{
    throw QVArchiveException(QVArchiveException::BadValue, QStringLiteral("QVList: ") + why);
}

// The object under the key: nothing when absent, refused when of another class.
template <typename T> std::shared_ptr<T> objectForKey(QVKeyedUnarchiver &coder, QLatin1StringView key)
{
    const QVariant value = coder.decodeObjectForKey(key);
    if (!value.isValid())
        return nullptr;
    std::shared_ptr<T> object = qvObjectFromVariant<T>(value);
    if (!object)
        refuse(QStringLiteral("unexpected value under ") + key);
    return object;
}

// Keeps an absent key (nullopt) apart from an empty array. For the older task array the difference
// counts: an empty one still builds a task folder, an absent one does not. A single member of
// another class refuses the list, as skipping it would lose data silently.
template <typename T>
std::optional<std::vector<std::shared_ptr<T>>> arrayForKey(QVKeyedUnarchiver &coder, QLatin1StringView key)
{
    const QVariant array = coder.decodeObjectForKey(key);
    if (!array.isValid())
        return std::nullopt;
    if (array.metaType() != QMetaType::fromType<QVariantList>())
        refuse(QStringLiteral("unexpected value under ") + key);
    std::vector<std::shared_ptr<T>> objects;
    for (const QVariant &value : array.toList()) {
        std::shared_ptr<T> object = qvObjectFromVariant<T>(value);
        if (!object)
            refuse(QStringLiteral("unexpected member under ") + key);
        objects.push_back(std::move(object));
    }
    return objects;
}

// An empty vector gives an empty list and not an invalid variant, so the value has the exact type
// that arrayForKey asks for.
template <typename T> QVariant arrayOf(const std::vector<std::shared_ptr<T>> &objects)
{
    QVariantList list;
    for (const auto &object : objects)
        list.append(qvVariantFromObject(object));
    return list;
}

// Accepts a plain string as well as an attributed one; the string becomes a text without
// attributes. Anything else that is present is refused.
std::optional<QVAttributedString> attributedForKey(QVKeyedUnarchiver &coder, QLatin1StringView key)
{
    const QVariant value = coder.decodeObjectForKey(key);
    if (!value.isValid())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<QVAttributedString>())
        return value.value<QVAttributedString>();
    if (value.metaType() == QMetaType::fromType<QString>())
        return QVAttributedString{value.toString(), {}};
    refuse(QStringLiteral("unexpected value under ") + key);
}

QVariant attributedValue(const std::optional<QVAttributedString> &text)
{
    return text ? QVariant::fromValue(*text) : QVariant();
}

// A stored password, hashed when it came in the clear.
QString storedPassword(const QString &password)
{
    // Can be applied again without harm: a value already in hashed form passes through unchanged,
    // where a second hash would lock out the real password. Empty means no password and stays
    // empty.
    if (password.isEmpty() || QVList::isHashedPassword(password))
        return password;
    return QVList::hashedPassword(password);
}

// The digest covers the raw salt bytes followed by the password in UTF-8, and comes back as 64
// lower-case hex digits. hashedPassword and passwordMatches both depend on this order and
// encoding, so a change here would make stored hashes stop matching.
QString hashWithSalt(const QByteArray &salt, const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Reverses the four bytes. For 0x51565334 the terms are 0x51, 0x5600, 0x530000 and 0x34000000,
// which combine to 0x34535651.
quint32 byteSwapped(quint32 v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

} // namespace

// --- passwords

bool QVList::isHashedPassword(const QString &stored)
{
    // The stored form is the prefix, the salt in hex, a colon and the hash in hex. One colon
    // belongs to the prefix and one separates salt from hash, hence the count of two.
    return stored.startsWith(kHashPrefix) && stored.count(QLatin1Char(':')) == 2;
}

// The salt is new at each call, so hashing one password twice gives two different strings; compare
// through passwordMatches, never by hashing again. The result has 7 characters of prefix, 32 of
// salt, a colon and 64 of hash, 104 in all.
QString QVList::hashedPassword(const QString &password)
{
    // Left uninitialized because the loop fills each of the 16 bytes; bounded(256) yields 0 to
    // 255.
    QByteArray salt(16, Qt::Uninitialized);
    for (char &c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    return kHashPrefix + QString::fromLatin1(salt.toHex()) + QLatin1Char(':') + hashWithSalt(salt, password);
}

// Handles the three forms a stored password can have. An empty one matches only an empty
// candidate, one still in the clear is compared directly, and a hashed one is checked by hashing
// the candidate with the salt taken from the stored string.
bool QVList::passwordMatches(const QString &stored, const QString &candidate)
{
    if (stored.isEmpty())
        return candidate.isEmpty();
    if (!isHashedPassword(stored))
        return stored == candidate;
    // With the prefix cut off, its colon is gone too, and one colon is left to split on: part 0 is
    // the salt, part 1 the hash.
    const QStringList parts = stored.mid(kHashPrefix.size()).split(QLatin1Char(':'));
    return parts.size() == 2 && hashWithSalt(QByteArray::fromHex(parts[0].toLatin1()), candidate) == parts[1];
}

// --- writing

void QVList::prepareArchiving(bool forModel)
{
    // A list read from an earlier file, or from one in the other byte order, still carries that
    // file's tag and version. encodeWithCoder writes these members as they stand, so they have to
    // become the current ones first.
    mFileType = kFileType;
    mFileVersion = kFileVersion;
    currentTask(true);
    // Passwords never go to a file in the clear; the hash is kept so that
    // writing the list again gives the same bytes.
    mPassword = storedPassword(mPassword);
    // The model password is written only for templates, so a plain document save leaves it alone.
    // isPreparedForArchiving makes the same distinction.
    if (forModel)
        mModelPassword = storedPassword(mModelPassword);
}

// The read-only counterpart of prepareArchiving: it tells whether that call would have anything to
// do. Whatever is added to one has to be added to the other, or encodeWithCoder would skip a
// needed update.
bool QVList::isPreparedForArchiving(bool forModel) const
{
    if (mFileType != kFileType || mFileVersion != kFileVersion)
        return false;
    // The current task has to hold the list's own current pattern, style, sort, search, sheet and
    // label, with the same dirty flags. The search is compared by address, as a QVCoding, so an
    // equal copy in another object does not count. A list without a current task passes this step.
    if (mCurrentTask) {
        const QVTask &task = *mCurrentTask;
        if (task.taskPattern() != mCurrentPattern || task.isTaskPatternDirty() != mCurrentPatternDirty ||
            task.taskStyle() != mCurrentStyle || task.isTaskStyleDirty() != mCurrentStyleDirty ||
            task.taskSort() != mCurrentSort || task.isTaskSortDirty() != mCurrentSortDirty ||
            task.taskSearch().get() != static_cast<const QVCoding *>(mCurrentSearch.get()) ||
            task.isTaskSearchDirty() != mCurrentSearchDirty || task.taskSheet() != mCurrentSheet ||
            task.isTaskSheetDirty() != mCurrentSheetDirty || task.taskLabel() != mCurrentLabel ||
            task.isTaskLabelDirty() != mCurrentLabelDirty)
            return false;
    }
    const auto stored = [](const QString &password) { return password.isEmpty() || isHashedPassword(password); };
    return stored(mPassword) && (!forModel || stored(mModelPassword));
}

// Although const, this may change the list through prepareArchiving, so a list that is not yet
// prepared must not be an object declared const, nor be in use by another thread meanwhile.
void QVList::encodeWithCoder(QVKeyedArchiver &coder) const
{
    const bool forModel = coder.context().value(QString(kQVListArchivedForModelKey)).toBool();
    const bool withoutData = qvListArchivedDataForModel(coder.context());
    // Writing brings the tag, the version, the current task and the
    // passwords up to date, as every save does; a list prepared beforehand
    // is only read.
    if (!isPreparedForArchiving(forModel))
        const_cast<QVList &>(*this).prepareArchiving(forModel);
    const QVTaskPtr &task = mCurrentTask;

    const quint32 tag = mFileType;
    // Written as raw bytes in this machine's order, not as an integer. That is what lets
    // initWithCoder tell the byte order: on a machine of the other order the same four bytes read
    // back reversed.
    coder.encodeBytesForKey(QByteArray(reinterpret_cast<const char *>(&tag), 4), kTypeKey);
    coder.encodeIntForKey(qint32(mFileVersion), kVersionKey);
    coder.encodeBoolForKey(mListDirty, kDirtyKey);
    coder.encodeIntForKey(qint32(mListDisplayType), kDisplayTypeKey);
    coder.encodeIntForKey(qint32(mListDisplayMode), kDisplayModeKey);
    coder.encodeIntForKey(qint32(mEditorIdentifier), kEditorKey);
    // The test is for null and not for empty: an empty identifier is written, a null one leaves
    // its key out, and the reader gives a null string for an absent key.
    if (!mTaskEditorTabViewItemIdentifier.isNull())
        coder.encodeObjectForKey(QVariant(mTaskEditorTabViewItemIdentifier), kTaskTabKey);
    if (!mNoteEditorTabViewItemIdentifier.isNull())
        coder.encodeObjectForKey(QVariant(mNoteEditorTabViewItemIdentifier), kNoteTabKey);
    coder.encodeObjectForKey(arrayOf(mColumns), kColumnsKey);
    coder.encodeObjectForKey(QVCodingPtr(mTaskFolder), kTaskFolderKey);
    coder.encodeObjectForKey(arrayOf(mStyles), kStylesKey);
    coder.encodeObjectForKey(arrayOf(mLabels), kLabelsKey);
    coder.encodeObjectForKey(arrayOf(mSheets), kSheetsKey);
    coder.encodeObjectForKey(QVCodingPtr(task), kCurrentTaskKey);
    coder.encodeObjectForKey(QVCodingPtr(mCurrentStyle), kCurrentStyleKey);
    coder.encodeObjectForKey(QVCodingPtr(mCurrentPattern), kCurrentPatternKey);
    coder.encodeObjectForKey(QVCodingPtr(mCurrentLabel), kCurrentLabelKey);
    coder.encodeObjectForKey(QVCodingPtr(mCurrentSheet), kCurrentSheetKey);
    // The rows are a member and not a shared object, so the pointer is built with no owner: it
    // points at mCurrentRows but never deletes it.
    if (!withoutData) // the archiver keeps the list alive while it writes
        coder.encodeObjectForKey(QVCodingPtr(QVCodingPtr(), const_cast<QVIntegerArray *>(&mCurrentRows)),
                                 kCurrentRowsKey);
    coder.encodeObjectForKey(QVCodingPtr(mCurrentBreaks), kCurrentBreaksKey);
    coder.encodeBoolForKey(mHasComputedBreaks, kHasComputedBreaksKey);
    coder.encodeBoolForKey(mHasManualBreaks, kHasManualBreaksKey);
    coder.encodeBoolForKey(mBreaksHidden, kBreaksHiddenKey);
    coder.encodeBoolForKey(mDatasHidden, kDatasHiddenKey);
    coder.encodeObjectForKey(QVCodingPtr(mCurrentSort), kCurrentSortKey);
    coder.encodeIntForKey(mEditorSortSortOrder, kSortOrderKey);
    coder.encodeIntForKey(mEditorSortSortColumn, kSortColumnKey);
    // An empty list of sort columns is passed as an invalid variant; the reader's toList turns an
    // invalid variant back into an empty list. The search columns below are handled the same way.
    coder.encodeObjectForKey(mEditorSortSortColumns.isEmpty() ? QVariant() : QVariant(mEditorSortSortColumns),
                             kSortColumnsKey);
    coder.encodeObjectForKey(QVCodingPtr(mCurrentSearch), kCurrentSearchKey);
    coder.encodeIntForKey(mEditorSearchSortOrder, kSearchOrderKey);
    coder.encodeIntForKey(mEditorSearchSortColumn, kSearchColumnKey);
    coder.encodeObjectForKey(mEditorSearchSortColumns.isEmpty() ? QVariant()
                                                                : QVariant(mEditorSearchSortColumns),
                             kSearchColumnsKey);
    coder.encodeBoolForKey(mCurrentPatternDirty, kPatternDirtyKey);
    coder.encodeBoolForKey(mCurrentSortDirty, kSortDirtyKey);
    coder.encodeBoolForKey(mCurrentSearchDirty, kSearchDirtyKey);
    coder.encodeBoolForKey(mCurrentTaskDirty, kTaskDirtyKey);
    coder.encodeBoolForKey(mCurrentStyleDirty, kStyleDirtyKey);
    coder.encodeBoolForKey(mCurrentSheetDirty, kSheetDirtyKey);
    coder.encodeBoolForKey(mCurrentLabelDirty, kLabelDirtyKey);
    if (!withoutData) {
        coder.encodeIntForKey(qint32(mNumberOfRecordedRows), kRecordedKey);
        coder.encodeIntForKey(qint32(mNumberOfDisplayedRows), kDisplayedKey);
    }
    coder.encodeIntForKey(qint32(mNextColumnIdentifier), kNextIdentifierKey);
    // From here on, a value that is unset or empty leaves its key out of the archive.
    if (mComment)
        coder.encodeObjectForKey(attributedValue(mComment), kCommentKey);
    if (mNote)
        coder.encodeObjectForKey(attributedValue(mNote), kNoteKey);
    if (!mPassword.isEmpty())
        coder.encodeObjectForKey(QVariant(mPassword), kPasswordKey);
    // A document does not carry the model comment and model password, so a list saved as one and
    // read again comes back without them.
    if (forModel) {
        if (mModelComment)
            coder.encodeObjectForKey(attributedValue(mModelComment), kModelCommentKey);
        if (!mModelPassword.isEmpty())
            coder.encodeObjectForKey(QVariant(mModelPassword), kModelPasswordKey);
    }
    if (!mQuickSearchFilterString.isEmpty())
        coder.encodeObjectForKey(QVariant(mQuickSearchFilterString), kFilterStringKey);
    if (!mQuickSearchRecentSearches.isEmpty())
        coder.encodeObjectForKey(QVariant(mQuickSearchRecentSearches), kRecentSearchesKey);
    if (mPreferences && !mPreferences->isEmpty())
        coder.encodeObjectForKey(QVariant(*mPreferences), kPreferencesKey);
}

// --- reading

void QVList::initWithCoder(QVKeyedUnarchiver &coder)
{
    // Tag and version first: the value arrays inside the list read them
    // from the context.
    QVariantMap &context = coder.context();
    // Replaced by the real answer once the tag is known; until then nothing is swapped, and the
    // tag itself comes in as stored bytes.
    context.insert(QString(kQVArchiveSwappingNeededKey), false);
    mFileType = 0;
    const QByteArray tag = coder.decodeBytesForKey(kTypeKey);
    // A tag of any other length leaves mFileType at 0.
    if (tag.size() == 4)
        memcpy(&mFileType, tag.constData(), 4);
    // Only the two known tags in reversed form ask for swapping. An earlier file from a machine of
    // the other order shows 0x34535651 here; any other value is read in this machine's order.
    const bool swapped = mFileType == byteSwapped(kFileType) || mFileType == byteSwapped(kEarlierFileType);
    context.insert(QString(kQVArchiveSwappingNeededKey), swapped);
    // Only the low 16 bits count as the version: 0x10003 is read as 3. A newer version stops the
    // reading before any content is decoded, with an exception of its own so that the caller can
    // report it apart from damage.
    mFileVersion = quint32(coder.decodeIntForKey(kVersionKey)) & 0xFFFF;
    if (mFileVersion > kFileVersion)
        throw QVListNewerVersionException();
    context.insert(QString(kQVArchiveListVersionKey), int(mFileVersion));

    mListDirty = coder.decodeBoolForKey(kDirtyKey);
    mListDisplayType = quint32(coder.decodeIntForKey(kDisplayTypeKey));
    mListDisplayMode = quint32(coder.decodeIntForKey(kDisplayModeKey));
    mEditorIdentifier = quint32(coder.decodeIntForKey(kEditorKey));
    mTaskEditorTabViewItemIdentifier =
        coder.containsValueForKey(kTaskTabKey) ? coder.decodeStringForKey(kTaskTabKey) : QString();
    mNoteEditorTabViewItemIdentifier =
        coder.containsValueForKey(kNoteTabKey) ? coder.decodeStringForKey(kNoteTabKey) : QString();
    mColumns = arrayForKey<QVColumn>(coder, kColumnsKey).value_or(std::vector<QVColumnPtr>{});

    // The folder comes from its own key or, failing that, from the older flat array of tasks. With
    // neither, setTaskFolder receives null.
    QVTaskFolderPtr folder = objectForKey<QVTaskFolder>(coder, kTaskFolderKey);
    if (!folder) {
        if (auto tasks = arrayForKey<QVTask>(coder, kTasksKey))
            folder = QVTaskFolder::taskFolderFromArray(*tasks);
    }
    setTaskFolder(folder);
    QVTaskPtr task = objectForKey<QVTask>(coder, kCurrentTaskKey);
    // The older key is tried only when the newer one is absent. Its task takes over the ID of a
    // task the list knows under the same name, so the task folder has to be set before this point.
    if (!task) {
        task = objectForKey<QVTask>(coder, kOldCurrentTaskKey);
        if (task)
            if (const QVTaskPtr known = taskWithName(task->taskName()))
                task->setTaskID(known->taskID());
    }
    mCurrentTask = task ? task : emptyTask();

    const auto styles = arrayForKey<QVStyle>(coder, kStylesKey);
    mStyles = styles.value_or(QVStyleArray{});
    const auto labels = arrayForKey<QVLabel>(coder, kLabelsKey);
    mLabels = labels.value_or(std::vector<QVLabelPtr>{});
    const auto sheets = arrayForKey<QVSheet>(coder, kSheetsKey);
    mSheets = sheets.value_or(std::vector<QVSheetPtr>{});
    // An absent style, label or sheet is replaced by a new one. mCurrentStyle is dereferenced
    // further down without a test, as is mCurrentPattern, so setCurrentPattern has to leave a
    // pattern in place even when given null.
    const QVStylePtr style = objectForKey<QVStyle>(coder, kCurrentStyleKey);
    setCurrentStyle(style ? style : std::make_shared<QVStyle>());
    setCurrentPattern(objectForKey<QVPattern>(coder, kCurrentPatternKey));
    // The designs a new list starts with are not this file's: letting them
    // go would take with them the file's own copy of a favourite of the same
    // name, and put the current design's unsaved edits in its place.
    mCurrentLabel.reset();
    mCurrentSheet.reset();
    const QVLabelPtr label = objectForKey<QVLabel>(coder, kCurrentLabelKey);
    setCurrentLabel(label ? label : std::make_shared<QVLabel>());
    const QVSheetPtr sheet = objectForKey<QVSheet>(coder, kCurrentSheetKey);
    setCurrentSheet(sheet ? sheet : std::make_shared<QVSheet>());
    // Taken over, not copied, as a column takes its index: another
    // reference to the same array would find it empty, and empty rows are
    // repaired like any others.
    if (const auto rows = objectForKey<QVIntegerArray>(coder, kCurrentRowsKey))
        setCurrentRows(std::move(*rows));
    else
        setCurrentRows(std::nullopt);
    // validateArchivedRows needs the breaks as well as the rows, because negative entries in the
    // rows are checked against the number of break lines.
    setCurrentBreaks(objectForKey<QVBreaks>(coder, kCurrentBreaksKey));
    mHasComputedBreaks = coder.decodeBoolForKey(kHasComputedBreaksKey);
    mHasManualBreaks = coder.decodeBoolForKey(kHasManualBreaksKey);
    mBreaksHidden = coder.decodeBoolForKey(kBreaksHiddenKey);
    mDatasHidden = coder.decodeBoolForKey(kDatasHiddenKey);
    setCurrentSort(objectForKey<QVSortPattern>(coder, kCurrentSortKey));
    mEditorSortSortOrder = coder.decodeIntForKey(kSortOrderKey);
    mEditorSortSortColumn = coder.decodeIntForKey(kSortColumnKey);
    mEditorSortSortColumns = coder.decodeObjectForKey(kSortColumnsKey).toList();
    setCurrentSearch(objectForKey<QVSearchPattern>(coder, kCurrentSearchKey));
    mEditorSearchSortOrder = coder.decodeIntForKey(kSearchOrderKey);
    mEditorSearchSortColumn = coder.decodeIntForKey(kSearchColumnKey);
    mEditorSearchSortColumns = coder.decodeObjectForKey(kSearchColumnsKey).toList();
    // The dirty flags are read after the calls that set the current objects, so the file's values
    // stand whatever those calls did to the flags.
    mCurrentPatternDirty = coder.decodeBoolForKey(kPatternDirtyKey);
    mCurrentSortDirty = coder.decodeBoolForKey(kSortDirtyKey);
    mCurrentSearchDirty = coder.decodeBoolForKey(kSearchDirtyKey);
    mCurrentTaskDirty = coder.decodeBoolForKey(kTaskDirtyKey);
    mCurrentStyleDirty = coder.decodeBoolForKey(kStyleDirtyKey);
    mCurrentSheetDirty = coder.decodeBoolForKey(kSheetDirtyKey);
    mCurrentLabelDirty = coder.decodeBoolForKey(kLabelDirtyKey);
    // The counts only repeat what the columns and the displayed rows hold;
    // they are checked against them once everything is read.
    mNumberOfRecordedRows = quint32(std::max(coder.decodeIntForKey(kRecordedKey), 0));
    // Negative values are taken as 0, since -1 would become 4294967295 as a quint32.
    mNumberOfDisplayedRows = quint32(std::max(coder.decodeIntForKey(kDisplayedKey), 0));
    mNextColumnIdentifier = quint32(coder.decodeIntForKey(kNextIdentifierKey));

    // Presentation attributes of files from before styles.
    const QVariantMap oldAttributes = coder.decodeDictionaryForKey(kPatternAttributesKey);
    // First step of a chain: the old attributes go to the pattern if it has none, and from the
    // pattern to the style below if that has none. Newer data is thus never overwritten, and the
    // two steps cannot change places.
    if ((!mCurrentPattern->patternAttributes() || mCurrentPattern->patternAttributes()->isEmpty()) &&
        !oldAttributes.isEmpty())
        mCurrentPattern->setPatternAttributes(oldAttributes);

    // A column stored without a pattern gets the default one for its identifier.
    for (const QVColumnPtr &column : mColumns)
        if (!column->columnPattern())
            column->setColumnPattern(defaultPatternForColumnWithIdentifier(column->identifier()));
    updateKeyColumns();
    // The key columns are held by identifier, so duplicates collapse into one entry: identifiers
    // 1, 2, 2 give two entries for three columns, and the list is refused.
    if (quint32(mKeyColumns.size()) != mColumns.size())
        refuse(QStringLiteral("two columns share an identifier"));

    const auto &patternAttributes = mCurrentPattern->patternAttributes();
    if (patternAttributes && !patternAttributes->isEmpty() &&
        (!mCurrentStyle->styleAttributes() || mCurrentStyle->styleAttributes()->isEmpty()))
        mCurrentStyle->setStyleAttributes(patternAttributes);
    // A style that has attributes but still bears the untitled name counts as changed, whatever
    // flag the file held. The test has to follow both the reading of the flags and the step above,
    // which may have just given the style its attributes.
    if (mCurrentStyle->styleAttributes() && !mCurrentStyle->styleAttributes()->isEmpty() &&
        mCurrentStyle->styleName() ==
            QVBundle::mainBundle().localizedStringForKeyValueTable(
                QStringLiteral("Decor sans titre"), QStringLiteral("#"), QStringLiteral("Unlocalizable")))
        mCurrentStyleDirty = true;
    // Runs from the end so that erasing shifts only entries already visited: with three styles,
    // erasing index 1 moves the former index 2, which is done. The index is signed because an
    // empty vector has to start at -1 and skip the loop.
    for (qint64 i = qint64(mStyles.size()) - 1; i >= 0; --i) {
        const QVStylePtr &s = mStyles[size_t(i)];
        if (QVBuiltInStyles::sharedManager().styleWithNameInStyleID(s->styleName(), s->styleID()))
            mStyles.erase(mStyles.begin() + i);
        else
            s->setStyleWorkingFlags(s->styleWorkingFlags() & ~kBuiltInOrigin);
    }
    // The labels follow the same rule as the styles. For one that is kept, flags of 0x4000001
    // become 1.
    for (qint64 i = qint64(mLabels.size()) - 1; i >= 0; --i) {
        const QVLabelPtr &l = mLabels[size_t(i)];
        if (QVBuiltInLabels::sharedManager().labelWithNameInLabelID(l->labelName(), l->labelID()))
            mLabels.erase(mLabels.begin() + i);
        else
            l->setLabelWorkingFlags(l->labelWorkingFlags() & ~kBuiltInOrigin);
    }
    for (qint64 i = qint64(mSheets.size()) - 1; i >= 0; --i) {
        const QVSheetPtr &s = mSheets[size_t(i)];
        if (QVBuiltInSheets::sharedManager().sheetWithNameInSheetID(s->sheetName(), s->sheetID()))
            mSheets.erase(mSheets.begin() + i);
        else
            s->setSheetWorkingFlags(s->sheetWorkingFlags() & ~kBuiltInOrigin);
    }

    mComment = attributedForKey(coder, kCommentKey);
    mNote = attributedForKey(coder, kNoteKey);
    // A clear password from an older file is hashed at once.
    mPassword = storedPassword(coder.decodeStringForKey(kPasswordKey));
    mModelComment = attributedForKey(coder, kModelCommentKey);
    mModelPassword = storedPassword(coder.decodeStringForKey(kModelPasswordKey));
    mQuickSearchFilterString = coder.decodeStringForKey(kFilterStringKey);
    // The texts are appended one by one, so entries the object already had are dropped first.
    mQuickSearchRecentSearches.clear();
    for (const QVariant &text : coder.decodeObjectForKey(kRecentSearchesKey).toList())
        mQuickSearchRecentSearches.append(text.toString());
    mPreferences = coder.decodeDictionaryForKey(kPreferencesKey);

    // Has to stay last: it compares the columns, the displayed rows and the breaks with one
    // another.
    validateArchivedRows();
}

// The rows as the columns hold them. Columns of different lengths cannot be
// made to agree and are refused; everything derived from the cells is
// repaired: the counts, displayed rows that point outside the list or come
// twice, and indexes that are not in value order.
void QVList::validateArchivedRows()
{
    if (!mColumns.empty()) {
        // The first column sets the length and the others must match it. The count read from the
        // file is overwritten, not compared.
        const quint32 rows = mColumns.front()->nombre();
        for (const QVColumnPtr &column : mColumns)
            if (column->nombre() != rows)
                refuse(QStringLiteral("the columns do not hold the same number of rows"));
        mNumberOfRecordedRows = rows;
    } else {
        // Without columns a stored row holds nothing, and a count alone
        // could ask for any number of them: none are kept.
        mNumberOfRecordedRows = 0;
    }
    // An index that does not fit its column's values is rebuilt by sorting the column again; the
    // cells themselves are the reference.
    for (const QVColumnPtr &column : mColumns)
        if (!column->isIndexConsistent())
            column->sortContenu();

    // An entry of 0 or more is a row number, a negative one a break line from -1 down to
    // -breakLines. With 3 rows and 1 break line, the entries 0, 2, 2, -1, -2, 5 become 0, 2, -1:
    // the second 2 is a repeat, -2 has no break line and 5 is no row.
    const quint32 breakLines = mCurrentBreaks ? mCurrentBreaks->breaksNumber() : 0;
    const quint32 count = mCurrentRows.numberOfItems();
    // Points into mCurrentRows, which therefore must not be replaced before the loop has ended.
    const qint32 *entries = mCurrentRows.constData();
    // Sized by the count taken from the columns, so a wrong count in the file cannot ask for
    // memory here. Without columns it is empty and each row entry is dropped.
    std::vector<bool> shown(mNumberOfRecordedRows, false);
    std::vector<qint32> kept;
    bool damaged = false;
    for (quint32 p = 0; p < count; ++p) {
        // Widened to 64 bits because negating the smallest qint32, -2147483648, would overflow in
        // 32.
        const qint64 entry = entries[p];
        const bool valid = entry >= 0 ? quint64(entry) < mNumberOfRecordedRows && !shown[size_t(entry)]
                                      : quint64(-entry) <= breakLines;
        // Only rows are marked as shown; a break line may appear more than once.
        if (valid && entry >= 0)
            shown[size_t(entry)] = true;
        if (valid && damaged)
            kept.push_back(qint32(entry));
        // The copy begins at the first bad entry, with the good ones before it; later good entries
        // are added one at a time. Undamaged rows are never copied.
        if (!valid && !damaged) {
            damaged = true;
            kept.assign(entries, entries + p);
        }
    }
    if (damaged) {
        QVIntegerArray rows(quint32(kept.size()));
        for (quint32 p = 0; p < kept.size(); ++p)
            rows.setIntAtLocation(kept[p], p);
        setCurrentRows(rows);
    }
    // Taken from the rows after any repair, so the stored count does not survive even when nothing
    // was damaged.
    mNumberOfDisplayedRows = mCurrentRows.numberOfItems();
}

// --- saving and loading

QVListNewerVersionException::QVListNewerVersionException()
    : QVArchiveException(QVArchiveException::BadValue,
                         QStringLiteral("QVUnarchiveVersionHigherThanCurrentException"))
{
}

namespace {

// The context has to be filled before the root is encoded, because encodeWithCoder reads both keys
// as it starts.
void encodeList(QVKeyedArchiver &archiver, const QVList &list, QVListArchiveKind kind)
{
    archiver.context().insert(QString(kQVListArchivedForModelKey), kind != QVListArchiveKind::Document);
    // True means that the data is left out: encodeWithCoder then writes neither the displayed rows
    // nor the two row counts.
    archiver.context().insert(QString(kQVListArchivedDataForModelKey),
                              kind == QVListArchiveKind::TemplateWithoutData);
    // The archiver holds the root only while it writes.
    archiver.encodeRootObject(qvVariantFromObject(QVCodingPtr(QVCodingPtr(), const_cast<QVList *>(&list))));
}

} // namespace

QByteArray archivedDataWithList(const QVList &list, QVListArchiveKind kind)
{
    QVKeyedArchiver archiver;
    encodeList(archiver, list, kind);
    return archiver.finishEncoding();
}

// The list is encoded completely before the device is touched. Progress therefore covers the
// output to the device and not the encoding, and the result is that of the output alone.
bool writeArchivedList(const QVList &list, QIODevice *device, QVListArchiveKind kind, QVProgress *progress)
{
    QVKeyedArchiver archiver;
    encodeList(archiver, list, kind);
    return archiver.finishEncodingToDevice(device, progress);
}

namespace {

// Shared by reading from memory and from a file; the source is forwarded so that a file's bytes
// are handed over and not held twice. On success the error is left untouched.
template <typename Source> std::shared_ptr<QVList> listWithArchive(Source &&source, QVError *error)
{
    // The answer unless something more precise is known; it also covers a root that comes back
    // null without an exception.
    int code = kQVListArchiveUnreadableError;
    try {
        QVKeyedUnarchiver unarchiver(std::forward<Source>(source));
        // A list's graph shares objects but has no cycles; its classes hold
        // their members strongly, so a cycle in a damaged file would leak.
        unarchiver.setRefusesCycles(true);
        std::shared_ptr<QVList> list = unarchiver.decodeRootObjectOfClass<QVList>(QStringLiteral("QVList"));
        if (list)
            return list;
    } catch (const QVListNewerVersionException &) {
        // This handler has to precede the one for QVArchiveException, the base class, which would
        // otherwise catch the newer version and report it as unreadable. Running out of memory,
        // which absurd sizes in a damaged file can cause, is reported as unreadable too.
        code = kQVListArchiveNewerVersionError;
    } catch (const QVArchiveException &) {
    } catch (const std::bad_alloc &) {
    }
    if (error)
        *error = QVError(code);
    return nullptr;
}

} // namespace

std::shared_ptr<QVList> listWithArchivedData(const QByteArray &data, QVError *error)
{
    return listWithArchive(data, error);
}

// Takes over the caller's reference and passes it on to the unarchiver.
std::shared_ptr<QVList> listWithArchivedFile(std::shared_ptr<QVArchiveFileBytes> file, QVError *error)
{
    return listWithArchive(std::move(file), error);
}

// A null result has two kinds of cause. If the file could not be read, unreadable becomes true and
// error is left as it was; if its structure or content was refused, unreadable is false and error
// holds the code. Callers therefore have to look at unreadable before error. Both pointers may be
// null.
std::shared_ptr<QVList> listWithArchivedFile(QFile &file, bool *unreadable, QVError *error)
{
    // The value arrays' contents go from the file straight into the list.
    auto bytes = std::make_shared<QVArchiveFileBytes>();
    const bool read = bytes->read(file);
    if (unreadable)
        *unreadable = !read && !bytes->isDamaged();
    if (read)
        return listWithArchive(std::move(bytes), error);
    // A file refused for its structure is as unreadable as one the
    // unarchiver refuses, without being read.
    if (bytes->isDamaged() && error)
        *error = QVError(kQVListArchiveUnreadableError);
    return nullptr;
}
