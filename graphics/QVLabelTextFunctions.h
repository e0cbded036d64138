#pragma once
// The catalogue of label-text functions: the page, the page count, the
// document's name, the current task's name and today's date, which texts
// hold as function tokens. Families, names and codes come from the bundle's
// "QVLabelTextFunctions.plist" of the running language: an array of
// families {"QVFamilyName", "QVFamilyCode", "QVFamilyFunctions": [
// {"QVFunctionName", "QVFunctionCode"}, ...]}. A family or a function
// without a name or with code 0 is left out. A function is known by its
// combined code, family << 16 plus function; the codes whose values the
// program computes are fixed (see stringValueForCode...).
//
// Lookups go through the functions in the file's order. A catalogue that
// cannot be read is empty, and every call tries the file again.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class QMenu;
class QObject;
class QVMergeContext;
class QWidget;

class QVLabelTextFunctions
{
public:
    static constexpr quint32 kPageIndex = 0x20001;
    static constexpr quint32 kPageCount = 0x20002;
    static constexpr quint32 kDocumentName = 0x30001;
    static constexpr quint32 kTaskName = 0x30002;
    static constexpr quint32 kToday = 0x40001;

    static QVLabelTextFunctions &sharedManager();

    // Reads the catalogue unless it is read; whether it is there.
    bool loadFunctions();
    // Forgets the catalogue (after the language changed); the next call
    // reads it again.
    void reset();
    // The families as the file gives them; empty when it cannot be read.
    QVariantList functions();
    // The names of the usable functions, in file order.
    QStringList functionsNames();
    // The name of the function of a combined code; empty when none.
    QString functionName(quint32 code);
    // The function of that name, else the first whose name equals it with
    // case ignored: its dictionary with its family's code added under
    // "QVFamilyCode"; empty when none.
    QVariantMap findFunction(const QString &name);
    // A new flat menu of the usable functions (the families one after the
    // other): title the name, tag the combined code, represented object the
    // name; triggering an item calls `target`'s `action` with the item.
    QMenu *menuWithFunctions(QWidget *parent, QObject *target, const QByteArray &action);
    // Empties the menu and fills it so.
    void fillMenuWithFunctions(QMenu *menu, QObject *target, const QByteArray &action);
    // The text of a function for a document, a page count and a page index
    // (the first page being 1); a null string for a code without value, and
    // for the document's values without a document or a saved file.
    QString stringValueForCodeInDocument(quint32 code, QVMergeContext *document, qint32 pageCount,
                                         qint32 pageIndex);
    // The same from what the document would give: its file and task names.
    static QString stringValueForCode(quint32 code, const QString &filePath, const QString &taskName,
                                      qint32 pageCount, qint32 pageIndex);

private:
    QVLabelTextFunctions() = default;
    struct Function
    {
        QString name;
        quint32 code = 0; // combined
        QVariantMap entry;
    };

    bool mLoaded = false;
    QVariantList mFunctions;
    QList<Function> mUsable; // file order
};
