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
};
