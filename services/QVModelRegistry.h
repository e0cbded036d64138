#pragma once
// A folder of templates, scanned: templates at its top belong to the family
// " " (a single space), those in a sub-folder to the family of that folder's
// name; deeper folders, names beginning with "." and "Icon\r" are skipped.
// The built-in and the personal folders are its two kinds.

#include "platform/QVError.h"
#include "services/QVModel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QVModelRegistry
{
public:
    virtual ~QVModelRegistry() = default;

    // Rescans the folder; nothing on success, else a text saying why.
    std::optional<QString> loadModels();
    const QList<QVModelPtr> &models() const { return mModels; }
    const QHash<QString, QList<QVModelPtr>> &families() const { return mFamilies; }
    QStringList modelsNames() const;
    // The folder scanned; nothing (with the error) when there is none.
    virtual std::optional<QString> folderPath(QVError *error = nullptr) const = 0;

protected:
    explicit QVModelRegistry(quint32 origin) : mOrigin(origin) {}
    // Names a scan passes over: hidden ones and the folder icon's file.
    static bool isSkippedName(const QString &name);
    std::optional<QString> loadModelsFolder(const QString &path, int level);
    void buildFamilies();

    quint32 mOrigin;
    QList<QVModelPtr> mModels;
    QHash<QString, QList<QVModelPtr>> mFamilies;
};
