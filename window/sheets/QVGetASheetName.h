#pragma once
// The record-sheet name sheet: the style-name sheet's favourites box and
// name tests over the names of the list's, the favourite and the built-in
// sheets. The result is the name and the flags: 0x10000000 for the
// favourites, 0x20000000 kept for the built-in sheets (asked in red, the
// box off and disabled).
#include "window/sheets/QVGetAStyleName.h"

class QVGetASheetName : public QVGetAStyleName
{
    Q_OBJECT
public:
    QVGetASheetName(const Request &request, quint32 sheetFlags, const QVNameValidation::DesignNames &names,
                    QWidget *parent = nullptr)
        : QVGetAStyleName(request, sheetFlags, names, parent)
    {
        setObjectName(QStringLiteral("QVGetASheetName"));
    }

    void setSheetFlags(quint32 flags) { setStyleFlags(flags); }
    quint32 sheetFlags() const { return styleFlags(); }
};
