#pragma once
// The texts of the task editor and its panes: the string table
// "QVEditor_Task" of the bundle, by key.
#include "platform/QVBundle.h"

inline QString QVEditorText(const char *key)
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(key), QString(),
                                                                  QStringLiteral("QVEditor_Task"));
}
