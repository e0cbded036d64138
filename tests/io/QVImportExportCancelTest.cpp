// Long jobs told to stop at any point leave nothing behind: a cancelled
// import answers no list, a cancelled export leaves the old file whole and
// makes no new one.
#include "io/QVDelimitedTextExport.h"
#include "io/QVImportBuilder.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"

#include "support/CardMapping.h"
#include "support/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Export = QVDelimitedTextExport;

// A ";"-separated file of a title line and `rows` lines of a text, a
// number and a date.
QByteArray textFile(int rows)
{
    QByteArray data = "Nom;Prix;Jour\n";
    for (int r = 0; r < rows; ++r)
        data += "n" + QByteArray::number(r) + ";" + QByteArray::number(r * 3) + ".5;" +
                QByteArray::number(r % 28 + 1) + "/03/2024\n";
    return data;
}

QVImportMapping mappingOf(const QVFileParser &parser)
{
    QVImportMapping mapping;
    mapping.setTargetMode(QVImportMapping::FirstLineTitles);
    mapping.buildFields(parser.fieldsCount(), parser.fieldsAtLine(0));
    mapping.fields()[1].type = QVColumn::Number;
    mapping.fields()[2].type = QVColumn::Date;
    return mapping;
}

QByteArray cardsFile(int cards)
{
    QByteArray data;
    for (int c = 0; c < cards; ++c)
        data += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Carte " + QByteArray::number(c) +
                "\r\nORG:Atelier;Vente\r\nEND:VCARD\r\n";
    return data;
}

// When the recorder cancels: never, before the first step, after the first
// advance, halfway, at the last step.
QList<qint64> cancelPoints(qint64 advances)
{
    return {ProgressRecorder::kNever, 0, 1, advances / 2, ProgressRecorder::kAtTheLastStep};
}

} // namespace

TEST(QVImportCancel, ACancelledImportAnswersNoList)
{
    // Small files are read row by row, large ones a column per thread.
    for (const int rows : {40, 9000}) {
        QVFileParser loaded(textFile(rows), QStringLiteral("QVCSVFormat"));
        ASSERT_TRUE(loaded.load());
        const QVImportMapping mapping = mappingOf(loaded);
        ProgressRecorder whole;
        ASSERT_TRUE(QVImportBuilder::makeListFromFileParser(loaded, mapping, nullptr, &whole));
        EXPECT_EQ(whole.total(), qint64(rows) * 3);
        EXPECT_EQ(whole.completed(), whole.total());
        EXPECT_TRUE(whole.stayedWithinTotal());
        for (const qint64 point : cancelPoints(whole.advances())) {
            SCOPED_TRACE(testing::Message() << rows << " rows, cancelled at " << point);
            ProgressRecorder progress(point);
            const auto list = QVImportBuilder::makeListFromFileParser(loaded, mapping, nullptr, &progress);
            EXPECT_EQ(list == nullptr, point != ProgressRecorder::kNever);
            EXPECT_EQ(progress.isCancelled(), point != ProgressRecorder::kNever);
            if (list) {
                EXPECT_EQ(list->numberOfRecordedRows(), quint32(rows));
                EXPECT_TRUE(list->isConsistent());
            }
        }
    }
}

TEST(QVImportCancel, ACancelledImportIntoATemplateAnswersNoList)
{
    QVFileParser parser(textFile(300), QStringLiteral("QVCSVFormat"));
    ASSERT_TRUE(parser.load());
    for (const qint64 point : cancelPoints(100)) {
        SCOPED_TRACE(point);
        auto model = std::make_unique<QVList>();
        const QVColumnPtr name = model->addColumnOfDataType(QVColumn::Text);
        QVImportMapping mapping;
        mapping.setTargetMode(QVImportMapping::Template);
        mapping.buildTemplateFields(parser.fieldsCount(), {name->identifier()});
        ProgressRecorder progress(point);
        const auto list =
            QVImportBuilder::makeListFromFileParser(parser, mapping, std::move(model), &progress);
        EXPECT_EQ(list == nullptr, point != ProgressRecorder::kNever);
    }
}

TEST(QVImportCancel, ACancelledCardImportAnswersNoList)
{
    QVFileParserVCF parser(cardsFile(250), QStringLiteral("QVVCFFormat"));
    ASSERT_TRUE(parser.load());
    const QVImportMapping mapping = cardMapping(parser);
    ProgressRecorder whole;
    ASSERT_TRUE(QVImportBuilder::makeListFromVCardParser(parser, mapping, nullptr, &whole));
    EXPECT_EQ(whole.total(), 250 * mapping.fields().size());
    EXPECT_EQ(whole.completed(), whole.total());
    for (const qint64 point : cancelPoints(whole.advances())) {
        SCOPED_TRACE(point);
        ProgressRecorder progress(point);
        const auto list = QVImportBuilder::makeListFromVCardParser(parser, mapping, nullptr, &progress);
        EXPECT_EQ(list == nullptr, point != ProgressRecorder::kNever);
    }
}

namespace {

// A list of a text and a number column of `rows` rows.
std::unique_ptr<QVList> listOf(quint32 rows)
{
    auto list = std::make_unique<QVList>();
    const quint32 types[] = {QVColumn::Text, QVColumn::Number};
    for (quint32 c = 0; c < 2; ++c) {
        const QVColumnPtr column = list->addColumnOfDataType(types[c]);
        list->insertColumnPatternAtIndex(QVColumnPattern::patternOfDataType(types[c], column->identifier()),
                                         c);
    }
    for (quint32 r = 0; r < rows; ++r) {
        list->addRow(r);
        list->columnAtIndex(0)->setObjectValueAtLocation(QStringLiteral("ligne %1").arg(r), r);
        list->columnAtIndex(1)->setObjectValueAtLocation(double(r) / 4, r);
    }
    return list;
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(QVExportCancel, ACancelledExportLeavesTheOldFileWhole)
{
    const QByteArray old = "l'ancien fichier\n";
    // One slice and many; each character alone and UTF-16 written whole.
    for (const quint32 rows : {30u, 40000u}) {
        for (const int encoding : {Export::UTF8, Export::UTF16}) {
            const auto list = listOf(rows);
            Export::Options options;
            options.encoding = encoding;
            options.header = true;
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("liste.csv"));
            const QString fresh = dir.filePath(QStringLiteral("nouveau.csv"));

            ProgressRecorder whole;
            ASSERT_TRUE(Export::writeList(*list, fresh, options, nullptr, nullptr, nullptr, &whole));
            // A step a row written, as many while the disk takes the
            // bytes, and one for the file in its place.
            EXPECT_EQ(whole.total(), 2 * qint64(rows) + 1);
            EXPECT_EQ(whole.completed(), whole.total());
            const QByteArray written = contentsOf(fresh);
            ASSERT_FALSE(written.isEmpty());
            ASSERT_TRUE(QFile::remove(fresh));

            // Also once every byte is written, before the file takes the
            // old one's place; at the last step, with the file in place,
            // a cancel comes too late to take it back.
            QList<qint64> points = cancelPoints(whole.advances());
            points.append(whole.advances() - 1);
            for (const qint64 point : points) {
                SCOPED_TRACE(testing::Message()
                             << rows << " rows, encoding " << encoding << ", cancelled at " << point);
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(old);
                file.close();
                ProgressRecorder progress(point);
                QVError error;
                const bool done =
                    Export::writeList(*list, path, options, nullptr, nullptr, &error, &progress);
                const bool cancelled =
                    point != ProgressRecorder::kNever && point != ProgressRecorder::kAtTheLastStep;
                EXPECT_EQ(done, !cancelled);
                EXPECT_TRUE(error.isNull());
                EXPECT_EQ(contentsOf(path), cancelled ? old : written);
                // Nothing else is left beside it, and no new file is made.
                EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"liste.csv"});
                ProgressRecorder again(point);
                EXPECT_EQ(Export::writeList(*list, fresh, options, nullptr, nullptr, nullptr, &again),
                          !cancelled);
                EXPECT_EQ(QFile::exists(fresh), !cancelled);
                QFile::remove(fresh);
            }
        }
    }
}
