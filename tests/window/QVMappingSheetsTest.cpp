// The field-mapping sheets driven as a user drives them, with keys and
// clicks on their controls (questions answered by script): another
// separator typed in its field, the fields switched all at once from the
// header of their check boxes and put in order by dragging, the number
// formats of the user with "Définir…", profiles asked for by name, replaced
// after a question, deleted after one (at once with Option), and showing
// when they no longer hold; the hidden columns of the lists; every field of
// a long file; files that cannot be imported.
#include "DocumentFixture.h"
#include "ImportFixture.h"

#include "io/QVEarlierListMappingOptions.h"
#include "io/QVFileParser.h"
#include "io/QVFileParserVCF.h"
#include "io/QVImportProfiles.h"
#include "io/QVVCardMappingOptions.h"
#include "io/sheets/QVEarlierListMappingSheet.h"
#include "io/sheets/QVProfileBar.h"
#include "io/sheets/QVShownText.h"
#include "io/sheets/QVTextFieldsModel.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "io/sheets/QVTextPreviewModel.h"
#include "io/sheets/QVVCardMappingSheet.h"
#include "formula/QVRelation.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVUserDefaults.h"
#include "values/QVNumbers.h"
#include "values/gui/QVKeyState.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFont>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>

using namespace DocumentTest;
using namespace ImportTest;

namespace {

QString text(const char *key)
{
    return QVLocalizedString(QString::fromUtf8(key));
}

std::unique_ptr<QVFileParser> loaded(const QByteArray &bytes, const QString &type = QStringLiteral("QVCSVFormat"))
{
    auto parser = std::make_unique<QVFileParser>(bytes, type);
    EXPECT_TRUE(parser->load());
    return parser;
}

// A sheet over a file, shown, its questions answered by `presenter`.
struct ShownSheet
{
    QVScriptedSheetPresenter presenter;
    std::unique_ptr<QVTextMappingSheet> sheet;

    ShownSheet(const QByteArray &bytes, const QVList *target = nullptr,
               const QString &type = QStringLiteral("QVCSVFormat"))
    {
        QVUserDefaults::removeObjectForKey(QLatin1String(QVTextImportOptions::kNewListProfilesKey));
        QVUserDefaults::removeObjectForKey(QLatin1String(QVTextImportOptions::kImportProfilesKey));
        sheet = std::make_unique<QVTextMappingSheet>(loaded(bytes, type), QStringLiteral("Fichier.csv"), target);
        sheet->setPresenter(&presenter);
        sheet->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }
    ~ShownSheet()
    {
        QVUserDefaults::removeObjectForKey(QLatin1String(QVTextImportOptions::kNewListProfilesKey));
        QVUserDefaults::removeObjectForKey(QLatin1String(QVTextImportOptions::kImportProfilesKey));
    }
    template <typename T> T *child(const char *name) const
    {
        T *found = sheet->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QList<int> fieldOrder() const
    {
        QList<int> order;
        for (const QVImportMapping::Field &field : sheet->options().mapping.fields())
            order.append(field.fieldIndex);
        return order;
    }
    QList<bool> fieldsOn() const
    {
        QList<bool> on;
        for (const QVImportMapping::Field &field : sheet->options().mapping.fields())
            on.append(field.on);
        return on;
    }
    QPushButton *okButton() const
    {
        return sheet->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    }
    void settle() { settleAnswers(presenter); }
};

// Clicks the header of a table's section.
void clickHeader(QTableView *table, int section)
{
    QHeaderView *header = table->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Chooses a menu's item as a user does: the menu opened, the item clicked.
void chooseItem(QComboBox *menu, int index)
{
    menu->showPopup();
    QAbstractItemView *view = menu->view();
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }, 5000));
    const QModelIndex item = menu->model()->index(index, menu->modelColumn());
    view->scrollTo(item);
    const QRect rect = view->visualRect(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }, 5000));
}

const QByteArray kColonFile = "Nom:Ville:Code\nAnne:Nice:06000\nBruno:Lyon:69001\nChloé:Brest:29200\n";

} // namespace

// "Autre" in the separator menu takes the character typed in its field: a
// ":"-separated file, which nothing guesses, then splits.
TEST(MappingSheets, AnotherSeparatorIsTypedInItsField)
{
    ShownSheet shown(kColonFile, nullptr, QStringLiteral("QVTEXT1Format"));
    QVTextMappingSheet &sheet = *shown.sheet;
    auto *menu = shown.child<QComboBox>("separator");
    auto *field = shown.child<QLineEdit>("separatorText");
    ASSERT_EQ(sheet.options().mapping.fields().size(), 1);
    const int other = menu->findText(text("Autre"));
    ASSERT_GT(other, 0);
    chooseItem(menu, other);
    QTest::keyClicks(field, QStringLiteral(":"));
    EXPECT_EQ(sheet.options().separator, QStringLiteral(":"));
    EXPECT_EQ(menu->currentIndex(), other);
    ASSERT_EQ(sheet.options().mapping.fields().size(), 3);
    sheet.setFirstLineTitles(true);
    EXPECT_EQ(sheet.previewModel().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Ville"));
    EXPECT_EQ(sheet.previewModel().data(sheet.previewModel().index(0, 2)).toString(), QStringLiteral("06000"));
    // One character at most; typed ";" selects its own item.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral(";;"));
    EXPECT_EQ(field->text(), QStringLiteral(";"));
    EXPECT_EQ(sheet.options().separator, QStringLiteral(";"));
    EXPECT_EQ(menu->currentData().toString(), QStringLiteral(";"));
    // An empty field is the tabulation.
    field->clear();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(sheet.options().separator, QStringLiteral("\t"));
    EXPECT_EQ(menu->currentData().toString(), QStringLiteral("\t"));
}

// Clicking the header of the check boxes switches every field on when one
// is off, else every field off (OK then off too); the fields come back in
// their order in the line.
TEST(MappingSheets, TheHeaderOfTheCheckBoxesSwitchesEveryField)
{
    ShownSheet shown("a;b;c;d\n1;2;3;4\n5;6;7;8\n");
    QVTextMappingSheet &sheet = *shown.sheet;
    QTableView *table = sheet.fieldsTable();
    ASSERT_EQ(shown.fieldOrder(), (QList<int>{0, 1, 2, 3}));
    sheet.setFieldOn(1, false);
    EXPECT_EQ(shown.fieldOrder(), (QList<int>{0, 2, 3, 1}));
    clickHeader(table, QVTextFieldsModel::FieldColumn);
    EXPECT_EQ(shown.fieldsOn(), (QList<bool>{true, true, true, true}));
    EXPECT_EQ(shown.fieldOrder(), (QList<int>{0, 1, 2, 3}));
    EXPECT_TRUE(shown.okButton()->isEnabled());
    clickHeader(table, QVTextFieldsModel::FieldColumn);
    EXPECT_EQ(shown.fieldsOn(), (QList<bool>{false, false, false, false}));
    EXPECT_FALSE(shown.okButton()->isEnabled());
    EXPECT_EQ(sheet.previewModel().columnCount(), 0);
    clickHeader(table, QVTextFieldsModel::FieldColumn);
    EXPECT_EQ(shown.fieldsOn(), (QList<bool>{true, true, true, true}));
    EXPECT_TRUE(shown.okButton()->isEnabled());
    // Another header switches nothing.
    clickHeader(table, QVTextFieldsModel::ExampleColumn);
    EXPECT_EQ(shown.fieldsOn(), (QList<bool>{true, true, true, true}));
}

// A field that is on is dragged among the fields that are on; the new
// list's columns come in that order. Drops where the row already stands,
// of a row that is off, from another table, or with fewer than two fields
// on are refused; a drop past the fields that are on lands after them.
TEST(MappingSheets, FieldsThatAreOnAreDraggedIntoTheOrderOfTheColumns)
{
    ShownSheet shown("Nom;Ville;Code;Note\nAnne;Nice;06000;x\nBruno;Lyon;69001;y\n");
    QVTextMappingSheet &sheet = *shown.sheet;
    sheet.setFirstLineTitles(true);
    QTableView *table = sheet.fieldsTable();
    QAbstractItemModel &model = *table->model();
    EXPECT_TRUE(table->dragEnabled());
    EXPECT_TRUE(model.mimeTypes().contains(QStringLiteral("kQVColumnTableViewDragType")));
    const auto drag = [&](int row) {
        return std::unique_ptr<QMimeData>(model.mimeData({model.index(row, QVTextFieldsModel::FieldColumn)}));
    };
    const auto canDrop = [&](int row, int dropRow) {
        const auto data = drag(row);
        return model.canDropMimeData(data.get(), Qt::MoveAction, dropRow, 0, {});
    };
    const auto dropAt = [&](int row, int dropRow, const QModelIndex &onto = {}) {
        const auto data = drag(row);
        model.dropMimeData(data.get(), Qt::MoveAction, dropRow, 0, onto);
    };
    sheet.setFieldOn(3, false); // "Note"
    ASSERT_EQ(shown.fieldOrder(), (QList<int>{0, 1, 2, 3}));
    // A row that is off cannot be dragged; a row cannot land where it is.
    EXPECT_FALSE(model.flags(model.index(3, 0)).testFlag(Qt::ItemIsDragEnabled));
    EXPECT_TRUE(model.flags(model.index(2, 0)).testFlag(Qt::ItemIsDragEnabled));
    EXPECT_FALSE(canDrop(3, 0));
    EXPECT_FALSE(canDrop(1, 1));
    EXPECT_FALSE(canDrop(1, 2));
    EXPECT_TRUE(canDrop(2, 0));
    // "Code" before "Nom".
    dropAt(2, 0);
    EXPECT_EQ(shown.fieldOrder(), (QList<int>{2, 0, 1, 3}));
    // Onto a row: before it; past the rows that are on: after the last one.
    dropAt(0, -1, model.index(2, 0));
    EXPECT_EQ(shown.fieldOrder(), (QList<int>{0, 2, 1, 3}));
    dropAt(0, 4);
    EXPECT_EQ(shown.fieldOrder(), (QList<int>{2, 1, 0, 3}));
    EXPECT_FALSE(shown.fieldsOn()[3]);
    EXPECT_TRUE(sheet.profileChanged());
    // A drag of another table's is not taken.
    QVTextFieldsModel other;
    other.setDragsRows(true);
    other.setRows({{}, {}}, {}, {});
    const std::unique_ptr<QMimeData> foreign(other.mimeData({other.index(1, 0)}));
    ASSERT_TRUE(foreign);
    EXPECT_FALSE(model.canDropMimeData(foreign.get(), Qt::MoveAction, 0, 0, {}));
    // With one field on, nothing moves.
    sheet.setFieldOn(0, false);
    sheet.setFieldOn(0, false);
    ASSERT_EQ(sheet.options().mapping.numberOfFieldsOn(), 1);
    EXPECT_FALSE(canDrop(0, 2));
    sheet.setFieldOn(3, true);
    sheet.setFieldOn(3, true);
    ASSERT_EQ(sheet.options().mapping.numberOfFieldsOn(), 3);

    // The preview and the list follow the rows' order.
    Program program;
    const QString path = program.write("Villes.csv", "Nom;Ville;Code;Note\nAnne;Nice;06000;x\nBruno;Lyon;69001;y\n");
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &opened = *qobject_cast<QVTextMappingSheet *>(&dialog);
        opened.setFirstLineTitles(true);
        QAbstractItemModel &fields = *opened.fieldsTable()->model();
        const std::unique_ptr<QMimeData> code(fields.mimeData({fields.index(2, 0)}));
        fields.dropMimeData(code.get(), Qt::MoveAction, 0, 0, {});
        EXPECT_EQ(opened.previewModel().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Code"));
        return int(QDialog::Accepted);
    });
    QVControlledDocument *document = program.controller.openDocument(path);
    ASSERT_NE(document, nullptr);
    program.settle();
    const QVList &list = document->listDocument().list();
    ASSERT_EQ(list.numberOfVisibleColumns(), 4u);
    EXPECT_EQ(list.titleOfColumnAtIndex(0), QStringLiteral("Code"));
    EXPECT_EQ(list.titleOfColumnAtIndex(1), QStringLiteral("Nom"));
    // A column of codes keeps its leading zero.
    EXPECT_EQ(list.stringForRowColumn(0, 0), QStringLiteral("06000"));
}

// A row is dragged with the mouse: the press on it selects it, the move
// starts a drag of that row, a drop above the first row puts it there. (The
// test platform ends every drag at once, so the drop is given to the table
// as the window system would.)
TEST(MappingSheets, ARowIsDraggedWithTheMouse)
{
    ShownSheet shown("Nom;Ville;Code\nAnne;Nice;06000\nBruno;Lyon;69001\n");
    QVTextMappingSheet &sheet = *shown.sheet;
    sheet.setFirstLineTitles(true);
    QTableView *table = sheet.fieldsTable();
    QWidget *viewport = table->viewport();
    const auto cellOf = [&](int row) {
        return table->visualRect(table->model()->index(row, QVTextFieldsModel::ExampleColumn));
    };
    struct DragWatch : QObject
    {
        QList<QPointer<QObject>> children;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::ChildAdded)
                children.append(static_cast<QChildEvent *>(event)->child());
            return false;
        }
    } watch;
    table->installEventFilter(&watch);
    const QPoint from = cellOf(2).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    ASSERT_TRUE(table->selectionModel()->isRowSelected(2, {}));
    // Along the row, so that the row stays the one pressed.
    for (int step = 1; step <= 3; ++step)
        QTest::mouseMove(viewport, from + QPoint(step * QApplication::startDragDistance() / 2 + 1, 0));
    ASSERT_TRUE(cellOf(2).contains(from + QPoint(3 * QApplication::startDragDistance() / 2 + 3, 0)));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from);
    table->removeEventFilter(&watch);
    EXPECT_FALSE(watch.children.isEmpty()) << "no drag started";

    // What the table drags is the selected row; dropped onto the first row's
    // upper edge, it goes before it.
    const std::unique_ptr<QMimeData> data(table->model()->mimeData(table->selectionModel()->selectedIndexes()));
    ASSERT_TRUE(data);
    const QPoint onto = cellOf(0).topLeft() + QPoint(8, 1);
    QDragEnterEvent enter(onto, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(onto, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(onto), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(shown.fieldOrder(), (QList<int>{2, 0, 1}));
    EXPECT_EQ(sheet.previewModel().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Code"));
    // The moved row stays selected where it now stands.
    EXPECT_TRUE(table->selectionModel()->isRowSelected(0, {}));
    EXPECT_FALSE(table->selectionModel()->isRowSelected(2, {}));
}

// The number-format menu offers the user's formats, titled by their
// rendering of -1000 (a format hiding its zeros says so, no two items read
// alike), and "Définir…", which asks for the preferences and keeps the
// format in force.
TEST(MappingSheets, TheNumberFormatMenuOffersTheUsersFormatsAndDefine)
{
    ShownSheet shown("Nom;Montant\nAnne;1 234,50\nBruno;12,5\n");
    QVTextMappingSheet &sheet = *shown.sheet;
    auto *menu = shown.child<QComboBox>("numberFormat");
    const QList<QVNumbers::Entry> &numbers = QVNumbers::sharedManager().numbers();
    ASSERT_FALSE(numbers.isEmpty());
    for (const QVNumbers::Entry &entry : numbers)
        EXPECT_GE(menu->findText(entry.formatter->attributedTitleForObjectValue(-1000.0).string), 0);
    QStringList titles;
    for (int i = 0; i < menu->count(); ++i)
        if (!menu->itemText(i).isEmpty())
            titles << menu->itemText(i);
    EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()).size(), titles.size()) << titles.join(u'|').toStdString();
    const int define = menu->findText(text("QV_Number_Format_Define"));
    ASSERT_GE(define, 0);
    // The file's decimal comma is read until a format is chosen.
    EXPECT_EQ(menu->currentText(), text("Import_Nombres_Virgule"));
    QSignalSpy asked(&sheet, &QVTextMappingSheet::defineNumberFormatRequested);
    chooseItem(menu, define);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(menu->currentText(), text("Import_Nombres_Virgule"));
    // A format of the user's reads the numbers from now on.
    const int stored = menu->findText(numbers.front().formatter->stringForObjectValue(-1000.0));
    chooseItem(menu, stored);
    ASSERT_TRUE(sheet.options().chosenNumberFormatter);
    EXPECT_TRUE(sheet.options().chosenNumberFormatter->isEqual(*numbers.front().formatter));
    EXPECT_TRUE(sheet.options().mapping.numberFormatter()->isEqual(*numbers.front().formatter));
    EXPECT_EQ(menu->currentIndex(), stored);

    // A profile keeps it and gives it back.
    sheet.saveProfile(QStringLiteral("Format"));
    sheet.setNumberFormat(QVTextImportOptions::DecimalPoint);
    EXPECT_FALSE(sheet.options().chosenNumberFormatter);
    ASSERT_TRUE(sheet.applyProfile(QStringLiteral("Format")));
    ASSERT_TRUE(sheet.options().chosenNumberFormatter);
    EXPECT_TRUE(sheet.options().chosenNumberFormatter->isEqual(*numbers.front().formatter));
    EXPECT_EQ(menu->currentText(), numbers.front().formatter->stringForObjectValue(-1000.0));
}

// Saving asks for a name in a sheet of its own; a name already taken is
// said to be, and the button then replaces that profile.
TEST(MappingSheets, SavingUnderATakenNameAsksToReplace)
{
    ShownSheet shown("a;b\n1;2\n3;4\n");
    QVTextMappingSheet &sheet = *shown.sheet;
    QVProfileBar *bar = sheet.profileBar();
    auto *save = shown.child<QToolButton>("saveProfile");
    auto *profiles = shown.child<QComboBox>("profiles");
    // Nothing changed yet: nothing to save.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(profiles->currentText(), text("Nouveau"));
    sheet.setFieldOn(1, false);
    EXPECT_TRUE(save->isEnabled());

    QStringList messages, buttons;
    shown.presenter.answerSheet(QVProfileNameSheet::kObjectName, [&](QDialog &dialog) {
        auto &naming = *qobject_cast<QVProfileNameSheet *>(&dialog);
        EXPECT_EQ(naming.name(), text("QVImport_Scenario_Sans_Titre"));
        naming.nameField()->selectAll();
        QTest::keyClicks(naming.nameField(), QStringLiteral("Banque"));
        buttons.append(naming.findChild<QPushButton *>(QStringLiteral("profileSave"))->text());
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(save, Qt::LeftButton);
    shown.settle();
    EXPECT_EQ(QVImportProfiles::names(sheet.profilesKey()), QStringList{"Banque"});
    EXPECT_EQ(sheet.profileInForce(), QStringLiteral("Banque"));
    EXPECT_EQ(profiles->currentText(), QStringLiteral("Banque"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(bar->currentName(), QStringLiteral("Banque"));

    // Changed again, then saved under the same name: the sheet says the
    // name is taken and offers to replace it.
    sheet.setFieldOn(0, false);
    EXPECT_EQ(profiles->currentText(), text("Nouveau"));
    shown.presenter.answerSheet(QVProfileNameSheet::kObjectName, [&](QDialog &dialog) {
        auto &naming = *qobject_cast<QVProfileNameSheet *>(&dialog);
        auto *button = naming.findChild<QPushButton *>(QStringLiteral("profileSave"));
        auto *message = naming.findChild<QLabel *>(QStringLiteral("profileMessage"));
        EXPECT_EQ(naming.name(), QStringLiteral("Banque"));
        messages.append(message->text());
        buttons.append(button->text());
        naming.nameField()->clear();
        EXPECT_FALSE(button->isEnabled());
        QTest::keyClicks(naming.nameField(), QStringLiteral("Autre"));
        messages.append(message->text());
        buttons.append(button->text());
        naming.nameField()->clear();
        QTest::keyClicks(naming.nameField(), QStringLiteral(" Banque "));
        messages.append(message->text());
        buttons.append(button->text());
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(save, Qt::LeftButton);
    shown.settle();
    EXPECT_EQ(messages, (QStringList{text("Ce profil existe deja."), QString(), text("Ce profil existe deja.")}));
    EXPECT_EQ(buttons, (QStringList{text("Enregistrer"), text("Remplacer"), text("Enregistrer"), text("Remplacer")}));
    EXPECT_EQ(QVImportProfiles::names(sheet.profilesKey()), QStringList{"Banque"});
    const std::optional<QVariantMap> replaced = QVImportProfiles::named(sheet.profilesKey(), QStringLiteral("Banque"));
    ASSERT_TRUE(replaced);
    const QVariantList columns = replaced->value(QStringLiteral("QVList_Profil_Columns")).toList();
    ASSERT_EQ(columns.size(), 2);
    EXPECT_FALSE(columns[0].toMap().value(QStringLiteral("QVColumnOn")).toBool());
    EXPECT_FALSE(columns[1].toMap().value(QStringLiteral("QVColumnOn")).toBool());

    // A cancelled naming saves nothing.
    sheet.setFieldOn(0, true);
    shown.presenter.answerSheet(QVProfileNameSheet::kObjectName, int(QDialog::Rejected));
    QTest::mouseClick(save, Qt::LeftButton);
    shown.settle();
    EXPECT_TRUE(sheet.profileChanged());
    EXPECT_EQ(QVImportProfiles::names(sheet.profilesKey()), QStringList{"Banque"});
}

// Deleting asks first ("Annuler" keeps the profile); with Option held it
// deletes at once. The menu then shows "Nouveau" and deleting is off.
TEST(MappingSheets, DeletingAProfileAsksUnlessOptionIsHeld)
{
    ShownSheet shown("a;b\n1;2\n3;4\n");
    QVTextMappingSheet &sheet = *shown.sheet;
    auto *remove = shown.child<QToolButton>("deleteProfile");
    auto *profiles = shown.child<QComboBox>("profiles");
    EXPECT_FALSE(remove->isEnabled());
    sheet.saveProfile(QStringLiteral("Un"));
    sheet.saveProfile(QStringLiteral("Deux"));
    EXPECT_EQ(profiles->currentText(), QStringLiteral("Deux"));
    EXPECT_TRUE(remove->isEnabled());

    const QString question = qvFormat(text("Confirmez-vous la suppression du profil '%@' ?"), {QStringLiteral("Deux")});
    shown.presenter.answerAlert(QString(), QVAlert::DefaultReturn); // "Annuler"
    QTest::mouseClick(remove, Qt::LeftButton);
    shown.settle();
    ASSERT_FALSE(shown.presenter.requests().isEmpty());
    const QVAlert &asked = shown.presenter.requests().back().alert;
    EXPECT_EQ(asked.informativeText, question);
    ASSERT_EQ(asked.buttons.size(), 2);
    EXPECT_EQ(asked.buttons[0].title, text("Annuler"));
    EXPECT_EQ(asked.buttons[1].title, text("Supprimer"));
    EXPECT_EQ(QVImportProfiles::names(sheet.profilesKey()), (QStringList{"Deux", "Un"}));

    shown.presenter.answerAlert(QString(), QVAlert::AlternateReturn); // "Supprimer"
    QTest::mouseClick(remove, Qt::LeftButton);
    shown.settle();
    EXPECT_EQ(QVImportProfiles::names(sheet.profilesKey()), QStringList{"Un"});
    EXPECT_EQ(profiles->currentText(), text("Nouveau"));
    EXPECT_FALSE(remove->isEnabled());

    // With Option held down, no question.
    ASSERT_TRUE(sheet.applyProfile(QStringLiteral("Un")));
    EXPECT_TRUE(remove->isEnabled());
    QVFixedKeyState option;
    option.modifiers = Qt::AltModifier;
    QVKeyState::setCurrent(&option);
    const qsizetype asks = shown.presenter.requests().size();
    QTest::mouseClick(remove, Qt::LeftButton);
    shown.settle();
    QVKeyState::setCurrent(nullptr);
    EXPECT_EQ(shown.presenter.requests().size(), asks);
    EXPECT_TRUE(QVImportProfiles::names(sheet.profilesKey()).isEmpty());
}

// A profile applied is shown in force; the first change after it brings
// "Nouveau" back in front, turns saving on and deleting off; reset goes
// back to what the file told.
TEST(MappingSheets, TheProfileInForceShowsWhenItNoLongerHolds)
{
    ShownSheet shown("a;b;c\n1;2;3\n4;5;6\n");
    QVTextMappingSheet &sheet = *shown.sheet;
    auto *profiles = shown.child<QComboBox>("profiles");
    auto *save = shown.child<QToolButton>("saveProfile");
    auto *remove = shown.child<QToolButton>("deleteProfile");
    auto *reset = shown.child<QToolButton>("resetProfile");
    EXPECT_FALSE(reset->isEnabled());
    sheet.setFieldOn(2, false);
    sheet.saveProfile(QStringLiteral("Sans c"));
    sheet.resetToGuesses();
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_EQ(shown.fieldsOn(), (QList<bool>{true, true, true}));
    EXPECT_EQ(profiles->currentText(), text("Nouveau"));

    // Chosen in the menu, the profile applies and holds.
    chooseItem(profiles, profiles->findText(QStringLiteral("Sans c")));
    EXPECT_EQ(shown.fieldsOn(), (QList<bool>{true, true, false}));
    EXPECT_EQ(profiles->currentText(), QStringLiteral("Sans c"));
    EXPECT_EQ(profiles->findText(text("Nouveau")), -1);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(reset->isEnabled());

    // Changed: no longer the profile.
    auto *titles = shown.child<QCheckBox>("titles");
    QTest::mouseClick(titles, Qt::LeftButton);
    EXPECT_EQ(profiles->currentIndex(), 0);
    EXPECT_EQ(profiles->currentText(), text("Nouveau"));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(remove->isEnabled());

    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(shown.fieldsOn(), (QList<bool>{true, true, true}));
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(sheet.profileInForce().isEmpty());
}

// A profile gives each field back its place and state: a field unticked
// (which moves it behind the others) comes back unticked and last, fields
// dragged into another order come back in it; reset goes back to the
// file's order.
TEST(MappingSheets, AProfileGivesEachFieldBackItsPlaceAndState)
{
    ShownSheet shown(kColonFile, nullptr, QStringLiteral("QVTEXT1Format"));
    QVTextMappingSheet &sheet = *shown.sheet;
    auto *separators = shown.child<QComboBox>("separator");
    auto *profiles = shown.child<QComboBox>("profiles");
    auto *save = shown.child<QToolButton>("saveProfile");
    auto *reset = shown.child<QToolButton>("resetProfile");
    QAbstractItemModel &model = *sheet.fieldsTable()->model();
    const auto saveAs = [&](const QString &name) {
        shown.presenter.answerSheet(QVProfileNameSheet::kObjectName, [name](QDialog &dialog) {
            auto &naming = *qobject_cast<QVProfileNameSheet *>(&dialog);
            naming.nameField()->selectAll();
            QTest::keyClicks(naming.nameField(), name);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(save, Qt::LeftButton);
        shown.settle();
    };
    const auto labels = [&] {
        QStringList shownLabels;
        for (int row = 0; row < model.rowCount(); ++row)
            shownLabels.append(model.data(model.index(row, QVTextFieldsModel::FieldColumn)).toString());
        return shownLabels;
    };
    const QString field1 = qvFormat(text("Import_Champ_N"), {1});
    const QString field2 = qvFormat(text("Import_Champ_N"), {2});
    const QString field3 = qvFormat(text("Import_Champ_N"), {3});
    chooseItem(separators, separators->findText(text("Autre")));
    QTest::keyClicks(shown.child<QLineEdit>("separatorText"), QStringLiteral(":"));
    ASSERT_EQ(shown.fieldOrder(), (QList<int>{0, 1, 2}));

    // Champ 1 unticked goes last; saved so as "P2".
    model.setData(model.index(0, QVTextFieldsModel::FieldColumn), Qt::Unchecked, Qt::CheckStateRole);
    ASSERT_EQ(labels(), (QStringList{field2, field3, field1}));
    saveAs(QStringLiteral("P2"));
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(shown.fieldOrder(), QList<int>{0}); // the guessed separator again
    chooseItem(profiles, profiles->findText(QStringLiteral("P2")));
    EXPECT_EQ(sheet.options().separator, QStringLiteral(":"));
    EXPECT_EQ(labels(), (QStringList{field2, field3, field1}));
    EXPECT_EQ(shown.fieldsOn(), (QList<bool>{true, true, false}));
    EXPECT_EQ(model.data(model.index(2, QVTextFieldsModel::FieldColumn), Qt::CheckStateRole).toInt(),
              int(Qt::Unchecked));
    EXPECT_EQ(model.data(model.index(1, QVTextFieldsModel::TargetColumn)).toString(), QStringLiteral("Code"));
    EXPECT_EQ(sheet.previewModel().columnCount(), 2);

    // Ticked again, then Champ 3 dragged first: saved, reset, applied.
    model.setData(model.index(2, QVTextFieldsModel::FieldColumn), Qt::Checked, Qt::CheckStateRole);
    ASSERT_EQ(shown.fieldOrder(), (QList<int>{0, 1, 2}));
    const std::unique_ptr<QMimeData> code(model.mimeData({model.index(2, QVTextFieldsModel::FieldColumn)}));
    model.dropMimeData(code.get(), Qt::MoveAction, 0, 0, {});
    ASSERT_EQ(shown.fieldOrder(), (QList<int>{2, 0, 1}));
    saveAs(QStringLiteral("Code d'abord"));
    QTest::mouseClick(reset, Qt::LeftButton);
    chooseItem(profiles, profiles->findText(QStringLiteral("P2")));
    chooseItem(profiles, profiles->findText(QStringLiteral("Code d'abord")));
    EXPECT_EQ(labels(), (QStringList{field3, field1, field2}));
    EXPECT_EQ(shown.fieldsOn(), (QList<bool>{true, true, true}));
    EXPECT_EQ(sheet.previewModel().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Code"));
}

// A profile saved from a file whose first line titles its fields finds each
// field by its title in another file: the same columns in another order
// import the same fields, titled, typed and switched as saved, in the
// profile's order.
TEST(MappingSheets, AProfileFindsTheFieldsOfATitledFileByTheirTitles)
{
    Program program;
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
        QAbstractItemModel &model = *sheet.fieldsTable()->model();
        // Nom off, Email titled "Courriel", CP kept as text.
        model.setData(model.index(0, QVTextFieldsModel::FieldColumn), Qt::Unchecked, Qt::CheckStateRole);
        model.setData(model.index(0, QVTextFieldsModel::TargetColumn), QStringLiteral("Courriel"), Qt::EditRole);
        model.setData(model.index(1, QVTextFieldsModel::TypeColumn), quint32(QVColumn::Text),
                      QVTextFieldsModel::kChoiceRole);
        sheet.saveProfile(QStringLiteral("Adhérents"));
        return int(QDialog::Accepted);
    });
    QVControlledDocument *first =
        program.controller.openDocument(program.write("Janvier.csv", "Nom;Email;CP\nAnne;anne@ici.fr;75001\n"));
    ASSERT_NE(first, nullptr);
    program.settle();
    const auto titlesOf = [](const QVList &list) {
        QStringList titles;
        for (quint32 c = 0; c < list.numberOfVisibleColumns(); ++c)
            titles.append(list.titleOfColumnAtIndex(c) + QStringLiteral(": ") +
                          list.columnAtIndex(c)->objectValueAtLocation(0).toString());
        return titles;
    };
    ASSERT_EQ(titlesOf(first->listDocument().list()), (QStringList{"Courriel: anne@ici.fr", "CP: 75001"}));

    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
        auto *profiles = sheet.findChild<QComboBox *>(QStringLiteral("profiles"));
        chooseItem(profiles, profiles->findText(QStringLiteral("Adhérents")));
        EXPECT_EQ(sheet.profileInForce(), QStringLiteral("Adhérents"));
        return int(QDialog::Accepted);
    });
    QVControlledDocument *second = program.controller.openDocument(
        program.write("Février.csv", "cp;Nom;EMAIL;Ville\n69001;Bruno;bruno@ici.fr;Lyon\n"));
    ASSERT_NE(second, nullptr);
    program.settle();
    EXPECT_EQ(titlesOf(second->listDocument().list()),
              (QStringList{"Courriel: bruno@ici.fr", "cp: 69001", "Ville: Lyon"}));
}

// Reset gives back the number format guessed from the file; a profile saved
// with the decimal comma brings that choice back, shown as it was chosen,
// and reads the numbers with it; one saved with a format of the user's
// shows it as its rendering of -1000.
TEST(MappingSheets, ResetGivesBackTheGuessedNumberFormatAndAProfileItsOwn)
{
    ShownSheet shown("Nom;Prix\nAnne;12.50\nBruno;3.25\n");
    QVTextMappingSheet &sheet = *shown.sheet;
    auto *numbers = shown.child<QComboBox>("numberFormat");
    auto *profiles = shown.child<QComboBox>("profiles");
    auto *reset = shown.child<QToolButton>("resetProfile");
    const QString point = text("Import_Nombres_Point");
    const QString comma = text("Import_Nombres_Virgule");
    ASSERT_EQ(sheet.options().numberFormat, QVTextImportOptions::DecimalPoint);
    EXPECT_EQ(numbers->currentText(), point);
    chooseItem(numbers, numbers->findText(comma));
    EXPECT_EQ(sheet.options().numberFormat, QVTextImportOptions::DecimalComma);
    sheet.saveProfile(QStringLiteral("Virgule"));
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(sheet.options().numberFormat, QVTextImportOptions::DecimalPoint);
    EXPECT_FALSE(sheet.options().chosenNumberFormatter);
    EXPECT_EQ(numbers->currentText(), point);
    EXPECT_EQ(sheet.options().mapping.valueOfField(QStringLiteral("12.50"), QVColumn::Number).toDouble(),
              12.5);

    chooseItem(profiles, profiles->findText(QStringLiteral("Virgule")));
    EXPECT_EQ(numbers->currentText(), comma);
    EXPECT_EQ(sheet.options().numberFormat, QVTextImportOptions::DecimalComma);
    EXPECT_EQ(sheet.options().mapping.valueOfField(QStringLiteral("1 234,5"), QVColumn::Number).toDouble(),
              1234.5);

    const QVNumberFormatterConstPtr own = QVNumbers::sharedManager().numbers().front().formatter;
    chooseItem(numbers, numbers->findText(own->stringForObjectValue(-1000.0)));
    sheet.saveProfile(QStringLiteral("Le mien"));
    QTest::mouseClick(reset, Qt::LeftButton);
    chooseItem(profiles, profiles->findText(QStringLiteral("Le mien")));
    EXPECT_EQ(numbers->currentText(), own->stringForObjectValue(-1000.0));
    EXPECT_TRUE(sheet.options().chosenNumberFormatter &&
                sheet.options().chosenNumberFormatter->isEqual(*own));
}

// Into the open list, hidden columns are offered after the shown ones, by
// title; formula columns never are.
TEST(MappingSheets, HiddenColumnsOfTheOpenListAreOfferedAfterTheShownOnes)
{
    auto list = std::make_shared<QVList>();
    const auto columns = addShownColumns(*list, {QVColumn::Text, QVColumn::Number}, {"Nom", "Prix"});
    const std::vector<QVColumnPtr> hidden =
        list->addColumnsOfDataTypes({QVColumn::Text, QVColumn::Text, QVColumn::Number}, {"Zone", "Adresse", "Calcul"});
    hidden[2]->setRelation(std::make_shared<QVRelation>());
    ShownSheet shown("Anne;12;Nice;3 rue\nBruno;5;Lyon;4 quai\n", list.get());
    QVTextMappingSheet &sheet = *shown.sheet;
    QAbstractItemModel &model = *sheet.fieldsTable()->model();
    const auto *fields = qobject_cast<QVTextFieldsModel *>(&model);
    ASSERT_NE(fields, nullptr);
    QStringList offered;
    for (const QVTextFieldsModel::Choice &choice : fields->choicesOf(QVTextFieldsModel::TargetColumn))
        offered.append(choice.title);
    EXPECT_EQ(offered, (QStringList{text("Import_Aucune_Colonne"), "Nom", "Prix", "Adresse", "Zone"}));
    // Field k fills the k-th: the fourth field the first hidden column.
    ASSERT_EQ(sheet.options().mapping.fields().size(), 4);
    EXPECT_EQ(sheet.options().mapping.fields()[2].templateIdentifier, hidden[1]->identifier());
    EXPECT_EQ(sheet.options().mapping.fields()[3].templateIdentifier, hidden[0]->identifier());
    Q_UNUSED(columns);
}

// A field's pop-up of columns opens with "Ne pas importer" set apart from
// the columns by a line.
TEST(MappingSheets, NotImportingIsSetApartFromTheColumns)
{
    auto list = std::make_shared<QVList>();
    addShownColumns(*list, {QVColumn::Text, QVColumn::Number}, {"Nom", "Prix"});
    ShownSheet shown("Anne;12\nBruno;5\n", list.get());
    QTableView &table = *shown.sheet->fieldsTable();
    table.edit(table.model()->index(0, QVTextFieldsModel::TargetColumn));
    QComboBox *menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = table.viewport()->findChild<QComboBox *>()) != nullptr; }));
    QStringList items;
    for (int i = 0; i < menu->count(); ++i)
        items << (menu->itemData(i, Qt::AccessibleDescriptionRole).toString() == u"separator" ? QStringLiteral("—")
                                                                                            : menu->itemText(i));
    EXPECT_EQ(items, (QStringList{text("Import_Aucune_Colonne"), QStringLiteral("—"), "Nom", "Prix"}));
    menu->hidePopup();
}

// Into the open list: the columns the user chose for the fields stay theirs
// when the first line to import changes, and the rows then import so.
TEST(MappingSheets, TheColumnsChosenByHandSurviveAnotherFirstLine)
{
    OpenList open;
    const QString path = open.write("Ventes.csv", "Quand;Qui;Combien\n24/12/2023;Carla;12\n01/02/2024;Denis;3\n");
    QList<QString> before, after;
    open.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
        QAbstractItemModel &model = *sheet.fieldsTable()->model();
        for (const auto &[row, identifier] :
             {std::pair{0, open.dayId}, std::pair{1, open.nameId}, std::pair{2, open.amountId}})
            EXPECT_TRUE(model.setData(model.index(row, QVTextFieldsModel::TargetColumn), identifier,
                                      QVTextFieldsModel::kChoiceRole));
        for (const QVImportMapping::Field &field : sheet.options().mapping.fields())
            before.append(field.on ? field.templateIdentifier : QString());
        auto *lineStart = sheet.findChild<QSpinBox *>(QStringLiteral("lineStart"));
        lineStart->setFocus();
        QTest::keyClick(lineStart, Qt::Key_Up);
        EXPECT_EQ(sheet.options().mapping.lineStart(), 2u);
        for (const QVImportMapping::Field &field : sheet.options().mapping.fields())
            after.append(field.on ? field.templateIdentifier : QString());
        return int(QDialog::Accepted);
    });
    open.document->importFile(path);
    open.settle();
    EXPECT_EQ(before, (QList<QString>{open.dayId, open.nameId, open.amountId}));
    EXPECT_EQ(after, before);
    const QVList &list = open.list();
    ASSERT_EQ(list.numberOfRecordedRows(), 4u);
    EXPECT_EQ(list.columnWithIdentifier(open.nameId)->objectValueAtLocation(2).toString(), QStringLiteral("Carla"));
    EXPECT_DOUBLE_EQ(list.columnWithIdentifier(open.amountId)->objectValueAtLocation(3).toDouble(), 3);
    EXPECT_EQ(list.columnWithIdentifier(open.dayId)->objectValueAtLocation(2).toDateTime().date(),
              QDate(2023, 12, 24));
}

// The earlier product's list: its hidden columns are sources too, the row
// browser shows its column titles first, then its rows, round.
TEST(MappingSheets, TheEarlierListsHiddenColumnsAndRowsAreBrowsed)
{
    OpenList open;
    QVList earlier;
    const auto shownColumns = addShownColumns(earlier, {QVColumn::Text, QVColumn::Number}, {"Nom", "Somme"});
    const std::vector<QVColumnPtr> hiddenColumns = earlier.addColumnsOfDataTypes({QVColumn::Text}, {"Notes"});
    earlier.addRow(0);
    earlier.addRow(1);
    shownColumns[0]->setObjectValueAtLocation(QStringLiteral("Anne"), 0);
    shownColumns[0]->setObjectValueAtLocation(QStringLiteral("Bruno"), 1);
    hiddenColumns[0]->setObjectValueAtLocation(QStringLiteral("cachée"), 1);
    QVEarlierListMappingSheet sheet(earlier, QVEarlierListMappingOptions(earlier, open.list()),
                                    QStringLiteral("Ancienne"));
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    ASSERT_EQ(sheet.options().sourceCount(), 3);
    EXPECT_EQ(sheet.options().sourceTitles(), (QStringList{"Nom", "Somme", "Notes"}));
    auto *rowText = sheet.findChild<QLabel *>(QStringLiteral("rowText"));
    auto *next = sheet.findChild<QToolButton *>(QStringLiteral("nextRow"));
    auto *previous = sheet.findChild<QToolButton *>(QStringLiteral("previousRow"));
    ASSERT_TRUE(rowText && next && previous);
    EXPECT_EQ(rowText->text(), text("Titre des colonnes"));
    EXPECT_EQ(sheet.shownValue(2), QStringLiteral("Notes"));
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(rowText->text(), qvFormat(text("Ligne %d/%d"), {1, 2}));
    EXPECT_EQ(sheet.shownValue(0), QStringLiteral("Anne"));
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(sheet.shownValue(2), QStringLiteral("cachée"));
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(rowText->text(), qvFormat(text("Ligne %d/%d"), {1, 2}));
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(rowText->text(), qvFormat(text("Ligne %d/%d"), {2, 2}));
    auto *table = sheet.findChild<QTableWidget *>(QStringLiteral("columns"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("Bruno"));
}

// A file whose line 1,500 of 2,000 holds five fields where the others hold
// three: the sheet offers the five, the first line may be set past 1,001,
// and the new list gets five columns with both values of that line.
TEST(MappingSheets, EveryFieldOfALongFileIsOffered)
{
    QByteArray bytes;
    for (int line = 1; line <= 2000; ++line)
        bytes += line == 1500 ? QByteArray("a1500;b;c;quatre;cinq\n") : "a" + QByteArray::number(line) + ";b;c\n";
    Program program;
    const QString path = program.write("Long.csv", bytes);
    int offered = 0, lastLine = 0;
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
        sheet.setFirstLineTitles(false);
        offered = int(sheet.options().mapping.fields().size());
        auto *start = sheet.findChild<QSpinBox *>(QStringLiteral("lineStart"));
        lastLine = start->maximum();
        start->setValue(1400);
        EXPECT_EQ(sheet.options().mapping.lineStart(), 1400u);
        start->setValue(1);
        // Every field is imported.
        for (int row = 0; row < sheet.options().mapping.fields().size(); ++row)
            if (!sheet.options().mapping.fields()[row].on)
                sheet.setFieldOn(row, true);
        return int(QDialog::Accepted);
    });
    QVControlledDocument *document = program.controller.openDocument(path);
    ASSERT_NE(document, nullptr);
    program.settle();
    EXPECT_EQ(offered, 5);
    EXPECT_EQ(lastLine, 2000);
    const QVList &list = document->listDocument().list();
    ASSERT_EQ(list.numberOfVisibleColumns(), 5u);
    ASSERT_EQ(list.numberOfRecordedRows(), 2000u);
    EXPECT_EQ(list.stringForRowColumn(1499, 3), QStringLiteral("quatre"));
    EXPECT_EQ(list.stringForRowColumn(1499, 4), QStringLiteral("cinq"));

    // Into the open list, the same.
    OpenList open;
    const QString into = open.write("Long.csv", bytes);
    open.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
        offered = int(sheet.options().mapping.fields().size());
        sheet.setFieldTarget(3, open.dayId); // "quatre" in the third column
        sheet.setFieldTarget(2, QString());
        return int(QDialog::Accepted);
    });
    open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    open.document->importFile(into);
    open.settle();
    EXPECT_EQ(offered, 5);
    EXPECT_EQ(open.list().numberOfRecordedRows(), 2002u);
}

// A line of thousands of fields: the sheet offers every field and previews
// the first ones, saying so; a line wider than the sheet maps is refused,
// with the bound, and no sheet shows.
TEST(MappingSheets, AWideLineIsPreviewedInPartAndOneTooWideIsRefused)
{
    const auto line = [](int fields, const char *prefix) {
        QByteArrayList values;
        for (int f = 0; f < fields; ++f)
            values.append(prefix + QByteArray::number(f));
        return values.join(';') + '\n';
    };
    ShownSheet shown(line(2000, "t") + line(2000, "v"));
    QVTextMappingSheet &sheet = *shown.sheet;
    EXPECT_EQ(sheet.options().mapping.fields().size(), 2000);
    EXPECT_EQ(sheet.fieldsTable()->model()->rowCount(), 2000);
    EXPECT_EQ(sheet.previewModel().columnCount(), QVTextMappingSheet::kPreviewColumns);
    EXPECT_EQ(sheet.previewModel().headerData(99, Qt::Horizontal).toString(), QStringLiteral("t99"));
    EXPECT_TRUE(shown.child<QLabel>("marks")->text().contains(
        qvFormatCounts(text("Import_Apercu_Borne"), {QVTextMappingSheet::kPreviewColumns, 2000})));
    // Fields switched off leave their places in the preview to the next ones.
    sheet.setFieldOn(0, false);
    EXPECT_EQ(sheet.previewModel().columnCount(), QVTextMappingSheet::kPreviewColumns);
    EXPECT_EQ(sheet.previewModel().headerData(0, Qt::Horizontal).toString(), QStringLiteral("t1"));

    Program program;
    const int tooMany = int(QVTextMappingSheet::kMostFields) + 1;
    const QString path = program.write("Large.csv", line(tooMany, ""));
    program.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    program.controller.openDocument(path);
    program.settle();
    bool refused = false, sheetShown = false;
    for (const QVScriptedSheetPresenter::Request &request : program.presenter.requests()) {
        sheetShown = sheetShown || request.kind == QVScriptedSheetPresenter::Kind::Sheet;
        refused = refused ||
                  request.alert.informativeText.contains(qvFormatCounts(
                      text("Import_Trop_De_Champs"), {tooMany, qint64(QVTextMappingSheet::kMostFields)}));
    }
    EXPECT_TRUE(refused);
    // Its counts are written as the language groups them ("16 384").
    EXPECT_NE(qvFigure(QVTextMappingSheet::kMostFields), QString::number(QVTextMappingSheet::kMostFields));
    EXPECT_FALSE(sheetShown);
    EXPECT_TRUE(program.controller.documents().empty());
}

// The line browser: the table shows the fields of one line at a time, from
// the first line imported, round with the arrows; a field the line lacks
// shows "Sans valeur", and a line break as a space.
TEST(MappingSheets, TheLineBrowserShowsEachLinesFieldsAndWhatAShortLineLacks)
{
    ShownSheet shown("Nom;Ville;Code\nAnne;Lyon\nBruno;\"Nice\nCentre\";06000\n");
    QVTextMappingSheet &sheet = *shown.sheet;
    auto *next = shown.child<QToolButton>("nextLine");
    auto *previous = shown.child<QToolButton>("previousLine");
    auto *counter = shown.child<QLabel>("lineText");
    QAbstractItemModel &model = *sheet.fieldsTable()->model();
    const auto examples = [&] {
        QStringList shownExamples;
        for (int row = 0; row < model.rowCount(); ++row)
            shownExamples.append(model.index(row, QVTextFieldsModel::ExampleColumn).data().toString());
        return counter->text() + u' ' + shownExamples.join(u'|');
    };
    const QString line = text("Ligne %d/%d");
    const QString none = text("Sans valeur");
    const auto at = [&](int shownLine) { return qvFormat(line, {shownLine, 3}) + u' '; };
    ASSERT_EQ(sheet.options().mapping.targetMode(), QVImportMapping::FirstLineTitles);
    EXPECT_EQ(examples(), at(2) + QStringLiteral("Anne|Lyon|") + none);
    EXPECT_TRUE(model.index(2, QVTextFieldsModel::ExampleColumn).data(Qt::FontRole).value<QFont>().italic());
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(examples(), at(3) + QStringLiteral("Bruno|Nice Centre|06000"));
    EXPECT_FALSE(model.index(2, QVTextFieldsModel::ExampleColumn).data(Qt::FontRole).value<QFont>().italic());
    // Round: after the last line the first imported, before it the last.
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(sheet.shownLine(), 2u);
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(sheet.shownLine(), 3u);
    // Without titles the first line is data, and shown.
    shown.child<QCheckBox>("titles")->click();
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(examples(), at(1) + QStringLiteral("Nom|Ville|Code"));
    // Another first line to import shows that line.
    auto *lineStart = shown.child<QSpinBox>("lineStart");
    lineStart->setFocus();
    QTest::keyClick(lineStart, Qt::Key_Up);
    EXPECT_EQ(examples(), at(2) + QStringLiteral("Anne|Lyon|") + none);
}

// A field longer than a cell can show is cut where the sheet shows it, in
// the fields and in the preview; the import takes it whole (as long as a
// cell holds, QVStringArray::kMaxStringLength).
TEST(MappingSheets, ALongFieldIsShownCutAndImportedWhole)
{
    QByteArray note;
    while (note.size() < 60000)
        note += "une note sans fin ";
    Program program;
    const QString path = program.write("Notes.csv", "Notes\n" + note + "\nCourte\n");
    QString example, previewed;
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
        QAbstractItemModel &fields = *sheet.fieldsTable()->model();
        example = fields.index(0, QVTextFieldsModel::ExampleColumn).data().toString();
        previewed = sheet.previewModel().index(0, 0).data().toString();
        return int(QDialog::Accepted);
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    program.settle();
    for (const QString &shown : {example, previewed}) {
        EXPECT_EQ(shown.size(), kQVShownTextLength + 1);
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
        EXPECT_TRUE(note.startsWith(shown.chopped(1).toUtf8()));
    }
    const QVList &list = opened->listDocument().list();
    ASSERT_EQ(list.numberOfRecordedRows(), 2u);
    const QString imported = list.columnAtIndex(0)->objectValueAtLocation(0).toString();
    EXPECT_EQ(imported.size(), QString::fromUtf8(note).trimmed().size());
    EXPECT_TRUE(imported == QString::fromUtf8(note).trimmed()) << "the value is not imported whole";
}

// Spreadsheet and XML files chosen for an import are refused, each with
// what the user can do instead.
TEST(MappingSheets, SpreadsheetAndXMLFilesAreRefusedWithTheirOwnReasons)
{
    OpenList open;
    struct Case
    {
        const char *name;
        const char *reason;
    };
    for (const Case &c : {Case{"Feuille.xls", "QVError_Folder_XLS_File_Open_Error"},
                          Case{"Feuille.xlsx", "QVError_Folder_XLS_File_Open_Error"},
                          Case{"Export.xml", "QVError_Folder_XML_File_Open_Error"}}) {
        SCOPED_TRACE(c.name);
        const QString path = open.write(c.name, "<?xml version=\"1.0\"?><a/>");
        open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        const qsizetype before = open.presenter.requests().size();
        open.document->importFile(path);
        open.settle();
        ASSERT_EQ(open.presenter.requests().size(), before + 1);
        const QVAlert &alert = open.presenter.requests().back().alert;
        EXPECT_NE(text(c.reason), QString::fromLatin1(c.reason));
        EXPECT_EQ(alert.informativeText, text(c.reason));
        EXPECT_EQ(alert.buttons.size(), 1);
        EXPECT_EQ(open.list().numberOfRecordedRows(), 2u);
    }
}

namespace {

const QByteArray kThreeCards = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anne Roy\r\nEMAIL:anne@ici.fr\r\nTITLE:7\r\n"
                               "END:VCARD\r\n"
                               "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bruno Lac\r\nTITLE:12\r\nEND:VCARD\r\n"
                               "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Chloé Fort\r\nEMAIL:chloe@ici.fr\r\nEND:VCARD\r\n";

int rowOfCode(const QVImportMapping &mapping, quint32 kind)
{
    for (int row = 0; row < mapping.fields().size(); ++row)
        if ((mapping.fields()[row].code & QVFileParserVCF::kKindMask) == kind)
            return row;
    return -1;
}

} // namespace

// The vCard sheet: a title typed and a type chosen in a field's row become
// its column's; the card browser shows the cards one by one, round; the
// number format is one of the user's; reset goes back to the stored
// treatments, the first card and the vCard fields.
TEST(MappingSheets, TheVCardSheetTitlesTypesAndBrowsesItsCards)
{
    for (const QVVCardMappingOptions::Treatment &treatment : QVVCardMappingOptions::kTreatments)
        QVUserDefaults::removeObjectForKey(QLatin1String(treatment.defaultsKey));
    Program program;
    const QString path = program.write("Amis.vcf", kThreeCards);
    QStringList cards, examples;
    program.presenter.answerSheet(QVVCardMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVVCardMappingSheet *>(&dialog);
        sheet.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        QTableView *table = sheet.fieldsTable();
        QAbstractItemModel &model = *table->model();
        const int mail = rowOfCode(sheet.options().mapping, QVFileParserVCF::EMail);
        const int title = rowOfCode(sheet.options().mapping, QVFileParserVCF::Title);
        EXPECT_GE(mail, 0);
        EXPECT_GE(title, 0);
        // The browser, round the cards.
        auto *cardText = sheet.findChild<QLabel *>(QStringLiteral("cardText"));
        auto *next = sheet.findChild<QToolButton *>(QStringLiteral("nextCard"));
        auto *previous = sheet.findChild<QToolButton *>(QStringLiteral("previousCard"));
        const auto look = [&] {
            cards.append(cardText->text());
            examples.append(model.data(model.index(mail, QVTextFieldsModel::ExampleColumn)).toString());
        };
        look();
        QTest::mouseClick(next, Qt::LeftButton);
        look();
        QTest::mouseClick(previous, Qt::LeftButton);
        QTest::mouseClick(previous, Qt::LeftButton);
        look();
        QTest::mouseClick(next, Qt::LeftButton);
        look();
        // A title typed in the e-mail's row.
        const QModelIndex titleCell = model.index(mail, QVTextFieldsModel::TargetColumn);
        table->edit(titleCell);
        auto *line = qobject_cast<QLineEdit *>(table->indexWidget(titleCell));
        EXPECT_NE(line, nullptr);
        if (line) {
            line->selectAll();
            QTest::keyClicks(line, QStringLiteral("Courriel"));
            QTest::keyClick(line, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        // The title field made a number column from its menu.
        const QModelIndex typeCell = model.index(title, QVTextFieldsModel::TypeColumn);
        table->edit(typeCell);
        auto *types = qobject_cast<QComboBox *>(table->indexWidget(typeCell));
        EXPECT_NE(types, nullptr);
        if (types) {
            const int number = types->findData(quint32(QVColumn::Number));
            types->setCurrentIndex(number);
            emit types->activated(number);
        }
        EXPECT_EQ(sheet.options().mapping.fields()[title].type, quint32(QVColumn::Number));
        EXPECT_TRUE(sheet.profileChanged());
        // The user's first number format.
        auto *numbers = sheet.findChild<QComboBox *>(QStringLiteral("numberFormat"));
        EXPECT_GE(numbers->findText(QVLocalizedString(QStringLiteral("QV_Number_Format_Define"))), 0);
        const QVNumberFormatterConstPtr first = QVNumbers::sharedManager().numbers().front().formatter;
        chooseItem(numbers, numbers->findText(first->stringForObjectValue(-1000.0)));
        EXPECT_TRUE(sheet.options().numberFormatter && sheet.options().numberFormatter->isEqual(*first));
        return int(QDialog::Accepted);
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    program.settle();
    EXPECT_EQ(cards, (QStringList{qvFormat(text("Fiche %d/%d"), {1, 3}), qvFormat(text("Fiche %d/%d"), {2, 3}),
                                  qvFormat(text("Fiche %d/%d"), {3, 3}), qvFormat(text("Fiche %d/%d"), {1, 3})}));
    EXPECT_EQ(examples, (QStringList{"anne@ici.fr", "", "chloe@ici.fr", "anne@ici.fr"}));
    const QVList &list = opened->listDocument().list();
    QVColumnPtr courriel, number;
    for (const QVColumnPtr &column : list.columns()) {
        if (column->titre() == QStringLiteral("Courriel"))
            courriel = column;
        if (column->type() == QVColumn::Number)
            number = column;
    }
    ASSERT_TRUE(courriel);
    EXPECT_EQ(courriel->objectValueAtLocation(2).toString(), QStringLiteral("chloe@ici.fr"));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->objectValueAtLocation(1).toDouble(), 12.0);

    // Reset: the treatments stored (the last import's), card 1, the fields.
    program.presenter.answerSheet(QVVCardMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVVCardMappingSheet *>(&dialog);
        auto *mailMenu = sheet.findChild<QComboBox *>(QStringLiteral("mailTreatment"));
        chooseItem(mailMenu, mailMenu->findData(quint32(QVVCardMappingOptions::AllInOne)));
        sheet.showNextCard();
        sheet.setFieldOn(0, false);
        auto *reset = sheet.findChild<QToolButton *>(QStringLiteral("resetProfile"));
        EXPECT_TRUE(reset->isEnabled());
        QTest::mouseClick(reset, Qt::LeftButton);
        EXPECT_EQ(sheet.shownCard(), 1);
        EXPECT_EQ(sheet.options().mailTreatment & QVVCardMappingOptions::kModeMask,
                  quint32(QVVCardMappingOptions::ByType));
        EXPECT_EQ(mailMenu->currentData().toUInt(), quint32(QVVCardMappingOptions::ByType));
        EXPECT_TRUE(sheet.options().mapping.fields()[0].on);
        EXPECT_FALSE(reset->isEnabled());
        EXPECT_EQ(sheet.templateIndex(), -1);
        return int(QDialog::Rejected);
    });
    ASSERT_NE(program.controller.openDocument(program.write("Encore.vcf", kThreeCards)), nullptr);
    program.settle();
    for (const QVVCardMappingOptions::Treatment &treatment : QVVCardMappingOptions::kTreatments)
        QVUserDefaults::removeObjectForKey(QLatin1String(treatment.defaultsKey));
}

// A field switched off with its box goes behind the fields that are on and
// stays the selected one, scrolled into sight; switched on again, it comes
// back among them by its place in the line, selected and in sight.
TEST(MappingSheets, AFieldSwitchedOffOrOnIsSelectedWhereItGoesAndInSight)
{
    QByteArray titles, values;
    for (int field = 1; field <= 40; ++field) {
        titles += "Champ " + QByteArray::number(field) + (field < 40 ? ";" : "\n");
        values += QByteArray::number(field) + (field < 40 ? ";" : "\n");
    }
    ShownSheet shown(titles + values + values);
    QVTextMappingSheet &sheet = *shown.sheet;
    sheet.setFirstLineTitles(true);
    QTableView *table = sheet.fieldsTable();
    QAbstractItemModel &model = *table->model();
    const auto inSight = [&](int row) {
        return table->viewport()->rect().contains(table->visualRect(model.index(row, 0)));
    };
    const auto selected = [&] {
        QList<int> rows;
        for (int row = 0; row < model.rowCount(); ++row)
            if (table->selectionModel()->isRowSelected(row, {}))
                rows.append(row);
        return rows;
    };
    ASSERT_TRUE(inSight(3));
    ASSERT_FALSE(inSight(39));
    // Its box clicked off, "Champ 4" goes last.
    const QRect box = table->visualRect(model.index(3, QVTextFieldsModel::FieldColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 10, box.center().y()));
    ASSERT_FALSE(shown.fieldsOn()[39]) << "the click did not reach the box";
    EXPECT_EQ(shown.fieldOrder()[39], 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return selected() == QList<int>{39}; })) << selected().size();
    EXPECT_TRUE(inSight(39));
    // On again: back in fourth place.
    model.setData(model.index(39, QVTextFieldsModel::FieldColumn), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(shown.fieldOrder()[3], 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return selected() == QList<int>{3}; }));
    EXPECT_TRUE(inSight(3));
}

// A field the shown line lacks has no box: it cannot be switched from a
// line that does not hold it.
TEST(MappingSheets, AFieldTheShownLineLacksHasNoBox)
{
    ShownSheet shown("a;b;c\n1;2;3;4;5\n6;7;8\n");
    QVTextMappingSheet &sheet = *shown.sheet;
    sheet.setFirstLineTitles(false);
    QAbstractItemModel &model = *sheet.fieldsTable()->model();
    ASSERT_EQ(model.rowCount(), 5);
    while (sheet.shownLine() != 1u)
        sheet.showNextLine();
    const auto boxOf = [&](int row) {
        return model.index(row, QVTextFieldsModel::FieldColumn).data(Qt::CheckStateRole);
    };
    EXPECT_TRUE(boxOf(2).isValid());
    EXPECT_FALSE(boxOf(3).isValid());
    EXPECT_FALSE(model.flags(model.index(3, QVTextFieldsModel::FieldColumn)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.setData(model.index(3, QVTextFieldsModel::FieldColumn), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(shown.fieldsOn()[3]);
    // On the line that holds it, its box shows and switches it.
    sheet.showNextLine();
    ASSERT_EQ(sheet.shownLine(), 2u);
    EXPECT_TRUE(boxOf(3).isValid());
    EXPECT_TRUE(model.setData(model.index(3, QVTextFieldsModel::FieldColumn), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(shown.fieldsOn()[3]);
}

// A file of one field into a list of three columns: the field's row, then
// the columns no field fills, off and greyed. A destination's pop-up opens
// at each click on it, the one just chosen in too.
TEST(MappingSheets, ColumnsNoFieldFillsShowOffAndEachClickOpensAChoice)
{
    QVList list;
    const auto columns = addShownColumns(list, {QVColumn::Text, QVColumn::Number, QVColumn::Date},
                                         {"Nom", "Montant", "Jour"});
    ShownSheet shown("Chloé\nYann\n", &list);
    QTableView *table = shown.sheet->fieldsTable();
    QAbstractItemModel &model = *table->model();
    QStringList targets;
    QList<Qt::ItemFlags> flags;
    for (int row = 0; row < model.rowCount(); ++row) {
        targets.append(model.index(row, QVTextFieldsModel::TargetColumn).data(QVTextFieldsModel::kChoiceRole).toString());
        flags.append(model.flags(model.index(row, QVTextFieldsModel::TargetColumn)));
    }
    EXPECT_EQ(targets, (QStringList{columns[0]->identifier(), columns[1]->identifier(), columns[2]->identifier()}));
    ASSERT_EQ(flags.size(), 3);
    EXPECT_TRUE(flags[0].testFlag(Qt::ItemIsEnabled));
    EXPECT_EQ(flags[1], Qt::NoItemFlags);
    EXPECT_EQ(flags[2], Qt::NoItemFlags);

    const auto openMenu = [&]() -> QComboBox * {
        for (QComboBox *menu : table->viewport()->findChildren<QComboBox *>())
            if (menu->isVisible())
                return menu;
        return nullptr;
    };
    const QPoint cell = table->visualRect(model.index(0, QVTextFieldsModel::TargetColumn)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    QComboBox *menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = openMenu()) != nullptr; }, 2000));
    menu->hidePopup();
    menu->setCurrentIndex(menu->findData(columns[2]->identifier()));
    emit menu->activated(menu->currentIndex());
    EXPECT_EQ(shown.sheet->options().mapping.fields()[0].templateIdentifier, columns[2]->identifier());
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() == nullptr; }, 2000));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_TRUE(QTest::qWaitFor([&] { return (menu = openMenu()) != nullptr; }, 2000));
    if (menu)
        menu->hidePopup();
}
