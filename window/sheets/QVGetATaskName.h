#pragma once
// The task-name sheet: the name sheet with the six components of the task
// to save as check boxes. A name that could be saved still needs one
// component; the result is the name and the component flags.
#include "window/sheets/QVGetAName.h"

#include <array>

class QCheckBox;

class QVGetATaskName : public QVGetAName
{
    Q_OBJECT
public:
    // `taskFlags` ticks the components (0 leaves presentation, search and
    // sort ticked).
    QVGetATaskName(const Request &request, quint32 taskFlags, QWidget *parent = nullptr);

    void setTaskFlags(quint32 flags);
    // The ticked components' flags (0x1 presentation ... 0x100000 label design).
    quint32 taskFlags() const;
    // One box per component, in the order presentation, search, sort,
    // style, sheet design, label design.
    QCheckBox *componentButton(quint32 flag) const;

protected:
    QVNameValidation::State validate(const QString &text) const override;

private:
    std::array<QCheckBox *, 6> mButtons{};
};
