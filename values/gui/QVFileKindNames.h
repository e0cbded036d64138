#pragma once
// The kind of each file that the program's file dialogs show beside its
// name, in the running language: a folder, a disk, a link to nothing, and
// the program's own documents and templates by the names the program gives
// them ("document Quirel"), where the system's catalogue of file types knows
// them only as unknown data. Other files keep the system's name of their
// type, which follows the running language too ("document CSV").
//
// The dialog's list reads its files through this model, which names the
// kinds as the list asks for them; the program tells at start which
// extensions are its own and under which keys of the default string table
// their kinds are named.

#include <QHash>
#include <QIdentityProxyModel>
#include <QList>
#include <QString>

class QFileDialog;

class QVFileKindNames : public QIdentityProxyModel
{
public:
    struct Kind
    {
        QString suffix; // without its point, any case
        QString nameKey;
    };
    static void setProgramKinds(QList<Kind> kinds);
    static const QList<Kind> &programKinds();

    // Names read in the running language.
    explicit QVFileKindNames(QObject *parent = nullptr);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The dialog's list reads its files through a model of its own.
    static void installOn(QFileDialog &dialog);

private:
    QHash<QString, QString> mOwnKinds; // by lower-case suffix
    QString mFolder;
    QString mDisk;
    // The toolkit's names that its tables leave in English in some
    // languages, and ours for them.
    QHash<QString, QString> mToolkitNames;
};
