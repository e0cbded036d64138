#include "controls/QVFontPanel.h"

#include "platform/QVBundle.h"
#include "values/gui/QVFontManager.h"

#include <QFontDialog>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QPointer<QVFontPanel> gPanel;

} // namespace

QVFontPanel &QVFontPanel::sharedFontPanel()
{
    if (!gPanel)
        gPanel = new QVFontPanel;
    return *gPanel;
}

bool QVFontPanel::hasSharedFontPanel()
{
    return bool(gPanel);
}

QVFontPanel::QVFontPanel()
    : QWidget(nullptr, Qt::Tool), mDialog(new QFontDialog(this)), mMultiple(new QLabel(this))
{
    setObjectName(QStringLiteral("QVFontPanel"));
    setWindowTitle(QVLocalizedString(QStringLiteral("QVFontPanel_Title")));
    // A panel in the window, not a dialog of its own: no buttons, every
    // choice sent at once.
    mDialog->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    mDialog->setWindowFlags(Qt::Widget);
    mDialog->setSizeGripEnabled(false);
    mMultiple->setText(QVLocalizedString(QStringLiteral("QVFontPanel_Multiple")));
    mMultiple->setObjectName(QStringLiteral("QVFontPanelMultiple"));
    QFont note = mMultiple->font();
    note.setItalic(true);
    mMultiple->setFont(note);
    mMultiple->setContentsMargins(8, 6, 8, 0);
    mMultiple->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mMultiple);
    layout->addWidget(mDialog, 1);
    mDialog->show();

    QVFontManager &manager = QVFontManager::sharedManager();
    connect(&manager, &QVFontManager::selectedFontDidChange, this, [this] {
        if (isVisible())
            followManager();
    });
    connect(mDialog, &QFontDialog::currentFontChanged, this, [this](const QFont &font) {
        if (!mUpdating)
            QVFontManager::sharedManager().fontPanelDidChooseFont(font);
    });
}

void QVFontPanel::orderFrontFontPanel()
{
    // The target shows its font before the panel does.
    if (QVFontPanelTarget *target = QVFontManager::sharedManager().target())
        target->updateFontPanel();
    show();
    raise();
    followManager();
}

void QVFontPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followManager();
}

void QVFontPanel::followManager()
{
    const QVFontManager &manager = QVFontManager::sharedManager();
    mMultiple->setVisible(manager.isMultiple());
    if (!manager.hasSelectedFont() || mDialog->currentFont() == manager.selectedFont())
        return;
    mUpdating = true;
    mDialog->setCurrentFont(manager.selectedFont());
    mUpdating = false;
}
