#pragma once
// The built-in templates, in the bundle's "Modeles" folder.

#include "services/QVModelRegistry.h"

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
