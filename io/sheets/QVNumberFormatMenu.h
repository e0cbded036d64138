#pragma once
// The number-format menu of the mapping sheets: how the file writes its
// numbers. It lists the user's number formats (QVNumbers), each titled with
// its rendering of -1000, then "Définir…", which asks for the preferences'
// pane of number formats (the sheet's owner opens it). The text sheet puts
// the two decimal separators a file may use before them. A formatter in
// force that is none of these (one a profile brought) shows first. The menu
// follows the user's formats as the preferences change them.

#include "values/QVNumberFormatter.h"

#include <QComboBox>

class QVNumberFormatMenu : public QComboBox
{
    Q_OBJECT
public:
    // `decimalChoices`: offers "1,234.5" and "1 234,5" (QVTextImportOptions).
    explicit QVNumberFormatMenu(bool decimalChoices, QWidget *parent = nullptr);

    // Shows the formatter in force: the decimal choice `decimalChoice`
    // (-1: none), else the user's format equal to `current`, else `current`
    // itself, first.
    void reload(const QVNumberFormatter &current, int decimalChoice = -1);

    // The sample every item renders.
    static constexpr double kSample = -1000.0;

signals:
    void decimalChoiceChosen(int numberFormat);
    void formatterChosen(QVNumberFormatterConstPtr formatter);
    void defineRequested();

private:
    void choose(int index);

    bool mDecimalChoices;
    QVNumberFormatterPtr mCurrent;
    int mDecimalChoice = -1;
};
