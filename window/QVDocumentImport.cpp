// Import: a delimited text or vCard file made into the list of a new
// document through its field-mapping sheet, and the Import command, which
// appends the rows of a text file or of an earlier product's list to the
// open list as one undoable step. Export: the export sheet, then a save
// panel, then the delimited-text or HTML writer.
#include "window/QVDocument.h"

#include "table/QVListTableLayout.h"

#include "app/QVAppCommands.h"
#include "appearance/QVRelief.h"
#include "document/QVDocumentFiles.h"
#include "document/QVListDocument.h"
#include "io/QVConvertFiles.h"
#include "io/QVCorvanel3Import.h"
#include "io/QVDelimitedTextExport.h"
#include "io/QVEarlierListMappingOptions.h"
#include "io/QVExportOptions.h"
#include "io/QVFileParserVCF.h"
#include "io/QVHTMLExport.h"
#include "io/QVImportBuilder.h"
#include "io/QVListRowTexts.h"
#include "io/QVTextImportOptions.h"
#include "io/QVVCardMappingOptions.h"
#include "io/sheets/QVEarlierListMappingSheet.h"
#include "io/sheets/QVExportSheet.h"
#include "io/sheets/QVMappingTemplates.h"
#include "io/sheets/QVProgressSheet.h"
#include "io/sheets/QVTextMappingSheet.h"
#include "io/sheets/QVVCardMappingSheet.h"
#include "model/QVColumn.h"
#include "model/QVList.h"
#include "platform/QVBundle.h"
#include "platform/QVCountedString.h"
#include "platform/QVFileManager.h"
#include "platform/QVFormat.h"
#include "platform/QVProgress.h"
#include "values/gui/QVColorAdditions.h"
#include "values/gui/QVFontAdditions.h"
#include "values/gui/QVSheetPresenter.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMainWindow>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace {

using QVLocalized::text;

// Files below this size are read and imported at once, without a progress sheet.
constexpr qint64 kProgressSheetBytes = 4 * 1024 * 1024;

// The document's name as an export takes it, without the extension of its
// file: the whole name for a name that holds a dot.
QString exportNameOf(const QVDocument &document)
{
    const QString path = document.filePath();
    return path.isEmpty() ? document.displayName() : QFileInfo(path).completeBaseName();
}

// The name the save panel proposes for an export: the document's, with the
// format's extension; a number follows the name when the folder holds a
// file of that name already (the file the list was imported from, an
// earlier export), so that confirming the panel never replaces a file the
// user did not choose.
QString proposedExportName(const QString &folder, const QString &name, const QString &extension)
{
    const auto named = [&extension](const QString &base) {
        return extension.isEmpty() ? base : base + u'.' + extension;
    };
    QString candidate = named(name);
    if (folder.isEmpty())
        return candidate;
    const QDir dir(folder);
    for (int n = 2; QFileInfo::exists(dir.filePath(candidate)); ++n)
        candidate = named(QStringLiteral("%1 %2").arg(name).arg(n));
    return candidate;
}

// What an export could not write in its encoding, told once it is written:
// how many characters became "?", which ones, and on which lines of the file
// (from 1, as a text editor shows them, whatever rows the file holds).
QVAlert replacedCharactersAlert(const QVDelimitedTextExport::Report &report, int encoding)
{
    constexpr qsizetype kMostShown = 10;
    QStringList characters;
    for (const QString &character : report.unencodableCharacters.first(
             std::min(report.unencodableCharacters.size(), qsizetype(2 * kMostShown))))
        characters.append(qvFormat(text("Export_Caractere"), {character}));
    if (report.unencodableCharacters.size() > 2 * kMostShown)
        characters.append(QStringLiteral("…"));
    QStringList lines;
    const qsizetype shown = std::min(report.lines.size(), kMostShown);
    for (qsizetype k = 0; k < shown; ++k) {
        const QString figure = qvFigure(qint64(report.lines[k]));
        if (k == 0 && report.inTitleRow)
            lines.append(qvFormat(text("Export_Ligne_Titres"), {figure}));
        else if (k == report.lines.size() - 1 && report.inTotalRow)
            lines.append(qvFormat(text("Export_Ligne_Total"), {figure}));
        else
            lines.append(figure);
    }
    QString where = lines.join(QStringLiteral(", "));
    if (report.lines.size() > kMostShown)
        where += u' ' + QVLocalizedCount(report.lines.size() - kMostShown, "Export_Lignes_Autre",
                                         "Export_Lignes_Autres");
    return QVAlert::withButtons(
        QVAlert::Style::Informational,
        qvFormatCounts(text(report.unencodableCount == 1 ? "Export_Remplace_Un" : "Export_Remplaces"),
                       {qint64(report.unencodableCount), QVExportOptions::titleOfEncoding(encoding)}),
        qvFormat(text("Export_Remplaces_Detail"), {characters.join(QStringLiteral(", ")), where}),
        QVAlert::okButtonTitle());
}

// What a job on the thread pool leaves for the window.
struct BuiltList
{
    std::shared_ptr<QVList> list;
    QVError error;
};

// A new list is saved beside its file as soon as it is built, and the file
// holds each column's index, which the build leaves to be made: they are
// made here, as the build's last part, a column a step of the bar, where
// the save would make them before its first step, with the bar standing.
// `build` fills the list under the progress it is given; nothing once the
// job is cancelled.
template <typename Build> void buildThenIndex(BuiltList &built, QVProgress &progress, Build build)
{
    constexpr qint64 kBuildSteps = 850;
    constexpr qint64 kIndexSteps = 150;
    progress.setTotal(kBuildSteps + kIndexSteps);
    {
        QVProgressPart building(&progress, kBuildSteps);
        build(&building);
        building.finish();
    }
    if (!built.list)
        return;
    std::vector<QVColumnPtr> awaiting;
    for (const QVColumnPtr &column : built.list->columns())
        if (column->isIndexDeferred())
            awaiting.push_back(column);
    QVProgressPart indexing(&progress, kIndexSteps);
    indexing.setTotal(qint64(awaiting.size()));
    for (const QVColumnPtr &column : awaiting) {
        if (progress.isCancelled()) {
            built.list.reset();
            return;
        }
        column->index();
        indexing.advance(1);
    }
    indexing.finish();
}

// A file read and indexed by a job, for its mapping sheet; a text file's
// sheet's guesses for a new list, worked out by the job too.
template <typename Parser> struct LoadedFile
{
    std::unique_ptr<Parser> parser;
    QVError error;
    std::optional<QVTextImportOptions> guessed;
};

// The whole file read and loaded: a text file indexed with its fields
// counted on every line, a vCard file read into cards (`prepare` gives it
// its treatments first).
// A text file's load tells its passes to `progress`, after the file's read.
template <typename Parser>
void loadFile(LoadedFile<Parser> &loaded, const QString &path, const QString &type,
              const std::function<void(Parser &)> &prepare = {}, QVProgress *progress = nullptr)
{
    constexpr qint64 kReadSteps = 1;
    constexpr qint64 kLoadSteps = 6;
    if (progress)
        progress->setTotal(kReadSteps + kLoadSteps);
    std::optional<QByteArray> data = QVFileParser::readFileData(path, &loaded.error);
    if (!data)
        return;
    auto parser = std::make_unique<Parser>(*data, type, path);
    data.reset();
    if (prepare)
        prepare(*parser);
    bool loadedWhole = false;
    if constexpr (std::is_same_v<Parser, QVFileParser>) {
        QVProgressPart read(progress, kReadSteps);
        read.finish();
        QVProgressPart passes(progress, kLoadSteps);
        loadedWhole = parser->load(&loaded.error, progress ? &passes : nullptr);
    } else {
        loadedWhole = parser->load(&loaded.error);
    }
    if (!loadedWhole)
        return;
    loaded.parser = std::move(parser);
}

} // namespace

// ---- a new document from a file

void QVDocument::makeListFromImportedFile(const QString &path, const QString &type)
{
    // The file the controller made beside the imported one, which names the
    // document meanwhile and receives its list.
    if (!filePath().isEmpty())
        mImportFile = filePath();
    mListFromFilePending = true;
    if (QVConvertFiles::fileKindForType(type) == QVConvertFiles::FileKind::VCard)
        beginVCardImport(path, type);
    else
        beginTextImport(path, type, false);
}

void QVDocument::importFailed(const QVError &error, bool closes)
{
    const QString message = error.isNull() ? text("Import_Echec") : error.localizedDescription();
    QPointer<QVDocument> self(this);
    sheetPresenter().beginAlert(QVAlert::withButtons(QVAlert::Style::Warning, text("Import_Echec_Titre"),
                                                     message, QVAlert::okButtonTitle()),
                                [self, closes](int) {
                                    if (self && closes)
                                        self->closeNow();
                                });
}

void QVDocument::beginTextImport(const QString &path, const QString &type, bool intoList)
{
    // The whole file is read and indexed before the sheet shows, behind the
    // progress sheet when it is large: the sheet offers every field some
    // line holds, and the import then reads the same parser.
    auto loaded = std::make_shared<LoadedFile<QVFileParser>>();
    QPointer<QVDocument> self(this);
    runImportJob(
        path,
        [loaded, path, type, intoList](QVProgress &progress) {
            // The sheet's guesses read every line of the file: here, not on
            // the window's thread as the sheet opens.
            constexpr qint64 kLoadSteps = 9;
            constexpr qint64 kGuessSteps = 1;
            progress.setTotal(kLoadSteps + kGuessSteps);
            {
                QVProgressPart loading(&progress, kLoadSteps);
                loadFile<QVFileParser>(*loaded, path, type, {}, &loading);
                loading.finish();
            }
            if (loaded->parser && !intoList && !progress.isCancelled() &&
                !QVTextMappingSheet::refusalOf(*loaded->parser, QString()))
                loaded->guessed = QVTextMappingSheet::guessedFromFile(*loaded->parser);
            progress.advance(kGuessSteps);
        },
        [self, loaded, path, intoList](bool cancelled) {
            if (!self)
                return;
            if (cancelled) {
                if (!intoList)
                    self->closeNow();
                return;
            }
            if (loaded->parser && loaded->parser->lineCount() == 0) {
                loaded->error = QVError::withFilePath(QVError::FileEmptyError, QFileInfo(path).fileName());
                loaded->parser.reset();
            }
            if (loaded->parser) {
                // A line of more fields than the sheet maps is refused at once.
                if (std::optional<QVError> refusal =
                        QVTextMappingSheet::refusalOf(*loaded->parser, QFileInfo(path).fileName())) {
                    loaded->error = *refusal;
                    loaded->parser.reset();
                }
            }
            if (!loaded->parser) {
                self->importFailed(loaded->error, !intoList);
                return;
            }
            self->showTextMappingSheet(std::move(loaded->parser), path, intoList,
                                       loaded->guessed ? &*loaded->guessed : nullptr);
        });
}

void QVDocument::showTextMappingSheet(std::unique_ptr<QVFileParser> parser, const QString &path,
                                      bool intoList, const QVTextImportOptions *guessed)
{
    auto *sheet = new QVTextMappingSheet(
        std::move(parser), QFileInfo(path).fileName(), intoList ? &mDocument->list() : nullptr, mWindow.get(),
        guessed ? std::optional<QVTextImportOptions>(*guessed) : std::nullopt);
    sheet->setPresenter(&sheetPresenter());
    connect(sheet, &QVTextMappingSheet::defineNumberFormatRequested, this,
            [] { QVAppCommands::qvShowPreferencePane(QStringLiteral("QV_Preference_Pane_Numbers"), false); });
    QPointer<QVDocument> self(this);
    sheetPresenter().beginSheet(sheet, [self, sheet, path, intoList](int result) {
        const QVTextImportOptions options = sheet->options();
        // The template's list is read anew: the new document owns it.
        QVError templateError;
        std::shared_ptr<QVList> templateList =
            result == QDialog::Accepted ? sheet->templateDocumentList(&templateError) : nullptr;
        const bool templateLost = sheet->templateIndex() >= 0 && !templateList;
        std::shared_ptr<QVFileParser> parser =
            result == QDialog::Accepted ? std::shared_ptr<QVFileParser>(sheet->takeParser()) : nullptr;
        sheet->deleteLater();
        if (!self)
            return;
        if (result != QDialog::Accepted) {
            // Nothing was made for the file: closing the window is all.
            if (!intoList)
                self->closeNow();
            return;
        }
        if (intoList)
            self->importTextFile(path, std::move(parser), options);
        else if (templateLost)
            self->importFailed(templateError, true);
        else
            self->buildListFromTextFile(path, std::move(parser), options, std::move(templateList));
    });
}

void QVDocument::runImportJob(const QString &path, std::function<void(QVProgress &)> job,
                              std::function<void(bool cancelled)> finished)
{
    runLongJob(qvFormat(text("Import_Progression"), {QFileInfo(path).fileName()}),
               QFileInfo(path).size() >= kProgressSheetBytes, std::move(job), std::move(finished));
}

void QVDocument::buildListFromTextFile(const QString &path, std::shared_ptr<QVFileParser> parser,
                                       const QVTextImportOptions &options,
                                       std::shared_ptr<QVList> templateList)
{
    auto built = std::make_shared<BuiltList>();
    // The job lets the parser go as soon as every column is filled.
    auto held = std::make_shared<std::unique_ptr<QVFileParser>>();
    if (parser)
        *held = std::make_unique<QVFileParser>(std::move(*parser));
    parser.reset();
    QPointer<QVDocument> self(this);
    runImportJob(
        path,
        [built, held, options, templateList](QVProgress &progress) {
            std::unique_ptr<QVFileParser> reading = std::move(*held);
            if (!reading)
                return;
            options.applyToParser(*reading);
            buildThenIndex(*built, progress, [&](QVProgress *building) {
                if (templateList) {
                    if (QVImportBuilder::fillTemplateListFromFileParser(*templateList, std::move(reading),
                                                                        options.mapping, building))
                        built->list = templateList;
                } else {
                    built->list = QVImportBuilder::makeListFromFileParser(std::move(reading), options.mapping,
                                                                          nullptr, building);
                }
            });
        },
        [self, built, path](bool cancelled) {
            if (self)
                self->finishNewList(std::move(built->list), built->error, cancelled, path);
        });
}

void QVDocument::finishNewList(std::shared_ptr<QVList> list, const QVError &error, bool cancelled,
                               const QString &path)
{
    if (cancelled) {
        closeNow();
        return;
    }
    if (!list) {
        // A build that fails ends as cancelled, with the reason.
        importFailed(error, true);
        return;
    }
    mDocument->revertToList(std::move(list));
    mListFromFilePending = false;
    synchronizeWindowTitle();
    // The window shows the list before it is saved: a large list takes about
    // as long to write as to build, and the user sees it meanwhile.
    if (mWindow->isVisible())
        mWindow->repaint();
    emit importedListShown();
    // The document is saved beside the file only now that it exists.
    saveBesideImportedFile(path);
}

void QVDocument::saveBesideImportedFile(const QString &path)
{
    // Into the file made for it; a document made otherwise takes the first
    // free name beside the imported file.
    const QString saved =
        mImportFile.isEmpty() ? QVDocumentFiles::convertedCopyPath(path, true) : std::exchange(mImportFile, {});
    recordSplitPositions();
    // A large list is written behind the progress sheet, as it was built.
    QPointer<QVDocument> self(this);
    writeDocumentFile(saved, {}, [self, saved](const QVError &error, bool, bool) {
        if (!self)
            return;
        if (error.isNull()) {
            // Written by the program, not saved by the person: nothing for
            // Revert to go back to until they save it.
            self->mDocument->setHasSavedVersion(false);
            if (self->mController) {
                self->mController->noteNewRecentDocumentPath(saved);
                self->mController->closeUntouchedUntitledDocuments(self.data());
            }
        } else {
            // When the save fails, or is cancelled, the document stays
            // changed and untitled, to be saved by hand; the empty file goes.
            self->mImportFile = saved;
            self->releaseImportFile();
            self->mDocument->markEdited();
        }
        self->synchronizeWindowTitle();
        emit self->importDidEnd(true);
    });
}

void QVDocument::releaseImportFile()
{
    if (mImportFile.isEmpty())
        return;
    // Only while it is still the empty file made for the import.
    const QFileInfo file(std::exchange(mImportFile, {}));
    if (file.isFile() && file.size() == 0)
        QFile::remove(file.filePath());
    if (mDocument->filePath() == file.filePath())
        mDocument->setFilePath({});
}

void QVDocument::beginVCardImport(const QString &path, const QString &type)
{
    // The cards are read behind the progress sheet when the file is large,
    // under the treatments the last import left, which the sheet starts with.
    auto loaded = std::make_shared<LoadedFile<QVFileParserVCF>>();
    QPointer<QVDocument> self(this);
    const QVVCardMappingOptions remembered = QVVCardMappingOptions::remembered();
    runImportJob(
        path,
        [loaded, path, type, remembered](QVProgress &) {
            loadFile<QVFileParserVCF>(*loaded, path, type, [&remembered](QVFileParserVCF &parser) {
                remembered.setTreatmentsBeforeLoad(parser);
            });
        },
        [self, loaded, path](bool cancelled) {
            if (!self)
                return;
            if (cancelled)
                self->closeNow();
            else if (!loaded->parser)
                self->importFailed(loaded->error, true);
            else
                self->showVCardMappingSheet(std::shared_ptr<QVFileParserVCF>(std::move(loaded->parser)),
                                            path);
        });
}

void QVDocument::showVCardMappingSheet(std::shared_ptr<QVFileParserVCF> parser, const QString &path)
{
    // The treatments start as the last import left them.
    auto *sheet = new QVVCardMappingSheet(parser, QVVCardMappingOptions::remembered(),
                                          QFileInfo(path).fileName(), mWindow.get());
    sheet->setPresenter(&sheetPresenter());
    connect(sheet, &QVVCardMappingSheet::defineNumberFormatRequested, this,
            [] { QVAppCommands::qvShowPreferencePane(QStringLiteral("QV_Preference_Pane_Numbers"), false); });
    QPointer<QVDocument> self(this);
    sheetPresenter().beginSheet(sheet, [self, sheet, parser, path](int result) {
        const QVVCardMappingOptions options = sheet->options();
        QVError templateError;
        std::shared_ptr<QVList> templateList =
            result == QDialog::Accepted ? sheet->templateDocumentList(&templateError) : nullptr;
        const bool templateLost = sheet->templateIndex() >= 0 && !templateList;
        sheet->deleteLater();
        if (!self)
            return;
        if (result != QDialog::Accepted) {
            self->closeNow();
            return;
        }
        if (templateLost) {
            self->importFailed(templateError, true);
            return;
        }
        options.rememberTreatments();
        self->buildListFromVCardFile(path, parser, options, std::move(templateList));
    });
}

void QVDocument::buildListFromVCardFile(const QString &path, std::shared_ptr<QVFileParserVCF> parser,
                                        const QVVCardMappingOptions &options,
                                        std::shared_ptr<QVList> templateList)
{
    auto built = std::make_shared<BuiltList>();
    QPointer<QVDocument> self(this);
    runImportJob(
        path,
        [built, parser, options, templateList](QVProgress &progress) {
            buildThenIndex(*built, progress, [&](QVProgress *building) {
                if (!templateList)
                    built->list = options.buildList(*parser, &built->error, building);
                else if (options.fillTemplateList(*templateList, *parser, building))
                    built->list = templateList;
            });
        },
        [self, built, path](bool cancelled) {
            if (self)
                self->finishNewList(std::move(built->list), built->error, cancelled, path);
        });
}

// ---- the Import command

void QVDocument::qvImport()
{
    if (!endEditing())
        return;
    QVOpenPanel panel;
    panel.title = text("Import_Panneau");
    // Where Open starts: the folder last opened from, else the documents
    // folder; never the folder the program happened to be started in. The
    // import leaves that folder as it is.
    panel.directory = QVFileManager::sharedManager().documentsFolderPath();
    panel.nameFilters = {text("Import_Filtre_Texte") + QStringLiteral(" (*.txt *.csv *.tsv *.tab *.text)"),
                         text("Import_Filtre_Tous") + QStringLiteral(" (*)")};
    QPointer<QVDocument> self(this);
    sheetPresenter().beginOpenPanel(panel, [self](const QStringList &paths) {
        if (self && !paths.isEmpty())
            self->importFile(paths.first());
    });
}

void QVDocument::importFile(const QString &path)
{
    const QString type = QVDocumentController::typeForPath(path);
    // The program's own documents and templates, and the earlier product's
    // version 4 lists, are opened, never imported: choosing one does nothing.
    if (type == u"Quirel" || type == u"Corvanel 4" || QVDocumentController::isTemplateType(type))
        return;
    const QVConvertFiles::FileKind kind = QVConvertFiles::fileKindForType(type);
    const bool appends = kind == QVConvertFiles::FileKind::Text || kind == QVConvertFiles::FileKind::CSV ||
                         kind == QVConvertFiles::FileKind::Corvanel3;
    if (appends && QVMappingTemplates::fillableColumns(mDocument->list()).isEmpty()) {
        // A list without columns to fill takes nothing: the file opened as a
        // document of its own gets the columns its fields make.
        QVAlert alert = QVAlert::withButtons(
            QVAlert::Style::Warning, qvFormat(text("Import_Sans_Colonnes"), {QFileInfo(path).fileName()}),
            text("Import_Sans_Colonnes_Conseil"), text("Import_Ouvrir_Fichier"), QVAlert::cancelButtonTitle());
        alert.cancelReturn = QVAlert::AlternateReturn;
        QPointer<QVDocument> self(this);
        sheetPresenter().beginAlert(
            alert,
            [self, path](int answer) {
                if (self && answer == QVAlert::DefaultReturn && self->mController)
                    self->mController->openDocument(path);
            });
        return;
    }
    switch (kind) {
    case QVConvertFiles::FileKind::Text:
    case QVConvertFiles::FileKind::CSV:
        beginTextImport(path, type, true);
        return;
    case QVConvertFiles::FileKind::Corvanel3:
        importEarlierList(path);
        return;
    case QVConvertFiles::FileKind::VCard:
        // Cards are not added to a list; opened, they make a new one.
        sheetPresenter().beginAlert(
            QVAlert::withButtons(QVAlert::Style::Warning, text("Import_Echec_Titre"),
                                 qvFormat(text("Import_VCard_Dans_Liste"), {QFileInfo(path).fileName()}),
                                 QVAlert::okButtonTitle()),
            [](int) {});
        return;
    case QVConvertFiles::FileKind::Spreadsheet:
    case QVConvertFiles::FileKind::XML:
        // What the user can do instead: save it as text in the program
        // that made it.
        sheetPresenter().beginAlert(
            QVAlert::withButtons(QVAlert::Style::Warning, QLatin1String(QVAlert::kApplicationAlertTitle),
                                 text(QVConvertFiles::fileKindForType(type) == QVConvertFiles::FileKind::XML
                                          ? "QVError_Folder_XML_File_Open_Error"
                                          : "QVError_Folder_XLS_File_Open_Error"),
                                 QVAlert::okButtonTitle()),
            [](int) {});
        return;
    default:
        importFailed(QVError::withFilePath(QVError::FileUnreadableError, QFileInfo(path).fileName()), false);
        return;
    }
}

void QVDocument::importTextFile(const QString &path, std::shared_ptr<QVFileParser> parser,
                                const QVTextImportOptions &options)
{
    if (!parser) {
        importFailed(QVError::withFilePath(QVError::FileUnreadableError, QFileInfo(path).fileName()), false);
        return;
    }
    // The new rows are made aside on the thread pool, behind the progress
    // sheet when the file is large, and appended as one step once made: a
    // cancelled import leaves the list as it was.
    auto plan = std::make_shared<std::shared_ptr<QVListDocument::ImportPlan>>();
    const QVListDocument *document = mDocument.get();
    QPointer<QVDocument> self(this);
    runImportJob(
        path,
        [plan, parser, options, document](QVProgress &progress) {
            options.applyToParser(*parser);
            *plan = document->planImportFromFileParser(*parser, options.mapping, &progress);
        },
        [self, plan, path](bool cancelled) {
            if (!self || cancelled)
                return;
            QVListDocument::ImportReport report;
            if (!*plan || !self->mDocument->applyImportPlan(**plan, &report)) {
                self->importFailed(QVError::withFilePath(QVError::FileEmptyError, QFileInfo(path).fileName()),
                                   false);
                return;
            }
            self->reportImport(report);
        });
}
void QVDocument::importEarlierList(const QString &path)
{
    QVError error;
    std::optional<QByteArray> data = QVFileParser::readFileData(path, &error);
    std::unique_ptr<QVList> source = data ? QVCorvanel3Import::makeListFromCorvanel3(*data, &error) : nullptr;
    if (!source) {
        importFailed(error, false);
        return;
    }
    std::shared_ptr<QVList> earlier(std::move(source));
    auto *sheet =
        new QVEarlierListMappingSheet(*earlier, QVEarlierListMappingOptions(*earlier, mDocument->list()),
                                      QFileInfo(path).fileName(), mWindow.get());
    QPointer<QVDocument> self(this);
    sheetPresenter().beginSheet(sheet, [self, sheet, earlier](int result) {
        const QVEarlierListMappingOptions options = sheet->options();
        sheet->deleteLater();
        if (!self || result != QDialog::Accepted)
            return;
        QVListDocument::ImportReport report;
        const QHash<QString, QString> columns = options.columns();
        if (columns.isEmpty() ||
            !self->mDocument->importFromList(*earlier, columns, QVEarlierListMappingOptions::valueMapping(),
                                             &report, options.newTitles())) {
            self->importFailed(QVError(), false);
            return;
        }
        self->reportImport(report, options.unmappedColumns());
    });
}

void QVDocument::reportImport(const QVListDocument::ImportReport &report, const QStringList &unmapped)
{
    QStringList lines;
    if (report.unreadableFields > 0)
        lines.append(
            QVLocalizedCount(report.unreadableFields, "Import_Champ_Illisible", "Import_Champs_Illisibles"));
    if (!unmapped.isEmpty())
        lines.append(qvFormat(text("Import_Colonnes_Non_Importees"), {unmapped.join(QStringLiteral(", "))}));
    mLastImportReport = report;
    if (lines.isEmpty()) {
        emit importDidEnd(true);
        return;
    }
    QPointer<QVDocument> self(this);
    sheetPresenter().beginAlert(QVAlert::withButtons(QVAlert::Style::Informational,
                                                     QVLocalizedCount(report.rows, "Import_Ligne_Importee",
                                                                      "Import_Lignes_Importees"),
                                                     lines.join(u'\n'), QVAlert::okButtonTitle()),
                                [self](int) {
                                    if (self)
                                        emit self->importDidEnd(true);
                                });
}

// ---- the Export command

void QVDocument::qvExport()
{
    if (!endEditing())
        return;
    auto *sheet = new QVExportSheet(QVExportOptions::remembered(), mDocument->hasRowTotal(), mWindow.get());
    QPointer<QVDocument> self(this);
    sheetPresenter().beginSheet(sheet, [self, sheet](int result) {
        const QVExportOptions options = sheet->options();
        sheet->deleteLater();
        if (!self || result != QDialog::Accepted)
            return;
        QVSavePanel panel;
        panel.title = text("Export_Panneau");
        const QString extension = options.extension();
        if (!self->filePath().isEmpty())
            panel.directory = QFileInfo(self->filePath()).absolutePath();
        panel.fileName = proposedExportName(panel.directory, exportNameOf(*self), extension);
        panel.defaultSuffix = extension;
        // A site is a folder the panel chooses whole, to replace it.
        if (options.format == QVExportOptions::HTMLSite)
            panel.packageSuffix = extension;
        self->sheetPresenter().beginSavePanel(panel, [self, options](const QString &path) {
            if (!self || path.isEmpty())
                return;
            // The choices are kept for the next export only once confirmed.
            QVExportOptions chosen = options;
            chosen.path = path;
            // A site's folder has the extension of its kind, however it was named.
            const QString extension = options.extension();
            if (options.format == QVExportOptions::HTMLSite &&
                QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) != 0)
                chosen.path += u'.' + extension;
            chosen.remember();
            self->exportList(chosen);
        });
    });
}

QByteArray QVDocument::reliefImage(const QVHTMLExport::Relief &relief) const
{
    // As tall as the grid draws the row; a strip, or the cell's width when
    // the relief shades from side to side.
    const QSize size(relief.acrossTheCell() ? std::max(1, int(std::lround(relief.width))) : 10,
                     std::max(1, int(std::lround(relief.height))));
    const QImage image = QVRelief::sharedManager().buildBreakImageWithSize(
        size, relief.code, QVColorAdditions::qvColorFromValue(relief.color), relief.alpha, false,
        relief.background ? QVColorAdditions::qvColorFromValue(*relief.background) : QColor());
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return QByteArray();
    return png;
}

void QVDocument::exportList(const QVExportOptions &options, std::function<void(bool written)> done)
{
    // The job reads the list on the thread pool while the window only shows
    // it (the progress sheet keeps the user's hands off): it holds the list
    // so that a window closed meanwhile does not pull it away.
    const std::shared_ptr<const QVList> list = mDocument->listPointer();
    const bool hasTotal = mDocument->hasRowTotal();
    struct Outcome
    {
        bool written = false;
        QVError error;
        QVDelimitedTextExport::Report report; // a text's characters its encoding lacks
    };
    auto outcome = std::make_shared<Outcome>();
    std::function<void(QVProgress &)> job;
    if (options.isText()) {
        job = [list, outcome, path = options.path,
               text = options.textOptions(hasTotal)](QVProgress &progress) {
            // Break and total rows read as the grid shows them, dates with
            // their years in full.
            const QVListRowTexts rowTexts(*list, QVListRowTexts::Purpose::DelimitedText);
            outcome->written = QVDelimitedTextExport::writeList(*list, path, text, &rowTexts, &outcome->report,
                                                                &outcome->error, &progress);
        };
    } else {
        QVHTMLExport::Options html = options.htmlOptions(hasTotal);
        // The families of the style's fonts as the system names them, read
        // here on the window's thread.
        html.systemFamily = QVFontAdditions::qvSystemFamilyFinder();
        // The rows as high as the grid lays them out.
        html.heights.row = mLayout->rowHeight();
        html.heights.header = mLayout->rowHeight() + 6;
        html.heights.total = mLayout->computedTotalHeight();
        html.heights.runningSum = mLayout->computedCumulHeight();
        html.heights.subtotal = mLayout->computedSousTotalHeight();
        html.heights.emptyLine = mLayout->computedLigneVideHeight();
        if (html.site) {
            // The reliefs are drawn here, on the window's thread, before the
            // job starts: the few images a site holds.
            QHash<QString, QByteArray> images;
            for (const QVHTMLExport::Relief &relief : QVHTMLExport::reliefsOfList(*list, html))
                images.insert(relief.fileName(), reliefImage(relief));
            html.drawRelief = [images](const QVHTMLExport::Relief &relief) {
                return images.value(relief.fileName());
            };
        }
        job = [list, outcome, path = options.path, html](QVProgress &progress) {
            const QVListRowTexts rowTexts(*list);
            outcome->written =
                QVHTMLExport::writeList(*list, path, html, &rowTexts, &outcome->error, &progress);
        };
    }
    QPointer<QVDocument> self(this);
    const bool longJob = qint64(list->numberOfDisplayedRows()) >= kLongJobRows;
    runLongJob(qvFormat(text("Export_Progression"), {QFileInfo(options.path).fileName()}), longJob,
               std::move(job), [self, outcome, encoding = options.encoding, done = std::move(done)](bool cancelled) {
                   // A Cancel that came once the file was written whole could
                   // not take it back: the export says so rather than that
                   // it left things as they were.
                   const bool written = outcome->written;
                   // The file is written whole; what it could not hold is told.
                   if (self && written && outcome->report.unencodableCount > 0)
                       self->sheetPresenter().beginAlert(replacedCharactersAlert(outcome->report, encoding), {});
                   if (self && !written && !cancelled) {
                       // Every failed write is told; a cancelled export
                       // leaves the file as it was, and says nothing.
                       self->sheetPresenter().beginAlert(
                           QVAlert::withButtons(QVAlert::Style::Warning, text("Export_Echec_Titre"),
                                                outcome->error.localizedDescription(),
                                                QVAlert::okButtonTitle()),
                           {});
                   }
                   if (done)
                       done(written);
               });
}
