// The name-entry sheet and the insert sheets on their own: what OK, Cancel
// and the error text say for every kind of typed name, and what the
// position pop-ups offer.
#include "platform/QVBundle.h"
#include "window/sheets/QVGetAName.h"
#include "window/sheets/QVGetInsertBreakFlags.h"
#include "window/sheets/QVGetInsertRowFlags.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

} // namespace

// One sheet goes through all the names in turn, so a row also checks that what the previous name
// set is undone: after "Clients" turns OK into the replace button, "Clientsx" must bring back the
// request's own label and make OK the default again.
TEST(NameSheet, TestsTheTypedNameAgainstUsedAndReservedNames)
{
    QVGetAName::Request request;
    request.message = QStringLiteral("Nom de la tache :");
    request.okButtonLabel = QStringLiteral("Memoriser");
    request.forbiddenNames = {QStringLiteral("Clients"), QStringLiteral("Relances")};
    request.reservedNames = {QStringLiteral("Personnalisee"), QStringLiteral("Toutes les lignes")};
    QVGetAName sheet(request);
    using State = QVNameValidation::State;
    struct Case
    {
        const char *typed;
        State state;
        bool ok;
        bool replaces; // OK reads "Remplacer" and Cancel is the default
        // Null stands for an empty error field; otherwise the constant is a key that goes through
        // QVLocalized::text before the comparison.
        const char *error;
    } cases[] = {
        {"", State::Empty, false, false, nullptr},
        {"Nouvelle", State::Valid, true, false, nullptr},
        {"Clients", State::Used, true, true, QVNameValidation::kUsedMessage},
        {"Clientsx", State::Valid, true, false, nullptr},
        {"clients", State::Valid, true, false, nullptr},
        {"Personnalisee", State::Reserved, false, false, QVNameValidation::kReservedMessage},
        {"personnalisee", State::Valid, true, false, nullptr},
    };
    for (const Case &c : cases) {
        sheet.nameField()->setText(QString::fromUtf8(c.typed));
        // The test is asked for directly, with the same text as the field, so the verdict does not
        // depend on setText starting one.
        sheet.testNameWithString(QString::fromUtf8(c.typed));
        EXPECT_EQ(sheet.state(), c.state) << c.typed;
        EXPECT_EQ(sheet.okButton()->isEnabled(), c.ok) << c.typed;
        EXPECT_EQ(sheet.okButton()->text(), c.replaces ? QVLocalized::text(QVNameValidation::kReplaceTitle)
                                                       : QStringLiteral("Memoriser"))
            << c.typed;
        // Exactly one of the two buttons must be the default. With a used name it is Cancel, so
        // that Return does not replace an entry.
        EXPECT_EQ(sheet.cancelButton()->isDefault(), c.replaces) << c.typed;
        EXPECT_EQ(sheet.okButton()->isDefault(), !c.replaces) << c.typed;
        EXPECT_EQ(sheet.errorField()->text(), c.error ? QVLocalized::text(c.error) : QString()) << c.typed;
    }
}

TEST(NameSheet, OpensWithItsDefaultNameTested)
{
    QVGetAName::Request request;
    request.defaultName = QStringLiteral("Clients");
    request.forbiddenNames = {QStringLiteral("Clients")};
    QVGetAName sheet(request);
    // No call to testNameWithString here: the constructor itself must have tested the default
    // name.
    EXPECT_EQ(sheet.state(), QVNameValidation::State::Used);
    EXPECT_EQ(sheet.nameField()->selectedText(), QStringLiteral("Clients"));
    EXPECT_EQ(sheet.messageField()->text(), QString());
}

TEST(InsertSheets, OfferOnlyThePositionsAllowed)
{
    QVGetInsertRowFlags rows;
    struct RowCase
    {
        quint32 position;
        bool above, below;
        quint32 chosen;
    } rowCases[] = {{0, true, true, 1}, {2, true, true, 2}, {2, true, false, 1}, {1, false, true, 2}};
    for (const RowCase &c : rowCases) {
        // The count comes first, then the position. Asking for 2 (below) where below is not
        // allowed gives 1 (above); asking for 1 where above is not allowed gives 2.
        rows.setOptions({0, c.position}, c.above, c.below);
        EXPECT_EQ(rows.options().position, c.chosen) << c.position << c.above << c.below;
        EXPECT_EQ(rows.options().count, 1u) << "0 proposes 1";
    }

    QVGetInsertBreakFlags breaks;
    struct BreakCase
    {
        quint32 position;
        bool above, below, around;
        quint32 chosen;
    } breakCases[] = {{3, true, true, true, 3},
                      {3, true, true, false, 1},
                      {2, false, true, false, 2},
                      {0, false, true, false, 2}};
    for (const BreakCase &c : breakCases) {
        // The same fallback with a third position, 3 for around: where it is not allowed the
        // choice goes to 1, and 0 with below alone allowed goes to 2.
        breaks.setInsertPosition(c.position, c.above, c.below, c.around);
        EXPECT_EQ(breaks.options().position, c.chosen) << c.position;
    }
    breaks.setBreakFlags(2 | 8);
    EXPECT_EQ(breaks.options().masks, 2u | 8u);
    EXPECT_TRUE(breaks.okButton()->isEnabled());
    // A mask of 0 chooses no kind of break, so the sheet answers 1 instead.
    breaks.setBreakFlags(0);
    EXPECT_EQ(breaks.options().masks, 1u) << "a sub-total by default";
}
