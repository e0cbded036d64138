#pragma once
// What an open panel asks for; a window's presenter (QVSheetPresenter)
// shows it as a sheet.
#include <QString>
#include <QStringList>

struct QVOpenPanel
{
    QString title;
    QString directory;
    QStringList nameFilters;
    bool allowsMultipleSelection = false;
    bool choosesDirectories = false;
    // An optional check box under the file list (the picture choosers'
    // "copy into my pictures"): shown when its title is not empty, starting
    // checked or not; its state at the end returns with the paths
    // (QVSheetPresenter::beginOpenPanelWithCheckBox).
    QString checkBoxTitle;
    bool checkBoxState = false;
};
