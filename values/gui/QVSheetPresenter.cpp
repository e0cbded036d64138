/*
 * Keeps the application-wide presenter pointer and answers with a window presenter, built on the
 * first request, while that pointer is null.
 */
#include "values/gui/QVSheetPresenter.h"

#include "values/gui/QVWindowSheetPresenter.h"

namespace {
QVSheetPresenter *gApplicationPresenter = nullptr;
} // namespace

QVSheetPresenter &QVSheetPresenter::application()
{
    static QVWindowSheetPresenter real(nullptr);
    return gApplicationPresenter ? *gApplicationPresenter : real;
}

void QVSheetPresenter::setApplication(QVSheetPresenter *presenter)
{
    gApplicationPresenter = presenter;
}
