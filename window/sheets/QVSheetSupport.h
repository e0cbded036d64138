#pragma once
// What the small sheets of the document share: texts from the default
// string table, and the OK and Cancel buttons (OK answers 1, Cancel 0).
#include "platform/QVBundle.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace QVSheetSupport {

inline QString text(const char *key)
{
    return QVLocalizedString(QString::fromUtf8(key));
}

// The OK and Cancel buttons of `sheet`: OK accepts, Cancel rejects.
inline QDialogButtonBox *okCancelButtons(QDialog *sheet, const QString &okTitle)
{
    auto *box = new QDialogButtonBox(sheet);
    QPushButton *cancel = box->addButton(text("Annuler"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton *ok = box->addButton(okTitle, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    return box;
}

} // namespace QVSheetSupport
