#pragma once
// The label-design name sheet: the style-name sheet's favourites box and
// name tests over the names of the list's, the favourite and the built-in
// label designs. The result is the name and the flags: 0x10000000 for the
// favourites, 0x20000000 kept for the built-in designs.
#include "window/sheets/QVGetAStyleName.h"

class QVGetALabelName : public QVGetAStyleName
{
    Q_OBJECT
public:
    QVGetALabelName(const Request &request, quint32 labelFlags, const QVNameValidation::DesignNames &names,
                    QWidget *parent = nullptr)
        : QVGetAStyleName(request, labelFlags, names, parent)
    {
        setObjectName(QStringLiteral("QVGetALabelName"));
    }

    void setLabelFlags(quint32 flags) { setStyleFlags(flags); }
    quint32 labelFlags() const { return styleFlags(); }
};
