#include "io/sheets/QVNumberFormatMenu.h"

#include "io/QVTextImportOptions.h"
#include "platform/QVBundle.h"
#include "platform/QVNotificationCenter.h"
#include "values/QVNumbers.h"

namespace {

// What an item stands for, as its data.
enum Item : int
{
    Current = -1,
    Define = -2,
    DecimalPoint = -10, // -10 - the numberFormat
};

} // namespace

QVNumberFormatMenu::QVNumberFormatMenu(bool decimalChoices, QWidget *parent)
    : QComboBox(parent), mDecimalChoices(decimalChoices), mCurrent(QVNumberFormatter::defaultFormatter())
{
    setObjectName(QStringLiteral("numberFormat"));
    connect(this, &QComboBox::activated, this, &QVNumberFormatMenu::choose);
    // The preferences change the user's formats: the menu shows them anew.
    QVNotificationCenter::defaultCenter().addObserver(this, QStringLiteral("QVNumbersDidChangeNotification"),
                                                      nullptr, [this](const QVNotification &) {
                                                          QVNumbers::sharedManager().reloadNumbers();
                                                          reload(*mCurrent, mDecimalChoice);
                                                      });
}

void QVNumberFormatMenu::reload(const QVNumberFormatter &current, int decimalChoice)
{
    mCurrent = current.copy();
    mDecimalChoice = decimalChoice;
    const QSignalBlocker blocker(this);
    clear();
    int selected = -1;
    if (mDecimalChoices) {
        for (const int choice : {int(QVTextImportOptions::DecimalPoint), int(QVTextImportOptions::DecimalComma)}) {
            addItem(QVLocalized::text(choice == QVTextImportOptions::DecimalComma ? "Import_Nombres_Virgule"
                                                                                   : "Import_Nombres_Point"),
                    int(DecimalPoint) - choice);
            if (choice == decimalChoice)
                selected = count() - 1;
        }
    }
    const QList<QVNumbers::Entry> &numbers = QVNumbers::sharedManager().numbers();
    if (count() > 0 && !numbers.isEmpty())
        insertSeparator(count());
    for (int k = 0; k < numbers.size(); ++k) {
        if (!numbers[k].formatter)
            continue;
        // Titled as the preferences and the window's Nombres menu title it:
        // a format that hides its zeros says so, and does not read as its
        // twin that shows them.
        addItem(numbers[k].formatter->attributedTitleForObjectValue(kSample).string, k);
        if (selected < 0 && decimalChoice < 0 && numbers[k].formatter->isEqual(current))
            selected = count() - 1;
    }
    insertSeparator(count());
    addItem(QVLocalized::text("QV_Number_Format_Define"), int(Define));
    if (selected < 0) {
        // A formatter of none of the items: itself, first.
        insertItem(0, current.attributedTitleForObjectValue(kSample).string, int(Current));
        insertSeparator(1);
        selected = 0;
    }
    setCurrentIndex(selected);
}

void QVNumberFormatMenu::choose(int index)
{
    const int item = itemData(index).toInt();
    if (item == Define) {
        // The choice in force stays; the user defines formats elsewhere.
        reload(*mCurrent, mDecimalChoice);
        emit defineRequested();
    } else if (item <= int(DecimalPoint)) {
        emit decimalChoiceChosen(int(DecimalPoint) - item);
    } else if (item >= 0) {
        const QList<QVNumbers::Entry> &numbers = QVNumbers::sharedManager().numbers();
        if (item < numbers.size() && numbers[item].formatter)
            emit formatterChosen(numbers[item].formatter);
    }
}
