#pragma once
// Who learns what the template chooser ended with: a template, or nothing.
#include "services/QVModel.h"

class QVModelSelectionDelegate
{
public:
    virtual ~QVModelSelectionDelegate() = default;
    virtual void qvModelSelectionWindowSelected(const QVModelPtr &model) = 0;
    virtual void qvModelSelectionWindowCanceled() = 0;
};
