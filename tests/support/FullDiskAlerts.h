#pragma once
// What the person sees when a write fails in a window whose sheets a
// scripted presenter answers: the alerts shown since a moment, and the
// check that there is exactly one, telling the file and the reason.

#include "values/gui/QVScriptedSheetPresenter.h"

#include <gtest/gtest.h>

namespace FullDisk {

// The alerts shown since request `from`.
inline QList<QVAlert> alertsSince(const QVScriptedSheetPresenter &presenter, qsizetype from)
{
    QList<QVAlert> alerts;
    for (qsizetype i = from; i < presenter.requests().size(); ++i)
        if (presenter.requests()[i].kind == QVScriptedSheetPresenter::Kind::Alert)
            alerts.append(presenter.requests()[i].alert);
    return alerts;
}

// One alert, whose title is `title` (when given) and whose texts name the
// file and give the reason.
inline void expectOneAlertTelling(const QList<QVAlert> &alerts, const QString &file, const QString &reason,
                                  const QString &title = QString())
{
    ASSERT_EQ(alerts.size(), 1);
    const QString told = alerts[0].messageText + u'\n' + alerts[0].informativeText;
    if (!title.isNull()) {
        EXPECT_EQ(alerts[0].messageText, title);
    }
    EXPECT_TRUE(told.contains(reason)) << told.toStdString() << "\nwithout: " << reason.toStdString();
    EXPECT_TRUE(told.contains(file)) << told.toStdString() << "\nwithout: " << file.toStdString();
}

} // namespace FullDisk
