#pragma once
// The sheets a document window opens over itself, each made over the parent
// given, as its commands make them: what the tests of every sheet go
// through.

#include "editors/QVGetNumberFormatter.h"
#include "io/QVExportOptions.h"
#include "io/sheets/QVExportSheet.h"
#include "labels/QVGetPoseNumber.h"
#include "platform/QVBundle.h"
#include "window/sheets/QVGetAName.h"
#include "window/sheets/QVGetInsertBreakFlags.h"
#include "window/sheets/QVGetInsertColumnFlags.h"
#include "window/sheets/QVGetInsertRowFlags.h"

#include <QDialog>

#include <functional>
#include <vector>

namespace WindowSheets {

struct Sheet
{
    const char *name;
    std::function<QDialog *(QWidget *)> make;
};

inline std::vector<Sheet> all()
{
    return {
        {"name",
         [](QWidget *parent) {
             QVGetAName::Request request;
             request.message = QVLocalizedString(QStringLiteral("Nom de la tache :"));
             request.defaultName = QStringLiteral("Ventes");
             return new QVGetAName(request, parent);
         }},
        {"break", [](QWidget *parent) { return new QVGetInsertBreakFlags(parent); }},
        {"columns", [](QWidget *parent) { return new QVGetInsertColumnFlags(parent); }},
        {"rows", [](QWidget *parent) { return new QVGetInsertRowFlags(parent); }},
        {"number format", [](QWidget *parent) { return new QVGetNumberFormatter(parent); }},
        {"pose", [](QWidget *parent) { return new QVGetPoseNumber(parent); }},
        {"export", [](QWidget *parent) { return new QVExportSheet(QVExportOptions(), true, parent); }},
    };
}

} // namespace WindowSheets
