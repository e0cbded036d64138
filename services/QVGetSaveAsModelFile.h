#pragma once
// A save panel for a template file, with a box that keeps the list's rows
// in the template. It ends with a dictionary of "QVFilePath" (the chosen
// file, always ending in ".quirelmodel") and "QVSaveData" (the box, 0 or
// 1), and the code 1, or an empty dictionary and 0 when cancelled.

#include <QString>
#include <QVariantMap>

#include <functional>

class QVSheetPresenter;
class QWidget;

class QVGetSaveAsModelFile
{
public:
    static constexpr const char *kFilePathKey = "QVFilePath";
    static constexpr const char *kSaveDataKey = "QVSaveData";
    using Ended = std::function<void(const QVariantMap &info, int code)>;

    // Begins the panel on the window through its presenter, starting in the
    // personal template folder with `fileName` proposed and the box off.
    static void getSheetForWindow(QWidget *window, QVSheetPresenter &presenter, const QString &fileName,
                                  Ended ended);

    // The file the panel ends with: the template extension is added to a
    // path that lacks it (the panel requires that file type).
    static QString modelFilePath(const QString &chosen);
};
