// The built-in label designs on the real window: chosen from the List
// menu, their fields take the list's columns of their titles and print the
// rows' values; the address designs print every line of long addresses;
// the viewer says when no field names a column; the label editor's format
// pop-up names the design's own sheet of labels and follows the store of
// formats; the designs show their names in the running language.
#include "../support/RegionalPaper.h"
#include "../window/MemberList.h"
#include "LabelWindowFixture.h"

#include "appearance/QVAmbianceManager.h"
#include "controls/QVSourceListView.h"
#include "designs/QVGraphicViewInspector.h"
#include "document/QVComponentMenus.h"
#include "document/QVDocumentFiles.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInSheets.h"
#include "model/QVBuiltInStyles.h"
#include "model/QVStyle.h"
#include "platform/QVBundle.h"
#include "platform/QVNotificationCenter.h"
#include "services/QVPreferencePaneFormats.h"
#include "services/QVPreferencesController.h"
#include "sheets/QVDocumentSheet.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "window/QVDocumentSourceLists.h"
#include "window/QVLabels_OutlineView.h"
#include "window/QVSheets_OutlineView.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace LabelTest;

namespace {

// The list of the grid's tests with the columns an address label names:
// "Nom" and "Ville" as they are, "Référence" as "Adresse", "Commentaire"
// as "Prénom", "Montant" as "Code postal".
void giveAddressColumns(QVList &list)
{
    for (const auto &[from, to] : {std::pair{"Référence", "Adresse"}, std::pair{"Commentaire", "Prénom"},
                                   std::pair{"Montant", "Code postal"}})
        list.columnWithIdentifier(columnNamed(list, QString::fromUtf8(from)))
            ->setTitre(QString::fromUtf8(to));
}

QString printedFirstPage(LabelWindow &w, const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    if (!printLabelsToPdf(w.viewer(), path))
        return {};
    return pdfText(path, 1);
}

// A sheet of 3 × 8 labels of 70 × 37 mm on A4 (the top margin 0.5 mm),
// under a name.
QVariantMap sheetOf24(const QString &name)
{
    QVariantMap format{
        {QString(QVFormats::kPageSizeHKey), 595.28},  {QString(QVFormats::kPageSizeVKey), 841.89},
        {QString(QVFormats::kLabelSizeHKey), 198.43}, {QString(QVFormats::kLabelSizeVKey), 104.88},
        {QString(QVFormats::kMarginSizeHKey), 0.0},   {QString(QVFormats::kMarginSizeVKey), 1.42},
        {QString(QVFormats::kSpaceSizeHKey), 0.0},    {QString(QVFormats::kSpaceSizeVKey), 0.0},
        {QString(QVFormats::kLabelNumberHKey), 3},    {QString(QVFormats::kLabelNumberVKey), 8},
        {QString(QVFormats::kLabelNumberKey), 24},    {QString(QVFormats::kLabelFormKey), 0x10001}};
    format.insert(QString(QVFormats::kNameKey), name);
    return format;
}

} // namespace

TEST(QVLabelBuiltInDesigns, TheAddressLabelPrintsTheRowsValues)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    QVBuiltInLabels::sharedManager().load();
    LabelWindow w(30);
    giveAddressColumns(w.list());
    ASSERT_TRUE(chooseBuiltInLabel(w.doc(), QStringLiteral("Adresse")));
    w.settle();
    w.showViewer();
    QTemporaryDir dir;
    const QString page = printedFirstPage(w, dir);
    ASSERT_FALSE(page.isEmpty());
    // The titles of the fields are not printed; each row's values are.
    EXPECT_FALSE(page.contains(QStringLiteral("Code postal"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Prénom"))) << page.toStdString();
    const QVIntegerArray rows = w.opened->core().rowsForLabels();
    const QVColumnPtr name = w.list().columnWithIdentifier(columnNamed(w.list(), QStringLiteral("Nom")));
    const QVColumnPtr address =
        w.list().columnWithIdentifier(columnNamed(w.list(), QStringLiteral("Adresse")));
    for (quint32 i = 0; i < 24; ++i) {
        const quint32 row = quint32(rows.intAtLocation(i));
        EXPECT_TRUE(page.contains(name->objectValueAtLocation(row).toString())) << i;
        EXPECT_TRUE(page.contains(address->objectValueAtLocation(row).toString())) << i;
    }
}

// The built-in designs are on the sheets of labels of the region's paper:
// in the United States the Letter ones sold there (the label editor's
// format pop-up names one of the bundle's "US Letter" formats, and the
// labels print on Letter), elsewhere the A4 ones.
TEST(QVLabelBuiltInDesigns, TheBuiltInDesignsAreOnTheSheetsOfLabelsOfTheRegionsPaper)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const struct
    {
        const char *locale;
        const char *language;
        const char *format; // how the names of the region's formats begin
        QSizeF page;
        QStringList names; // Adresse, Adresse avec bandeau, Badge
    } cases[] = {
        {"en_US",
         "English",
         "US Letter – ",
         {612, 792},
         {u"Address"_qs, u"Address with banner"_qs, u"Name badge"_qs}},
        {"en_GB",
         "English",
         "A4 – ",
         {595.28, 841.89},
         {u"Address"_qs, u"Address with banner"_qs, u"Name badge"_qs}},
        {"fr_FR",
         "French",
         "A4 – ",
         {595.28, 841.89},
         {u"Adresse"_qs, u"Adresse avec bandeau"_qs, u"Badge"_qs}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        {
            const RunningLanguage language(c.language);
            const RegionalPaper region(c.locale);
            QVFormats::sharedManager().reset();
            LabelWindow w(40);
            for (const QString &name : c.names) {
                SCOPED_TRACE(name.toStdString());
                ASSERT_TRUE(chooseBuiltInLabel(w.doc(), name));
                w.settle();
                w.showEditor();
                EXPECT_TRUE(
                    w.side().labelFormatPopUpButton()->currentText().startsWith(QString::fromUtf8(c.format)))
                    << w.side().labelFormatPopUpButton()->currentText().toStdString();
                w.showViewer();
                QTemporaryDir dir;
                const QString path = dir.filePath(QStringLiteral("labels.pdf"));
                ASSERT_TRUE(printLabelsToPdf(w.viewer(), path));
                const QSizeF printed = pdfPageSize(path);
                EXPECT_NEAR(printed.width(), c.page.width(), 1);
                EXPECT_NEAR(printed.height(), c.page.height(), 1);
            }
        }
        QVFormats::sharedManager().reset();
    }
    RegionalPaper::reload();
}

TEST(QVLabelBuiltInDesigns, TheBandsCaptionShowsInTheEditorAsOnTheLabels)
{
    // "Adresse avec bandeau": its caption, white on the blue band, is drawn
    // by the label editor when not being edited, as the labels show it.
    QVBuiltInLabels::sharedManager().load();
    LabelWindow w(12);
    giveAddressColumns(w.list());
    w.showEditor();
    ASSERT_TRUE(chooseBuiltInLabel(w.doc(), QStringLiteral("Adresse avec bandeau")));
    w.settle();
    ASSERT_EQ(w.doc().qvDisplayType(), QVDisplayType::LabelEditor);
    QImage image(QSize(200, 18), QImage::Format_ARGB32);
    QPainter painter(&image);
    w.canvas().paintCanvas(painter, QRectF(0, 0, 200, 18));
    painter.end();
    // White pixels on the band, short of its right end.
    int light = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 190; ++x)
            light += qGray(image.pixel(x, y)) > 200;
    EXPECT_GT(light, 20);
}

TEST(QVLabelBuiltInDesigns, ANewListsBuiltInLabelBindsItsFieldsWhenShown)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    QVBuiltInLabels::sharedManager().load();
    LabelWindow w(10);
    giveAddressColumns(w.list());
    // The design a new list starts with.
    w.list().setCurrentLabel(QVBuiltInLabels::sharedManager().labelWithName(QStringLiteral("Adresse")));
    w.showViewer();
    QTemporaryDir dir;
    const QString page = printedFirstPage(w, dir);
    const QVIntegerArray rows = w.opened->core().rowsForLabels();
    const QVColumnPtr town = w.list().columnWithIdentifier(columnNamed(w.list(), QStringLiteral("Ville")));
    EXPECT_TRUE(page.contains(town->objectValueAtLocation(quint32(rows.intAtLocation(0))).toString()))
        << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Code postal"))) << page.toStdString();
    // The store's design itself was not changed.
    const auto stored = QVBuiltInLabels::sharedManager().labelWithName(QStringLiteral("Adresse"));
    const auto text = std::dynamic_pointer_cast<QVLabelText>(stored->labelGraphics()->first());
    ASSERT_TRUE(text);
    for (const QVAttributedRun &run : text->contents().runs)
        if (run.hasAttachment) {
            EXPECT_TRUE(std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(run.attachment.cell)
                            ->columnIdentifier()
                            .isEmpty());
        }
}

TEST(QVLabelBuiltInDesigns, AFieldWhoseTitleTheListLacksShowsAsUnknown)
{
    QVBuiltInLabels::sharedManager().load();
    LabelWindow w(10);
    // The grid's list has "Nom" and "Ville", no "Prénom".
    ASSERT_TRUE(chooseBuiltInLabel(w.doc(), QStringLiteral("Adresse")));
    w.settle();
    const auto text =
        std::dynamic_pointer_cast<QVLabelText>(w.list().currentLabel()->labelGraphics()->first());
    ASSERT_TRUE(text);
    QStringList titles;
    for (const QVAttributedRun &run : text->contents().runs)
        if (run.hasAttachment) {
            const auto field = std::dynamic_pointer_cast<QVLabelTextAttachmentCell>(run.attachment.cell);
            titles << field->title();
            if (field->title() == QLatin1String("Nom") || field->title() == QLatin1String("Ville"))
                EXPECT_EQ(field->columnIdentifier(), columnNamed(w.list(), field->title()));
            else
                EXPECT_TRUE(field->columnIdentifier().isEmpty()) << field->title().toStdString();
        }
    const QString unknown = QVLabelTextAttachmentCell::unknownColumnTitle();
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Nom"), unknown, unknown, unknown, QStringLiteral("Ville")}));
}

TEST(QVLabelBuiltInDesigns, TheFormatPopUpNamesTheDesignsOwnSheetOfLabels)
{
    QVBuiltInLabels::sharedManager().load();
    LabelWindow w(10);
    QVFormats &store = QVFormats::sharedManager();
    QVariantMap other = pageFormat();
    ASSERT_TRUE(store.saveFormats(QVariantList{other, sheetOf24(QStringLiteral("Planche de 24"))}));
    ASSERT_TRUE(chooseBuiltInLabel(w.doc(), QStringLiteral("Adresse")));
    w.settle();
    w.showEditor();
    QComboBox *formats = w.side().labelFormatPopUpButton();
    // The design's format has no name: the stored one of the same sheet,
    // in the inspector's label page too.
    EXPECT_EQ(formats->currentText(), QStringLiteral("Planche de 24"));
    w.side().labelGraphicView().updateInspector();
    // (The inspector's design pop-up bears the same name: the one listing
    // formats is the label page's.)
    QComboBox *facette = nullptr;
    for (QComboBox *each : w.side().labelEditorSubView1()->findChildren<QComboBox *>())
        if (each != formats && each->findText(QStringLiteral("Planche de 24")) >= 0)
            facette = each;
    ASSERT_TRUE(facette);
    EXPECT_EQ(facette->currentText(), QStringLiteral("Planche de 24"));

    // No stored format lays its labels out: its own size and count.
    ASSERT_TRUE(store.saveFormats(QVariantList{other}));
    QVNotificationCenter::defaultCenter().postNotificationName(QString(QVFormats::kDidChangeNotification));
    const QLocale locale;
    EXPECT_EQ(
        formats->currentText(),
        QStringLiteral("%1 × %2 cm (3 × 8)").arg(locale.toString(7.0, 'f', 2), locale.toString(3.7, 'f', 2)));
    EXPECT_EQ(formats->currentIndex(), 0);
    EXPECT_EQ(formats->count(), 3); // its own, a separator, the stored one

    // A format made in the preferences comes at once, the editor staying.
    ASSERT_TRUE(store.saveFormats(QVariantList{other, sheetOf24(QStringLiteral("Nouveau"))}));
    QVNotificationCenter::defaultCenter().postNotificationName(QString(QVFormats::kDidChangeNotification));
    EXPECT_EQ(formats->findText(QStringLiteral("Nouveau")), 1);
    EXPECT_EQ(formats->currentText(), QStringLiteral("Nouveau"));
    store.reset();
}

// A design of no page shows the first stored page in the editor's pop-up;
// leaving the editor, or saving the document in it, gives the design that
// page, and the viewer lays the labels out on it.
TEST(QVLabelBuiltInDesigns, ADesignOfNoPageTakesThePageItsEditorShows)
{
    for (const bool recorded : {false, true}) {
        SCOPED_TRACE(recorded ? "document saved in the editor" : "editor left");
        LabelWindow w(10, QVariantMap());
        QVFormats &store = QVFormats::sharedManager();
        ASSERT_TRUE(store.saveFormats(QVariantList{pageFormat(), sheetOf24(QStringLiteral("Planche de 24"))}));
        w.showViewer();
        EXPECT_EQ(w.side().pageNumberButton()->text(), QStringLiteral("Aucune page"));
        w.showEditor();
        QComboBox *formats = w.side().labelFormatPopUpButton();
        EXPECT_EQ(formats->currentIndex(), 0);
        EXPECT_EQ(formats->currentText(), QString::fromUtf8("Essai 2 × 4"));
        const auto pageName = [](const QVLabel &label) {
            return label.labelFormat().value_or(QVariantMap()).value(QString(QVFormats::kNameKey)).toString();
        };
        if (recorded) {
            QTemporaryDir folder;
            const QString path = folder.filePath(QStringLiteral("Étiquettes.quirel"));
            w.presenter().answerSavePanel(path);
            bool saved = false;
            w.doc().qvSaveDocument([&saved](bool ok) { saved = ok; });
            w.presenter().deliverAnswers();
            ASSERT_TRUE(QTest::qWaitFor([&saved] { return saved; }));
            EXPECT_EQ(w.doc().qvDisplayType(), QVDisplayType::LabelEditor);
            const auto read = QVDocumentFiles::readFile(path).list;
            ASSERT_TRUE(read && read->currentLabel());
            EXPECT_EQ(pageName(*read->currentLabel()), QString::fromUtf8("Essai 2 × 4"));
        }
        EXPECT_EQ(pageName(*w.list().currentLabel()), recorded ? QString::fromUtf8("Essai 2 × 4") : QString());
        w.showViewer();
        EXPECT_EQ(pageName(*w.list().currentLabel()), QString::fromUtf8("Essai 2 × 4"));
        EXPECT_EQ(w.side().pageNumberButton()->text(), QStringLiteral("Page 1 sur 2"));
        store.reset();
    }
}

// A design whose page bears a name the store no longer holds shows that
// name first, then a separator and the stored pages; leaving the editor
// keeps the design's own page.
TEST(QVLabelBuiltInDesigns, APageNoLongerStoredShowsItsNameFirstAndStays)
{
    QVariantMap gone = pageFormat(QVFormats::kFormRectangle, 1, 3);
    gone.insert(QString(QVFormats::kNameKey), QStringLiteral("Disparu"));
    LabelWindow w(10, gone);
    QVFormats &store = QVFormats::sharedManager();
    ASSERT_TRUE(store.saveFormats(QVariantList{pageFormat(), sheetOf24(QStringLiteral("Planche de 24"))}));
    w.showEditor();
    QComboBox *formats = w.side().labelFormatPopUpButton();
    ASSERT_EQ(formats->count(), 4);
    EXPECT_EQ(formats->itemText(0), QStringLiteral("Disparu"));
    EXPECT_TRUE(formats->itemText(1).isEmpty()); // the separator
    EXPECT_EQ(formats->itemText(2), QString::fromUtf8("Essai 2 × 4"));
    EXPECT_EQ(formats->currentIndex(), 0);
    w.showViewer();
    EXPECT_EQ(w.list().currentLabel()->labelFormat(), std::optional<QVariantMap>(gone));
    EXPECT_EQ(w.side().pageNumberButton()->text(), QStringLiteral("Page 1 sur 4"));
    store.reset();
}

// The specimen's untitled label has no page: its viewer shows none until
// the label editor was shown, which gives it the first stored page.
TEST(QVLabelBuiltInDesigns, TheSpecimensLabelHasPagesOnceItsEditorWasShown)
{
    Settings settings;
    QVFormats::sharedManager().reset();
    QVDocumentLabel::installPages();
    {
        const QString path = QVBundle::mainBundle().resourcePath() + QStringLiteral("/QVList_Specimen.quirel");
        DocumentTest::OpenedWindow w(std::make_unique<QVListDocument>(QVDocumentFiles::readFile(path).list));
        QVDocumentLabel &side = *QVDocumentLabel::of(w.doc());
        ASSERT_TRUE(w.list().currentLabel());
        w.doc().qvSetDisplayTypeUI32(QVDisplayType::LabelViewer);
        QCoreApplication::processEvents();
        EXPECT_EQ(side.pageNumberButton()->text(), QStringLiteral("Aucune page"));
        w.doc().qvSetDisplayTypeUI32(QVDisplayType::LabelEditor);
        QCoreApplication::processEvents();
        const QString first = side.labelFormatPopUpButton()->itemText(0);
        EXPECT_EQ(side.labelFormatPopUpButton()->currentIndex(), 0);
        w.doc().qvSetDisplayTypeUI32(QVDisplayType::LabelViewer);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.list().currentLabel()->labelFormat().value_or(QVariantMap()).value(QString(QVFormats::kNameKey)),
                  first);
        EXPECT_TRUE(side.pageNumberButton()->text().startsWith(QStringLiteral("Page 1 sur ")))
            << side.pageNumberButton()->text().toStdString();
    }
    QVDocument::setDisplayPageFactory(3, {});
    QVDocument::setDisplayPageFactory(4, {});
    QVDocument::setDesignFamilyFactory(3, {});
}

// The label editor's orientation button shows the label upright or on its
// side, and a click turns it.
TEST(QVLabelBuiltInDesigns, TheOrientationButtonShowsTheLabelUprightOrOnItsSide)
{
    LabelWindow w;
    w.showEditor();
    QToolButton *button = w.side().labelOrientationButton();
    ASSERT_TRUE(button && button->isVisibleTo(w.side().editorPage()));
    QVAmbianceManager &images = QVAmbianceManager::sharedManager();
    const qint64 upright = images.iconWithName(QStringLiteral("QVLabelPortrait.tiff")).cacheKey();
    const qint64 across = images.iconWithName(QStringLiteral("QVLabelLandscape.tiff")).cacheKey();
    ASSERT_FALSE(images.iconWithName(QStringLiteral("QVLabelPortrait.tiff")).isNull());
    ASSERT_FALSE(images.iconWithName(QStringLiteral("QVLabelLandscape.tiff")).isNull());
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(button->icon().cacheKey(), upright);
    QTest::mouseClick(button, Qt::LeftButton);
    w.settle();
    EXPECT_EQ(w.list().currentLabel()->labelOrientation(), 1u);
    EXPECT_EQ(button->icon().cacheKey(), across);
    w.undo().undo();
    w.settle();
    EXPECT_EQ(w.list().currentLabel()->labelOrientation(), 0u);
    EXPECT_EQ(button->icon().cacheKey(), upright);
}

TEST(QVLabelBuiltInDesigns, AFormatMadeInThePreferencesComesIntoTheOpenEditor)
{
    QVBuiltInLabels::sharedManager().load();
    LabelWindow w(10);
    QVFormats &store = QVFormats::sharedManager();
    ASSERT_TRUE(store.saveFormats(QVariantList{sheetOf24(QStringLiteral("Planche de 24"))}));
    ASSERT_TRUE(chooseBuiltInLabel(w.doc(), QStringLiteral("Adresse")));
    w.settle();
    w.showEditor();
    QComboBox *formats = w.side().labelFormatPopUpButton();
    ASSERT_EQ(formats->findText(QStringLiteral("Feuille maison")), -1);

    // Préférences > Formats: +, a name, Enregistrer; the editor stays open.
    QVScriptedSheetPresenter presenter;
    QVPreferencesController preferences;
    preferences.setSheetPresenter(&presenter);
    preferences.showPreferencesWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preferences.preferencesWindow()));
    ASSERT_TRUE(preferences.loadPreferencePaneNamed(QVLocalized::text("QV_Preference_Pane_Formats")));
    auto *pane = dynamic_cast<QVPreferencePaneFormats *>(preferences.currentPreferencePane());
    ASSERT_TRUE(pane);
    pane->plusButton()->click();
    QLineEdit *name = pane->field(QVPreferencePaneFormats::Name);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Feuille maison"));
    QTest::keyClick(name, Qt::Key_Return);
    preferences.saveAction()->trigger();
    EXPECT_GE(formats->findText(QStringLiteral("Feuille maison")), 0);
    EXPECT_EQ(formats->currentText(), QStringLiteral("Planche de 24"));
    store.reset();
}

TEST(QVLabelBuiltInDesigns, TheLabelSubmenusNewSaveAndDeleteAct)
{
    LabelWindow w(10);
    QMenu *list = w.doc().commands().menuNamed(QStringLiteral("menuList"));
    ASSERT_TRUE(list);
    QMenu *labels = nullptr;
    for (QAction *parent : list->actions())
        if (auto *sub = qobject_cast<QVCommandAction *>(parent);
            sub && sub->tag() == QVComponentMenus::LabelMenuTag)
            labels = sub->menu();
    ASSERT_TRUE(labels);
    const auto command = [&](QVComponentMenuItem::Kind kind) -> QVCommandAction * {
        for (QAction *item : labels->actions())
            if (auto *each = qobject_cast<QVCommandAction *>(item);
                each && each->command() == QVMenuCommand::ComponentCommand && each->tag() == int(kind))
                return each;
        return nullptr;
    };
    emit labels->aboutToShow();
    // "Supprimer" follows whether the current design can be deleted.
    ASSERT_TRUE(command(QVComponentMenuItem::Kind::Delete));
    EXPECT_EQ(command(QVComponentMenuItem::Kind::Delete)->isEnabled(), w.side().canDeleteCurrentLabel());
    QVCommandAction *save = command(QVComponentMenuItem::Kind::Save);
    ASSERT_TRUE(save && save->isEnabled());
    // "Mémoriser" asks a name.
    save->trigger();
    emit labels->aboutToHide();
    ASSERT_EQ(w.presenter().requests().size(), 1);
    EXPECT_EQ(w.presenter().requests().first().kind, QVScriptedSheetPresenter::Kind::Sheet);
    // "Nouveau" shows a new design in the editor.
    emit labels->aboutToShow();
    QVCommandAction *make = command(QVComponentMenuItem::Kind::New);
    ASSERT_TRUE(make && make->isEnabled());
    make->trigger();
    emit labels->aboutToHide();
    w.settle();
    EXPECT_EQ(w.doc().qvDisplayType(), QVDisplayType::LabelEditor);
    EXPECT_NE(w.list().currentLabel()->labelName(), QStringLiteral("Adresse"));
}

namespace {

struct PrintedLabels
{
    QList<QImage> pages;
    QList<QList<QRectF>> frames; // each page's labels, in points
};

// The member list's labels of the built-in design of that name, printed
// through the window's viewer; `blank` empties one column's cells first.
PrintedLabels printMembers(quint32 rows, const QString &design, int blank, int dpi)
{
    PrintedLabels printed;
    std::unique_ptr<QVListDocument> members = MemberTest::makeMemberList(rows);
    if (blank >= 0) {
        QVList &list = members->editableList();
        const QVColumnPtr column =
            list.columnWithIdentifier(columnNamed(list, MemberTest::memberColumnTitles()[qsizetype(blank)]));
        auto empty = std::make_unique<QVStringArray>();
        for (quint32 r = 0; r < rows; ++r)
            empty->appendString(QString());
        column->changeContenu(std::move(empty));
    }
    LabelWindow w(std::move(members));
    EXPECT_TRUE(chooseBuiltInLabel(w.doc(), design)) << design.toStdString();
    w.settle();
    w.showViewer();
    QTemporaryDir dir;
    if (qEnvironmentVariableIsSet("QUIREL_KEEP_PDF"))
        dir.setAutoRemove(false);
    const QString path = dir.filePath(QStringLiteral("membres.pdf"));
    EXPECT_TRUE(printLabelsToPdf(w.viewer(), path));
    const int count = pdfPages(path);
    for (int page = 1; page <= count; ++page) {
        printed.pages << pdfPageImage(path, page, dpi);
        QList<QRectF> frames;
        for (const QVLabelViewerGraphicLabelView &cell : w.viewer().cellsForPage(page))
            if (!cell.isEmpty())
                frames << cell.frame;
        printed.frames << frames;
    }
    return printed;
}

// The pixels of a frame (in points) that differ between two pages.
int differingPixels(const QImage &a, const QImage &b, const QRectF &frame, int dpi)
{
    const qreal scale = dpi / 72.0;
    const QRect area =
        QRectF(frame.x() * scale, frame.y() * scale, frame.width() * scale, frame.height() * scale)
            .toAlignedRect()
            .intersected(a.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                    std::abs(p.blue() - q.blue()) >
                90)
                ++count;
        }
    return count;
}

} // namespace

// Long streets wrap: the name above and the town below still print on every
// label, read as pixels (the clipped text of a PDF is still found by
// pdftotext). A line shows when emptying its column changes the label.
TEST(QVLabelBuiltInDesigns, EveryLineOfAnAddressPrintsWhenTheStreetWraps)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    QVBuiltInLabels::sharedManager().load();
    constexpr int kDpi = 100;
    constexpr quint32 kRows = 48; // two sheets of 24 labels
    for (const QString &design : {QStringLiteral("Adresse"), QStringLiteral("Adresse avec bandeau")}) {
        SCOPED_TRACE(design.toStdString());
        const PrintedLabels all = printMembers(kRows, design, -1, kDpi);
        ASSERT_EQ(all.pages.size(), 2);
        // The first line (the name) and the last one (postcode and town).
        for (const int blank : {0, 4}) {
            SCOPED_TRACE(MemberTest::memberColumnTitles()[blank].toStdString());
            const PrintedLabels without = printMembers(kRows, design, blank, kDpi);
            ASSERT_EQ(without.pages.size(), all.pages.size());
            int shown = 0;
            for (qsizetype page = 0; page < all.pages.size(); ++page) {
                ASSERT_EQ(all.frames[page].size(), 24);
                for (qsizetype k = 0; k < all.frames[page].size(); ++k) {
                    const int differing =
                        differingPixels(all.pages[page], without.pages[page], all.frames[page][k], kDpi);
                    EXPECT_GT(differing, 20) << "page " << page + 1 << ", label " << k + 1;
                    shown += differing > 20;
                }
            }
            EXPECT_EQ(shown, int(kRows));
        }
    }
}

// A design none of whose fields names a column prints blank labels: the
// viewer says so and names the fields; when only some match, it names those
// that do not; it says nothing once all match.
TEST(QVLabelBuiltInDesigns, TheViewerSaysWhenNoFieldOfTheDesignNamesAColumn)
{
    QVBuiltInLabels::sharedManager().load();
    {
        // A record collection: no column bears a title of the address.
        auto records = GridTest::makeDocument({.rows = 20});
        QVList &list = records->editableList();
        for (const auto &[from, to] : {std::pair{"Nom", "Titre"}, std::pair{"Ville", "Artiste"}})
            list.columnWithIdentifier(columnNamed(list, QString::fromUtf8(from)))
                ->setTitre(QString::fromUtf8(to));
        LabelWindow w(std::move(records));
        ASSERT_TRUE(chooseBuiltInLabel(w.doc(), QStringLiteral("Adresse")));
        w.settle();
        w.showViewer();
        QLabel *notice = w.side().noFieldNotice();
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->isVisible());
        for (const char *field : {"Nom", "Prénom", "Adresse", "Code postal", "Ville"})
            EXPECT_TRUE(notice->text().contains(QString::fromUtf8(field))) << notice->text().toStdString();
        EXPECT_TRUE(
            notice->text().startsWith(DocumentTest::localized("Label_Viewer_No_Field_Matches").left(20)))
            << notice->text().toStdString();
    }
    {
        // The grid's list has "Nom" and "Ville": the other three fields
        // print nothing, and the viewer names them.
        LabelWindow w(10);
        ASSERT_TRUE(chooseBuiltInLabel(w.doc(), QStringLiteral("Adresse")));
        w.settle();
        w.showViewer();
        QLabel *notice = w.side().noFieldNotice();
        EXPECT_TRUE(notice->isVisible());
        EXPECT_TRUE(notice->text().startsWith(
            DocumentTest::localized("Label_Viewer_Some_Fields_Match_No_Column").left(20)))
            << notice->text().toStdString();
        for (const char *field :
             {"«\u00A0Prénom\u00A0»", "«\u00A0Adresse\u00A0»", "«\u00A0Code postal\u00A0»"})
            EXPECT_TRUE(notice->text().contains(QString::fromUtf8(field))) << notice->text().toStdString();
        for (const char *field : {"«\u00A0Nom\u00A0»", "«\u00A0Ville\u00A0»"})
            EXPECT_FALSE(notice->text().contains(QString::fromUtf8(field))) << notice->text().toStdString();
        EXPECT_TRUE(w.side().chooseColumnsButton()->isVisible());
    }
    // Every field names a column: nothing to say.
    LabelWindow w(10);
    giveAddressColumns(w.list());
    ASSERT_TRUE(chooseBuiltInLabel(w.doc(), QStringLiteral("Adresse")));
    w.settle();
    w.showViewer();
    EXPECT_FALSE(w.side().noFieldNotice()->isVisible());
}

namespace {

// Every text the window shows in its menus (the menu bar's, the tables'
// context menus, the source pane's pop-ups), its pop-up buttons and its
// source pane's lists of labels and sheets.
QStringList shownTexts(QVDocument &document)
{
    QStringList texts;
    std::function<void(QMenu &)> walk = [&](QMenu &menu) {
        emit menu.aboutToShow();
        for (QAction *item : menu.actions()) {
            texts << item->text();
            if (item->menu() && item->menu() != &menu)
                walk(*item->menu());
        }
        emit menu.aboutToHide();
    };
    for (QMenu *menu : document.mainWindow().findChildren<QMenu *>())
        walk(*menu);
    for (QComboBox *popUp : document.mainWindow().findChildren<QComboBox *>())
        for (int i = 0; i < popUp->count(); ++i)
            texts << popUp->itemText(i);
    std::function<void(const std::vector<QVSourceListItemPtr> &)> rows =
        [&](const std::vector<QVSourceListItemPtr> &items) {
            for (const QVSourceListItemPtr &item : items) {
                texts << item->title();
                rows(item->children());
            }
        };
    QVDocumentSourceLists &lists = document.sourceLists();
    for (QVSourceListView *list : {static_cast<QVSourceListView *>(lists.labelsList()),
                                   static_cast<QVSourceListView *>(lists.sheetsList())}) {
        if (!list)
            continue;
        rows(list->dataSource());
    }
    return texts;
}

} // namespace

// In English, German and Spanish the built-in designs show their names in
// that language wherever they are listed: the List menu's submenus, the
// tables' context menus, the source pane's pop-ups and lists, the
// inspector's pop-up of designs; a changed one too ("… (Customised)").
TEST(QVLabelBuiltInDesigns, EveryPlaceNamesTheBuiltInDesignsInTheRunningLanguage)
{
    const QStringList french{QStringLiteral("Adresse"),
                             QStringLiteral("Adresse avec bandeau"),
                             QStringLiteral("Badge"),
                             QStringLiteral("Liste simple"),
                             QStringLiteral("Liste avec titre"),
                             QString::fromUtf8("Liste à l'italienne ajustée"),
                             QStringLiteral("Adresse Avec Bandeau"),
                             QStringLiteral("Liste Simple"),
                             QStringLiteral("Liste Avec Titre"),
                             QStringLiteral("Liste A L'italienne Ajustee")};
    const struct
    {
        const char *language;
        QStringList names;
    } cases[] = {
        {"English",
         {u"Address"_qs, u"Address with banner"_qs, u"Name badge"_qs, u"Simple list"_qs,
          u"List with title"_qs, u"Fitted landscape list"_qs}},
        {"German",
         {u"Anschrift"_qs, u"Anschrift mit Banner"_qs, u"Namensschild"_qs, u"Einfache Liste"_qs,
          u"Liste mit Titel"_qs, u"Querformat angepasst"_qs}},
        {"Spanish",
         {u"Dirección"_qs, u"Dirección con banda"_qs, u"Credencial"_qs, u"Lista sencilla"_qs,
          u"Lista con título"_qs, u"Lista apaisada ajustada"_qs}},
    };
    QVBuiltInLabels::sharedManager().load();
    QVBuiltInSheets::sharedManager().load();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(c.language));
        {
            QVDocumentSheet::installPages();
            LabelWindow w(10);
            // The built-in address label is current, and changed; the first
            // built-in sheet is current.
            w.list().setCurrentLabel(
                QVBuiltInLabels::sharedManager().labelWithName(QStringLiteral("Adresse")));
            w.list().setCurrentSheet(
                QVBuiltInSheets::sharedManager().sheetWithName(QStringLiteral("Liste simple")));
            w.list().setCurrentSheetDirty(false);
            w.showEditor();
            w.list().setCurrentLabelDirty(true);
            ASSERT_TRUE(w.side().inspector());
            w.side().inspector()->updateFormatMenu();
            w.doc().sourceLists().labelsList()->update(true);
            w.doc().sourceLists().sheetsList()->update(true);
            const QStringList texts = shownTexts(w.doc());
            for (const QString &name : c.names)
                EXPECT_TRUE(texts.contains(name)) << name.toStdString();
            for (const QString &text : texts)
                for (const QString &name : french)
                    EXPECT_FALSE(text == name || text.contains(u'(' + name + u')') ||
                                 text.startsWith(name + QStringLiteral(" (")))
                        << text.toStdString();
            // The inspector's pop-up names the changed current design.
            QComboBox *designs = w.side().inspector()->formatPopUpButton();
            ASSERT_TRUE(designs);
            EXPECT_TRUE(designs->currentText().startsWith(c.names.first() + QStringLiteral(" (")))
                << designs->currentText().toStdString();
        }
        QVDocument::setDisplayPageFactory(5, {});
        QVDocument::setDisplayPageFactory(6, {});
        QVDocument::setDesignFamilyFactory(5, {});
    }
    QVBundle::mainBundle().setLanguageFolder(QString());
}

// In English and Spanish the built-in labels, sheets and styles are listed in
// the order of the names they show, as a person of that language reads
// them, not in the order of their French names.
TEST(QVLabelBuiltInDesigns, TheSourceListsOrderBuiltInDesignsByTheirShownNames)
{
    const struct
    {
        const char *language;
        QStringList labels, sheets, styles;
    } cases[] = {
        {"English",
         {u"Address"_qs, u"Address with banner"_qs, u"Name badge"_qs},
         {u"Fitted landscape list"_qs, u"List with title"_qs, u"Simple list"_qs},
         {u"Classic"_qs, u"Forest"_qs, u"Lavender"_qs, u"Ocean"_qs, u"Paper"_qs, u"Sand"_qs, u"Slate"_qs}},
        {"Spanish",
         {u"Credencial"_qs, u"Dirección"_qs, u"Dirección con banda"_qs},
         {u"Lista apaisada ajustada"_qs, u"Lista con título"_qs, u"Lista sencilla"_qs},
         {u"Arena"_qs, u"Bosque"_qs, u"Clásico"_qs, u"Lavanda"_qs, u"Océano"_qs, u"Papel"_qs, u"Pizarra"_qs}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(c.language));
        QVBuiltInLabels::sharedManager().load();
        QVBuiltInSheets::sharedManager().load();
        QVBuiltInStyles::sharedManager().load();
        {
            QVDocumentSheet::installPages();
            LabelWindow w(10);
            QVDocumentSourceLists &lists = w.doc().sourceLists();
            // The rows of a list, in the order they are shown, that are among the names.
            const auto shownOrder = [](QVSourceListView *list, const QStringList &names) {
                QStringList rows;
                for (QModelIndex index = list->model()->index(0, 0); index.isValid();
                     index = list->indexBelow(index))
                    if (const QString title = list->itemAtIndex(index)->title().trimmed();
                        names.contains(title))
                        rows << title;
                return rows;
            };
            // In folders and, after a click on the header, in one list.
            for (int mode = 0; mode < 2; ++mode) {
                for (QVSourceListView *list : {static_cast<QVSourceListView *>(lists.labelsList()),
                                               static_cast<QVSourceListView *>(lists.sheetsList()),
                                               static_cast<QVSourceListView *>(lists.stylesList())}) {
                    if (mode == 1) {
                        QHeaderView *header = list->header();
                        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                          QPoint(20, header->height() / 2));
                    }
                }
                lists.labelsList()->update(true);
                lists.sheetsList()->update(true);
                lists.stylesList()->update(true);
                EXPECT_EQ(shownOrder(lists.labelsList(), c.labels), c.labels) << mode;
                EXPECT_EQ(shownOrder(lists.sheetsList(), c.sheets), c.sheets) << mode;
                EXPECT_EQ(shownOrder(lists.stylesList(), c.styles), c.styles) << mode;
            }
            // The stores keep them in the same order for every menu.
            QStringList styles;
            for (const QVStylePtr &style : QVBuiltInStyles::sharedManager().styles())
                styles << style->localizedStyleName();
            EXPECT_EQ(styles, c.styles);
        }
        QVDocument::setDisplayPageFactory(5, {});
        QVDocument::setDisplayPageFactory(6, {});
        QVDocument::setDesignFamilyFactory(5, {});
    }
    QVBundle::mainBundle().setLanguageFolder(QString());
    QVBuiltInLabels::sharedManager().load();
    QVBuiltInSheets::sharedManager().load();
    QVBuiltInStyles::sharedManager().load();
}

// The QVLabel and QVSheet tables of each language name exactly the designs
// the bundle ships, each once, by a name of that language (the French table
// by the designs' own names).
TEST(QVLabelBuiltInDesigns, TheNameTablesNameTheShippedDesignsInEveryLanguage)
{
    QVBuiltInLabels::sharedManager().load();
    QVBuiltInSheets::sharedManager().load();
    QStringList labels, sheets;
    for (const QVLabelPtr &label : QVBuiltInLabels::sharedManager().labels())
        labels << label->labelName();
    for (const QVSheetPtr &sheet : QVBuiltInSheets::sharedManager().sheets())
        sheets << sheet->sheetName();
    ASSERT_EQ(labels.size(), 3);
    ASSERT_EQ(sheets.size(), 3);
    for (const char *language : {"French", "English", "German", "Spanish"}) {
        SCOPED_TRACE(language);
        for (const auto &[table, names] :
             {std::pair{QStringLiteral("QVLabel"), labels}, std::pair{QStringLiteral("QVSheet"), sheets}}) {
            const QHash<QString, QString> entries =
                QVBundle::mainBundle().tableInLanguage(table, QString::fromLatin1(language));
            QStringList keys;
            for (const QString &name : names)
                keys << QVStyle::nameKeyForName(name);
            QStringList tableKeys = entries.keys();
            tableKeys.sort();
            keys.sort();
            EXPECT_EQ(tableKeys, keys) << table.toStdString();
            QSet<QString> shown;
            for (const QString &name : names) {
                const QString translated = entries.value(QVStyle::nameKeyForName(name));
                EXPECT_FALSE(translated.isEmpty()) << name.toStdString();
                shown.insert(translated);
                if (QLatin1String(language) == QLatin1String("French")) {
                    // The stored name, read with the typographic apostrophe.
                    EXPECT_EQ(translated, QString(name).replace(u'\'', u'\u2019'));
                } else {
                    EXPECT_FALSE(names.contains(translated)) << translated.toStdString();
                }
            }
            EXPECT_EQ(shown.size(), names.size());
        }
    }
}
