#include "editors/QVEditor_Facette.h"

#include "window/QVDocumentHost.h"

#include <QLayout>
#include <QWidget>

QVEditor_Facette::QVEditor_Facette() = default;

QVEditor_Facette::~QVEditor_Facette()
{
    mShouldReleaseCommand = nullptr;
    // Hiding moves the focus out of the view: a field that ends its edit
    // then must not call into the pane, whose own part is already gone.
    if (mView)
        for (QObject *part : mView->findChildren<QObject *>())
            QObject::disconnect(part, nullptr, this, nullptr);
    hide();
    delete mView.data();
}

void QVEditor_Facette::show(QWidget *host)
{
    if (mInSuperView || !mView || !host)
        return;
    // The area may have a layout (the hosts' boxes do): the view fills it.
    if (QLayout *layout = host->layout()) {
        mView->setParent(host);
        layout->addWidget(mView);
    } else {
        mView->setParent(host);
    }
    mView->setGeometry(QRect(QPoint(0, 0), host->size()));
    mView->show();
    mInSuperView = true;
}

void QVEditor_Facette::hide()
{
    if (!mInSuperView)
        return;
    mInSuperView = false;
    if (!mView)
        return;
    if (QWidget *host = mView->parentWidget())
        if (QLayout *layout = host->layout())
            layout->removeWidget(mView);
    mView->hide();
    mView->setParent(nullptr);
}

bool QVEditor_Facette::shouldRelease(std::function<void()>)
{
    return true;
}

void QVEditor_Facette::setLastKeyViewNextKeyView(QWidget *view)
{
    mLastKeyViewNextKeyView = view;
    if (QWidget *last = lastKeyView(); last && view)
        QWidget::setTabOrder(last, view);
}

void QVEditor_Facette::setQVDocument(QVDocumentHost *document)
{
    mQVDocument = document;
}

QVDocumentHost *QVEditor_Facette::qvDocument() const
{
    return static_cast<QVDocumentHost *>(mQVDocument.data());
}

void QVEditor_Facette::goOn()
{
    // The command asks again and may be held again.
    std::function<void()> command = std::exchange(mShouldReleaseCommand, nullptr);
    if (command)
        command();
}

void QVEditor_Facette::setView(QWidget *view)
{
    if (mView == view)
        return;
    hide();
    delete mView.data();
    mView = view;
}
