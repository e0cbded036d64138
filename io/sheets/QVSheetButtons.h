#pragma once
// The OK and Cancel buttons every import and export sheet ends with, their
// texts from the string tables.

#include "platform/QVBundle.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

inline QDialogButtonBox *addSheetButtons(QDialog *sheet, QBoxLayout *layout, const QString &okTitle)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, sheet);
    buttons->button(QDialogButtonBox::Ok)->setText(okTitle);
    buttons->button(QDialogButtonBox::Cancel)->setText(QVLocalizedString(QStringLiteral("Annuler")));
    QObject::connect(buttons, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}
