#pragma once
// What the small sheets of the document share: texts from the default
// string table, and the OK and Cancel buttons (OK answers 1, Cancel 0).
#include "platform/QVBundle.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace QVSheetSupport {

using QVLocalized::text;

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

// A pop-up of choices, each with the number it stands for.
inline QComboBox *popUp(QDialog *sheet, const char *name,
                        std::initializer_list<std::pair<const char *, quint32>> items)
{
    auto *menu = new QComboBox(sheet);
    menu->setObjectName(QString::fromLatin1(name));
    for (const auto &[key, value] : items)
        menu->addItem(text(key), value);
    return menu;
}

// Room beside a window's title in its title bar: the icon and the buttons
// that shrink, enlarge and close it.
constexpr int kTitleBarButtonsWidth = 160;

// The narrowest width that shows `sheet`'s title whole in its title bar,
// which writes it in bold.
inline int widthHoldingTitle(const QWidget *sheet)
{
    QFont bold = sheet->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(sheet->windowTitle()) + kTitleBarButtonsWidth;
}

// Lays the sheet out: the form, then OK and Cancel; answers OK. The sheet
// is at least as wide as its title, which a narrow form would cut short.
inline QPushButton *layOut(QDialog *sheet, QFormLayout *form, const QString &okTitle)
{
    QDialogButtonBox *buttons = okCancelButtons(sheet, okTitle);
    auto *layout = new QVBoxLayout(sheet);
    layout->addLayout(form);
    layout->addWidget(buttons);
    sheet->setMinimumWidth(widthHoldingTitle(sheet));
    return buttons->findChild<QPushButton *>(QStringLiteral("okButton"));
}

} // namespace QVSheetSupport
