/*
 * Narrows the multiple components sheet to handing out a design: it replaces the message and the
 * OK title and locks the presentation, search and sort boxes off. The task table, the filter and
 * the resulting info are inherited unchanged. The flags are applied last, once those three boxes
 * are off.
 */
#include "window/sheets/QVGetMultipleStyle.h"

#include "model/QVTask.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/sheets/QVSheetSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using QVSheetSupport::text;

QVGetMultipleStyle::QVGetMultipleStyle(const QVariantMap &info, quint32 taskFlags, QWidget *parent)
    : QVGetMultipleTaskComponents(info, 0, parent)
{
    setObjectName(QStringLiteral("QVGetMultipleStyle"));
    messageField()->setText(
        text("Composants_Message_Decor").arg(info.value(QString::fromLatin1(kStyleSourceKey)).toString()));
    okButton()->setText(text("Appliquer"));
    // Only a design is given: presentation, search and sort stay off.
    for (quint32 flag :
         {quint32(QVTask::PresentationFlag), quint32(QVTask::SearchFlag), quint32(QVTask::SortFlag)}) {
        // Unticked as well as disabled, because disabling a box leaves its tick in place.
        componentButton(flag)->setChecked(false);
        componentButton(flag)->setEnabled(false);
    }
    setTaskFlags(taskFlags);
}

void QVGetMultipleStyle::getTaskComponentsSheet(QVSheetPresenter &presenter, QWidget *window,
                                                const QVariantMap &info, quint32 taskFlags, DidEnd didEnd)
{
    // A static function is not overridden, so this class needs its own to create the right sheet.
    auto *sheet = new QVGetMultipleStyle(info, taskFlags, window);
    presenter.beginSheet(sheet, [sheet, didEnd = std::move(didEnd)](int result) {
        const QVariantMap filled = sheet->endInfo();
        sheet->deleteLater();
        if (didEnd)
            didEnd(filled, result == QDialog::Accepted ? 1 : 0);
    });
}

void QVGetMultipleStyle::setTaskFlags(quint32 flags)
{
    // With 0 the boxes stay untouched, but OK is still worked out again.
    if (flags != 0)
        QVGetMultipleTaskComponents::setTaskFlags(flags);
    else
        checkButtons();
}
