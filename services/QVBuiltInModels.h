#pragma once
// The built-in templates: the "Modeles" folder of the running language's
// region in the bundle (the United States' English ones), else of the
// language, or the French ones at the bundle's top ("Modeles") for a
// language that has none of its own.

#include "services/QVModelRegistry.h"

class QVBuiltInModels : public QVModelRegistry
{
public:
    static QVBuiltInModels &sharedManager();
    // Scans once per run, while it holds no template (again when the
    // running language's folder is another one).
    std::optional<QString> load();
    std::optional<QString> folderPath(QVError *error = nullptr) const override;
    // Tests point the registry elsewhere; empty gives the bundle's folder.
    void setFolderPath(const QString &path) { mFolderPath = path; }

private:
    QVBuiltInModels() : QVModelRegistry(QVModel::kBuiltIn) {}
    QString mFolderPath;
    QString mScannedPath;
};
