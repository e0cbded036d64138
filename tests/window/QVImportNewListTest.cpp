// A text or vCard file opened as a new list, through the real window and
// its mapping sheet, answered by script: what the sheet tells before the
// import, and what the new list holds.
#include "DocumentFixture.h"
#include "ImportFixture.h"

#include "io/sheets/QVLostValuesAlert.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "io/sheets/QVTextPreviewModel.h"
#include "model/QVList.h"
#include "platform/QVCountedString.h"
#include "values/QVStringArray.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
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
