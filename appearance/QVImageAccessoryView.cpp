/*
 * Carries the copy choice between an open panel and the side's image manager: title and state go
 * into the panel, and the answer that comes back decides whether the chosen picture is imported.
 */
#include "appearance/QVImageAccessoryView.h"

#include "appearance/QVBackImageManager.h"
#include "appearance/QVFrameImageManager.h"
#include "platform/QVBundle.h"

QString QVImageAccessoryView::copyButtonTitle() const
{
    return QVLocalized::text(mSide == QVImageSide::Back ? "QVBackImageAccessoryView_Copy"
                                                        : "QVFrameImageAccessoryView_Copy");
}

void QVImageAccessoryView::installInPanel(QVOpenPanel &panel) const
{
    panel.checkBoxTitle = copyButtonTitle();
    panel.checkBoxState = mCopyButton;
}

QVImageManager &QVImageAccessoryView::manager() const
{
    if (mSide == QVImageSide::Back)
        return QVBackImageManager::sharedManager();
    return QVFrameImageManager::sharedManager();
}

QString QVImageAccessoryView::finishPanel(const QString &path, bool copy, QVError *error)
{
    // Kept even when nothing is copied, so the next installInPanel on this object starts from it.
    mCopyButton = copy;
    if (!copy || path.isEmpty())
        return QString();
    return manager().importPersonalImage(path, error);
}
