#pragma once
// What a save panel asks for; a window's presenter (QVSheetPresenter) shows
// it as a sheet.
#include <QString>
#include <QStringList>

struct QVSavePanel
{
    QString title;
    QString directory;
    QString fileName;        // proposed name
    QStringList nameFilters; // "Documents Quirel (*.quirel)"
    QString defaultSuffix;   // added to a name typed without one
    // Folders of this extension ("site") are what the panel saves: the name
    // of one that is there is chosen as a file is (after the question
    // whether to replace it), not opened as a folder.
    QString packageSuffix;
    // An optional check box under the file list (the template panel's
    // "keep the rows"): shown when its title is not empty, starting checked
    // or not; its state at the end returns with the path
    // (QVSheetPresenter::beginSavePanelWithCheckBox).
    QString checkBoxTitle;
    bool checkBoxState = false;
};
