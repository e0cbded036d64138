#pragma once
// The user's personal templates, in the personal folder.

#include "services/QVModelRegistry.h"

#include <QStringList>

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
