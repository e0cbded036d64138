// What the text mapping sheet guesses of a file opened in the program, as a
// person meets it: UTF-16 text without a byte-order mark read as such.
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
