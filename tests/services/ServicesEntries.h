#pragma once
// Entries the services' tests build over and over: a date format as the
// preferences store it, and the keys the template outlines keep their state in.

#include "services/QVModelOutlines.h"
#include "values/QVDates.h"

#include <QString>
#include <QVariantMap>

namespace ServicesTest {

// A date format entry as the preferences store it.
inline QVariantMap dateEntry(const char *format)
{
    QVariantMap entry = QVDates::emptyDate();
    entry.insert(QString(QVDates::kFormatKey), QString::fromLatin1(format));
    return entry;
}

// Every key the template chooser's outlines keep their expansion and choice in.
inline const char *const kOutlineKeys[] = {
    QVModelFamilyOutlineView::kFamilyTypeKey,    QVModelFamilyOutlineView::kFamilyNameKey,
    QVModelFamilyOutlineView::kExpandBuiltInKey, QVModelFamilyOutlineView::kExpandPersonalKey,
    QVModelOutlineView::kModelTypeKey,           QVModelOutlineView::kModelNameKey};

} // namespace ServicesTest
