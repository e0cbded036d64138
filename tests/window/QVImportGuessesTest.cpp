// What the text mapping sheet guesses of a file opened in the program, as a
// person meets it: telephone numbers and codes with a leading zero kept as
// written, however far down the file the first code stands, and UTF-16
// text without a byte-order mark read as such.
#include "ImportFixture.h"

#include "io/QVTextCodec.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "io/sheets/QVTextPreviewModel.h"
#include "model/QVList.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QStringEncoder>

using namespace DocumentTest;
using namespace ImportTest;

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
    program.presenter.answerSheet(QVTextMappingSheet::kObjectName, [&](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVTextMappingSheet *>(&dialog);
        sheet.setFirstLineTitles(true);
        for (const QVImportMapping::Field &field : sheet.options().mapping.fields())
            types.append(field.type);
        return int(QDialog::Accepted);
    });
    QVControlledDocument *opened = program.controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    program.settle();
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
