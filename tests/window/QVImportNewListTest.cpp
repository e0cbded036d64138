// A text or vCard file opened as a new list, through the real window and
// its mapping sheet, answered by script: what the sheet tells before the
// import, and what the new list holds.
#include "DocumentFixture.h"
#include "ImportFixture.h"

#include "io/QVFileParserVCF.h"
#include "io/QVImportProfiles.h"
#include "io/QVTextCodec.h"
#include "io/QVVCardMappingOptions.h"
#include "io/sheets/QVLostValuesAlert.h"
#include "io/sheets/QVTextFieldsModel.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "io/sheets/QVTextPreviewModel.h"
#include "io/sheets/QVVCardMappingSheet.h"
#include "model/QVList.h"
#include "platform/QVCountedString.h"
#include "platform/QVUserDefaults.h"
#include "support/RunningLanguage.h"
#include "values/QVDateTestSupport.h"
#include "values/QVStringArray.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace DocumentTest;
using namespace ImportTest;

namespace {

// OK clicked in the sheet, the alert it asks answered with `answer`: the
// alert asked (none: an empty message).
QVAlert clickOK(QVTextMappingSheet &sheet, QVScriptedSheetPresenter &presenter, int answer)
{
    presenter.answerAlert(QString(), answer);
    const qsizetype before = presenter.requests().size();
    QTest::mouseClick(sheet.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    presenter.deliverAnswers();
    for (qsizetype k = before; k < presenter.requests().size(); ++k)
        if (presenter.requests()[k].kind == QVScriptedSheetPresenter::Kind::Alert)
            return presenter.requests()[k].alert;
    return QVAlert();
}

} // namespace

// A customer list with telephones written "(860) 555-0154": the field opens
// as text; made a date column by hand, the preview marks the telephones it
// would replace, OK says how many and offers to keep the field as text,
// which keeps every telephone as written.
TEST(ImportNewList, TelephonesStayTextAndAreNeverReplacedWithoutAWord)
{
    Program program;
    QByteArray file = "Nom;Téléphone;Depuis\n";
    for (int i = 0; i < 120; ++i)
        file += QStringLiteral("Client %1;(860) 555-%2;%3/03/2019\n")
                    .arg(i)
                    .arg(i, 4, 10, QLatin1Char('0'))
                    .arg(i % 28 + 1)
                    .toUtf8();
    const QString path = program.write("Clients.csv", file);
    quint32 guessed = 0;
    int marked = 0;
    QVAlert asked;
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
        sheet.setFirstLineTitles(true);
        guessed = sheet.options().mapping.fields()[1].type;
        sheet.setFieldType(1, QVColumn::Date);
        marked = sheet.replacedPreviewCells() + sheet.unreadablePreviewCells();
        asked = clickOK(sheet, program.presenter, kImportKeepingText);
        return sheet.result();
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    program.settle();
    EXPECT_EQ(guessed, quint32(QVColumn::Text));
    EXPECT_EQ(marked, QVTextMappingSheet::kPreviewRows);
    // The alert tells the 120 telephones and offers to keep them as text.
    EXPECT_FALSE(asked.messageText.isEmpty());
    bool offered = false;
    for (const QVAlert::Button &button : asked.buttons)
        offered = offered || (button.returnCode == kImportKeepingText &&
                              button.title == QVLocalizedString(QStringLiteral("Import_Garder_Texte")));
    EXPECT_TRUE(offered);
    EXPECT_TRUE(asked.messageText.contains(qvFigure(120)) || asked.messageText.contains(QStringLiteral("120")))
        << asked.messageText.toStdString();
    const QVList &list = opened->listDocument().list();
    ASSERT_EQ(list.numberOfRecordedRows(), 120u);
    EXPECT_EQ(list.columnAtIndex(1)->type(), quint32(QVColumn::Text));
    EXPECT_EQ(list.columnAtIndex(1)->objectValueAtLocation(54).toString(), QStringLiteral("(860) 555-0054"));
    EXPECT_EQ(list.columnAtIndex(2)->type(), quint32(QVColumn::Date));
}

// A field longer than a cell holds: the sheet says how many such values the
// import cuts and where, under the preview and again on OK.
TEST(ImportNewList, ValuesLongerThanACellAreToldWithWhereTheyStand)
{
    Program program;
    const QByteArray longNote(QVStringArray::kMaxStringLength + 10, 'a');
    const QString path =
        program.write("Notes.csv", "Nom;Note\nAnne;courte\nBruno;" + longNote + "\nChloé;" + longNote + "\n");
    QString note;
    QVAlert asked;
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
        sheet.setFirstLineTitles(true);
        EXPECT_EQ(sheet.longValues().count, 2);
        note = sheet.findChild<QLabel *>(QStringLiteral("marks"))->text();
        asked = clickOK(sheet, program.presenter, kImportLosingValues);
        return sheet.result();
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    program.settle();
    const QString place = qvFormatCounts(QVLocalizedString(QStringLiteral("Import_Lieu_Valeur_Longue")),
                                         {qint64(3), QStringLiteral("Note")});
    EXPECT_TRUE(note.contains(place)) << note.toStdString();
    EXPECT_TRUE(note.contains(qvFigure(QVStringArray::kMaxStringLength))) << note.toStdString();
    EXPECT_TRUE(asked.messageText.contains(place)) << asked.messageText.toStdString();
    const QVList &list = opened->listDocument().list();
    ASSERT_EQ(list.numberOfRecordedRows(), 3u);
    EXPECT_EQ(list.columnAtIndex(1)->objectValueAtLocation(1).toString().size(),
              qsizetype(QVStringArray::kMaxStringLength));
}

// The vCard sheet's encoding pop-up: whatever the detector took the file's
// encoding for, the cards read in the other one chosen (the file is Mac OS
// Roman or Windows Latin 1, which the same bytes may both be); a profile
// keeps the encoding and brings it back, and the reset finds the file's
// encoding again.
TEST(ImportNewList, TheVCardSheetReadsTheCardsInTheEncodingChosen)
{
    Program program;
    QVUserDefaults::removeObjectForKey(QLatin1String(QVVCardMappingOptions::kProfilesKey));
    const QByteArray name = "Ren\x8E Dupr\x8E";
    const QString path = program.write("Fiches.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name + "\r\nEND:VCARD\r\n");
    quint32 found = 0, chosen = 0;
    QString before, after, reset, applied;
    program.presenter.answerSheet(QVVCardMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVVCardMappingSheet *>(&dialog);
        auto *menu = sheet.findChild<QComboBox *>(QStringLiteral("encoding"));
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return int(QDialog::Rejected);
        QAbstractItemModel &fields = *sheet.fieldsTable()->model();
        const auto example = [&fields] { return fields.index(0, QVTextFieldsModel::ExampleColumn).data().toString(); };
        found = sheet.encoding();
        EXPECT_EQ(menu->currentData().toUInt(), found);
        before = example();
        chosen = found == QVTextCodec::MacOSRoman ? QVTextCodec::WindowsCP1252 : QVTextCodec::MacOSRoman;
        const int item = menu->findData(chosen);
        menu->setCurrentIndex(item);
        emit menu->activated(item);
        after = example();
        sheet.saveProfile(QStringLiteral("Autre"));
        sheet.reset();
        reset = example();
        EXPECT_EQ(sheet.encoding(), found);
        EXPECT_EQ(menu->currentData().toUInt(), found);
        sheet.applyProfile(QStringLiteral("Autre"));
        applied = example();
        EXPECT_EQ(menu->currentData().toUInt(), chosen);
        return int(QDialog::Accepted);
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    program.settle();
    const QString read = QVTextCodec::decodeLossy(name, chosen);
    EXPECT_EQ(before, QVTextCodec::decodeLossy(name, found));
    EXPECT_NE(read, before);
    EXPECT_EQ(after, read);
    EXPECT_EQ(reset, before);
    EXPECT_EQ(applied, read);
    const std::optional<QVariantMap> profile =
        QVImportProfiles::named(QVVCardMappingOptions::kProfilesKey, QStringLiteral("Autre"));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->value(QStringLiteral("QVList_Profil_File_Encoding")).toUInt(), chosen);
    const QVList &list = opened->listDocument().list();
    ASSERT_EQ(list.numberOfRecordedRows(), 1u);
    bool imported = false;
    for (const QVColumnPtr &column : list.columns())
        imported = imported || column->objectValueAtLocation(0).toString() == read;
    EXPECT_TRUE(imported);
    QVUserDefaults::removeObjectForKey(QLatin1String(QVVCardMappingOptions::kProfilesKey));
}

// The birthday the vCard sheet shows, as the running localization writes
// short dates; and the box of the category tasks counts one category in
// the singular, in each language.
TEST(ImportNewList, TheVCardSheetWritesBirthdaysAndCountsCategoriesInTheRunningLanguage)
{
    const struct
    {
        const char *locale, *language, *birthday, *one;
    } cases[] = {
        {"de_DE", "German", "04.09.1974", "Eine Aufgabe je Kategorie anlegen (1 Kategorie)"},
        {"fr_FR", "French", "04/09/1974", "Créer une tâche par catégorie (1 catégorie)"},
        {"es_ES", "Spanish", "4/9/1974", "Crear una tarea por categoría (1 categoría)"},
        {"en_US", "English", "9/4/1974", "Make one task per category (1 category)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const PinnedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        const RunningLanguage language(c.language);
        Program program;
        const QString path = program.write("Fiche.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anne Roy\r\n"
                                                        "BDAY;value=date:1974-09-04\r\nCATEGORIES:Amis\r\n"
                                                        "END:VCARD\r\n");
        QString birthday, box;
        bool boxOn = true, boxShown = false;
        program.presenter.answerSheet(QVVCardMappingSheet::kObjectName, [&](QDialog &dialog) {
            auto &sheet = *qobject_cast<QVVCardMappingSheet *>(&dialog);
            QAbstractItemModel &fields = *sheet.fieldsTable()->model();
            const QVImportMapping &mapping = sheet.options().mapping;
            for (int row = 0; row < mapping.fields().size(); ++row)
                if (mapping.fields()[row].code == QVFileParserVCF::Birthday)
                    birthday = fields.index(row, QVTextFieldsModel::ExampleColumn).data().toString();
            auto *tasks = sheet.findChild<QCheckBox *>(QStringLiteral("categoryTasks"));
            box = tasks->text();
            boxOn = tasks->isEnabled() || tasks->isChecked();
            boxShown = tasks->isVisibleTo(&sheet);
            return int(QDialog::Rejected);
        });
        program.controller.openDocument(path);
        program.settle();
        EXPECT_EQ(birthday, QString::fromUtf8(c.birthday));
        EXPECT_EQ(box, QString::fromUtf8(c.one));
        // One category is no choice to make: the box is off and cannot be used.
        EXPECT_FALSE(boxOn);
        EXPECT_TRUE(boxShown);
    }
}

// The notes under the fields and under the preview take the lines their
// texts need, in every language and at any width of the sheet: none is
// drawn over a table.
TEST(ImportNewList, TheSheetsNotesNeverOverlapItsTables)
{
    QByteArray file = "Nom;Téléphone;Depuis;Prix\n";
    for (int i = 0; i < 60; ++i)
        file += QStringLiteral("Client %1;(860) 555-%2;%3/%3/2019;$%4.50\n")
                    .arg(i)
                    .arg(i, 4, 10, QLatin1Char('0'))
                    .arg(i % 12 + 1)
                    .arg(i)
                    .toUtf8();
    for (const char *language : {"French", "English", "Spanish", "German"}) {
        SCOPED_TRACE(language);
        const RunningLanguage running(language);
        auto parser = std::make_unique<QVFileParser>(file, QStringLiteral("QVCSVFormat"));
        ASSERT_TRUE(parser->load());
        QVTextMappingSheet sheet(std::move(parser), QStringLiteral("Clients.csv"), nullptr);
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        sheet.setFieldType(1, QVColumn::Date);
        auto *fields = sheet.findChild<QTableView *>(QStringLiteral("fields"));
        auto *preview = sheet.findChild<QTableView *>(QStringLiteral("preview"));
        auto *guess = sheet.findChild<QLabel *>(QStringLiteral("guessNote"));
        auto *marks = sheet.findChild<QLabel *>(QStringLiteral("marks"));
        ASSERT_TRUE(fields && preview && guess && marks);
        ASSERT_FALSE(marks->text().isEmpty());
        for (const int width : {sheet.width(), sheet.minimumWidth()}) {
            sheet.resize(width, sheet.minimumHeight());
            QCoreApplication::processEvents();
            SCOPED_TRACE(width);
            EXPECT_LT(fields->geometry().bottom(), guess->geometry().top());
            EXPECT_LT(guess->geometry().bottom(), preview->geometry().top());
            EXPECT_LT(preview->geometry().bottom(), marks->geometry().top());
            for (QLabel *note : {guess, marks})
                EXPECT_GE(note->height(), note->heightForWidth(note->width())) << note->text().toStdString();
        }
    }
}

// A club's birth dates written with two-digit years: the window of years
// stays (94 years back, 5 ahead), but the sheet says how many such dates the
// file holds and in which years each century's are read, marks in the
// preview those that fall after today, and offers to read those a century
// back; the list then holds the years the person chose.
TEST(ImportNewList, TwoDigitYearsAreToldAndThoseAfterTodayMayGoBackACentury)
{
    const PinnedLocale locale{QLocale(QStringLiteral("de_DE"))};
    const RunningLanguage language("German");
    const PinnedToday today(QDate(2026, 12, 18));
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back);
        Program program;
        const QString path = program.write(
            "Mitglieder.csv", "Name;Geburtstag\nAnna;12.04.31\nBernd;03.07.58\nClara;24.12.1990\nDora;01.02.05\n");
        QString note, noteAfter;
        bool offered = false;
        QVTextPreviewModel::Mark before = QVTextPreviewModel::Plain, after = QVTextPreviewModel::Plain;
        program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
            auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
            sheet.setFirstLineTitles(true);
            EXPECT_EQ(sheet.options().mapping.fields()[1].type, quint32(QVColumn::Date));
            auto *label = sheet.findChild<QLabel *>(QStringLiteral("twoDigitYears"));
            auto *box = sheet.findChild<QCheckBox *>(QStringLiteral("twoDigitYearsBack"));
            EXPECT_TRUE(label && box);
            if (!label || !box)
                return int(QDialog::Rejected);
            note = label->isVisibleTo(&sheet) ? label->text() : QString();
            offered = box->isVisibleTo(&sheet) && !box->isChecked();
            before = sheet.previewModel().markAt(0, 1);
            if (back) {
                const int ambiguous = sheet.ambiguousPreviewDates();
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
                // Another order reads the same dates differently, whatever their century.
                EXPECT_EQ(sheet.ambiguousPreviewDates(), ambiguous);
                noteAfter = label->text();
                after = sheet.previewModel().markAt(0, 1);
                EXPECT_TRUE(box->isChecked());
            }
            return int(QDialog::Accepted);
        });
        QVControlledDocument *document = program.controller.openDocument(path);
        ASSERT_NE(document, nullptr);
        program.settle();
        EXPECT_EQ(note, QStringLiteral("3 Daten haben eine zweistellige Jahreszahl und werden so gelesen: 1958; "
                                       "von 2005 bis 2031. 1 davon liegt nach heute und ist in der Vorschau "
                                       "markiert."));
        EXPECT_TRUE(offered);
        EXPECT_EQ(before, QVTextPreviewModel::AfterToday);
        const QVList &list = document->listDocument().list();
        ASSERT_EQ(list.numberOfRecordedRows(), 4u);
        const auto year = [&](quint32 row) {
            return list.columnAtIndex(1)->objectValueAtLocation(row).toDateTime().toLocalTime().date().year();
        };
        EXPECT_EQ(year(0), back ? 1931 : 2031);
        EXPECT_EQ(year(1), 1958);
        EXPECT_EQ(year(2), 1990);
        EXPECT_EQ(year(3), 2005);
        if (back) {
            EXPECT_EQ(noteAfter, QStringLiteral("3 Daten haben eine zweistellige Jahreszahl und werden so gelesen: "
                                                "von 1931 bis 1958; 2005. 1 davon lag nach heute und wird ein "
                                                "Jahrhundert früher gelesen."));
            EXPECT_NE(after, QVTextPreviewModel::AfterToday);
        }
    }
}
