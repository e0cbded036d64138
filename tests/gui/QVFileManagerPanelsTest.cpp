// The documents folder reaches the real file dialogs of the window layers.
#include "platform/QVFileManager.h"

#include <QDir>
#include <QFileDialog>

#include <gtest/gtest.h>

TEST(QVFileManagerPanels, FileDialogsStartInTheDocumentsFolder)
{
    QVFileManager &manager = QVFileManager::sharedManager();
    const QString lists = QDir::homePath() + QStringLiteral("/Lists");
    QDir().mkpath(lists);
    // Reports a panel closed with 1, the value of QDialog::Accepted, in this folder; both modes
    // below must then start there.
    manager.adjustAfterOpenDocumentInReturnCode(lists, 1);
    for (const QFileDialog::AcceptMode mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        QFileDialog dialog;
        // Qt's own dialog keeps directory() independent of the platform's native panel.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(mode);
        // Starting at the root means the check passes only if the prepare call moves the dialog.
        dialog.setDirectory(QDir::rootPath());
        if (mode == QFileDialog::AcceptOpen)
            manager.prepareToOpenDocument(dialog);
        else
            manager.prepareToSaveDocument(dialog);
        EXPECT_EQ(dialog.directory().absolutePath(), lists) << mode;
    }
}
