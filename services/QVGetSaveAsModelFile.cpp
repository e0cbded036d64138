/*
 * Asks where to save a template in a save panel with a check box for keeping the rows, and passes
 * the answer to a callback. An empty path ends with an empty map and code 0. A chosen path ends
 * with code 1 and a map holding the completed path and the check box as 1 or 0.
 */
#include "services/QVGetSaveAsModelFile.h"

#include "platform/QVBundle.h"
#include "platform/QVFileManager.h"
#include "services/QVModelSaveWindow.h"
#include "values/gui/QVSheetPresenter.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

using QVLocalized::text;

void QVGetSaveAsModelFile::getSheetForWindow(QWidget *window, QVSheetPresenter &presenter,
                                             const QString &fileName, Ended ended)
{
    const QString extension = QString::fromLatin1(QVModelSaveWindow::kModelExtension);
    QVSavePanel panel;
    panel.title = text("QVGetSaveAsModelFile_Title");
    panel.directory = QVFileManager::sharedManager().personalModelFolderPath(0);
    panel.fileName = fileName;
    panel.nameFilters = {text("QVGetSaveAsModelFile_Filter") + QStringLiteral(" (*.") + extension +
                         QLatin1Char(')')};
    panel.defaultSuffix = extension;
    panel.checkBoxTitle = text("QVModelSave_Keep_Rows");
    panel.checkBoxState = false;
    // The window may go while the panel is up: its end then reaches nobody.
    QPointer<QWidget> guard(window);
    // A null guard alone cannot tell a window that has gone from one that was never given; without
    // a window the callback must still run.
    const bool hadWindow = window != nullptr;
    presenter.beginSavePanelWithCheckBox(
        panel, [guard, hadWindow, ended = std::move(ended)](const QString &path, bool keepRows) {
            if (!ended || (hadWindow && !guard))
                return;
            if (path.isEmpty()) {
                ended(QVariantMap(), 0);
                return;
            }
            ended(QVariantMap{{QString::fromLatin1(kFilePathKey), modelFilePath(path)},
                              {QString::fromLatin1(kSaveDataKey), keepRows ? 1 : 0}},
                  1);
        });
}

QString QVGetSaveAsModelFile::modelFilePath(const QString &chosen)
{
    if (chosen.isEmpty())
        return chosen;
    const QString extension = QString::fromLatin1(QVModelSaveWindow::kModelExtension);
    // Only the last suffix counts, in either case of letters: "Plan.v2" keeps its ".v2" and gets
    // the template extension after it.
    if (QFileInfo(chosen).suffix().compare(extension, Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QLatin1Char('.') + extension;
}
