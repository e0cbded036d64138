/*
 * Extends the name sheet with one check box per task component and makes the ticked set part of
 * the name test. The boxes themselves hold the state: setTaskFlags spreads a flag word over them
 * and taskFlags gathers it again, both walking kComponents in step with mButtons. Each toggle
 * repeats the test, so unticking the last component shows without any typing.
 */
#include "window/sheets/QVGetATaskName.h"

#include "model/QVTask.h"
#include "window/sheets/QVSheetSupport.h"
#include "window/sheets/QVTaskComponents.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>

using QVSheetSupport::text;

using QVTaskComponents::kComponents;

QVGetATaskName::QVGetATaskName(const Request &request, quint32 taskFlags, QWidget *parent)
    : QVGetAName(request, parent)
{
    setObjectName(QStringLiteral("QVGetATaskName"));
    auto *box = new QGroupBox(text("Composants_Memorises"), this);
    auto *grid = new QGridLayout(box);
    for (size_t i = 0; i < kComponents.size(); ++i) {
        mButtons[i] = new QCheckBox(text(kComponents[i].title), box);
        mButtons[i]->setObjectName(QString::fromLatin1(kComponents[i].name));
        // Fills downwards, three boxes to a column: index 4 lands in row 1, column 1.
        grid->addWidget(mButtons[i], int(i % 3), int(i / 3));
        connect(mButtons[i], &QCheckBox::toggled, this, &QVGetAName::testNameAgain);
    }
    addAccessory(box);
    // Presentation, search and sort unless the flags say otherwise.
    setTaskFlags(QVTask::PresentationFlag | QVTask::SearchFlag | QVTask::SortFlag);
    // A value of 0 keeps the three defaults just ticked; another value sets all the boxes anew, so
    // 0x1 alone unticks search and sort.
    setTaskFlags(taskFlags);
    testNameAgain();
}

void QVGetATaskName::setTaskFlags(quint32 flags)
{
    // 0 means "no preference" here, so this method cannot be used to untick every box.
    if (flags == 0)
        return;
    for (size_t i = 0; i < kComponents.size(); ++i)
        mButtons[i]->setChecked(flags & kComponents[i].flag);
}

quint32 QVGetATaskName::taskFlags() const
{
    quint32 flags = 0;
    for (size_t i = 0; i < kComponents.size(); ++i)
        if (mButtons[i]->isChecked())
            flags |= kComponents[i].flag;
    return flags;
}

QCheckBox *QVGetATaskName::componentButton(quint32 flag) const
{
    for (size_t i = 0; i < kComponents.size(); ++i)
        if (kComponents[i].flag == flag)
            return mButtons[i];
    // Reached when no component has exactly this flag, so the result can be null.
    return nullptr;
}

QVNameValidation::State QVGetATaskName::validate(const QString &typed) const
{
    // Before the boxes are made (the base's first test), no component counts.
    const quint32 flags = mButtons[0] ? taskFlags() : 0;
    return QVNameValidation::testTaskName(typed, request().forbiddenNames, request().reservedNames, flags);
}
