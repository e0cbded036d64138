// The import and export sheets answered by script over real documents: new
// lists from delimited text and vCard files, the import into the open list
// and its undo, profiles, the export sheet and the HTML export, and the
// files that cannot be imported.
#include "DocumentFixture.h"
#include "ImportFixture.h"

#include "document/QVDocumentFiles.h"
#include "io/QVDelimitedTextExport.h"
#include "io/QVEarlierListMappingOptions.h"
#include "io/QVExportOptions.h"
#include "io/QVFileParser.h"
#include "io/QVHTMLExport.h"
#include "io/QVImportProfiles.h"
#include "io/QVVCardMappingOptions.h"
#include "io/sheets/QVEarlierListMappingSheet.h"
#include "io/sheets/QVExportSheet.h"
#include "io/sheets/QVTextFieldsModel.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "io/sheets/QVTextPreviewModel.h"
#include "io/sheets/QVVCardMappingSheet.h"
#include "model/QVBreakLine.h"
#include "model/QVBreaks.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVSearchColumnPattern.h"
#include "model/QVSearchPattern.h"
#include "model/QVSortPattern.h"
#include "model/QVStyleAttributes.h"
#include "model/QVTask.h"
#include "platform/QVBundle.h"
#include "platform/QVFormat.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "support/HTMLPage.h"
#include "support/ZoneScope.h"

#include "values/QVDateArray.h"
#include "values/gui/QVColorAdditions.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>
#include <QTimeZone>

using namespace DocumentTest;
using namespace ImportTest;

namespace {

// The result of the cast is dereferenced at once, so the dialog must be of the type asked for. The
// scripts below keep to this by waiting for a sheet under the kObjectName of the class they then
// cast to.
template <typename Sheet> Sheet &as(QDialog &dialog)
{
    return *qobject_cast<Sheet *>(&dialog);
}

// Exports as the options say and waits for the end; whether it was written.
bool exportNow(QVDocument &document, QVExportOptions options, const QString &path)
{
    // The options come by value, so the path set here stays in this call. A caller can export
    // twice with one set of options, changing only the format between the two.
    options.path = path;
    // Empty while the export runs, then true or false. This keeps an export that failed apart from
    // one that has not ended.
    std::optional<bool> written;
    document.exportList(options, [&written](bool done) { written = done; });
    // Runs the event loop until the callback has come, at most 60000 ms. A callback that came
    // before exportList returned is seen at once. A timeout fails the test here but does not stop
    // it; the function then returns false, and the ASSERT_TRUE of the callers stops them.
    EXPECT_TRUE(QTest::qWaitFor([&written] { return written.has_value(); }, 60000));
    return written.value_or(false);
}

// Each line covers a case. Anne's amount has a blank between the thousands and a decimal comma,
// Bruno's is negative, Chloé's is empty. 25/12/2023 can only be day first, since there is no month
// 25, while the other two dates read in both orders.
const QByteArray kSemicolonFile = "Nom;Montant;Arrivée\r\n"
                                  "Anne;1 234,50;25/12/2023\r\n"
                                  "Bruno;-7,25;03/04/2024\r\n"
                                  "Chloé;;01/02/2024\r\n";

} // namespace

// The script runs while the sheet is up and the sheet is gone afterwards, so what it shows is
// copied into locals that the checks read after settle(). They must be declared before the script
// that captures them by reference.
TEST(ImportSheets, SemicolonFileWithDecimalCommaAndDayFirstDatesOpensAsATypedList)
{
    // Imported dates come back as date-times, whose day depends on the time zone, so the zone is
    // fixed for the test. Declared before the program, it is also destroyed after it.
    ZoneScope zone("Europe/Paris");
    Program program;
    const QString path = program.write("Clients.csv", kSemicolonFile);
    // No count can be -1, so a script that did not run fails the checks for 0 and 2 below instead
    // of passing by chance.
    int unreadable = -1, ambiguous = -1;
    QString note, marks;
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = as<QVTextMappingSheet>(dialog);
        // "1 234,50" and "25/12/2023" tell the format and order, whatever
        // the running locale's.
        EXPECT_EQ(sheet.options().numberFormat, QVTextImportOptions::DecimalComma);
        EXPECT_EQ(sheet.options().dateOrder, QVTextImportOptions::DayMonthYear);
        // Takes the first line out of the data, so that the types and counts read next are about
        // the three lines of Anne, Bruno and Chloé.
        sheet.setFirstLineTitles(true);
        // The types follow what the samples read as.
        EXPECT_EQ(sheet.options().mapping.fields()[1].type, QVColumn::Number);
        EXPECT_EQ(sheet.options().mapping.fields()[2].type, QVColumn::Date);
        unreadable = sheet.unreadablePreviewCells();
        ambiguous = sheet.ambiguousPreviewDates();
        note = sheet.guessNote();
        marks = sheet.findChild<QLabel *>(QStringLiteral("marks"))->text();
        return int(QDialog::Accepted);
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    program.settle();
    // An empty field does not count as unreadable: Chloé has no amount, and the count is still 0.
    EXPECT_EQ(unreadable, 0);
    // 03/04/2024 and 01/02/2024 read as other days month first.
    EXPECT_EQ(ambiguous, 2);
    // Two marked dates take the plural text, with the number put into it. A count of one has a
    // text of its own, which the next test covers.
    EXPECT_EQ(marks, qvFormat(QVLocalizedString(QStringLiteral("Import_Marques_Ambigues")), {2}));
    // The note of the guesses must name the separator that was found, here the semicolon.
    EXPECT_TRUE(note.contains(QVLocalizedString(QStringLiteral("Import_Point_Virgule"))))
        << note.toStdString();

    QVList &list = opened->listDocument().editableList();
    // These stop the test if a column or a row is missing, since the lines below index both
    // directly.
    ASSERT_EQ(list.numberOfVisibleColumns(), 3u);
    ASSERT_EQ(list.numberOfRecordedRows(), 3u);
    EXPECT_EQ(list.titleOfColumnAtIndex(2), QStringLiteral("Arrivée"));
    EXPECT_EQ(list.typeOfColumnAtIndex(1), quint32(QVColumn::Number));
    EXPECT_EQ(list.typeOfColumnAtIndex(2), quint32(QVColumn::Date));
    const QVColumnPtr amount = list.columnAtIndex(1);
    const QVColumnPtr arrival = list.columnAtIndex(2);
    // Rows keep the order of the file: 0 is Anne, 1 Bruno, 2 Chloé. The line of titles made no
    // row, so "1 234,50" is at location 0.
    EXPECT_DOUBLE_EQ(amount->objectValueAtLocation(0).toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(amount->objectValueAtLocation(1).toDouble(), -7.25);
    EXPECT_TRUE(std::isnan(amount->objectValueAtLocation(2).toDouble())); // empty, not 0
    // Bruno's 03/04/2024 read day first is 3 April. Read month first it would be 4 March, so this
    // date shows that the order reached the import and not just the preview.
    EXPECT_EQ(arrival->objectValueAtLocation(1).toDateTime().date(), QDate(2024, 4, 3));
    // The list was saved beside the file, once confirmed.
    EXPECT_EQ(QFileInfo(opened->filePath()).fileName(), QStringLiteral("Clients.quirel"));
    EXPECT_TRUE(QFileInfo::exists(opened->filePath()));
    EXPECT_FALSE(opened->isDocumentEdited());
}

// The counts are made to be exactly one of each kind. Of the four dates only 03/04/2024 has two
// numbers that can both be a month, and of the four prices only "x" is no number. The sheet is
// then cancelled, as only its label matters here.
TEST(ImportSheets, OneMarkedSampleIsToldInTheSingular)
{
    Program program;
    // One date that reads another way month first, one number that does
    // not read at all.
    const QString path = program.write("Un.csv", "Nom;Prix;Jour\nAnne;2,5;25/12/2023\nBruno;x;03/04/2024\n"
                                                 "Chloé;3,5;26/12/2023\nDenis;4,5;27/12/2023\n");
    QStringList texts;
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = as<QVTextMappingSheet>(dialog);
        sheet.setFirstLineTitles(true);
        // Set by hand, so that "x" is held against the type Number whatever type the sheet guessed
        // from the samples.
        sheet.setFieldType(1, QVColumn::Number);
        EXPECT_EQ(sheet.ambiguousPreviewDates(), 1);
        EXPECT_EQ(sheet.unreadablePreviewCells(), 1);
        texts.append(sheet.findChild<QLabel *>(QStringLiteral("marks"))->text());
        return int(QDialog::Rejected);
    });
    ASSERT_NE(program.controller.openDocument(path), nullptr);
    program.settle();
    // Stops here if the script did not run exactly once, before texts[0] is read below.
    ASSERT_EQ(texts.size(), 1);
    for (const char *key : {"Import_Marque_Illisible", "Import_Marque_Ambigue"}) {
        const QString one = QVLocalizedString(QString::fromUtf8(key));
        // A text equal to its key would mean that there is no wording for it. The label could then
        // show the bare key and still pass the contains() that follows.
        EXPECT_NE(one, QString::fromUtf8(key));
        EXPECT_TRUE(texts[0].contains(one)) << texts[0].toStdString();
    }
    // Every language has the texts of one.
    for (const char *language : {"French", "English", "Spanish", "German"}) {
        // The tables are read from the resources as plain files, one per language, so the check
        // does not depend on the language the tests run in.
        QFile table(QStringLiteral("%1/%2/Localizable.strings")
                        .arg(QVBundle::mainBundle().resourcePath(), QString::fromUtf8(language)));
        ASSERT_TRUE(table.open(QIODevice::ReadOnly)) << language;
        const QByteArray strings = table.readAll();
        // The singular texts have the figure 1 written into them, at the start or, in Spanish,
        // after "Se importó". The search is made on the bytes of the table, so it needs exactly
        // one blank on each side of the equals sign.
        for (const char *key : {"Import_Marque_Illisible", "Import_Marque_Ambigue", "Import_Ligne_Importee",
                                "Import_Champ_Illisible"})
            EXPECT_TRUE(strings.contains(QByteArray("\"") + key + "\" = \"1 ") ||
                        strings.contains(QByteArray("\"") + key + "\" = \"Se importó 1 "))
                << language << ' ' << key;
    }
}

// Only a date that another order reads as another day is marked: month
// first, "12/31/2024" makes no day day first (a lenient reading would make
// one of it), and day first "31/12/2024" none month first; "03/04/2024"
// reads as two days either way.
TEST(ImportSheets, OnlyDatesThatReadAsOtherDaysInAnotherOrderAreMarked)
{
    ZoneScope zone("Europe/Paris");
    struct Case
    {
        const char *file;
        // The order the sheet must guess by itself; the script sets the titles but not the order.
        int order;
    };
    // The two cases mirror each other. The first two dates of a file settle the order, because 31
    // and 30 are no months, and the third reads either way. Exactly one date is then left to mark
    // in both.
    for (const Case &c : {Case{"Nom;Jour\nAnne;12/31/2024\nBruno;11/30/2024\nChloé;03/04/2024\n",
                               QVTextImportOptions::MonthDayYear},
                          Case{"Nom;Jour\nAnne;31/12/2024\nBruno;30/11/2024\nChloé;03/04/2024\n",
                               QVTextImportOptions::DayMonthYear}}) {
        SCOPED_TRACE(c.file);
        // A program for each case. Both files are called Jours.csv, and neither case should meet
        // what the other left in its folder or among its documents.
        Program program;
        const QString path = program.write("Jours.csv", c.file);
        // Stays empty if the script did not run, which the ASSERT_TRUE below tells apart from a
        // count of 0.
        std::optional<int> ambiguous;
        QString marks;
        QStringList tips;
        program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
            auto &sheet = as<QVTextMappingSheet>(dialog);
            sheet.setFirstLineTitles(true);
            EXPECT_EQ(sheet.options().dateOrder, c.order);
            EXPECT_EQ(sheet.options().mapping.fields()[1].type, QVColumn::Date);
            ambiguous = sheet.ambiguousPreviewDates();
            marks = sheet.findChild<QLabel *>(QStringLiteral("marks"))->text();
            // The preview's rows leave out the line of titles, so three tips are gathered, one for
            // each person. Column 1 is the one with the dates.
            const QVTextPreviewModel &preview = sheet.previewModel();
            for (int row = 0; row < preview.rowCount(); ++row)
                tips.append(preview.data(preview.index(row, 1), Qt::ToolTipRole).toString());
            return int(QDialog::Rejected);
        });
        program.controller.openDocument(path);
        program.settle();
        ASSERT_TRUE(ambiguous);
        EXPECT_EQ(*ambiguous, 1);
        EXPECT_EQ(marks, QVLocalizedString(QStringLiteral("Import_Marque_Ambigue")));
        const QString told = QVLocalizedString(QStringLiteral("Import_Date_Ambigue"));
        // Anne's and Bruno's cells give no tip, and an invalid variant reads as an empty string.
        // Only Chloé's cell explains itself, so the mark is on the right date and not merely
        // counted once.
        EXPECT_EQ(tips, (QStringList{QString(), QString(), told}));
    }
}

// A binary file offered as delimited text: the sheet says it does not look
// like text, and the user may still go on. Text in UTF-16 without a mark
// holds NUL bytes that Unicode explains: no warning.
TEST(ImportSheets, ABinaryFileIsToldNotToLookLikeTextAndMayStillBeImported)
{
    Program program;
    // The bytes hold NULs, so the length is taken from the array, less the NUL that ends the
    // literal. Made from the pointer alone, the QByteArray would stop after its first 8 bytes.
    static const char kPngStart[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0\0\0\x01\0\x08\x06\0\0\0";
    QByteArray binary(kPngStart, sizeof kPngStart - 1);
    // 37 is odd, so i * 37 % 256 goes through the 256 byte values before it repeats: 0, 37, 74 and
    // so on, with i = 7 giving 259 - 256 = 3. The 400 bytes thus hold each value at least once,
    // and they are the same on each run.
    for (int i = 0; i < 400; ++i)
        binary += char(i * 37 % 256);
    QByteArray utf16;
    // Writes the low byte of each character first and no byte order mark: "N" becomes 4E 00. About
    // half of the bytes are NUL, which a simple search for NULs would take for a binary file.
    for (const QChar c : QStringLiteral("Nom;Prix\nAnne;2,5\nBruno;3\n"))
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    // The last member says whether the warning must show. The semicolon file is the plain case,
    // which checks that ordinary text brings no warning.
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool warned;
    } files[] = {
        {"image.csv", binary, true}, {"utf16.txt", utf16, false}, {"Clients.csv", kSemicolonFile, false}};
    for (const auto &file : files) {
        // One program serves the three files, so their base names must differ. An import leaves a
        // document file beside its source, and a second one of the same name would bring up the
        // question about a file converted before.
        const QString path = program.write(file.name, file.bytes);
        std::optional<bool> warned;
        QString shown;
        bool visible = false;
        program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
            auto &sheet = as<QVTextMappingSheet>(dialog);
            warned = sheet.warnsNotText();
            auto *label = sheet.findChild<QLabel *>(QStringLiteral("notText"));
            // isHidden() tells the label's own state. isVisible() would also depend on its parents
            // being on screen.
            visible = label && !label->isHidden();
            shown = label ? label->text() : QString();
            return int(QDialog::Accepted);
        });
        QVControlledDocument *opened = program.controller.openDocument(path);
        ASSERT_NE(opened, nullptr) << file.name;
        program.settle();
        ASSERT_TRUE(warned.has_value()) << file.name;
        EXPECT_EQ(*warned, file.warned) << file.name;
        EXPECT_EQ(visible, file.warned) << file.name;
        // The label holds its text for the files without a warning too; only whether it shows
        // changes. The text alone therefore says nothing about a warning, hence the separate check
        // of visible.
        EXPECT_EQ(shown, QVLocalizedString(QStringLiteral("Import_Pas_Du_Texte")));
        // Going on is the user's choice: the list is made all the same.
        EXPECT_GT(opened->listDocument().list().numberOfVisibleColumns(), 0u) << file.name;
    }
    // The warning is written in every language.
    for (const char *language : {"French", "English", "Spanish", "German"}) {
        QFile table(QStringLiteral("%1/%2/Localizable.strings")
                        .arg(QVBundle::mainBundle().resourcePath(), QString::fromUtf8(language)));
        ASSERT_TRUE(table.open(QIODevice::ReadOnly)) << language;
        // Looks for the start of the entry only, so the wording may change freely in each
        // language.
        EXPECT_TRUE(table.readAll().contains("\"Import_Pas_Du_Texte\" = \"")) << language;
    }
}

TEST(ImportSheets, CancelClosesTheNewDocumentAndMakesNoFile)
{
    Program program;
    const QString path = program.write("Clients.csv", kSemicolonFile);
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, int(QDialog::Rejected));
    // The document is made before the sheet is answered, so a pointer comes back even though the
    // import is about to be cancelled. It is closed during the settling, so the pointer is tested
    // here and not kept.
    ASSERT_NE(program.controller.openDocument(path), nullptr);
    program.settle();
    // Lets the event loop run what closing the document may have posted, before the documents are
    // counted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(program.controller.documents().empty());
    // Only the source is left. The document file made beside it before the sheet showed must have
    // been removed again by the Cancel.
    EXPECT_EQ(QDir(program.folder.path()).entryList(QDir::Files), QStringList{"Clients.csv"});
}

// A text or vCard file opened becomes a document file beside it before the
// sheet shows, which titles the window; opened again, the program asks
// first, since a document of its name is there: "Annuler" opens nothing,
// "Convertir" makes the first free copy "[copie n]", which the sheet's
// Cancel removes again, leaving the earlier document whole.
TEST(ImportSheets, AFileConvertedBeforeAsksFirstAndMakesANumberedCopy)
{
    struct Case
    {
        const char *file;
        QByteArray bytes;
        const char *sheet;
    };
    // The same course is run for the two kinds of file, each with its own sheet. Both are called
    // "clients", so the names expected for the document and its copy are the same.
    for (const Case &c : {Case{"clients.csv", kSemicolonFile, QVTextMappingSheet::kObjectName},
                          Case{"clients.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anne Roy\r\nEND:VCARD\r\n",
                               QVVCardMappingSheet::kObjectName}}) {
        SCOPED_TRACE(c.file);
        Program program;
        const QString path = program.write(c.file, c.bytes);
        const QString converted = program.folder.filePath(QStringLiteral("clients.quirel"));
        const QString copy = program.folder.filePath(QStringLiteral("clients [copie 1].quirel"));
        QString titleDuringSheet;
        qint64 sizeDuringSheet = -1;
        program.presenter.answerSheet(QString::fromLatin1(c.sheet), [&](QDialog &dialog) {
            titleDuringSheet = dialog.parentWidget()->window()->windowTitle();
            // Three outcomes are kept apart: -1 when there is no file yet, 0 for a file made but
            // still empty, and more than 0 once the list is saved. While the sheet is up it must
            // be 0.
            sizeDuringSheet = QFileInfo(converted).exists() ? QFileInfo(converted).size() : -1;
            return int(QDialog::Accepted);
        });
        QVControlledDocument *first = program.controller.openDocument(path);
        ASSERT_NE(first, nullptr);
        program.settle();
        EXPECT_EQ(sizeDuringSheet, 0) << "the document file is made before the sheet shows";
        EXPECT_TRUE(titleDuringSheet.startsWith(QStringLiteral("clients"))) << titleDuringSheet.toStdString();
        EXPECT_EQ(first->filePath(), converted);
        // The size stands for the content of the first document. It is compared again after each
        // later conversion, to show that this file was not written over.
        const qint64 saved = QFileInfo(converted).size();
        EXPECT_GT(saved, 0);

        // Again: "Annuler".
        const qsizetype before = program.presenter.requests().size();
        // The default answer is the first button, which is "Annuler". The alternate answer used
        // further down is the second, "Convertir". The checks of asked.buttons hold this order.
        program.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        EXPECT_EQ(program.controller.openDocument(path), nullptr);
        program.settle();
        ASSERT_EQ(program.presenter.requests().size(), before + 1) << "one question, nothing after it";
        const QVAlert asked = program.presenter.requests().last().alert;
        EXPECT_EQ(asked.messageText, QVLocalizedString(QStringLiteral("File_Conversion_Error_Title")));
        ASSERT_EQ(asked.buttons.size(), 2);
        EXPECT_EQ(asked.buttons[0].title, QVLocalizedString(QStringLiteral("Annuler")));
        EXPECT_EQ(asked.buttons[1].title, QVLocalizedString(QStringLiteral("Convertir")));
        EXPECT_EQ(program.controller.documents().size(), 1u);
        EXPECT_FALSE(QFileInfo::exists(copy));

        // "Convertir", then the sheet's Cancel; then "Convertir" and OK.
        for (const int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
            program.presenter.answerAlert(QString(), QVAlert::AlternateReturn);
            bool copyDuringSheet = false;
            program.presenter.answerSheet(QString::fromLatin1(c.sheet), [&](QDialog &) {
                copyDuringSheet = QFileInfo::exists(copy);
                return answer;
            });
            // With a question to answer first, openDocument returns null even when the answer is
            // "Convertir". The copy opens during settle(), so it has to be looked for among the
            // controller's documents.
            EXPECT_EQ(program.controller.openDocument(path), nullptr);
            program.settle();
            QCoreApplication::processEvents();
            EXPECT_TRUE(copyDuringSheet);
            // While the sheet is up the copy is there in both rounds; afterwards it is there only
            // if the sheet was accepted.
            EXPECT_EQ(QFileInfo::exists(copy), answer == int(QDialog::Accepted));
            EXPECT_EQ(QFileInfo(converted).size(), saved);
        }
        // The first document and the accepted copy. The cancelled round has left none, and the
        // copy, opened last, is at the end.
        ASSERT_EQ(program.controller.documents().size(), 2u);
        EXPECT_EQ(program.controller.documents().back()->filePath(), copy);
    }
}

// The quote is guessed from the fields quoted whole between tabs.
TEST(ImportSheets, TabFileWithQuotedTabsAndLineBreaksImportsRight)
{
    Program program;
    // A tab inside quotes, a line break inside quotes and a field without quotes. Were the quotes
    // not seen, Anne's line would have three fields and Bruno's would break in two, making four
    // lines after the titles instead of the three counted below.
    const QByteArray data = "Nom\tNote\n"
                            "Anne\t\"deux\tparties\"\n"
                            "Bruno\t\"sur\ndeux lignes\"\n"
                            "Chloé\tsimple\n";
    const QString path = program.write("Notes.txt", data);
    QString guessedQuote;
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = as<QVTextMappingSheet>(dialog);
        // Read before the script changes anything, so this is the sheet's own guess from the file.
        guessedQuote = sheet.options().quote;
        sheet.setFirstLineTitles(true);
        EXPECT_EQ(sheet.previewModel().rowCount(), 3);
        // In the preview the quotes are gone and the tab is part of the text. The same field is
        // checked again in the list, since the preview and the import must agree.
        EXPECT_EQ(sheet.previewModel().index(0, 1).data().toString(), QStringLiteral("deux\tparties"));
        return int(QDialog::Accepted);
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    program.settle();
    EXPECT_EQ(guessedQuote, QStringLiteral("\""));
    QVList &list = opened->listDocument().editableList();
    ASSERT_EQ(list.numberOfRecordedRows(), 3u);
    ASSERT_EQ(list.numberOfVisibleColumns(), 2u);
    EXPECT_EQ(list.columnAtIndex(1)->objectValueAtLocation(0).toString(), QStringLiteral("deux\tparties"));
    // A cell keeps the line break its field holds.
    EXPECT_EQ(list.columnAtIndex(1)->objectValueAtLocation(1).toString(), QStringLiteral("sur\ndeux lignes"));
    EXPECT_EQ(list.columnAtIndex(0)->objectValueAtLocation(2).toString(), QStringLiteral("Chloé"));
}

// A quoted field is kept as the file holds it, a tab that begins it and
// blanks at its ends included, but for its line breaks: an old Mac file's
// carriage return alone and a Windows file's CR LF read as a line feed, so
// that a cell holds one form of line break whatever the file's. The
// program's own export of those cells opens again into the same cells.
TEST(ImportSheets, QuotedFieldsKeepTheirBlanksAndTheirLineBreaksReadAsLineFeeds)
{
    // What the file holds, field by field; the list below it, at the same index, is what the cells
    // must hold. In the last one, CR LF, a CR alone and a CR LF again become one line feed each:
    // "\r\nsix\r\r\n" gives "\nsix\n\n".
    const QStringList written{QStringLiteral("\tindented"), QStringLiteral("one\rtwo"),
                              QStringLiteral("three\r\nfour"), QStringLiteral("  five\n  "),
                              QStringLiteral("\r\nsix\r\r\n")};
    const QStringList notes{QStringLiteral("\tindented"), QStringLiteral("one\ntwo"),
                            QStringLiteral("three\nfour"), QStringLiteral("  five\n  "),
                            QStringLiteral("\nsix\n\n")};
    // Comma and semicolon in turn, each in a new program, so that the second Notes.csv does not
    // find a document already made from the first.
    for (const char *separator : {",", ";"}) {
        SCOPED_TRACE(separator);
        Program program;
        QByteArray data = QByteArray("Nom") + separator + "Note\r\n";
        // Each note stands in quotes and each line ends in CR LF. The break that ends a line and
        // the breaks inside a field are thus the same bytes, and only the quotes tell them apart.
        for (qsizetype r = 0; r < written.size(); ++r)
            data += "Row" + QByteArray::number(r) + separator + '"' + written[r].toUtf8() + "\"\r\n";
        const QString path = program.write("Notes.csv", data);
        program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
            as<QVTextMappingSheet>(dialog).setFirstLineTitles(true);
            return int(QDialog::Accepted);
        });
        // The controller returns its base type, while the export further down is asked of a
        // QVDocument.
        auto *opened = dynamic_cast<QVDocument *>(program.controller.openDocument(path));
        ASSERT_NE(opened, nullptr);
        program.settle();
        QVList &list = opened->listDocument().editableList();
        // Five rows, one for each note. A line break taken for the end of a line would add rows
        // here before the texts are compared.
        ASSERT_EQ(list.numberOfRecordedRows(), quint32(notes.size()));
        for (quint32 r = 0; r < quint32(notes.size()); ++r)
            EXPECT_EQ(list.columnAtIndex(1)->objectValueAtLocation(r).toString(), notes[qsizetype(r)]) << r;

        for (const int format : {int(QVExportOptions::SemicolonText), int(QVExportOptions::TabText)}) {
            // The number of the format is part of the name, so the second export does not find the
            // file of the first.
            const QString target = program.folder.filePath(QStringLiteral("Export%1.txt").arg(format));
            program.presenter.answerSheet(QVExportSheet::kObjectName, [&](QDialog &dialog) {
                auto &sheet = as<QVExportSheet>(dialog);
                // Starts from what the sheet proposes and changes only what the reading back
                // needs. The encoding and the title line are set because earlier exports are
                // remembered and could have left others.
                QVExportOptions options = sheet.options();
                options.format = format;
                options.encoding = QVDelimitedTextExport::UTF8;
                options.header = true;
                sheet.setOptions(options);
                return int(QDialog::Accepted);
            });
            // The answers for the sheet and for the save panel are both given before the export
            // starts, since both are asked for while it runs.
            program.presenter.answerSavePanel(target);
            opened->qvExport();
            program.settle();
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The file is read with the program's own parser, told the format that goes with the
            // separator written. What is tested is thus that export and import agree, not one
            // exact spelling of the file.
            QVFileParser parser(file.readAll(), format == int(QVExportOptions::TabText)
                                                    ? QStringLiteral("QVTEXT1Format")
                                                    : QStringLiteral("QVCSVFormat"));
            ASSERT_TRUE(parser.load());
            // One line more than there are notes, for the titles, hence r + 1 below. Notes with
            // line breaks must still count as one line each.
            ASSERT_EQ(parser.lineCount(), quint32(notes.size() + 1));
            for (quint32 r = 0; r < quint32(notes.size()); ++r)
                EXPECT_EQ(parser.fieldsAtLine(r + 1).value(1), notes[qsizetype(r)]) << format << ' ' << r;
        }
    }
}

TEST(ImportSheets, VCardWithCategoriesOpensWithOneTaskPerCategory)
{
    Program program;
    // Two categories on one card, one on another and none on the third. The card without a
    // category must still make its row, which the count of 3 checks.
    const QByteArray cards =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anne Roy\r\nCATEGORIES:Work,Amis\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bruno Lac\r\nCATEGORIES:Homework\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Chloé Fort\r\nEND:VCARD\r\n";
    const QString path = program.write("Contacts.vcf", cards);
    program.presenter.answerSheet(QVVCardMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = as<QVVCardMappingSheet>(dialog);
        // The sheet's options are a copy here: the change takes effect only when setOptions()
        // hands them back. The check box is then read to see that the sheet followed.
        QVVCardMappingOptions options = sheet.options();
        options.setCategoryTasks(true);
        sheet.setOptions(options);
        EXPECT_TRUE(sheet.findChild<QCheckBox *>(QStringLiteral("categoryTasks"))->isChecked());
        return int(QDialog::Accepted);
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    program.settle();
    QVList &list = opened->listDocument().editableList();
    EXPECT_EQ(list.numberOfRecordedRows(), 3u);
    QStringList names;
    // The names are gathered first and each category looked for among them, so the order of the
    // tasks and other tasks in the list do not matter.
    for (const QVTaskPtr &task : list.tasks())
        names.append(task->taskName());
    for (const char *category : {"Work", "Amis", "Homework"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(category))) << names.join(',').toStdString();
    // The categories are kept as the cards write them, each followed by
    // ",", and each task searches for its category so followed.
    QVColumnPtr categories;
    // Found by its content type and not by its place or title, so the check holds wherever the
    // import puts the column.
    for (const QVColumnPtr &column : list.columns())
        if (column->contentType() == 0x56090000)
            categories = column;
    ASSERT_TRUE(categories);
    EXPECT_EQ(categories->objectValueAtLocation(0).toString(), QStringLiteral("Work,Amis,"));
    EXPECT_EQ(categories->objectValueAtLocation(1).toString(), QStringLiteral("Homework,"));
    const QVTaskPtr amis = list.taskWithName(QStringLiteral("Amis"));
    ASSERT_TRUE(amis);
    const auto search = std::dynamic_pointer_cast<QVSearchPattern>(amis->taskSearch());
    ASSERT_TRUE(search);
    // The search keeps its conditions by the identifier of a column. A null entry would mean that
    // the task filters on another column than the one with the categories.
    const auto entry = search->columnWithIdentifier(categories->identifier());
    ASSERT_TRUE(entry);
    // The mask is "contains" because a cell can hold several categories: "Amis," is found within
    // "Work,Amis,". The comma at the end keeps a longer name that begins the same way, such as
    // "Amiste,", from matching.
    EXPECT_EQ(entry->searchMask(), qint32(QVSearchColumnPattern::Contains));
    EXPECT_EQ(entry->minValue().toString(), QStringLiteral("Amis,"));
}

TEST(ImportSheets, TextFileImportsIntoTheOpenListAsOneStepThatUndoes)
{
    ZoneScope zone("Asia/Tokyo");
    OpenList open;
    // No line of titles this time. The first line reads in full, the second has a number and a
    // date that do not read, and the third leaves both empty.
    const QString path =
        open.write("Ajout.csv", "Chloé;12,5;24/12/2023\r\nDavid;douze;bientôt\r\nÉmile;;\r\n");
    open.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = as<QVTextMappingSheet>(dialog);
        EXPECT_TRUE(sheet.importsIntoList());
        // Both are set rather than left to a guess, so that "12,5" is 12.5 and 24/12/2023 is 24
        // December whatever the sheet would have chosen.
        sheet.setNumberFormat(QVTextImportOptions::DecimalComma);
        sheet.setDateOrder(QVTextImportOptions::DayMonthYear);
        // Field k fills the k-th column from the start.
        EXPECT_EQ(sheet.options().mapping.fields()[1].templateIdentifier, open.amountId);
        // "douze" and "bientôt". The empty fields of Émile's line are not counted, neither here
        // nor in the report of the import.
        EXPECT_EQ(sheet.unreadablePreviewCells(), 2);
        return int(QDialog::Accepted);
    });
    // Answers the alert that reports the fields that could not be read once the import is done.
    open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    open.document->importFile(path);
    open.settle();
    QVList &list = open.list();
    // The open list had two rows, and the three of the file follow them: locations 0 and 1 are the
    // old ones, 2 to 4 the new.
    ASSERT_EQ(list.numberOfRecordedRows(), 5u);
    EXPECT_EQ(open.document->lastImportReport().rows, 3u);
    EXPECT_EQ(open.document->lastImportReport().unreadableFields, 2u);
    EXPECT_TRUE(open.document->isDocumentEdited());
    const QVColumnPtr amount = list.columnWithIdentifier(open.amountId);
    const QVColumnPtr dayColumn = list.columnWithIdentifier(open.dayId);
    EXPECT_DOUBLE_EQ(amount->objectValueAtLocation(2).toDouble(), 12.5);
    // A field that does not read leaves its cell empty, NaN for a number and the null date for a
    // date. David's row is imported all the same.
    EXPECT_TRUE(std::isnan(amount->objectValueAtLocation(3).toDouble()));
    EXPECT_EQ(dayColumn->objectValueAtLocation(2).toDateTime().date(), QDate(2023, 12, 24));
    EXPECT_EQ(dayColumn->objectValueAtLocation(3).toDateTime(), QVDateArray::nullDate());
    EXPECT_EQ(list.numberOfDisplayedRows(), 5u);
    // The report names the fields that could not be read.
    bool reported = false;
    for (const auto &request : open.presenter.requests())
        reported = reported || request.alert.informativeText.contains(u'2');
    EXPECT_TRUE(reported);

    QVUndoManager &undo = open.document->listDocument().undoManager();
    // A step of undo closes with the pass of the event loop it was made in, so the loop has to run
    // before the import is undone.
    QCoreApplication::processEvents();
    EXPECT_EQ(undo.undoActionName(), QVLocalizedString(QStringLiteral("Importer")));
    // One undo takes the three rows out together, from the rows recorded and from those displayed,
    // and leaves Bruno's row as it was.
    undo.undo();
    EXPECT_EQ(list.numberOfRecordedRows(), 2u);
    EXPECT_EQ(list.numberOfDisplayedRows(), 2u);
    EXPECT_EQ(list.columnWithIdentifier(open.nameId)->objectValueAtLocation(1).toString(),
              QStringLiteral("Bruno"));
    undo.redo();
    EXPECT_EQ(list.numberOfRecordedRows(), 5u);
    // Redo puts the rows back in the same order: Émile, from the last line of the file, is at
    // location 4 again.
    EXPECT_EQ(list.columnWithIdentifier(open.nameId)->objectValueAtLocation(4).toString(),
              QStringLiteral("Émile"));
}

// The fields table of the text sheet: its cells are painted, not widgets,
// and what the user does in them (a check box, a title typed, a type or a
// column chosen from a menu) changes the options and the preview.
TEST(ImportSheets, TheFieldsTableEditsTheFieldsThroughItsCells)
{
    const QByteArray bytes = "Nom;Prix;Jour\nAnne;2,5;25/12/2023\nBruno;3,5;26/12/2023\n";
    // Each sheet takes over the parser it is given, so a new one is made for each of the two. The
    // load is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    const auto parsed = [&bytes] {
        auto parser = std::make_unique<QVFileParser>(bytes, QStringLiteral("QVCSVFormat"));
        EXPECT_TRUE(parser->load());
        return parser;
    };
    {
        // Without a list, the sheet maps the fields to the columns of a new one. They then have
        // check boxes, titles to type and types to choose, which the second half shows to be
        // different for an open list.
        QVTextMappingSheet sheet(parsed(), QStringLiteral("Clients.csv"), nullptr);
        sheet.show();
        // The editors opened below and the key sent to one of them need a window on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        sheet.setFirstLineTitles(true);
        auto *table = sheet.findChild<QTableView *>(QStringLiteral("fields"));
        ASSERT_NE(table, nullptr);
        QAbstractItemModel &model = *table->model();
        ASSERT_EQ(model.rowCount(), 3);
        // Looked at before a cell is edited, since an edit does put a widget into the table for as
        // long as it lasts.
        EXPECT_TRUE(table->findChildren<QCheckBox *>().isEmpty());
        EXPECT_TRUE(table->findChildren<QComboBox *>().isEmpty());
        EXPECT_TRUE(table->findChildren<QLineEdit *>().isEmpty());
        // Fields are numbered from 1 for the user, so the row at index 1 is shown as field 2.
        EXPECT_EQ(model.data(model.index(1, QVTextFieldsModel::FieldColumn)).toString(),
                  qvFormat(QVLocalizedString(QStringLiteral("Import_Champ_N")), {2}));
        EXPECT_EQ(model.data(model.index(0, QVTextFieldsModel::ExampleColumn)).toString(),
                  QStringLiteral("Anne"));
        EXPECT_EQ(model.data(model.index(2, QVTextFieldsModel::TypeColumn)).toString(),
                  QVLocalizedString(QStringLiteral("Import_Type_Date")));

        // The check box of a field: switched off, the field goes behind
        // those that are on; on again, back to its place in the line.
        EXPECT_TRUE(
            model.setData(model.index(0, QVTextFieldsModel::FieldColumn), Qt::Unchecked, Qt::CheckStateRole));
        // The fields were 0, 1, 2 and are now 1, 2, 0: the one switched off went to the end.
        // fieldIndex still names its place in the line, so it is this number, and not the row,
        // that identifies a field.
        EXPECT_FALSE(sheet.options().mapping.fields()[2].on);
        EXPECT_EQ(sheet.options().mapping.fields()[2].fieldIndex, 0);
        EXPECT_EQ(model.data(model.index(2, QVTextFieldsModel::FieldColumn), Qt::CheckStateRole).toInt(),
                  int(Qt::Unchecked));
        // The preview has a column only for each field that is on.
        EXPECT_EQ(sheet.previewModel().columnCount(), 2);
        // The field moved, so it is now switched on again at row 2, not at row 0 where it was
        // switched off.
        model.setData(model.index(2, QVTextFieldsModel::FieldColumn), Qt::Checked, Qt::CheckStateRole);
        EXPECT_TRUE(sheet.options().mapping.fields()[0].on);
        EXPECT_EQ(sheet.options().mapping.fields()[0].fieldIndex, 0);

        // A type chosen from the menu its cell opens.
        const QModelIndex type = model.index(1, QVTextFieldsModel::TypeColumn);
        table->edit(type);
        auto *menu = qobject_cast<QComboBox *>(table->indexWidget(type));
        ASSERT_NE(menu, nullptr);
        // findData gives -1 when the menu has no such type, and the next line stops the test on
        // it.
        const int text = menu->findData(quint32(QVColumn::Text));
        ASSERT_GE(text, 0);
        menu->setCurrentIndex(text);
        // setCurrentIndex does not send activated(), which a combo box sends only for a choice
        // made by the user. The signal is sent by hand to stand for that choice.
        emit menu->activated(text);
        EXPECT_EQ(sheet.options().mapping.fields()[1].type, quint32(QVColumn::Text));
        EXPECT_EQ(model.data(type).toString(), QVLocalizedString(QStringLiteral("Import_Type_Texte")));

        // A title typed in its cell.
        const QModelIndex title = model.index(2, QVTextFieldsModel::TargetColumn);
        table->edit(title);
        auto *line = qobject_cast<QLineEdit *>(table->indexWidget(title));
        ASSERT_NE(line, nullptr);
        line->setText(QStringLiteral("Arrivée"));
        // Return ends the edit, as the user would do it.
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor hands its text in from the event loop
        EXPECT_EQ(sheet.options().mapping.fields()[2].typedTitle, QStringLiteral("Arrivée"));
        EXPECT_EQ(sheet.previewModel().headerData(2, Qt::Horizontal).toString(), QStringLiteral("Arrivée"));
        // An editor left open as the sheet goes.
        table->edit(model.index(0, QVTextFieldsModel::TargetColumn));
        ASSERT_NE(
            qobject_cast<QLineEdit *>(table->indexWidget(model.index(0, QVTextFieldsModel::TargetColumn))),
            nullptr);
    }
    {
        // Into a list: a column chosen for a field, taken from the field
        // that had it; "Ne pas importer" leaves a field out, with no box to
        // tick; the image of the type of the column a field fills shows,
        // marked when the sample does not read as that type.
        OpenList open;
        // The same file for an open list: each field now fills a column that exists, so its title
        // and type are those of the column.
        QVTextMappingSheet sheet(parsed(), QStringLiteral("Clients.csv"), &open.list());
        auto *table = sheet.findChild<QTableView *>(QStringLiteral("fields"));
        ASSERT_NE(table, nullptr);
        QAbstractItemModel &model = *table->model();
        // Asks the model anew at each call, because the image depends on the column the field has
        // at that moment. A null image means that no type is shown.
        const auto image = [&model](int row) {
            return model.data(model.index(row, QVTextFieldsModel::TypeColumn), Qt::DecorationRole).value<QPixmap>();
        };
        EXPECT_FALSE(table->isColumnHidden(QVTextFieldsModel::TypeColumn));
        EXPECT_EQ(model.data(model.index(0, QVTextFieldsModel::TargetColumn)).toString(),
                  QStringLiteral("Nom"));
        for (int row = 0; row < 3; ++row) {
            EXPECT_FALSE(model.flags(model.index(row, QVTextFieldsModel::FieldColumn)) & Qt::ItemIsUserCheckable);
            EXPECT_FALSE(model.data(model.index(row, QVTextFieldsModel::FieldColumn), Qt::CheckStateRole).isValid());
            EXPECT_FALSE(image(row).isNull()) << row;
        }
        EXPECT_EQ(model.data(model.index(1, QVTextFieldsModel::TypeColumn), Qt::ToolTipRole).toString(),
                  QVLocalizedString(QStringLiteral("Import_Type_Nombre")));
        // In this mode a field is left out through its choice of column, so the model refuses the
        // check state and the field stays on.
        EXPECT_FALSE(model.setData(model.index(0, QVTextFieldsModel::FieldColumn), Qt::Unchecked, Qt::CheckStateRole));
        EXPECT_TRUE(sheet.options().mapping.fields()[0].on);
        // The names given the amounts' column: its image is marked.
        const int plain = image(1).width();
        model.setData(model.index(0, QVTextFieldsModel::TargetColumn), open.amountId,
                      QVTextFieldsModel::kChoiceRole);
        // The two fields have swapped columns: field 0 has the amounts and field 1 the names.
        // "Anne" is no number, so field 0 is marked. "2,5" is good enough as a text, so field 1 is
        // not.
        EXPECT_EQ(sheet.options().mapping.fields()[1].templateIdentifier, open.nameId);
        EXPECT_GT(image(0).width(), plain);
        EXPECT_EQ(image(1).width(), plain);
        EXPECT_EQ(model.data(model.index(0, QVTextFieldsModel::TypeColumn), Qt::ToolTipRole).toString(),
                  QVLocalizedString(QStringLiteral("Import_Type_Erreur")));
        // First back to the start, with field 0 on the names and field 1 on the amounts. Then
        // field 2, which had the days, takes the names, and field 0 gets the days in exchange.
        model.setData(model.index(0, QVTextFieldsModel::TargetColumn), open.nameId,
                      QVTextFieldsModel::kChoiceRole);
        model.setData(model.index(2, QVTextFieldsModel::TargetColumn), open.nameId,
                      QVTextFieldsModel::kChoiceRole);
        EXPECT_EQ(sheet.options().mapping.fields()[2].templateIdentifier, open.nameId);
        EXPECT_TRUE(sheet.options().mapping.fields()[2].on);
        // The field that had it takes the column the other one had.
        EXPECT_EQ(sheet.options().mapping.fields()[0].templateIdentifier, open.dayId);
        EXPECT_TRUE(sheet.options().mapping.fields()[0].on);
        EXPECT_EQ(model.data(model.index(0, QVTextFieldsModel::TargetColumn)).toString(), QStringLiteral("Jour"));
        // "Ne pas importer": the field is left out, and shows no type.
        model.setData(model.index(0, QVTextFieldsModel::TargetColumn), QString(), QVTextFieldsModel::kChoiceRole);
        // Unlike in a new list, a field that is left out keeps its row here, so index 0 is still
        // the first field.
        EXPECT_FALSE(sheet.options().mapping.fields()[0].on);
        EXPECT_TRUE(image(0).isNull());
        EXPECT_EQ(model.data(model.index(0, QVTextFieldsModel::TargetColumn)).toString(),
                  QVLocalizedString(QStringLiteral("Import_Aucune_Colonne")));
        // A field without a column that takes one leaves the field that had
        // it without a column, and out.
        model.setData(model.index(0, QVTextFieldsModel::TargetColumn), open.nameId,
                      QVTextFieldsModel::kChoiceRole);
        EXPECT_EQ(sheet.options().mapping.fields()[0].templateIdentifier, open.nameId);
        EXPECT_TRUE(sheet.options().mapping.fields()[0].on);
        // Field 0 had no column to give in exchange, so field 2 is left without one and goes off.
        // No two fields ever end up on the same column in these steps.
        EXPECT_TRUE(sheet.options().mapping.fields()[2].templateIdentifier.isEmpty());
        EXPECT_FALSE(sheet.options().mapping.fields()[2].on);
    }
}

TEST(ImportSheets, DamagedOrEmptyFilesAreToldAndLeaveTheOpenListUnchanged)
{
    OpenList open;
    // The whole list as bytes. Comparing them after each file shows that nothing in it changed,
    // not only that no row was added.
    const QByteArray before = archiveOf(open.list());
    // A file of blank lines, a file of no bytes at all, and a UTF-16 byte order mark followed by
    // half a character. The length 3 is given because the last byte is a NUL, at which the literal
    // alone would end.
    for (const auto &[name, bytes] :
         {std::pair{"Vide.csv", QByteArray("\r\n\r\n")}, std::pair{"Rien.txt", QByteArray()},
          std::pair{"Abime.txt", QByteArray("\xff\xfe\x00", 3)}}) {
        const QString path = open.write(name, bytes);
        open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
        // Should the sheet come up against expectation, it would be accepted. The import would
        // then go on and show in the archive or in the edited state, where a sheet left waiting
        // could hide the mistake.
        open.presenter.answerSheet(QVTextMappingSheet::kObjectName, int(QDialog::Accepted));
        // The first request after this point must be the alert. The list also holds those of the
        // files before, so it is read from this index on.
        const qsizetype asked = open.presenter.requests().size();
        open.document->importFile(path);
        open.settle();
        ASSERT_GT(open.presenter.requests().size(), asked) << name;
        EXPECT_EQ(open.presenter.requests()[asked].kind, QVScriptedSheetPresenter::Kind::Alert) << name;
        EXPECT_FALSE(open.presenter.requests()[asked].alert.informativeText.isEmpty());
        EXPECT_EQ(archiveOf(open.list()), before) << name;
        EXPECT_FALSE(open.document->isDocumentEdited()) << name;
        // Scripts not used by this file go before the next.
        open.presenter.deliverAnswers();
    }

    // Opened as new documents, such files make no document.
    Program program;
    // This call fills in an error, where openDocument only gives a pointer. The reason for the
    // refusal can thus be checked along with its text.
    QVError error;
    EXPECT_EQ(
        program.controller.openDocumentWithContentsOfUrl(program.write("Vide.csv", "\n\n"), true, &error),
        nullptr);
    EXPECT_EQ(error.code(), int(QVError::FileEmptyError));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    // A refused file must not leave a half-made document with the controller.
    EXPECT_TRUE(program.controller.documents().empty());
}

TEST(ImportSheets, AVCardFileChosenForAnImportIsRefusedWithItsReason)
{
    OpenList open;
    const QByteArray before = archiveOf(open.list());
    const QString path =
        open.write("Fiches.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anne Roc\r\nEND:VCARD\r\n");
    // The only answer prepared. The count of one request below then shows that the refusal comes
    // before a mapping sheet is offered.
    open.presenter.answerAlert(QString(), QVAlert::DefaultReturn);
    const qsizetype asked = open.presenter.requests().size();
    open.document->importFile(path);
    open.settle();
    // One alert that names the file and says what to do, and no sheet.
    ASSERT_EQ(open.presenter.requests().size(), asked + 1);
    EXPECT_EQ(open.presenter.requests()[asked].kind, QVScriptedSheetPresenter::Kind::Alert);
    EXPECT_TRUE(
        open.presenter.requests()[asked].alert.informativeText.contains(QStringLiteral("Fiches.vcf")));
    EXPECT_EQ(archiveOf(open.list()), before);
    EXPECT_FALSE(open.document->isDocumentEdited());
}

TEST(ImportSheets, AProfileIsSavedAppliedAndDeleted)
{
    OpenList open;
    const QString path = open.write("Ajout.csv", "Chloé;12,5;24/12/2023\r\n");
    open.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = as<QVTextMappingSheet>(dialog);
        sheet.setNumberFormat(QVTextImportOptions::DecimalComma);
        sheet.setDateOrder(QVTextImportOptions::YearMonthDay);
        // Takes the column away from field 0, which switches the field off. This is the third
        // choice the profile has to bring back, after the number format and the date order.
        sheet.setFieldTarget(0, QString());
        sheet.saveProfile(QStringLiteral("Banque"));
        sheet.saveProfile(QStringLiteral("autre"));
        // The names come back in an order that ignores case. "Banque" was saved first and would
        // also come first by character code, since capitals precede small letters, so "autre" in
        // front shows the sorting.
        EXPECT_EQ(QVImportProfiles::names(sheet.profilesKey()), (QStringList{"autre", "Banque"}));
        // Puts other values in place of the three choices first. Otherwise applying the profile
        // would change nothing and prove nothing.
        sheet.resetToGuesses();
        EXPECT_EQ(sheet.options().dateOrder, QVTextImportOptions::runningDateOrder());
        EXPECT_TRUE(sheet.options().mapping.fields()[0].on);
        EXPECT_TRUE(sheet.applyProfile(QStringLiteral("Banque")));
        EXPECT_EQ(sheet.options().numberFormat, QVTextImportOptions::DecimalComma);
        EXPECT_EQ(sheet.options().dateOrder, QVTextImportOptions::YearMonthDay);
        EXPECT_FALSE(sheet.options().mapping.fields()[0].on);
        sheet.deleteProfile(QStringLiteral("Banque"));
        EXPECT_EQ(QVImportProfiles::names(sheet.profilesKey()), QStringList{"autre"});
        // Applying a profile that is gone returns false, which is how a caller learns that there
        // is none of that name.
        EXPECT_FALSE(sheet.applyProfile(QStringLiteral("Banque")));
        // Profiles are kept in the user defaults, outside the document, so both are deleted here
        // lest a later test find them.
        sheet.deleteProfile(QStringLiteral("autre"));
        // Cancelling stops the import, and the list keeps its two rows. The profiles were saved,
        // applied and deleted while the sheet was up, so they do not depend on how it is answered.
        return int(QDialog::Rejected);
    });
    open.document->importFile(path);
    open.settle();
    EXPECT_EQ(open.list().numberOfRecordedRows(), 2u);
    EXPECT_TRUE(QVImportProfiles::names(QVTextImportOptions::kImportProfilesKey).isEmpty());
}

TEST(ImportSheets, ExportSheetWritesAFileThatReadsBackIntoTheSameCells)
{
    OpenList open;
    QVList &list = open.list();
    list.columnWithIdentifier(open.amountId)->setObjectValueAtLocation(1234.5, 0);
    // The name holds the separator as well as quotes. Written as it stands, it would break into
    // two fields, and the reading back below would not give the same cell.
    list.columnWithIdentifier(open.nameId)
        ->setObjectValueAtLocation(QStringLiteral("Anne; \"la\" grande"), 0);
    const QString target = open.folder.filePath(QStringLiteral("Export.txt"));
    open.presenter.answerSheet(QVExportSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = as<QVExportSheet>(dialog);
        QVExportOptions options = sheet.options();
        options.format = QVExportOptions::SemicolonText;
        options.encoding = QVDelimitedTextExport::UTF8;
        options.header = true;
        sheet.setOptions(options);
        // The sheet shows what it was given, and gives it back.
        EXPECT_EQ(sheet.findChild<QComboBox *>(QStringLiteral("separator"))->currentData().toInt(),
                  int(QVExportOptions::SemicolonText));
        // Nothing may be lost on the way through the controls of the sheet: the options read from
        // it must equal, as a whole, those it was given.
        EXPECT_EQ(sheet.options(), options);
        return int(QDialog::Accepted);
    });
    open.presenter.answerSavePanel(target);
    open.document->qvExport();
    open.settle();
    ASSERT_TRUE(QFileInfo::exists(target));
    // The choices are remembered.
    EXPECT_EQ(QVExportOptions::remembered().format, int(QVExportOptions::SemicolonText));

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QVFileParser parser(file.readAll(), QStringLiteral("QVCSVFormat"));
    ASSERT_TRUE(parser.load());
    // The titles and the two rows of the open list.
    ASSERT_EQ(parser.lineCount(), 3u);
    EXPECT_EQ(parser.fieldsAtLine(0), (QStringList{"Nom", "Montant", "Jour"}));
    // The fields are compared with the text the list shows for a cell and not with its value, so
    // the amount is expected in the list's own number format.
    for (quint32 r = 0; r < 2; ++r)
        for (quint32 c = 0; c < 3; ++c)
            EXPECT_EQ(parser.fieldsAtLine(r + 1).value(c), list.stringForRowColumn(r, c)) << r << ' ' << c;
}

TEST(ImportSheets, HTMLExportOfAListWithMarkupAndAccentsIsEscaped)
{
    OpenList open;
    // The name holds the characters with a meaning in HTML and an accent. The first must come out
    // as entities, while the é stays as it is in a page that declares UTF-8.
    open.list()
        .columnWithIdentifier(open.nameId)
        ->setObjectValueAtLocation(QStringLiteral("<b>Zoé</b> & Cie"), 0);
    const QString target = open.folder.filePath(QStringLiteral("Page.html"));
    QVExportOptions options;
    options.format = QVExportOptions::HTMLPage;
    // Exports straight from options, without a sheet or a save panel, since only the file written
    // matters here.
    ASSERT_TRUE(exportNow(*open.document, options, target));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // Three columns: the first cell of the first row is of class 4.
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"td4\"><p class=\"p4\">&lt;b&gt;Zoé&lt;/b&gt; &amp; Cie</p></td>")))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<b>Zoé")));
    EXPECT_TRUE(html.contains(QStringLiteral("content=\"text/html; charset=UTF-8\"")));
    // The opening tag is searched for without its closing bracket, so rows with attributes are
    // counted too.
    EXPECT_EQ(html.count(QStringLiteral("<tr")), html.count(QStringLiteral("</tr>")));
}

TEST(ImportSheets, ExportsWriteBreakAndTotalRowsAsTheGridShowsThem)
{
    ZoneScope zone("Europe/Paris");
    OpenList open;
    QVList &list = open.list();
    list.columnWithIdentifier(open.amountId)->setObjectValueAtLocation(1234.5, 0);
    list.columnWithIdentifier(open.amountId)->setObjectValueAtLocation(10.0, 1);
    // The total belongs to column 1, the amounts. The two rows, 1234.5 and 10, give the 1244.5
    // expected below.
    list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, 1);
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("par nom"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(open.nameId, 1, 1);
    // The break is set on column 0 of the sort, which is the name. Each name makes a group, so
    // each group here has a single row.
    sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal, 0);
    open.document->listDocument().commitUseSort(sort);
    // Stops here if the sort made no groups, since the exports below would then have no subtotals
    // to write.
    ASSERT_TRUE(list.hasComputedBreaks());
    // The expected texts come from the column's own formatter, so they follow the list's number
    // format and no separator has to be assumed.
    const QVFormatterPtr amount = list.formatterOfColumnAtIndexInColumnType(1, QVColumn::Number);
    const QString total = amount->stringForObjectValue(1244.5);
    const QString anne = amount->stringForObjectValue(1234.5);
    const QString bruno = amount->stringForObjectValue(10.0);

    QVExportOptions options;
    options.breaks = true;
    options.total = true;
    options.header = false;
    options.encoding = QVDelimitedTextExport::UTF8;
    struct Case
    {
        QVExportOptions::Format format;
        const char *name;
    };
    for (const Case &c :
         {Case{QVExportOptions::TabText, "Export.txt"}, Case{QVExportOptions::HTMLPage, "Export.html"}}) {
        options.format = c.format;
        const QString target = open.folder.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(exportNow(*open.document, options, target)) << c.name;
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        if (c.format == QVExportOptions::TabText) {
            // Splitting at the line feeds gives exactly five parts, so the file has no line feed
            // after its last line; with one there would be an empty sixth part.
            const QStringList lines = written.split(u'\n');
            // A row, its subtotal, the other row, its subtotal, the total.
            ASSERT_EQ(lines.size(), 5) << written.toStdString();
            // With one row in a group its subtotal equals its amount. Both lists are sorted before
            // they are compared, so the test does not depend on which name comes first.
            QStringList subtotals{lines[1].split(u'\t').value(1), lines[3].split(u'\t').value(1)};
            subtotals.sort();
            QStringList expected{anne, bruno};
            expected.sort();
            EXPECT_EQ(subtotals, expected) << written.toStdString();
            EXPECT_EQ(lines[4].split(u'\t').value(1), total) << written.toStdString();
        } else {
            // Three columns: subtotal rows are classes 22 to 24, the total 16 to 18;
            // without the title row, the table's first row is empty.
            const QList<HTMLPage::Row> rows = HTMLPage::rowsOf(written);
            ASSERT_EQ(rows.size(), 6) << written.toStdString();
            EXPECT_TRUE(rows.front().isEmpty());
            QStringList subtotals;
            // The class of the first cell tells the kind of the row, since the classes go by row
            // kind and column: 22 is a subtotal's first column and 23 its second, which has the
            // amount.
            for (const HTMLPage::Row &row : rows)
                if (row.value(0).cls == 22) {
                    EXPECT_EQ(row.value(1).cls, 23);
                    subtotals.append(row.value(1).text);
                }
            subtotals.sort();
            // Bold where the style's font of the kind is.
            const QVHTMLExport::Page page = QVHTMLExport::pageOfList(list, QVHTMLExport::Options());
            // The expected text includes the tags, because the rows read from the page keep the
            // markup inside a cell. The amount goes through the exporter's own escaping for the
            // same reason.
            const auto emphasis = [](bool bold, const QString &text) {
                const QString escaped = QVHTMLExport::escaped(text);
                return bold ? QStringLiteral("<b>") + escaped + QStringLiteral("</b>") : escaped;
            };
            QStringList expected{emphasis(page.subtotalBold, anne), emphasis(page.subtotalBold, bruno)};
            expected.sort();
            EXPECT_EQ(subtotals, expected) << written.toStdString();
            EXPECT_EQ(rows.back().value(0).cls, 16);
            EXPECT_EQ(rows.back().value(1).text, emphasis(page.totalBold, total));
        }
    }
}

TEST(ImportSheets, ASiteHoldsTheReliefsOfItsHeaderAsImages)
{
    OpenList open;
    const QList<QVHTMLExport::Relief> reliefs = QVHTMLExport::reliefsOfList(open.list());
    // The header's relief of the default style.
    ASSERT_FALSE(reliefs.isEmpty());
    EXPECT_EQ(reliefs.front().kind, QStringLiteral("tete"));

    QVExportOptions options;
    options.format = QVExportOptions::HTMLSite;
    // A site is a folder named by the path, not a file; its page takes the name of the folder.
    const QString site = open.folder.filePath(QStringLiteral("Site"));
    ASSERT_TRUE(exportNow(*open.document, options, site));
    const QImage image(site + QStringLiteral("/Images/tete_1.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.height(), 10);
    // The site holds its page, its style sheet inside it, and the images.
    EXPECT_EQ(QDir(site).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"Images", "Site.html"}));
    // The page inside the site is read for the rules of its style sheet, so the images are checked
    // where the page uses them and not just on the disk.
    QFile sitePage(site + QStringLiteral("/Site.html"));
    ASSERT_TRUE(sitePage.open(QIODevice::ReadOnly));
    // Each title cell (classes 1 to 3) over an image of its own.
    const HTMLPage::Rules rules = HTMLPage::rulesOf(QString::fromUtf8(sitePage.readAll()));
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(rules.value(QStringLiteral("td.td%1").arg(k)).value(QStringLiteral("background")).contains(
            QStringLiteral("url(Images/tete_%1.png)").arg(k)))
            << k;
        EXPECT_FALSE(QImage(site + QStringLiteral("/Images/tete_%1.png").arg(k)).isNull()) << k;
    }

    // A page holds no images.
    options.format = QVExportOptions::HTMLPage;
    const QString page = open.folder.filePath(QStringLiteral("Page.html"));
    ASSERT_TRUE(exportNow(*open.document, options, page));
    // Looks beside Page.html. The folder of images made for the site is inside "Site" and is not
    // found here.
    EXPECT_FALSE(QFileInfo::exists(open.folder.filePath(QStringLiteral("Images"))));
    QFile html(page);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_FALSE(html.readAll().contains("url(Images/"));
}

TEST(ImportSheets, VCardSheetEditsItsOptionsAndTheImportRemembersTheTreatments)
{
    Program program;
    // Removes the remembered choice of each treatment. It is called first, so that the sheet does
    // not start from what an earlier run left, and last, so that later tests do not find what this
    // one chose.
    const auto forgetTreatments = [] {
        for (const QVVCardMappingOptions::Treatment &treatment : QVVCardMappingOptions::kTreatments)
            QVUserDefaults::removeObjectForKey(QLatin1String(treatment.defaultsKey));
    };
    forgetTreatments();
    // One person with two mail addresses of different kinds, so that "all in one" and "first only"
    // give different results.
    const QByteArray cards =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anne Roy\r\nEMAIL;TYPE=WORK:anne@travail.fr\r\n"
        "EMAIL;TYPE=HOME:anne@maison.fr\r\nTEL;TYPE=CELL:0601\r\nEND:VCARD\r\n";
    // The code the mapping must contain once both addresses go into one column.
    constexpr quint32 kOneMail = 0x56060000;
    program.presenter.answerSheet(QVVCardMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = as<QVVCardMappingSheet>(dialog);
        QVVCardMappingOptions options = sheet.options();
        options.setMailTreatment(QVVCardMappingOptions::AllInOne);
        sheet.setOptions(options);
        // The sheet reads the cards again and shows the treatment.
        EXPECT_EQ(sheet.findChild<QComboBox *>(QStringLiteral("mailTreatment"))->currentData().toUInt(),
                  quint32(QVVCardMappingOptions::AllInOne));
        EXPECT_TRUE(std::any_of(sheet.options().mapping.fields().cbegin(),
                                sheet.options().mapping.fields().cend(),
                                [](const QVImportMapping::Field &field) { return field.code == kOneMail; }));
        return int(QDialog::Accepted);
    });
    ASSERT_NE(program.controller.openDocument(program.write("Un.vcf", cards)), nullptr);
    program.settle();
    ASSERT_EQ(program.controller.documents().size(), 1u);
    // Both addresses in one column, as chosen.
    const QVList &list = program.front()->listDocument().list();
    // The column is recognised by what it holds. Both addresses must be in the same cell; one in
    // each of two columns would not do.
    bool oneMail = false;
    for (const QVColumnPtr &column : list.columns()) {
        const QString value = column->objectValueAtLocation(0).toString();
        oneMail = oneMail || (value.contains(QStringLiteral("anne@travail.fr")) &&
                              value.contains(QStringLiteral("anne@maison.fr")));
    }
    EXPECT_TRUE(oneMail);

    // The next import starts as this one ended; a cancelled one remembers nothing.
    program.presenter.answerSheet(QVVCardMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = as<QVVCardMappingSheet>(dialog);
        // The treatment carries more than the mode, so it is masked before it is compared.
        EXPECT_EQ(sheet.options().mailTreatment & QVVCardMappingOptions::kModeMask,
                  quint32(QVVCardMappingOptions::AllInOne));
        QVVCardMappingOptions options = sheet.options();
        // Another choice than the remembered one, made on purpose before the Cancel. Were it
        // remembered all the same, the last check would find FirstOnly.
        options.setMailTreatment(QVVCardMappingOptions::FirstOnly);
        sheet.setOptions(options);
        return int(QDialog::Rejected);
    });
    // The cards are the same but the file has a new name, since the document made from the first
    // would otherwise bring up the question about a file converted before.
    ASSERT_NE(program.controller.openDocument(program.write("Deux.vcf", cards)), nullptr);
    program.settle();
    EXPECT_EQ(QVVCardMappingOptions::remembered().mailTreatment & QVVCardMappingOptions::kModeMask,
              quint32(QVVCardMappingOptions::AllInOne));
    forgetTreatments();
}

TEST(ImportSheets, EarlierListSheetEditsItsOptionsAndAProfileRenamesOnlyOnImport)
{
    OpenList open;
    // Removes profiles that an earlier run may have left in the user defaults, before this test
    // saves its own.
    QVUserDefaults::removeObjectForKey(QLatin1String(QVEarlierListMappingOptions::kProfilesKey));
    // The earlier list: "Nom" pairs by title, "Somme" by place; "Notes",
    // no date, is left out.
    QVList earlier;
    const auto columns = earlier.addColumnsOfDataTypes({QVColumn::Text, QVColumn::Number, QVColumn::Text},
                                                       {"Nom", "Somme", "Notes"});
    // A column shows only once it has a pattern. Each is inserted at the current count of visible
    // columns, 0, then 1, then 2, which keeps them in the order they were made.
    for (const auto &column : columns)
        earlier.insertColumnPatternAtIndex(
            QVColumnPattern::patternOfDataType(column->type(), column->identifier()),
            earlier.numberOfVisibleColumns());
    earlier.addRow(0);
    columns[0]->setObjectValueAtLocation(QStringLiteral("Zoé"), 0);
    columns[1]->setObjectValueAtLocation(42.0, 0);
    columns[2]->setObjectValueAtLocation(QStringLiteral("rien"), 0);

    // Made before the rename below, so the profile holds the old title "Montant" for the column of
    // the amounts. The order is what gives the profile something to change back.
    QVEarlierListMappingOptions saved(earlier, open.list());
    ASSERT_TRUE(saved.setDestination(1, open.amountId));
    QVImportProfiles::save(QVEarlierListMappingOptions::kProfilesKey, QStringLiteral("Ancien"),
                           saved.profile());
    // The list column is renamed since; the profile gives it back its
    // title, but only once the import is done.
    ASSERT_TRUE(open.document->listDocument().commitColumnTitle(1, QStringLiteral("Montant TTC")));
    // Steps close with the pass of the event loop they were made in.
    QCoreApplication::processEvents();
    ASSERT_TRUE(open.document->listDocument().undoManager().canUndo());

    // These options are made after the rename, so they show the current title. "Somme" still finds
    // its column, as it pairs by place.
    QVEarlierListMappingSheet sheet(earlier, QVEarlierListMappingOptions(earlier, open.list()),
                                    QStringLiteral("Ancien"));
    EXPECT_EQ(sheet.options().destination(1), open.amountId);
    EXPECT_TRUE(sheet.options().destination(2).isEmpty());
    EXPECT_TRUE(
        sheet.findChild<QLabel *>(QStringLiteral("unmapped"))->text().contains(QStringLiteral("Notes")));
    ASSERT_TRUE(sheet.findChild<QTableWidget *>(QStringLiteral("columns")) != nullptr);
    EXPECT_EQ(qobject_cast<QComboBox *>(
                  sheet.findChild<QTableWidget *>(QStringLiteral("columns"))->cellWidget(1, 2))
                  ->currentText(),
              QStringLiteral("Montant TTC"));
    QVEarlierListMappingOptions options = sheet.options();
    options.applyProfile(
        *QVImportProfiles::named(QVEarlierListMappingOptions::kProfilesKey, QStringLiteral("Ancien")));
    // The profile was applied to a copy, so the sheet learns of it only here.
    sheet.setOptions(options);
    // The sheet shows the options it was given: the destination, under the
    // title the profile gives back; "Somme" no longer left out.
    auto *destination = qobject_cast<QComboBox *>(
        sheet.findChild<QTableWidget *>(QStringLiteral("columns"))->cellWidget(1, 2));
    // Looked up again after setOptions() and not kept from before, as the sheet may have given its
    // rows new widgets.
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->currentData().toString(), open.amountId);
    EXPECT_EQ(destination->currentText(), QStringLiteral("Montant"));
    EXPECT_FALSE(
        sheet.findChild<QLabel *>(QStringLiteral("unmapped"))->text().contains(QStringLiteral("Somme")));
    // The sheet already shows "Montant" while the list still says "Montant TTC": the new title is
    // only a plan until the import.
    EXPECT_EQ(open.list().titleOfColumnAtIndex(1), QStringLiteral("Montant TTC"));

    QVListDocument::ImportReport report;
    // The titles go in with the rows in one call, so that they make a single step of undo.
    ASSERT_TRUE(open.document->listDocument().importFromList(earlier, sheet.options().columns(),
                                                             QVEarlierListMappingOptions::valueMapping(),
                                                             &report, sheet.options().newTitles()));
    // The two rows the list had and the one of the earlier list, which is then at location 2.
    EXPECT_EQ(open.list().numberOfRecordedRows(), 3u);
    EXPECT_EQ(open.list().titleOfColumnAtIndex(1), QStringLiteral("Montant"));
    EXPECT_DOUBLE_EQ(open.list().columnWithIdentifier(open.amountId)->objectValueAtLocation(2).toDouble(),
                     42.0);
    QCoreApplication::processEvents();
    // One step undoes both.
    open.document->listDocument().undoManager().undo();
    EXPECT_EQ(open.list().numberOfRecordedRows(), 2u);
    // Back to the title given by the rename, not to the one before it. The import was undone
    // alone, and the rename is still a step of its own.
    EXPECT_EQ(open.list().titleOfColumnAtIndex(1), QStringLiteral("Montant TTC"));
    QVImportProfiles::remove(QVEarlierListMappingOptions::kProfilesKey, QStringLiteral("Ancien"));
}

// The issue's own check, read from the written page: a list of two coloured
// columns and a centred one, grouped with subtotals, running sums and empty
// lines. Each cell's class resolves in the style sheet to the colours and
// the alignment the grid shows for its column and its row kind, and a
// browser engine (QTextDocument) shows the columns in their colours.
TEST(ImportSheets, EveryCellOfTheHTMLPageTakesTheGridsColoursAndAlignment)
{
    using A = QVStyleAttributes;
    ZoneScope zone("Europe/Paris");
    OpenList open;
    QVList &list = open.list();
    // A third row, named Anne like the first. The groups are then Anne with two rows and Bruno
    // with one, so the file has a group of more than one row.
    list.addRow(2);
    list.columnWithIdentifier(open.nameId)->setObjectValueAtLocation(QStringLiteral("Anne"), 2);
    for (quint32 r = 0; r < 3; ++r)
        list.columnWithIdentifier(open.amountId)->setObjectValueAtLocation(10.0 * (r + 1), r);
    list.setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, 1);
    // A colour of the style and the switch that turns it on are two separate attributes. Each
    // background below needs both, as do the colours of the columns further down.
    const auto color = [&list](QLatin1StringView key, const QVColorValue &value) {
        list.setCurrentStyleAttribute(QString(key), QVariant::fromValue(value));
    };
    const auto on = [&list](QLatin1StringView key) { list.setCurrentStyleAttribute(QString(key), true); };
    color(A::kSousTotalBackgroundColor, QVColorValue::rgb(0.8, 0, 0));
    on(A::kSousTotalBackground);
    color(A::kCumulBackgroundColor, QVColorValue::rgb(0, 0.6, 0));
    on(A::kCumulBackground);
    color(A::kLigneVideBackgroundColor, QVColorValue::rgb(0.4, 0.4, 0.4));
    on(A::kLigneVideBackground);
    // Switched off so that the data rows show the colour of their column alone, without a second
    // shade on alternate rows.
    list.setCurrentStyleAttribute(QString(A::kAlternateBackground), false);
    // Two coloured columns; the amounts centred.
    list.setBackgroundColorOfColumnAtIndex(QVColorValue::rgb(1, 1, 0.8), 0);
    list.setBackgroundOfColumnAtIndex(true, 0);
    list.setForegroundColorOfColumnAtIndex(QVColorValue::rgb(0.6, 0, 0.6), 0);
    list.setForegroundOfColumnAtIndex(true, 0);
    list.setBackgroundColorOfColumnAtIndex(QVColorValue::rgb(0.8, 0.9, 1), 2);
    list.setBackgroundOfColumnAtIndex(true, 2);
    list.columnPatternAtIndex(1)->setAlignment(QVColumnPattern::AlignCenter);
    auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("par nom"));
    sort->addColumnWithIdentifierInSortOrderInSortRank(open.nameId, 1, 1);
    // Three kinds of break in one mask. Each group is followed by three rows, and each of those
    // has a mask with just its own kind, which is what the comparisons in the loop rely on.
    sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal | QVBreakLine::RunningSum | QVBreakLine::EmptyLine, 0);
    open.document->listDocument().commitUseSort(sort);
    ASSERT_TRUE(list.hasComputedBreaks());

    QVExportOptions options;
    options.format = QVExportOptions::HTMLPage;
    options.header = true;
    options.breaks = true;
    options.total = true;
    const QString target = open.folder.filePath(QStringLiteral("Groupes.html"));
    ASSERT_TRUE(exportNow(*open.document, options, target));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    const HTMLPage::Rules rules = HTMLPage::rulesOf(page);
    const QList<HTMLPage::Row> rows = HTMLPage::rowsOf(page);
    const auto hex = [](const QVColorValue &value) { return QVColorAdditions::qvHTMLString(QVColorAdditions::qvColorFromValue(value)); };
    // A class that the style sheet does not have gives empty rules, so a missing one shows up as
    // an empty colour and not as a crash.
    const auto td = [&](int k) { return rules.value(QStringLiteral("td.td%1").arg(k)); };
    const auto p = [&](int k) { return rules.value(QStringLiteral("p.p%1").arg(k)); };

    // What the grid shows, row by row: the data rows, then per group a
    // subtotal, a running sum and an empty line, and the total.
    const QVIntegerArray &shown = list.currentRows();
    int data = 0, subtotals = 0, runningSums = 0, emptyLines = 0;
    // Three data rows and three breaks for each of the two groups make 9 entries; with the titles
    // and the total the page has 11 rows.
    ASSERT_EQ(rows.size(), qsizetype(shown.numberOfItems()) + 2); // the titles and the total
    for (quint32 pos = 0; pos < shown.numberOfItems(); ++pos) {
        // The page's row 0 holds the titles, so the entry at pos is found one row further.
        const HTMLPage::Row &row = rows[qsizetype(pos) + 1];
        ASSERT_EQ(row.size(), 3);
        const qint32 entry = shown.intAtLocation(pos);
        // An entry of 0 or more is a data row; a negative one is a break whose position is its
        // opposite, so that -2 means the break at 2. It is widened to 64 bits first because the
        // opposite of the smallest 32-bit number does not fit in 32 bits.
        const quint32 mask =
            entry >= 0 ? 0 : list.currentBreaks()->breakLineAtPosition(quint32(-qint64(entry)))->breakMask();
        for (int c = 0; c < 3; ++c) {
            const int k = row[c].cls;
            SCOPED_TRACE(testing::Message() << "row " << pos << " column " << c << " class " << k);
            // The alignment is the column's on every row but empty lines.
            const QString align = p(k).value(QStringLiteral("text-align"));
            const quint32 alignment = list.alignmentOfColumnAtIndex(quint32(c));
            // An alignment other than centre or right is expected to have no rule at all, hence
            // the empty string.
            EXPECT_EQ(align, alignment == QVColumnPattern::AlignCenter  ? QStringLiteral("center")
                             : alignment == QVColumnPattern::AlignRight ? QStringLiteral("right")
                                                                        : QString());
            const QString background = td(k).value(QStringLiteral("background-color"));
            if (entry >= 0) {
                // The class is a base for the kind of row plus the column: 4 to 6 for data, 19 to
                // 21 for running sums, 22 to 24 for subtotals and 25 to 27 for empty lines.
                EXPECT_EQ(k, 4 + c);
                const std::optional<QVColorValue> own = list.backgroundDrawingColorOfColumnAtIndexInDefault(quint32(c), true);
                // Column 1 was given no background of its own, so only columns 0 and 2 must have
                // one.
                if (c != 1) {
                    ASSERT_TRUE(own);
                    EXPECT_EQ(background, hex(*own));
                }
                EXPECT_EQ(p(k).value(QStringLiteral("color")),
                          hex(list.foregroundDrawingColorOfColumnAtIndex(quint32(c))));
            } else if (mask == QVBreakLine::Subtotal) {
                EXPECT_EQ(k, 22 + c);
                EXPECT_EQ(background, hex(QVColorValue::rgb(0.8, 0, 0)));
            } else if (mask == QVBreakLine::RunningSum) {
                EXPECT_EQ(k, 19 + c);
                EXPECT_EQ(background, hex(QVColorValue::rgb(0, 0.6, 0)));
            } else if (mask == QVBreakLine::EmptyLine) {
                EXPECT_EQ(k, 25 + c);
                EXPECT_EQ(background, hex(QVColorValue::rgb(0.4, 0.4, 0.4)));
                EXPECT_TRUE(row[c].text.isEmpty());
            }
        }
        data += entry >= 0;
        subtotals += mask == QVBreakLine::Subtotal;
        runningSums += mask == QVBreakLine::RunningSum;
        emptyLines += mask == QVBreakLine::EmptyLine;
    }
    // The loop compares the page with what the list says. This makes sure that the list does say
    // "centred", or the two could agree on something else.
    EXPECT_EQ(list.alignmentOfColumnAtIndex(1), quint32(QVColumnPattern::AlignCenter));
    EXPECT_EQ(data, 3);
    // One subtotal, one running sum and one empty line for each of the two names. The counts also
    // show that the loop did go through each of its branches.
    EXPECT_EQ(subtotals, 2);
    EXPECT_EQ(runningSums, 2);
    EXPECT_EQ(emptyLines, 2);
    EXPECT_EQ(rows.back()[0].cls, 16);

    // Read by a browser engine, the page shows each coloured column in its colour.
    QTextDocument document;
    document.setHtml(page);
    // The width is set before the size is read, as the height of the page depends on where its
    // lines wrap.
    document.setTextWidth(700);
    QImage image(document.size().toSize(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, which could by chance have one of the colours counted
    // below.
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    // The painter lets go of the image before its pixels are read.
    painter.end();
    // Saves the picture for a look by eye when the variable names a folder; the checks do not
    // depend on it.
    if (const QString folder = qEnvironmentVariable("QUIREL_GRAB_DIR"); !folder.isEmpty())
        image.save(QDir(folder).filePath(QStringLiteral("html-export.png")));
    // Counts the pixels of exactly this colour. More than 100 are asked for below, so that a few
    // stray ones are not taken for a coloured column or row.
    const auto pixels = [&image](const QColor &wanted) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == wanted;
        return count;
    };
    for (const QVColorValue &wanted : {QVColorValue::rgb(1, 1, 0.8), QVColorValue::rgb(0.8, 0.9, 1),
                                       QVColorValue::rgb(0.8, 0, 0), QVColorValue::rgb(0, 0.6, 0)})
        EXPECT_GT(pixels(QColor(hex(wanted))), 100) << hex(wanted).toStdString();
}
