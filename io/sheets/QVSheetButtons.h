#pragma once
// The OK and Cancel buttons every import and export sheet ends with, their
// texts from the string tables; and the browser of the mapping sheets, which
// steps through the lines, cards or rows whose values the fields show.

#include "platform/QVBundle.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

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

// The previous and next arrows around the text that says which record is
// shown, on a line of their own; named after `record` ("Line": "previousLine",
// "nextLine", "lineText").
struct QVRecordBrowser
{
    QToolButton *previous = nullptr;
    QLabel *text = nullptr;
    QToolButton *next = nullptr;
};

inline QVRecordBrowser addRecordBrowser(QWidget *sheet, QBoxLayout *layout, const QString &record)
{
    QVRecordBrowser browser;
    auto *row = new QHBoxLayout;
    browser.previous = new QToolButton(sheet);
    browser.previous->setObjectName(QStringLiteral("previous") + record);
    browser.previous->setArrowType(Qt::LeftArrow);
    browser.next = new QToolButton(sheet);
    browser.next->setObjectName(QStringLiteral("next") + record);
    browser.next->setArrowType(Qt::RightArrow);
    browser.text = new QLabel(sheet);
    browser.text->setObjectName(record.toLower() + QStringLiteral("Text"));
    row->addWidget(browser.previous);
    row->addWidget(browser.text);
    row->addWidget(browser.next);
    row->addStretch();
    layout->addLayout(row);
    return browser;
}
