#pragma once
// The question a mapping sheet asks when its OK would import values that
// their columns' types cannot read (a word into a number column, a shop's
// name into a date column), or would read as another value than the one
// written (a telephone number into a date column): how many would be lost
// and how many replaced, and whether to go back to the fields, to keep the
// fields that hold them as text (new columns only) or to import all the
// same. Going back is the first button, so that neither Return nor Escape
// loses or changes anything.

#include "io/QVImportPairing.h"
#include "platform/QVBundle.h"
#include "platform/QVCountedString.h"
#include "platform/QVFormat.h"
#include "values/gui/QVAlert.h"

#include <optional>

// The answers of the buttons that import all the same, and that keep the
// fields as text and import.
constexpr int kImportLosingValues = QVAlert::AlternateReturn;
constexpr int kImportKeepingText = QVAlert::OtherReturn;

// `countedLines`: the values were counted over the first lines of a file
// only, as many as that. `offersText`: the fields make new columns, whose
// type the user may choose.
// `cutNote`: what the sheet tells of the values longer than a cell, which
// the import cuts (empty: none).
inline QVAlert lostValuesAlert(const QVImportPairing::Losses &losses,
                               std::optional<qint64> countedLines = std::nullopt, bool offersText = false,
                               const QString &cutNote = QString())
{
    QVAlert alert;
    alert.style = QVAlert::Style::Warning;
    QStringList told;
    if (losses.lost > 0)
        told.append(QVLocalizedCount(losses.lost, "Import_Valeur_Perdue", "Import_Valeurs_Perdues"));
    if (losses.replaced > 0)
        told.append(QVLocalizedCount(losses.replaced, "Import_Valeur_Remplacee", "Import_Valeurs_Remplacees"));
    if (!cutNote.isEmpty())
        told.append(cutNote);
    offersText = offersText && losses.any();
    alert.messageText = told.join(u' ');
    alert.informativeText = QVLocalized::text(offersText       ? "Import_Perte_Conseil_Texte"
                                              : losses.any() ? "Import_Perte_Conseil"
                                                             : "Import_Coupe_Conseil");
    if (countedLines)
        alert.informativeText = qvFormatCounts(QVLocalized::text("Import_Pertes_Comptees"), {*countedLines}) +
                                u'\n' + alert.informativeText;
    alert.buttons = {{QVLocalized::text("Import_Revenir"), QVAlert::DefaultReturn}};
    if (offersText)
        alert.buttons.append({QVLocalized::text("Import_Garder_Texte"), kImportKeepingText});
    alert.buttons.append({QVLocalized::text("Import_Importer_Quand_Meme"), kImportLosingValues});
    // Escape goes back to the fields, as Return does.
    alert.cancelReturn = QVAlert::DefaultReturn;
    return alert;
}
