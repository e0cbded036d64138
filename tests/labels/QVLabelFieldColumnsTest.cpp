// Fields of a built-in label design that name no column of the list: the
// address designs find the columns under the names lists of the running
// language usually give them; the viewer names the fields still left, and
// its button opens the sheet that points each at a column (one undoable
// step); printing names them first and lets the person choose.
#include "../window/MemberList.h"
#include "LabelWindowFixture.h"

#include "labels/QVLabelFieldColumnsSheet.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVListArchive.h"
#include "platform/QVBundle.h"
#include "values/gui/QVScriptedSheetPresenter.h"

#include <QComboBox>
#include <QLabel>
#include <QStandardPaths>

using namespace LabelTest;

namespace {

// The member list's name, first name, street, postcode and town under other
// titles.
std::unique_ptr<QVListDocument> membersTitled(const QStringList &titles, quint32 rows)
{
    auto made = MemberTest::makeMemberList(rows);
    QVList &list = made->editableList();
    for (int k = 0; k < 5; ++k)
        list.columnWithIdentifier(columnNamed(list, MemberTest::memberColumnTitles()[k]))
            ->setTitre(titles[k]);
    return made;
}

QString printedText(LabelWindow &w)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    if (!printLabelsToPdf(w.viewer(), path))
        return {};
    return pdfText(path, 1);
}

struct UsualNames
{
    const char *language;
    const char *titles[5]; // name, first name, street, postcode, town
};

} // namespace

// "Dirección" asks for "Ciudad"; a Spanish list calls its town "Población".
// In each language the address design finds every column under its usual
// names, and prints every town.
TEST(QVLabelFieldColumns, TheAddressDesignsFindTheUsualNamesOfTheLanguage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const UsualNames cases[] = {
        {"French", {"Nom de famille", "Prénom", "Rue", "CP", "Commune"}},
        {"French", {"Nom", "Prénom", "Voie", "Code postal", "Localité"}},
        {"English", {"Surname", "Given name", "Street", "ZIP code", "City"}},
        {"German", {"Familienname", "Vorname", "Strasse", "Postleitzahl", "Stadt"}},
        {"Spanish", {"Apellido", "Nombre", "Domicilio", "CP", "Población"}},
        {"Spanish", {"Apellidos", "Nombre", "Calle", "Código postal", "Localidad"}},
    };
    constexpr quint32 kRows = 12;
    for (const UsualNames &c : cases) {
        SCOPED_TRACE(c.language);
        SCOPED_TRACE(c.titles[4]);
        LanguageFolder language(c.language);
        QStringList titles;
        for (const char *title : c.titles)
            titles << QString::fromUtf8(title);
        for (const QString &name : {u"Adresse"_qs, u"Adresse avec bandeau"_qs}) {
            LabelWindow w(membersTitled(titles, kRows));
            w.list().setCurrentLabel(QVBuiltInLabels::sharedManager().labelWithName(name)->mutableCopy());
            w.showViewer();
            EXPECT_TRUE(w.side().fieldsNamingNoColumn().isEmpty())
                << w.side().fieldsNamingNoColumn().join(u',').toStdString();
            EXPECT_FALSE(w.side().noFieldNotice()->isVisible())
                << w.side().noFieldNotice()->text().toStdString();
            const QString page = printedText(w);
            for (quint32 r = 0; r < kRows; ++r) {
                const MemberTest::Member m = MemberTest::member(r);
                EXPECT_TRUE(page.contains(m.postcode)) << r;
                EXPECT_TRUE(page.contains(m.town.left(6))) << r << "\n" << page.toStdString();
            }
        }
    }
    // As the person does it: Lista > Etiquetas > Dirección, over a list whose
    // town is "Población".
    {
        LanguageFolder spanish("Spanish");
        LabelWindow w(membersTitled(
            {u"Apellidos"_qs, u"Nombre"_qs, u"Dirección"_qs, u"Código postal"_qs, u"Población"_qs}, kRows));
        ASSERT_TRUE(chooseBuiltInLabel(w.doc(), u"Dirección"_qs));
        w.settle();
        w.showViewer();
        EXPECT_TRUE(w.side().fieldsNamingNoColumn().isEmpty());
        EXPECT_FALSE(w.side().noFieldNotice()->isVisible());
        const QString page = printedText(w);
        for (quint32 r = 0; r < kRows; ++r)
            EXPECT_TRUE(page.contains(MemberTest::member(r).town.left(6))) << r << "\n" << page.toStdString();
    }
    // A name of another language is not one of French's.
    LabelWindow w(
        membersTitled({u"Nom"_qs, u"Prénom"_qs, u"Adresse"_qs, u"Code postal"_qs, u"Población"_qs}, 4));
    w.list().setCurrentLabel(QVBuiltInLabels::sharedManager().labelWithName(u"Adresse"_qs)->mutableCopy());
    w.showViewer();
    EXPECT_EQ(w.side().fieldsNamingNoColumn(), QStringList{u"Ville"_qs});
}

namespace {

// A document whose list bears these titles, "Adresse avec bandeau" chosen
// from the menu of a French run, as its file holds it.
QByteArray madeInFrenchWithTheBand(const QStringList &titles)
{
    LanguageFolder french("French");
    LabelWindow w(membersTitled(titles, 4));
    EXPECT_TRUE(chooseBuiltInLabel(w.doc(), u"Adresse avec bandeau"_qs));
    w.settle();
    return archivedDataWithList(w.list());
}

// The window of that document opened, with the design it keeps.
std::unique_ptr<LabelWindow> opened(const QByteArray &document)
{
    const std::shared_ptr<QVList> list = listWithArchivedData(document);
    EXPECT_TRUE(list);
    const QVLabelPtr stored = list->currentLabel();
    auto w = std::make_unique<LabelWindow>(std::make_unique<QVListDocument>(list));
    w->list().setCurrentLabel(stored);
    w->list().setCurrentLabelDirty(false);
    return w;
}

} // namespace

// A list made from the French address book, with "Adresse avec bandeau"
// chosen in a French run, is opened in a German run: the design it keeps
// prints its columns and its caption as they were stored, and the design
// chosen again from the German menu finds the same columns, whose titles
// are the document's, not German's.
TEST(QVLabelFieldColumns, ABuiltInDesignFindsItsColumnsWhateverTheRunningLanguage)
{
    const QStringList titles{u"Nom"_qs, u"Prénom"_qs, u"Adresse"_qs, u"Code postal"_qs, u"Ville"_qs};
    const QByteArray document = madeInFrenchWithTheBand(titles);
    LanguageFolder german("German");
    const std::unique_ptr<LabelWindow> w = opened(document);
    const auto expectEveryFieldNamesItsColumn = [&] {
        w->showViewer();
        EXPECT_TRUE(w->side().fieldsNamingNoColumn().isEmpty())
            << w->side().fieldsNamingNoColumn().join(u',').toStdString();
        QStringList named = QVLabelText::columnFieldsOf(*w->list().currentLabel(), w->list()).titles;
        named.sort();
        QStringList expected = titles;
        expected.sort();
        EXPECT_EQ(named, expected) << named.join(u',').toStdString();
    };
    const auto caption = [&] {
        for (const QVCodingPtr &each :
             w->list().currentLabel()->designGraphics().value_or(QVDesign::Graphics()))
            if (const auto text = std::dynamic_pointer_cast<QVLabelText>(each);
                text && text->contents().string.contains(u"Expéditeur"_qs))
                return text->contents().string;
        return QString();
    };
    expectEveryFieldNamesItsColumn();
    EXPECT_FALSE(caption().isEmpty());

    // Another design, then the German one of the same design again.
    const QVBuiltInLabels &builtIns = QVBuiltInLabels::sharedManager();
    const QString banded = builtIns.labelWithName(u"Adresse avec bandeau"_qs)->localizedLabelName();
    ASSERT_NE(banded, u"Adresse avec bandeau"_qs);
    ASSERT_TRUE(chooseBuiltInLabel(w->doc(), builtIns.labelWithName(u"Adresse"_qs)->localizedLabelName()));
    w->settle();
    ASSERT_TRUE(chooseBuiltInLabel(w->doc(), banded));
    w->settle();
    expectEveryFieldNamesItsColumn();
}

// A field that found no column in the French run ("Ville", the list's town
// being "Lieu") shows as an unknown column in the words of the German run
// that opens the document, and still asks for its column by its title.
TEST(QVLabelFieldColumns, AFieldThatNamesNoColumnSaysSoInTheRunningLanguage)
{
    const QByteArray document =
        madeInFrenchWithTheBand({u"Nom"_qs, u"Prénom"_qs, u"Adresse"_qs, u"Code postal"_qs, u"Lieu"_qs});
    LanguageFolder german("German");
    const std::unique_ptr<LabelWindow> w = opened(document);
    w->showEditor();
    const QString unknown = QVLabelTextAttachmentCell::unknownColumnTitle();
    ASSERT_EQ(unknown, u"Unbekannte Spalte"_qs);
    EXPECT_EQ(w->side().fieldsNamingNoColumn(), QStringList{u"Ville"_qs});
    // The fields the label editor shows.
    QStringList shown;
    for (const QVLabelGraphicPtr &each : w->controller().graphics())
        if (const auto text = std::dynamic_pointer_cast<QVLabelText>(each))
            for (const QVAttributedRun &run : text->contents().runs)
                if (const auto field =
                        run.hasAttachment
                            ? std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(run.attachment.cell)
                            : nullptr)
                    shown << field->title();
    EXPECT_EQ(shown, (QStringList{u"Nom"_qs, u"Prénom"_qs, u"Adresse"_qs, u"Code postal"_qs, unknown}));
}

// The grid's list has "Nom" and "Ville" but none of the other fields'
// titles: the notice's button opens the sheet, which points each field at
// the column picked; undo brings the notice back.
TEST(QVLabelFieldColumns, ThePersonPicksTheColumnOfEachFieldThatNamesNone)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    QVBuiltInLabels::sharedManager().load();
    LabelWindow w(10);
    ASSERT_TRUE(chooseBuiltInLabel(w.doc(), u"Adresse"_qs));
    w.settle();
    w.list().setCurrentLabelDirty(false);
    w.showViewer();
    w.undo().removeAllActions();
    const QStringList missing{u"Prénom"_qs, u"Adresse"_qs, u"Code postal"_qs};
    EXPECT_EQ(w.side().fieldsNamingNoColumn(), missing);
    ASSERT_TRUE(w.side().chooseColumnsButton()->isVisible());

    // Prénom → Commentaire, Adresse → Référence, Code postal left on
    // "Aucune colonne".
    QStringList offered;
    w.presenter().answerSheet(QStringLiteral("QVLabelFieldColumnsSheet"), [&](QDialog &dialog) {
        auto &sheet = static_cast<QVLabelFieldColumnsSheet &>(dialog);
        for (const QString &field : missing)
            EXPECT_TRUE(sheet.columnPopUp(field)) << field.toStdString();
        QComboBox *first = sheet.columnPopUp(u"Prénom"_qs);
        for (int i = 0; i < first->count(); ++i)
            offered << first->itemText(i);
        first->setCurrentIndex(first->findText(u"Commentaire"_qs));
        QComboBox *street = sheet.columnPopUp(u"Adresse"_qs);
        street->setCurrentIndex(street->findText(u"Référence"_qs));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(w.side().chooseColumnsButton(), Qt::LeftButton);
    w.presenter().deliverAnswers();
    w.settle();
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(offered.first(), DocumentTest::localized("Label_Field_No_Column"));
    EXPECT_EQ(offered.size(), qsizetype(w.list().columns().size()) + 1);

    EXPECT_EQ(w.side().fieldsNamingNoColumn(), QStringList{u"Code postal"_qs});
    EXPECT_TRUE(w.side().noFieldNotice()->text().contains(u"«\u00A0Code postal\u00A0»"_qs));
    EXPECT_FALSE(w.side().noFieldNotice()->text().contains(u"«\u00A0Prénom\u00A0»"_qs));
    EXPECT_TRUE(w.list().isCurrentLabelDirty());
    const QVIntegerArray rows = w.opened->core().rowsForLabels();
    const QVColumnPtr reference = w.list().columnWithIdentifier(columnNamed(w.list(), u"Référence"_qs));
    const QString page = printedText(w);
    for (quint32 i = 0; i < rows.numberOfItems(); ++i)
        EXPECT_TRUE(
            page.contains(reference->objectValueAtLocation(quint32(rows.intAtLocation(i))).toString()))
            << i << "\n"
            << page.toStdString();

    // One step, which undo takes back, and redo brings again.
    ASSERT_TRUE(w.undo().canUndo());
    w.undo().undo();
    w.settle();
    EXPECT_EQ(w.side().fieldsNamingNoColumn(), missing);
    EXPECT_TRUE(w.side().noFieldNotice()->text().contains(u"«\u00A0Prénom\u00A0»"_qs));
    EXPECT_FALSE(w.list().isCurrentLabelDirty());
    w.undo().redo();
    w.settle();
    EXPECT_EQ(w.side().fieldsNamingNoColumn(), QStringList{u"Code postal"_qs});

    // Cancel changes nothing.
    w.presenter().answerSheet(QStringLiteral("QVLabelFieldColumnsSheet"), int(QDialog::Rejected));
    w.side().chooseFieldColumns();
    w.presenter().deliverAnswers();
    w.settle();
    EXPECT_EQ(w.side().fieldsNamingNoColumn(), QStringList{u"Code postal"_qs});
}

// Printing labels some of whose fields name no column says which first:
// Annuler prints nothing, "Choisir les colonnes…" opens the sheet, Imprimer
// prints.
TEST(QVLabelFieldColumns, PrintingSaysWhichFieldsPrintNothing)
{
    QVBuiltInLabels::sharedManager().load();
    LabelWindow w(6);
    ASSERT_TRUE(chooseBuiltInLabel(w.doc(), u"Adresse"_qs));
    w.settle();
    w.showViewer();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    PrintToPdfAtOnce atOnce(path);
    const QString title = DocumentTest::localized("Label_Print_Fields_Match_No_Column_Title");

    std::optional<bool> printed;
    w.presenter().answerAlertWithEscape(title);
    w.side().printDocument([&](bool done) { printed = done; });
    w.presenter().deliverAnswers();
    ASSERT_EQ(w.presenter().requests().size(), 1);
    const QVAlert alert = w.presenter().requests().first().alert;
    for (const char *field : {"«\u00A0Prénom\u00A0»", "«\u00A0Adresse\u00A0»", "«\u00A0Code postal\u00A0»"})
        EXPECT_TRUE(alert.informativeText.contains(QString::fromUtf8(field)))
            << alert.informativeText.toStdString();
    EXPECT_EQ(printed, std::optional<bool>(false));
    EXPECT_FALSE(QFile::exists(path));

    printed.reset();
    w.presenter().answerAlert(title, QVAlert::OtherReturn);
    w.presenter().answerSheet(QStringLiteral("QVLabelFieldColumnsSheet"), int(QDialog::Rejected));
    w.side().printDocument([&](bool done) { printed = done; });
    w.presenter().deliverAnswers();
    w.presenter().deliverAnswers();
    EXPECT_EQ(printed, std::optional<bool>(false));
    ASSERT_EQ(w.presenter().requests().size(), 3);
    EXPECT_EQ(w.presenter().requests().last().kind, QVScriptedSheetPresenter::Kind::Sheet);

    printed.reset();
    w.presenter().answerAlert(title, QVAlert::DefaultReturn);
    w.side().printDocument([&](bool done) { printed = done; });
    w.presenter().deliverAnswers();
    EXPECT_TRUE(QTest::qWaitFor([&] { return printed.has_value(); }, 60000));
    EXPECT_EQ(printed, std::optional<bool>(true));
    EXPECT_TRUE(QFile::exists(path));
}

// A list with a state (province) column: the address design, chosen from
// the Liste menu, writes it on the town's line as the running language
// writes an address ("Annecy, MA 74000" in English).
TEST(QVLabelFieldColumns, TheAddressDesignWritesTheStateAsTheLanguageDoes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    struct Case
    {
        const char *language;
        const char *design;
        const char *titles[6]; // name, first name, street, postcode, town, state
        const char *line;      // the town's line of row 0
    } const cases[] = {
        {"English", "Address", {"Last name", "First name", "Address", "Postcode", "Town", "State"}, "Annecy, MA 74000"},
        {"French", "Adresse", {"Nom", "Prénom", "Adresse", "Code postal", "Ville", "Province"}, "Annecy (MA) 74000"},
        {"German", "Anschrift", {"Nachname", "Vorname", "Straße", "PLZ", "Ort", "Bundesland"}, "74000 Annecy (MA)"},
        {"Spanish", "Dirección", {"Apellidos", "Nombre", "Dirección", "Código postal", "Ciudad", "Provincia"},
         "74000 Annecy (MA)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        LanguageFolder language(c.language);
        QStringList titles;
        for (const char *title : c.titles)
            titles << QString::fromUtf8(title);
        auto made = membersTitled(titles, 4);
        // The office column becomes the state's.
        QVList &list = made->editableList();
        const QVColumnPtr state = list.columnWithIdentifier(columnNamed(list, MemberTest::memberColumnTitles()[9]));
        ASSERT_TRUE(state);
        state->setTitre(titles[5]);
        auto states = std::make_unique<QVStringArray>();
        for (int r = 0; r < 4; ++r)
            states->appendString(QStringLiteral("MA"));
        state->changeContenu(std::move(states));
        LabelWindow w(std::move(made));
        ASSERT_TRUE(chooseBuiltInLabel(w.doc(), QString::fromUtf8(c.design)));
        w.settle();
        w.showViewer();
        EXPECT_TRUE(w.side().fieldsNamingNoColumn().isEmpty());
        const QString page = printedText(w);
        EXPECT_TRUE(page.contains(QString::fromUtf8(c.line))) << page.toStdString();
        EXPECT_TRUE(page.contains(MemberTest::member(0).street.left(10))) << page.toStdString();
    }
}
