#pragma once
// Templates: lists saved as files ("*.quirelmodel", or the earlier
// "*.crvnmodele") in two folders, the built-in one in the bundle
// ("Modeles") and the user's personal one. A registry scans its folder:
// templates at its top belong to the family " " (a single space), those in
// a sub-folder to the family of that folder's name; deeper folders, names
// beginning with "." and "Icon\r" are skipped. A template's list is read
// when asked for, and kept (loadData) or read anew for a new document
// (loadDataOriginal), so that what a preview changes never reaches one.

#include "platform/QVError.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QVList;

class QVModel
{
public:
    static constexpr quint32 kOriginMask = 0xF000000;
    static constexpr quint32 kBuiltIn = 0x1000000;
    static constexpr quint32 kPersonal = 0x2000000;
    static inline const QString kTopFamily = QStringLiteral(" ");

    static QString uniqueID();

    QString modelName() const { return mModelName; }
    void setModelName(const QString &name) { mModelName = name; }
    QString modelFamily() const { return mModelFamily; }
    void setModelFamily(const QString &family) { mModelFamily = family; }
    quint32 styleFlags() const { return mModelFlags; }
    void setModelFlags(quint32 flags) { mModelFlags = flags; }
    quint32 modelWorkingFlags() const { return mModelWorkingFlags; }
    void setModelWorkingFlags(quint32 flags) { mModelWorkingFlags = flags; }
    QString modelID() const { return mModelID; }
    void setModelID(const QString &identifier) { mModelID = identifier; }

    // The file's path; nothing (with the error) when the personal folder
    // is unavailable or the origin unknown.
    std::optional<QString> fullPath(QVError *error = nullptr) const;
    // The list, read once and kept.
    std::shared_ptr<QVList> loadData(QVError *error = nullptr);
    // A new list read from the file at every call, never kept.
    std::shared_ptr<QVList> loadDataOriginal(QVError *error = nullptr) const;
    void releaseData() { mModelData.reset(); }

    // Localized, case-insensitive order of the names; a strict order (equal
    // names are ordered by their code units, then by origin).
    static bool lessByName(const QVModel &a, const QVModel &b);

private:
    QString mModelName;
    QString mModelFamily = kTopFamily;
    quint32 mModelFlags = 0;
    quint32 mModelWorkingFlags = 0;
    QString mModelID;
    std::shared_ptr<QVList> mModelData;
};

using QVModelPtr = std::shared_ptr<QVModel>;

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
    std::optional<QString> loadModelsFolder(const QString &path, int level);
    void buildFamilies();

    quint32 mOrigin;
    QList<QVModelPtr> mModels;
    QHash<QString, QList<QVModelPtr>> mFamilies;
};

class QVBuiltInModels : public QVModelRegistry
{
public:
    static QVBuiltInModels &sharedManager();
    // Scans once per run, while it holds no template.
    std::optional<QString> load();
    std::optional<QString> folderPath(QVError *error = nullptr) const override;
    // Tests point the registry elsewhere; empty gives the bundle's folder.
    void setFolderPath(const QString &path) { mFolderPath = path; }

private:
    QVBuiltInModels() : QVModelRegistry(QVModel::kBuiltIn) {}
    QString mFolderPath;
};

class QVPersonalModels : public QVModelRegistry
{
public:
    static QVPersonalModels &sharedManager();
    // Scans at every call, so new templates show.
    std::optional<QString> load() { return loadModels(); }
    std::optional<QString> folderPath(QVError *error = nullptr) const override;
    // Every family folder, empty ones included (" " stands for the top).
    std::optional<QStringList> familiesFolders() const;
    // Makes the personal templates the targets the field-mapping sheets
    // offer (io/sheets/QVMappingTemplates), scanned anew whenever a sheet
    // asks for them.
    static void installAsMappingTemplates();

private:
    QVPersonalModels() : QVModelRegistry(QVModel::kPersonal) {}
};
