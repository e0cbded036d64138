#pragma once
// Where a mapping sheet shows its own questions (a profile's name, a
// confirmation, a template that is gone): through the window's presenter
// when it is a scripted one, which answers without showing anything; a
// presenter that shows real sheets on the window cannot, its window being
// busy with the mapping sheet, so the questions show over the sheet itself.

#include "values/gui/QVSheetPresenter.h"
#include "values/gui/QVWindowSheetPresenter.h"

#include <QWidget>

#include <memory>

class QVNestedPresenter
{
public:
    void setPresenter(QVSheetPresenter *presenter) { mGiven = presenter; }
    QVSheetPresenter *given() const { return mGiven; }

    QVSheetPresenter &over(QWidget *sheet)
    {
        if (mGiven && !dynamic_cast<QVWindowSheetPresenter *>(mGiven))
            return *mGiven;
        if (!mOwn)
            mOwn = std::make_unique<QVWindowSheetPresenter>(sheet);
        return *mOwn;
    }

private:
    QVSheetPresenter *mGiven = nullptr;
    std::unique_ptr<QVSheetPresenter> mOwn;
};
