// What the text mapping sheet guesses of a file opened in the program, as a
// person meets it: telephone numbers and codes with a leading zero kept as
// written, however far down the file the first code stands, and UTF-16
// text without a byte-order mark read as such.
#include "ImportFixture.h"

#include "io/QVTextCodec.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "io/sheets/QVTextPreviewModel.h"
#include "model/QVList.h"
#include "values/QVDateTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QStringEncoder>

using namespace DocumentTest;
using namespace ImportTest;

namespace {

// Opens the file in the program, its first line giving the titles in the
// mapping sheet, which is accepted; `types` are the types it guessed.
QVControlledDocument *openWithFirstLineTitles(Program &program, const QString &path, QList<quint32> &types)
{
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
        sheet.setFirstLineTitles(true);
        for (const QVImportMapping::Field &field : sheet.options().mapping.fields())
            types.append(field.type);
        return int(QDialog::Accepted);
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    program.settle();
    return opened;
}

} // namespace

// The ";" file the program itself exports, imported again: a member list
// with telephone numbers in groups and a code column whose first rows have
// no leading zero.
TEST(ImportGuesses, TelephoneNumbersAndCodesWithLeadingZerosOpenAsTexts)
{
    Program program;
    QByteArray file = "Nom;Téléphone;Code;Cotisation\r\n";
    for (int i = 0; i < 600; ++i)
        file += "Membre " + QByteArray::number(i) + ";02 95 63 " + QByteArray::number(10 + i % 90) + " 59;" +
                (i == 450 ? QByteArray("09000") : QByteArray::number(20000 + i)) + ";" +
                QByteArray::number(15 + i % 20) + ",50\r\n";
    const QString path = program.write("Membres.csv", file);
    QList<quint32> types;
    QVControlledDocument *opened = openWithFirstLineTitles(program, path, types);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(types, (QList<quint32>{QVColumn::Text, QVColumn::Text, QVColumn::Text, QVColumn::Number}));

    const QVList &list = opened->listDocument().list();
    ASSERT_EQ(list.numberOfRecordedRows(), 600u);
    EXPECT_EQ(list.typeOfColumnAtIndex(1), quint32(QVColumn::Text));
    EXPECT_EQ(list.typeOfColumnAtIndex(2), quint32(QVColumn::Text));
    EXPECT_EQ(list.columnAtIndex(1)->objectValueAtLocation(0).toString(), QStringLiteral("02 95 63 10 59"));
    EXPECT_EQ(list.columnAtIndex(2)->objectValueAtLocation(450).toString(), QStringLiteral("09000"));
    EXPECT_EQ(list.columnAtIndex(2)->objectValueAtLocation(0).toString(), QStringLiteral("20000"));
    EXPECT_DOUBLE_EQ(list.columnAtIndex(3)->objectValueAtLocation(1).toDouble(), 16.5);
}

// A Spanish member list, as the program exports it in Spanish, opened in
// the Spanish program: telephone numbers written in pairs and after the
// country's code stay as written, the member numbers ("903,00",
// "1.234,00") are numbers and not days, the dates are dates.
TEST(ImportGuesses, ASpanishListKeepsItsTelephonesAndItsMemberNumbers)
{
    const PinnedToday today(QDate(2026, 1, 10));
    const PinnedLocale locale{QLocale(QStringLiteral("es_ES"))};
    const PinnedLanguage language(QStringLiteral("Spanish"));
    Program program;
    QByteArray file = "Nombre;Teléfono;Móvil;Socio;Alta\r";
    for (int i = 0; i < 120; ++i)
        file += "Socio " + QByteArray::number(i) + ";9" + QByteArray::number(10 + i % 80) +
                " 79 82 46;+34 6" + QByteArray::number(10 + i % 90) + " 83 88 74;" +
                (i % 4 == 3 ? "1." + QByteArray::number(100 + i) : QByteArray::number(1 + i % 9 * 100)) +
                ",00;" + QByteArray::number(1 + i % 28) + "/0" + QByteArray::number(1 + i % 9) + "/2025\r";
    const QString path = program.write("Socios.csv", file);
    QList<quint32> types;
    QVControlledDocument *opened = openWithFirstLineTitles(program, path, types);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(types, (QList<quint32>{QVColumn::Text, QVColumn::Text, QVColumn::Text, QVColumn::Number,
                                     QVColumn::Date}));
    const QVList &list = opened->listDocument().list();
    ASSERT_EQ(list.numberOfRecordedRows(), 120u);
    EXPECT_EQ(list.columnAtIndex(1)->objectValueAtLocation(0).toString(), QStringLiteral("910 79 82 46"));
    EXPECT_EQ(list.columnAtIndex(2)->objectValueAtLocation(0).toString(), QStringLiteral("+34 610 83 88 74"));
    EXPECT_DOUBLE_EQ(list.columnAtIndex(3)->objectValueAtLocation(0).toDouble(), 1);
    EXPECT_DOUBLE_EQ(list.columnAtIndex(3)->objectValueAtLocation(2).toDouble(), 201);
    EXPECT_DOUBLE_EQ(list.columnAtIndex(3)->objectValueAtLocation(3).toDouble(), 1103);
    EXPECT_EQ(list.columnAtIndex(4)->objectValueAtLocation(4).toDateTime().date(), QDate(2025, 5, 5));
}

// Address lists whose postcodes and telephone numbers have no leading zero
// and no groups: a field whose title tells it holds a postcode or a
// telephone opens as text, so that "75014" prints as written on an address
// label rather than as "75 014,00"; a number field beside them stays one.
TEST(ImportGuesses, FieldsTitledAsPostcodesOrTelephonesOpenAsTexts)
{
    struct Case
    {
        const char *language;
        const char *locale;
        QByteArray titles;
        QByteArray row;
        QString postcode;
        QString telephone;
    };
    const QList<Case> cases{
        {"French", "fr_FR", "Nom;Adresse;Code postal;Ville;Téléphone;Montant",
         "Noël;3, rue Haute;75014;Paris;145678901;", QStringLiteral("75014"), QStringLiteral("145678901")},
        {"German", "de_DE", "Name;Straße;PLZ;Ort;Telefon;Betrag",
         "Groß;Hauptstraße 1;80331;München;891000000;", QStringLiteral("80331"), QStringLiteral("891000000")},
        {"Spanish", "es_ES", "Nombre;Dirección;Código postal;Población;Móvil;Cuota",
         "Muñoz;C/ Mayor, 3;46001;València;606838874;", QStringLiteral("46001"), QStringLiteral("606838874")},
        {"English", "en_GB", "Name;Address;ZIP;Town;Phone;Amount",
         "Smith;1 High Street;10115;Boston;6175550123;", QStringLiteral("10115"),
         QStringLiteral("6175550123")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        const PinnedLocale locale{QLocale(QLatin1String(c.locale))};
        const PinnedLanguage language{QLatin1String(c.language)};
        Program program;
        QByteArray file = c.titles + "\r\n";
        for (int i = 0; i < 40; ++i)
            file += c.row + QByteArray::number(15 + i) + "\r\n";
        const QString path = program.write("Adresses.csv", file);
        QList<quint32> types;
        QVControlledDocument *opened = openWithFirstLineTitles(program, path, types);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(types, (QList<quint32>{QVColumn::Text, QVColumn::Text, QVColumn::Text, QVColumn::Text,
                                         QVColumn::Text, QVColumn::Number}));
        const QVList &list = opened->listDocument().list();
        ASSERT_EQ(list.numberOfRecordedRows(), 40u);
        EXPECT_EQ(list.columnAtIndex(2)->objectValueAtLocation(0).toString(), c.postcode);
        EXPECT_EQ(list.columnAtIndex(4)->objectValueAtLocation(0).toString(), c.telephone);
        EXPECT_DOUBLE_EQ(list.columnAtIndex(5)->objectValueAtLocation(1).toDouble(), 16);
    }
}

// A file saved as "Unicode" by a spreadsheet of another system: UTF-16
// without a byte-order mark, in either byte order.
TEST(ImportGuesses, UTF16WithoutAMarkReadsAsUTF16)
{
    const QString text = QStringLiteral("Nom;Prénom;Ville\r\nZoé;Ève;Besançon\r\nAnne;Noël;Nîmes\r\n");
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        Program program;
        const QByteArray bytes =
            QStringEncoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE).encode(text);
        const QString path = program.write("Unicode.csv", bytes);
        QString encoding;
        QStringList firstRow;
        program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
            auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
            sheet.setFirstLineTitles(true);
            encoding = sheet.findChild<QComboBox *>(QStringLiteral("encoding"))->currentText();
            const QVTextPreviewModel &preview = sheet.previewModel();
            for (int c = 0; c < preview.columnCount(); ++c)
                firstRow.append(preview.data(preview.index(0, c)).toString());
            return int(QDialog::Accepted);
        });
        QVControlledDocument *opened = program.controller.openDocument(path);
        ASSERT_NE(opened, nullptr);
        program.settle();
        EXPECT_EQ(encoding,
                  bigEndian ? QStringLiteral("Unicode (UTF-16BE)") : QStringLiteral("Unicode (UTF-16LE)"));
        EXPECT_EQ(firstRow,
                  QStringList({QStringLiteral("Zoé"), QStringLiteral("Ève"), QStringLiteral("Besançon")}));
        const QVList &list = opened->listDocument().list();
        ASSERT_EQ(list.numberOfVisibleColumns(), 3u);
        EXPECT_EQ(list.titleOfColumnAtIndex(0), QStringLiteral("Nom"));
        EXPECT_EQ(list.columnAtIndex(2)->objectValueAtLocation(1).toString(), QStringLiteral("Nîmes"));
    }
}
