#pragma once
// The sheet that gives a style (or a label or sheet design) to every task
// or to the ticked ones: the multiple components sheet whose presentation,
// search and sort boxes stay off, the box of the given design alone on.
// Its info carries the design under "QVStyleSource" ("QVLabelSource",
// "QVSheetSource").
#include "window/sheets/QVGetMultipleTaskComponents.h"

class QVGetMultipleStyle : public QVGetMultipleTaskComponents
{
    Q_OBJECT
public:
    static constexpr const char *kStyleSourceKey = "QVStyleSource";

    QVGetMultipleStyle(const QVariantMap &info, quint32 taskFlags, QWidget *parent = nullptr);
    static void getTaskComponentsSheet(QVSheetPresenter &presenter, QWidget *window, const QVariantMap &info,
                                       quint32 taskFlags, DidEnd didEnd);

    // Flags 0 leave the boxes as they are.
    void setTaskFlags(quint32 flags) override;
};
