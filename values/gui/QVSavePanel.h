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
    // An optional check box under the file list (the template panel's
    // "keep the rows"): shown when its title is not empty, starting checked
    // or not; its state at the end returns with the path
    // (QVSheetPresenter::beginSavePanelWithCheckBox).
    QString checkBoxTitle;
    bool checkBoxState = false;
};
