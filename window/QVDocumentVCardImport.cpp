// The Import command with a vCard file: its sheet maps the cards' fields
// onto the open list's columns, and the cards are appended as rows in one
// undoable step.
#include "window/QVDocument.h"

#include "document/QVListDocument.h"
#include "io/QVFileParser.h"
#include "io/QVFileParserVCF.h"
#include "io/sheets/QVVCardMappingSheet.h"
#include "model/QVList.h"
#include "values/gui/QVSheetPresenter.h"

#include <QFileInfo>
#include <QMainWindow>

void QVDocument::importVCardFile(const QString &path, const QString &type)
{
    QVError error;
    std::optional<QByteArray> data = QVFileParser::readFileData(path, &error);
    auto parser = data ? std::make_unique<QVFileParserVCF>(*data, type, QFileInfo(path).fileName()) : nullptr;
    // An empty file, or one without a card, is told before any sheet.
    if (parser && !parser->load(&error))
        parser.reset();
    if (!parser) {
        importFailed(error, false);
        return;
    }
    auto *sheet = new QVVCardMappingSheet(std::move(parser), QFileInfo(path).fileName(), &mDocument->list(),
                                          mWindow.get());
    QPointer<QVDocument> self(this);
    sheetPresenter().beginSheet(sheet, [self, sheet](int result) {
        sheet->deleteLater();
        if (!self || result != QDialog::Accepted)
            return;
        sheet->rememberTreatments();
        QVListDocument::ImportReport report;
        if (!self->mDocument->importFromVCardParser(sheet->parser(), sheet->mapping(), &report)) {
            self->importFailed(QVError(), false);
            return;
        }
        self->reportImport(report);
    });
}
