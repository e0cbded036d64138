#pragma once
// The question a mapping sheet asks when its OK would import values that
// their columns' types cannot read (a word into a number column, a shop's
// name into a date column): how many would be lost, and whether to go back
// to the fields or import all the same. Going back is the first button, so
// that neither Return nor Escape loses anything.

#include "platform/QVBundle.h"
#include "platform/QVCountedString.h"
#include "platform/QVFormat.h"
#include "values/gui/QVAlert.h"

#include <optional>

// The answer of the button that imports all the same.
constexpr int kImportLosingValues = QVAlert::AlternateReturn;

// `countedLines`: the values were counted over the first lines of a file
// only, as many as that.
inline QVAlert lostValuesAlert(qint64 lost, std::optional<qint64> countedLines = std::nullopt)
{
    QVAlert alert;
    alert.style = QVAlert::Style::Warning;
    alert.messageText = QVLocalizedCount(lost, "Import_Valeur_Perdue", "Import_Valeurs_Perdues");
    alert.informativeText = QVLocalized::text("Import_Perte_Conseil");
    if (countedLines)
        alert.informativeText = qvFormatCounts(QVLocalized::text("Import_Pertes_Comptees"), {*countedLines}) +
                                u'\n' + alert.informativeText;
    alert.buttons = {{QVLocalized::text("Import_Revenir"), QVAlert::DefaultReturn},
                     {QVLocalized::text("Import_Importer_Quand_Meme"), kImportLosingValues}};
    return alert;
}
