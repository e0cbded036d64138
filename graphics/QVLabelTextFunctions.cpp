/*
 * Reads the catalogue of label-text functions from a property list, offers it as names, entries
 * and menus, and works out a function's value for a document and page. The lookups and menus call
 * loadFunctions first, so the list is read on first need and again after reset(). Two forms are
 * kept: the families as read, and a flat list of the checked functions with their combined codes.
 * The values need no catalogue: they depend on the code and the arguments alone.
 */
#include "graphics/QVLabelTextFunctions.h"

#include "document/QVListDocument.h"
#include "graphics/QVMergeContext.h"
#include "model/QVList.h"
#include "model/QVTask.h"
#include "platform/QVBundle.h"
#include "values/QVClock.h"
#include "values/QVDateFormatter.h"
#include "values/gui/QVMenuAdditions.h"
#include "values/gui/QVMenuMnemonics.h"

#include <QFileInfo>
#include <QMenu>

QVLabelTextFunctions &QVLabelTextFunctions::sharedManager()
{
    static QVLabelTextFunctions catalogue;
    return catalogue;
}

bool QVLabelTextFunctions::loadFunctions()
{
    if (mLoaded)
        return true;
    const QVariant root =
        QVBundle::mainBundle().propertyListForResource(QStringLiteral("QVLabelTextFunctions.plist"));
    // mLoaded stays false on failure, so the next call tries again.
    if (root.typeId() != QMetaType::QVariantList)
        return false;
    mFunctions = root.toList();
    mUsable.clear();
    for (const QVariant &familyValue : std::as_const(mFunctions)) {
        const QVariantMap family = familyValue.toMap();
        const QString familyName = family.value(QStringLiteral("QVFamilyName")).toString();
        const qint64 familyCode = family.value(QStringLiteral("QVFamilyCode")).toLongLong();
        const QVariantList functions = family.value(QStringLiteral("QVFamilyFunctions")).toList();
        // Each half of a combined code has 16 bits, so a family or function code outside 1 to
        // 0xFFFF is left out; a larger function code would spill into the family's half.
        if (familyName.isEmpty() || familyCode <= 0 || familyCode > 0xFFFF || functions.isEmpty())
            continue;
        for (const QVariant &functionValue : functions) {
            QVariantMap entry = functionValue.toMap();
            const QString name = entry.value(QStringLiteral("QVFunctionName")).toString();
            const qint64 code = entry.value(QStringLiteral("QVFunctionCode")).toLongLong();
            if (name.isEmpty() || code <= 0 || code > 0xFFFF)
                continue;
            // The function's entry gets its family's code too, so that the map findFunction
            // answers holds both halves of the combined code.
            entry.insert(QStringLiteral("QVFamilyCode"), familyCode);
            // A later function of the same name replaces the earlier.
            mUsable.removeIf([&name](const Function &f) { return f.name == name; });
            // Family 3 and function 2 give 0x30000 + 2 = 0x30002. A replaced name moves to the
            // later place: A, B, A leaves B, A, which is also the order of the names and the menu.
            mUsable.append({name, quint32(familyCode << 16) + quint32(code), entry});
        }
    }
    mLoaded = true;
    return true;
}

void QVLabelTextFunctions::reset()
{
    mLoaded = false;
    mFunctions.clear();
    mUsable.clear();
}

QVariantList QVLabelTextFunctions::functions()
{
    // These are the families as read, including entries the checked list left out, so callers have
    // to test names and codes themselves.
    return loadFunctions() ? mFunctions : QVariantList();
}

QStringList QVLabelTextFunctions::functionsNames()
{
    QStringList names;
    if (!loadFunctions())
        return names;
    for (const Function &function : std::as_const(mUsable))
        names.append(function.name);
    return names;
}

QString QVLabelTextFunctions::functionName(quint32 code)
{
    if (!loadFunctions())
        return {};
    for (const Function &function : std::as_const(mUsable))
        if (function.code == code)
            return function.name;
    return {};
}

QVariantMap QVLabelTextFunctions::findFunction(const QString &name)
{
    if (!loadFunctions())
        return {};
    // The exact name is sought through the whole list before case is ignored. Names differing only
    // in case can both be in the list, and the first of them must not hide the one asked for.
    for (const Function &function : std::as_const(mUsable))
        if (function.name == name)
            return function.entry;
    for (const Function &function : std::as_const(mUsable))
        if (function.name.compare(name, Qt::CaseInsensitive) == 0)
            return function.entry;
    return {};
}

QMenu *QVLabelTextFunctions::menuWithFunctions(QWidget *parent, QObject *target, const QByteArray &action)
{
    // Null when the catalogue can't be loaded, so callers test the result. Otherwise the menu
    // belongs to `parent`, or to the caller if that is null.
    if (!loadFunctions())
        return nullptr;
    auto *menu = new QMenu(parent);
    fillMenuWithFunctions(menu, target, action);
    return menu;
}

void QVLabelTextFunctions::fillMenuWithFunctions(QMenu *menu, QObject *target, const QByteArray &action)
{
    // The old items go before the load is tried, so a failed load leaves an empty menu.
    QVMenuAdditions::qvRemoveAllItems(menu);
    if (!loadFunctions())
        return;
    // The names come from the language's catalogue, not from the menus'
    // tables: each takes a letter of its own in the menu, so that the
    // keyboard reaches every function as it reaches every command.
    QStringList names;
    for (const Function &function : std::as_const(mUsable))
        names << function.name;
    // The titles are matched to the functions by index below, so the two lists must keep the same
    // order and length.
    const QStringList titles = QVMenuMnemonics::titlesWithOwnLetters(names);
    for (qsizetype i = 0; i < mUsable.size(); ++i) {
        const Function &function = mUsable.at(i);
        QAction *item = QVMenuAdditions::addItemWithTitleActionTargetKeyEquivalentModifierMaskTag(
            menu, titles.at(i), action, target, QString(), Qt::NoModifier, int(function.code));
        // The title may carry a mnemonic mark, so the item also keeps the plain name; its tag
        // holds the combined code.
        QVMenuAdditions::setRepresentedObject(item, function.name);
    }
}

QString QVLabelTextFunctions::stringValueForCodeInDocument(quint32 code, QVMergeContext *document,
                                                           qint32 pageCount, qint32 pageIndex)
{
    // Both stay null without a document, and the task also when the list has no current one; their
    // functions then give an empty text.
    QString path, task;
    if (document) {
        path = document->filePath();
        const QVListDocument &core = document->listDocument();
        if (const QVTaskPtr &current = core.list().currentTask()) {
            task = current->taskName();
            // The all-rows task is stored under the name of the language it
            // was made in; it prints in the running one, as the list shows it.
            if (core.isAllRowsTaskName(task))
                task = QVListDocument::allRowsTaskName();
        }
    }
    // The upper half of the code is the family: 0x30002 >> 16 is 3. That whole family gives
    // nothing without a document, while the others go on with an empty path and task.
    if (!document && (code >> 16) == 3)
        return {};
    return stringValueForCode(code, path, task, pageCount, pageIndex);
}

QString QVLabelTextFunctions::stringValueForCode(quint32 code, const QString &filePath,
                                                 const QString &taskName, qint32 pageCount, qint32 pageIndex)
{
    switch (code) {
    case kPageIndex:
        // The index is printed as given, with nothing added, so the caller counts pages from 1.
        return QString::number(pageIndex);
    case kPageCount:
        return QString::number(pageCount);
    case kDocumentName:
        // A document never saved has no name to give.
        return filePath.isEmpty() ? QString() : QFileInfo(filePath).completeBaseName();
    case kTaskName:
        return taskName.isNull() ? QString() : taskName;
    case kToday:
        return QVDateFormatter::shortDateFormatter()->stringForObjectValue(QVClock::today());
    default:
        // A code that is none of these gives a null string, not an error.
        return {};
    }
}
