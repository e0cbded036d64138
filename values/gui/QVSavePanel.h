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
};
