// The document's file: the list a file gave, saving, reverting, the edited
// state and the name shown.
#include "document/QVListDocument.h"

#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVUndoManager.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>

QVListDocument::QVListDocument(QVDocumentFiles::ReadResult read, QObject *parent)
    : QVListDocument(read.list ? std::move(read.list) : std::make_shared<QVList>(), parent)
{
    mFilePath = read.filePath;
    mHasSavedVersion = read.isSavedVersion;
    noteFileStamp();
    mFileType = kQVDocumentType;
    installListRows();
    if (read.isTemplate)
        markEdited();
}

void QVListDocument::watchEditedState()
{
    mUndoManager->setEditedStateHandler([this] { announce(QVDocumentChange::of(QVDocumentChange::Dirty)); });
    mUndoManager->setStepClosingHandler([this] { markStepLayout(); });
    // A step forgotten before it closed leaves what it did as what shows.
    mUndoManager->setStepDroppedHandler([this] { mRestLayout = shownLayout(); });
}

void QVListDocument::installListRows()
{
    takeQuickSearchOfList();
    updateTableViewColumns();
    forgetReplacedLayouts();
    if (!mList->isListDirty() || !savedRowsShowQuickSearch()) {
        rebuildRows(true);
        noteRestLayout();
        return;
    }
    // A list saved while modified keeps the displayed rows it was saved
    // with (hand-inserted breaks, rows left where edits put them); what
    // they show is computed again rather than trusted to the file.
    evaluateRelationsOnUpdateTableViewRows(true);
    adjustTotals();
    adjustBreaks();
    mGeneration = ++mLastGeneration;
    noteRestLayout();
    announce(QVDocumentChange::of(QVDocumentChange::Rows));
}

QVError QVListDocument::saveToFile(const QString &path)
{
    prepareToSave();
    QVDocumentFiles::Replacing replacing;
    const QVError error =
        QVDocumentFiles::writeList(*mList, path, QVListArchiveKind::Document, nullptr, &replacing);
    if (!error.isNull())
        return error;
    noteSavedToFile(path, replacing.saved);
    return {};
}

void QVListDocument::prepareToSave()
{
    // The rows are saved as the quick search shows them: so is its text.
    recordQuickSearchInList(true);
    mList->prepareArchiving();
}

void QVListDocument::noteSavedToFile(const QString &path, const QVFileStamp &saved)
{
    mFilePath = path;
    mHasSavedVersion = true;
    mFileStamp = saved;
    mFileType = kQVDocumentType;
    mUndoManager->markSaved();
}

void QVListDocument::setFilePath(const QString &path)
{
    mFilePath = path;
    mHasSavedVersion = !path.isEmpty();
    noteFileStamp();
}

bool QVListDocument::fileChangedOnDisk() const
{
    if (mFilePath.isEmpty())
        return false;
    const QVFileStamp now = QVFileStamp::of(mFilePath);
    return now.exists && !(now == mFileStamp);
}

QVError QVListDocument::saveCopyToFile(const QString &path, QVListArchiveKind kind) const
{
    return QVDocumentFiles::writeList(*mList, path, kind);
}

QVError QVListDocument::saveAsModel(const QString &path, const ModelOptions &options)
{
    mList->setModelComment(mList->comment());
    mList->setModelPassword(options.modelPassword);
    mList->setIntPreferencesForKey(options.taskSortOrder, QString::fromLatin1(kTaskSortOrderPreference));
    // A template without rows has nothing for a quick search to show.
    recordQuickSearchInList(options.keepRows);
    // The document's own password stays out of the template file.
    const QString password = mList->password();
    mList->setPassword(QString());
    const QVError error = QVDocumentFiles::writeList(
        *mList, path,
        options.keepRows ? QVListArchiveKind::Template : QVListArchiveKind::TemplateWithoutData);
    mList->setPassword(password);
    return error;
}

void QVListDocument::adoptModelList(std::shared_ptr<QVList> list, bool keepRows)
{
    if (!list)
        return;
    if (!keepRows)
        list->removeAllRows();
    list->setComment(list->modelComment());
    list->setPassword(QString());
    list->setModelPassword(QString());
    list->setListDirty(false);
    mFilePath.clear();
    mHasSavedVersion = false;
    mFileStamp = {};
    revertToList(std::move(list));
    mUndoManager->updateChangeCount(QVUndoManager::ChangeDone);
}

void QVListDocument::revertToList(std::shared_ptr<QVList> list)
{
    if (!list)
        return;
    // The file's list comes back, not the display it was saved in: the
    // person stays where they are.
    if (mList) {
        list->setListDisplayType(mList->listDisplayType());
        list->setListDisplayMode(mList->listDisplayMode());
    }
    mList = std::move(list);
    mSelection = {};
    mUndoManager->removeAllActions();
    mUndoManager->markSaved();
    {
        // The List announcement that follows has every view read the list
        // again; announcing its rows first would have them reload twice.
        const QSignalBlocker quiet(this);
        installListRows();
    }
    announce(QVDocumentChange::of(QVDocumentChange::List));
}

QVError QVListDocument::revertToSaved()
{
    if (mFilePath.isEmpty())
        return QVError(QVError::FileDoesntExistError);
    // The file as it is before it is read: a save of another program meanwhile
    // is news to the next save.
    const QVFileStamp stamp = QVFileStamp::of(mFilePath);
    QVDocumentFiles::ReadResult read = QVDocumentFiles::readFile(mFilePath, kQVDocumentType);
    if (!read.ok())
        return read.error;
    revertToList(std::move(read.list));
    mFileStamp = stamp;
    mHasSavedVersion = true;
    return {};
}

int QVListDocument::changeCount() const
{
    return mUndoManager->changeCount();
}

bool QVListDocument::isDocumentEdited() const
{
    return mUndoManager->isDocumentEdited();
}

void QVListDocument::markEdited()
{
    mUndoManager->updateChangeCount(QVUndoManager::ChangeDone);
}

QString QVListDocument::baseDisplayName(const QString &untitledName) const
{
    if (mFilePath.isEmpty())
        return untitledName;
    const QFileInfo info(mFilePath);
    if (info.suffix().compare(QLatin1String(QVDocumentFiles::kDocumentExtension), Qt::CaseInsensitive) == 0)
        return info.completeBaseName();
    return info.fileName();
}

QString QVListDocument::displayNameForDisplayType(const QString &name, quint32 displayType, bool saving)
{
    if (saving)
        return name;
    auto text = [](const char *key) { return QVLocalizedString(QString::fromLatin1(key)); };
    auto one = [&](const char *kind) { return qvFormat(QStringLiteral("%@ [%@]"), {name, text(kind)}); };
    auto two = [&](const char *kind) {
        return qvFormat(QStringLiteral("%@ [%@, %@]"), {name, text(kind), text("QVToolbar_Item_Edit_Label")});
    };
    switch (displayType) {
    case 2:
        return two("Display_Type_List");
    case 3:
        return one("Display_Type_Label");
    case 4:
        return two("Display_Type_Label");
    case 5:
        return one("Display_Type_Sheet");
    case 6:
        return two("Display_Type_Sheet");
    default:
        return one("Display_Type_List");
    }
}
