// Every pane and sheet read in each of the program's four languages: no
// text a person reads is cut short in the rectangle it is drawn in, and
// none is left in French in another language.
#include "ReadableTexts.h"

#include "../editors/EditorFixture.h"
#include "../labels/LabelWindowFixture.h"
#include "../window/WindowSheets.h"

#include "app/QVApplication.h"
#include "app/QVDocumentController.h"
#include "window/sheets/QVPageSetupSheet.h"
#include "window/sheets/QVSheetSupport.h"

#include "controls/QVPopupButtonArrow.h"
#include "designs/QVGraphicViewInspector.h"
#include "designs/QVGraphicViewInspectorGraphic.h"
#include "document/QVComponentMenus.h"
#include "document/QVDisplayType.h"
#include "editors/QVEditor_Style.h"
#include "editors/QVEditor_Task_Sort_Search_Facette_Sort_Search.h"
#include "graphics/QVLabelRectangle.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVBuiltInStyles.h"
#include "model/QVFormats.h"
#include "services/QVBuiltInModels.h"
#include "services/QVDocumentModel.h"
#include "services/QVInternetUpdate.h"
#include "services/QVModel.h"
#include "services/QVModelOutlines.h"
#include "services/QVModelSelectionWindow.h"
#include "services/QVPreferencePaneGeneral.h"
#include "services/QVPreferencesController.h"
#include "services/QVUpdateMessage.h"

#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "values/QVDates.h"
#include "values/QVDurations.h"
#include "values/QVNumbers.h"
#include "values/gui/QVSavePanel.h"
#include "values/gui/QVScriptedSheetPresenter.h"
#include "values/gui/QVTimers.h"
#include "values/gui/QVWindowSheetPresenter.h"

#include "support/ProgramLanguages.h"
#include "support/RunningLanguage.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

inline void PrintTo(const ProgramLanguage &language, std::ostream *out)
{
    *out << language.folder;
}

namespace {

// The running language and its country's locale, for one test.
struct InLanguage
{
    RunningLanguage language;
    QLocale previous;
    explicit InLanguage(const ProgramLanguage &program) : language(program.folder)
    {
        QVBundle::mainBundle().reset();
        QLocale::setDefault(QLocale(QString::fromLatin1(program.locale)));
        reloadStores();
    }
    ~InLanguage()
    {
        QLocale::setDefault(previous);
        reloadStores();
    }
    // The stores of formats and label pages as the bundle gives them, named
    // in the language they are read in (leaving a pane keeps its entries).
    static void reloadStores()
    {
        QVUserDefaults::removeObjectForKey(QString(QVFormats::kDefaultsKey));
        QVFormats::sharedManager().reset();
        QVDates::sharedManager().saveDates(std::nullopt);
        QVNumbers::sharedManager().saveNumbers(std::nullopt);
        QVDurations::sharedManager().saveDurations(std::nullopt);
    }
};

std::string report(const QStringList &lines)
{
    return lines.join(u'\n').toStdString();
}

// Each text of the window that is cut or foreign, as a failure of its own.
void expectReadable(const ReadableTexts &texts, QWidget *window, const QString &where = QString())
{
    for (const QString &problem : texts.problemsIn(window))
        ADD_FAILURE() << where.toStdString() << (where.isEmpty() ? "" : ": ") << problem.toStdString();
}

// The titles of the test list's columns: the user's own words, French in
// every language.
QStringList titlesOf(const QVList &list)
{
    QStringList titles;
    for (quint32 i = 0; i < list.numberOfColumns(); ++i)
        titles.append(list.columnAtIndex(i)->titre());
    return titles;
}

} // namespace

class ReadableTextsTest : public ::testing::TestWithParam<ProgramLanguage>
{
protected:
    QString folder() const { return QString::fromLatin1(GetParam().folder); }
};

INSTANTIATE_TEST_SUITE_P(Languages, ReadableTextsTest, ::testing::ValuesIn(kProgramLanguages),
                         [](const auto &info) { return std::string(info.param.folder); });

TEST_P(ReadableTextsTest, EveryPreferencesPane)
{
    InLanguage language(GetParam());
    const ReadableTexts texts(folder());
    QVManualTimerFactory timers;
    QVScriptedSheetPresenter presenter;
    // A template chosen for new documents, and a search for updates that
    // came to the longest of its results.
    const QString keys[] = {QString::fromLatin1(QVPreferencePaneGeneral::kCreateDocumentKey),
                            QString::fromLatin1(QVPreferencePaneGeneral::kCreateDocumentTypeKey),
                            QString::fromLatin1(QVPreferencePaneGeneral::kCreateDocumentModelKey),
                            QString::fromLatin1(QVInternetUpdate::kSearchKey),
                            QString::fromLatin1(QVInternetUpdate::kLastSearchMessageKey),
                            QVPreferencesController::lastPaneKey()};
    QVUserDefaults::setBoolValueForKey(true, keys[0]);
    QVUserDefaults::setIntValueForKey(2, keys[1]);
    QVUserDefaults::setStringValueForKey(QStringLiteral("/home/lea/Modèles/Contacts.quirelmodel"), keys[2]);
    QVUserDefaults::setBoolValueForKey(true, keys[3]);
    QVUserDefaults::setObjectValueForKey(
        QVUpdateMessage::message("QVInternetUpdate_Feed_Refused", {QVUpdateMessage::literal(QStringLiteral(
                                                                      "http://exemple.test/mises-a-jour"))})
            .toVariant(),
        keys[4]);
    QVUserDefaults::removeObjectForKey(keys[5]);
    {
        QVPreferencesController controller;
        controller.setSheetPresenter(&presenter);
        controller.showPreferencesWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.preferencesWindow()));
        const QStringList panes = controller.panesOrder();
        ASSERT_GE(panes.size(), 8);
        for (const QString &pane : panes) {
            ASSERT_TRUE(controller.loadPreferencePaneNamed(pane)) << pane.toStdString();
            // The window takes the pane's size in steps, as its layouts
            // settle: what counts is what it shows once they have.
            QTest::qWait(20);
            (void)QTest::qWaitFor([&] { return texts.problemsIn(controller.preferencesWindow()).isEmpty(); },
                                  1000);
            expectReadable(texts, controller.preferencesWindow(), pane);
        }
    }
    for (const QString &key : keys)
        QVUserDefaults::removeObjectForKey(key);
}

TEST_P(ReadableTextsTest, TheSortAndSearchPaneOfTheTaskEditor)
{
    InLanguage language(GetParam());
    ReadableTexts texts(folder());
    EditorTest::EditorWindow window(40, QStringLiteral("2"));
    texts.allow(titlesOf(window.list()));
    QWidget *shown = &window.doc().mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QVEditor_Task &task = window.task();
    // A sort with a break, so that its pop-ups show their longer items too.
    QVDocumentSelection selection;
    selection.columns = {4};
    window.core().selectAndAnnounce(selection);
    window.core().setSortOrderOfSelectedColumns(-1, false);
    // The only break type of a text or number column, read within the
    // line: a common word in lower case, a German noun with its capital.
    struct BreakWords
    {
        const char *folder, *characters, *units;
    };
    static const BreakWords kBreakWords[] = {{"English", "characters", "units"},
                                             {"French", "caractères", "unités"},
                                             {"Spanish", "caracteres", "unidades"},
                                             {"German", "Zeichen", "Einheiten"}};
    const auto words = std::find_if(std::begin(kBreakWords), std::end(kBreakWords),
                                    [&](const BreakWords &w) { return folder() == QLatin1String(w.folder); });
    ASSERT_NE(words, std::end(kBreakWords));
    const auto wordOf = [&](quint32 type) {
        return QString::fromUtf8(type == QVColumn::Text ? words->characters : words->units);
    };
    for (const quint32 type : {quint32(QVColumn::Text), quint32(QVColumn::Number)}) {
        QVEditor_Task_Sort_Search_Controls::Input input;
        input.hasColumn = true;
        input.columnType = type;
        EXPECT_EQ(QVEditor_Task_Sort_Search_Controls::stateFor(input).breakTypeText, wordOf(type)) << type;
    }
    // The pane of every column, each of its kind, then the summary.
    for (quint32 column = 0; column < window.list().numberOfColumns(); ++column) {
        task.sortSearchSelectColumnWithIdentifier(window.list().identifierOfColumnAtIndex(column));
        QTest::qWait(10);
        expectReadable(texts, shown, QStringLiteral("column %1").arg(column));
        auto *pane =
            dynamic_cast<QVEditor_Task_Sort_Search_Facette_Sort_Search *>(task.sortSearchFacetteEditor());
        ASSERT_NE(pane, nullptr);
        const QLabel &breakType = pane->controls().breakTypeText();
        if (breakType.isVisible()) {
            EXPECT_EQ(breakType.text(), wordOf(pane->input().columnType)) << column;
        }
    }
    task.sortSearchSyntheseButton().click();
    QTest::qWait(10);
    expectReadable(texts, shown, QStringLiteral("summary"));
    // The panes of the columns tab.
    task.selectTabViewItemWithIdentifier(QStringLiteral("1"));
    for (int row = 0; row < 4; ++row) {
        task.columnFacetteTableView().selectRow(row);
        QTest::qWait(10);
        expectReadable(texts, shown, QStringLiteral("columns pane %1").arg(row));
    }
}

TEST_P(ReadableTextsTest, TheStyleEditorAndItsPanes)
{
    InLanguage language(GetParam());
    ReadableTexts texts(folder());
    QVBuiltInStyles::sharedManager().load();
    EditorTest::EditorWindow window(40);
    texts.allow(titlesOf(window.list()));
    // The list wears the built-in classic style, under its own name.
    const QVStylePtr classic = QVBuiltInStyles::sharedManager().styleWithName(QStringLiteral("Classique"));
    ASSERT_TRUE(classic);
    ASSERT_TRUE(window.core().commitUseStyle(classic));
    window.doc().mainWindow().resize(1300, 800);
    window.doc().qvSetDisplayTypeUI32(QVDisplayType::StyleEditor);
    QTest::qWait(20);
    auto *panel = qobject_cast<QVEditor_Style *>(window.doc().listEditorStyleEditor());
    ASSERT_NE(panel, nullptr);
    const QString shownName = QVBundle::mainBundle().stringForKeyInLanguage(
        QStringLiteral("Classique"), QString(), QStringLiteral("QVStyle"), folder());
    EXPECT_EQ(panel->stylePopUpButton()->text(), shownName);
    // The untitled style keeps its stored name and reads as its menu's
    // entry, in the language.
    auto untitled = std::make_shared<QVStyle>();
    untitled->setStyleName(QVListDocument::untitledStyleName());
    ASSERT_TRUE(window.core().commitUseStyle(untitled));
    QTest::qWait(10);
    EXPECT_EQ(panel->stylePopUpButton()->text(),
              QVBundle::mainBundle().stringForKeyInLanguage(QStringLiteral("Personnalise"), QString(),
                                                            QString(), folder()));
    ASSERT_TRUE(window.core().commitUseStyle(classic));
    const int panes = int(panel->editors().size());
    ASSERT_GT(panes, 0);
    for (int row = 0; row < panes; ++row) {
        panel->editorsTableView()->selectRow(row);
        panel->loadEditor(row);
        QTest::qWait(10);
        expectReadable(texts, &window.doc().mainWindow(), QStringLiteral("style pane %1").arg(row));
    }
}

TEST_P(ReadableTextsTest, TheLabelInspectorAndItsPictures)
{
    InLanguage language(GetParam());
    ReadableTexts texts(folder());
    LabelTest::LabelWindow window(12);
    texts.allow(titlesOf(window.list()));
    window.showEditor();
    auto rectangle = std::make_shared<QVLabelRectangle>();
    rectangle->setBounds(QRectF(10, 10, 100, 50));
    window.add({rectangle});
    window.canvas().setSelectedGraphics({rectangle});
    window.settle();
    QVGraphicViewInspector *inspector = window.side().inspector();
    ASSERT_NE(inspector, nullptr);
    inspector->loadInspectorGraphic();
    window.settle();
    auto *graphic = dynamic_cast<QVGraphicViewInspectorGraphic *>(inspector->currentFacette());
    ASSERT_NE(graphic, nullptr);
    QComboBox *fill = graphic->fillMenu();
    ASSERT_TRUE(fill->isVisible());
    QStringList items;
    for (int i = 0; i < fill->count(); ++i)
        items.append(fill->itemText(i));
    // The built-in pictures and their families by the names of the language.
    const QString clouds = QVBundle::mainBundle().stringForKeyInLanguage(
        QStringLiteral("Nuages"), QString(), QStringLiteral("QVBackImage"), folder());
    const QString sea = QVBundle::mainBundle().stringForKeyInLanguage(
        QStringLiteral("Mer"), QString(), QStringLiteral("QVBackImage"), folder());
    EXPECT_TRUE(items.contains(clouds)) << report(items);
    EXPECT_TRUE(items.contains(sea)) << report(items);
    expectReadable(texts, &window.doc().mainWindow());
}

// The inspector's pop-up of designs shows a changed design by its whole
// name and its mark ("Dirección con banda (Personalizado)"), in every
// language.
TEST_P(ReadableTextsTest, TheInspectorShowsAChangedDesignsWholeName)
{
    InLanguage language(GetParam());
    ReadableTexts texts(folder());
    LabelTest::LabelWindow window(12);
    texts.allow(titlesOf(window.list()));
    // The built-in label of the longest name, chosen, then changed.
    const QString banner = QVBundle::mainBundle().stringForKeyInLanguage(
        QStringLiteral("Adresse Avec Bandeau"), QString(), QStringLiteral("QVLabel"), folder());
    ASSERT_FALSE(banner.isEmpty());
    QVLabelPtr builtIn;
    for (const QVLabelPtr &label : QVBuiltInLabels::sharedManager().labels())
        if (QVComponentMenus::shownLabelName(*label) == banner)
            builtIn = label;
    ASSERT_TRUE(builtIn);
    window.showEditor();
    window.side().useLabel(builtIn);
    window.settle();
    window.list().setCurrentLabelDirty(true);
    QVGraphicViewInspector *inspector = window.side().inspector();
    ASSERT_NE(inspector, nullptr);
    inspector->update();
    window.settle();
    QComboBox *designs = inspector->formatPopUpButton();
    ASSERT_TRUE(designs->isVisible());
    QStringList items;
    for (int i = 0; i < designs->count(); ++i)
        items.append(designs->itemText(i));
    ASSERT_TRUE(std::any_of(items.cbegin(), items.cend(), [&](const QString &item) {
        return item.startsWith(banner) && item != banner;
    })) << report(items);
    expectReadable(texts, &window.doc().mainWindow());
}

// The label pages' pane shows each page's whole name in its name field.
TEST_P(ReadableTextsTest, ThePagesOfLabelsShowTheirWholeNames)
{
    InLanguage language(GetParam());
    QVScriptedSheetPresenter presenter;
    QVPreferencesController controller;
    controller.setSheetPresenter(&presenter);
    controller.showPreferencesWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.preferencesWindow()));
    const QStringList panes = controller.panesOrder();
    const auto pages = std::find_if(panes.cbegin(), panes.cend(), [&](const QString &pane) {
        return controller.loadPreferencePaneNamed(pane) &&
               controller.preferencesWindow()->findChild<QLineEdit *>(QStringLiteral("formatName"));
    });
    ASSERT_NE(pages, panes.cend());
    QTest::qWait(20);
    auto *name = controller.preferencesWindow()->findChild<QLineEdit *>(QStringLiteral("formatName"));
    auto *list = qobject_cast<QListView *>(controller.preferencesWindow()->findChild<QListView *>());
    ASSERT_TRUE(name && list);
    ASSERT_GT(list->model()->rowCount(), 5);
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        list->setCurrentIndex(list->model()->index(row, 0));
        QCoreApplication::processEvents();
        QStyleOptionFrame option;
        option.initFrom(name);
        option.lineWidth = name->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, name);
        const QRect room = name->style()->subElementRect(QStyle::SE_LineEditContents, &option, name);
        const int needed = name->fontMetrics().horizontalAdvance(name->text()) + 4;
        EXPECT_LE(needed, room.width()) << '"' << name->text().toStdString() << "\" is cut";
    }
}

TEST_P(ReadableTextsTest, TheTemplateChooser)
{
    InLanguage language(GetParam());
    ReadableTexts texts(folder());
    DocumentTest::OpenedWindow window(std::make_unique<QVListDocument>());
    bool shown = false;
    window.presenter.answerSheet(QStringLiteral("QVModelSelectionWindow"), [&](QDialog &chooser) {
        // The test's presenter shows nothing: the sheet is shown here.
        chooser.resize(chooser.sizeHint().expandedTo(chooser.size()));
        chooser.show();
        shown = QTest::qWaitForWindowExposed(&chooser);
        QTest::qWait(20);
        expectReadable(texts, &chooser);
        // The built-in templates' names read as the program's texts write
        // them: "Carnet d’adresses", though its file keeps its name.
        QAbstractItemModel *names = static_cast<QVModelSelectionWindow &>(chooser).modelOutlineView()->model();
        QStringList shownNames;
        for (int row = 0; row < names->rowCount(); ++row)
            shownNames << names->index(row, 0).data().toString();
        EXPECT_EQ(shownNames.size(), 3) << report(shownNames);
        EXPECT_FALSE(shownNames.join(u'|').contains(u'\'')) << report(shownNames);
        if (folder() == QLatin1String("French")) {
            EXPECT_TRUE(shownNames.contains(QStringLiteral("Carnet d’adresses"))) << report(shownNames);
        }
        return int(QDialog::Rejected);
    });
    QVDocumentModel::qvNewDocumentFromModel(window.doc());
    window.presenter.deliverAnswers();
    EXPECT_TRUE(shown);
}

TEST_P(ReadableTextsTest, TheSheetsOfTheWindow)
{
    InLanguage language(GetParam());
    const ReadableTexts texts(folder());
    for (const WindowSheets::Sheet &sheet : WindowSheets::all()) {
        QWidget parent;
        parent.resize(700, 500);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        QVWindowSheetPresenter presenter(&parent);
        QPointer<QDialog> dialog = sheet.make(&parent);
        presenter.beginSheet(dialog, [](int) {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog && dialog->isVisible(); })) << sheet.name;
        QTest::qWait(20);
        expectReadable(texts, dialog, QString::fromLatin1(sheet.name));
        dialog->reject();
        delete dialog.data();
    }
}

// The sheet that customises the toolbar is titled without the ellipsis of
// the menu item that opens it ("Personalizar la barra de herramientas"),
// whole in its title bar.
TEST_P(ReadableTextsTest, TheToolbarSheetsTitleHasNoEllipsis)
{
    InLanguage language(GetParam());
    const ReadableTexts texts(folder());
    DocumentTest::OpenedWindow window(std::make_unique<QVListDocument>());
    bool shown = false;
    window.presenter.answerSheet(QStringLiteral("QVToolbarCustomizeSheet"), [&](QDialog &sheet) {
        sheet.show();
        shown = QTest::qWaitForWindowExposed(&sheet);
        QTest::qWait(20);
        expectReadable(texts, &sheet);
        const QString title = sheet.windowTitle();
        EXPECT_FALSE(title.isEmpty());
        EXPECT_FALSE(title.endsWith(QChar(0x2026)) || title.endsWith(QLatin1String("...")))
            << title.toStdString();
        EXPECT_GE(sheet.width(), QVSheetSupport::widthHoldingTitle(&sheet)) << title.toStdString();
        return int(QDialog::Rejected);
    });
    // As the person opens it, from its menu.
    QAction *customise = nullptr;
    for (QAction *title : window.doc().mainWindow().menuBar()->actions()) {
        if (!title->menu())
            continue;
        emit title->menu()->aboutToShow();
        for (QAction *item : title->menu()->actions())
            if (QString(item->text()).remove(u'&') == QVLocalizedString(QStringLiteral("QVToolbar_Customize")))
                customise = item;
    }
    ASSERT_TRUE(customise);
    customise->trigger();
    window.presenter.deliverAnswers();
    EXPECT_TRUE(shown);
}

// The page set-up sheet is as wide as its title, which the title bar would
// otherwise cut in the middle ("Forma…ession").
TEST_P(ReadableTextsTest, ThePageSetupSheetShowsItsWholeTitle)
{
    InLanguage language(GetParam());
    const ReadableTexts texts(folder());
    QWidget parent;
    parent.resize(700, 500);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QVWindowSheetPresenter presenter(&parent);
    QPointer<QDialog> dialog = new QVPageSetupSheet(&parent);
    presenter.beginSheet(dialog, [](int) {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog && dialog->isVisible(); }));
    QTest::qWait(20);
    expectReadable(texts, dialog, QStringLiteral("page setup"));
    QFont bold = dialog->font();
    bold.setBold(true);
    const int titleBarButtons = 160;
    EXPECT_GE(dialog->width(), QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) + titleBarButtons)
        << dialog->windowTitle().toStdString();
    dialog->reject();
    delete dialog.data();
}

// The Open dialog's kinds of file read whole in its closed pop-up, the
// first (everything the program opens, all together) above all, and the
// titles of its list of files whole above their columns.
TEST_P(ReadableTextsTest, TheOpenPanelsKindsOfFile)
{
    InLanguage language(GetParam());
    // Qt's own texts of the dialog in the running language, as the program
    // installs them.
    struct QtTexts
    {
        QtTexts() { QVApplication::installQtTranslations(); }
        ~QtTexts()
        {
            QVBundle::mainBundle().setLanguageFolder(QString());
            QVApplication::installQtTranslations();
        }
    } qtTexts;
    const ReadableTexts texts(folder());
    QWidget parent;
    parent.resize(700, 500);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QVWindowSheetPresenter presenter(&parent);
    QVOpenPanel panel;
    panel.title = QVLocalizedString(QStringLiteral("Ouvrir un document"));
    // A folder holding what a person opens: a list and a text file.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char *name : {"Clients.csv", "Clients.quirel"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(207, 'x'));
    }
    panel.directory = folder.path();
    panel.nameFilters = QVDocumentController::openPanelNameFilters();
    presenter.beginOpenPanel(panel, [](const QStringList &) {});
    QPointer<QDialog> dialog = presenter.shownDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog && dialog->isVisible(); }));
    QTest::qWait(20);
    auto *kinds = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    ASSERT_TRUE(kinds);
    EXPECT_EQ(kinds->currentText(), panel.nameFilters.first());
    expectReadable(texts, kinds, QStringLiteral("open panel"));
    // And the files' columns (name, size, kind, date): their titles, and
    // what they show of each file ("207 octets", "document CSV").
    auto *files = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_TRUE(files);
    expectReadable(texts, files->header(), QStringLiteral("open panel"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return files->model() && files->model()->rowCount(files->rootIndex()) == 2 &&
               !files->model()->index(0, 2, files->rootIndex()).data().toString().isEmpty();
    }));
    QTest::qWait(50);
    for (int column = 1; column < files->header()->count(); ++column) {
        for (int row = 0; row < 2; ++row) {
            const QModelIndex cell = files->model()->index(row, column, files->rootIndex());
            EXPECT_GE(files->columnWidth(column), files->sizeHintForIndex(cell).width())
                << "column " << column << ": " << cell.data().toString().toStdString();
        }
    }
    // None of them lies beyond the panel's edge.
    EXPECT_LE(files->header()->length(), files->viewport()->width());
    // Nor are the places beside them cut ("Computer" in German).
    auto *places = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
    ASSERT_TRUE(places);
    for (int row = 0; row < places->model()->rowCount(); ++row) {
        const QModelIndex place = places->model()->index(row, 0);
        EXPECT_GE(places->viewport()->width(), places->sizeHintForIndex(place).width())
            << place.data().toString().toStdString();
    }
    dialog->reject();
}

// The Open dialog's columns read whole however the person reaches a folder:
// typed as a path in the file's name ("/…/Donors/", then Return) from an
// empty folder, the dialog not yet remembering any widths, its sizes and
// kinds are not cut ("11….KiB", "Qui…ent").
TEST_P(ReadableTextsTest, TheOpenPanelsColumnsReadWholeInAFolderReachedByItsPath)
{
    InLanguage language(GetParam());
    struct QtTexts
    {
        QtTexts() { QVApplication::installQtTranslations(); }
        ~QtTexts()
        {
            QVBundle::mainBundle().setLanguageFolder(QString());
            QVApplication::installQtTranslations();
        }
    } qtTexts;
    // A fresh session: no widths kept from an earlier dialog.
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
    QWidget parent;
    parent.resize(700, 500);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QVWindowSheetPresenter presenter(&parent);
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    ASSERT_TRUE(QDir(top.path()).mkdir(QStringLiteral("Empty")) && QDir(top.path()).mkdir(QStringLiteral("Donors")));
    const QString donors = top.filePath(QStringLiteral("Donors"));
    const struct
    {
        const char *name;
        int size;
    } files[] = {{"Donors 2025.quirel", 11800}, {"Members.vcf", 45}, {"Donors 2019.crvn", 2048}, {"Gifts.csv", 3000}};
    for (const auto &each : files) {
        QFile file(QDir(donors).filePath(QString::fromLatin1(each.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(each.size, 'x'));
    }
    QVOpenPanel panel;
    panel.title = QVLocalizedString(QStringLiteral("Ouvrir un document"));
    panel.directory = top.filePath(QStringLiteral("Empty"));
    panel.nameFilters = QVDocumentController::openPanelNameFilters();
    presenter.beginOpenPanel(panel, [](const QStringList &) {});
    QPointer<QDialog> dialog = presenter.shownDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog && dialog->isVisible(); }));
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    // The folders the dialog reads, and the files its list shows through
    // the kinds' names of the program.
    auto *folders = dialog->findChild<QFileSystemModel *>();
    ASSERT_TRUE(view && name && folders);
    QAbstractItemModel *model = view->model();
    const auto shownPath = [&] {
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model);
        return folders->filePath(proxy ? proxy->mapToSource(view->rootIndex()) : view->rootIndex());
    };
    QTest::qWait(50);
    // The path typed: the dialog reads the folder as it completes the path,
    // before the person takes it with Return.
    name->setFocus();
    QTest::keyClicks(name, donors + u'/');
    ASSERT_TRUE(QTest::qWaitFor([&] { return folders->rowCount(folders->index(donors)) == 4; }));
    QTest::qWait(100);
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        if (shownPath() != donors || model->rowCount(view->rootIndex()) != 4)
            return false;
        for (int row = 0; row < 4; ++row)
            if (model->index(row, 2, view->rootIndex()).data().toString().isEmpty())
                return false;
        return true;
    }));
    QTest::qWait(100);
    for (int column = 1; column < view->header()->count(); ++column) {
        for (int row = 0; row < 4; ++row) {
            const QModelIndex cell = model->index(row, column, view->rootIndex());
            EXPECT_GE(view->columnWidth(column), view->sizeHintForIndex(cell).width())
                << "column " << column << ": " << cell.data().toString().toStdString();
        }
    }
    EXPECT_LE(view->header()->length(), view->viewport()->width());
    dialog->reject();
}

// The save panel of a site, whose documents are folders, shows the columns
// of its files whole too, as every other panel: sizes ("15,91 Kio") and
// dates ("12/18/26 2:29 AM").
TEST_P(ReadableTextsTest, TheSavePanelOfASiteShowsItsColumnsWhole)
{
    InLanguage language(GetParam());
    struct QtTexts
    {
        QtTexts() { QVApplication::installQtTranslations(); }
        ~QtTexts()
        {
            QVBundle::mainBundle().setLanguageFolder(QString());
            QVApplication::installQtTranslations();
        }
    } qtTexts;
    QWidget parent;
    parent.resize(700, 500);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QVWindowSheetPresenter presenter(&parent);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Ventes.site")));
    for (const char *name : {"Clients.csv", "Clients.quirel"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(16293, 'x'));
    }
    QVSavePanel panel;
    panel.title = QVLocalizedString(QStringLiteral("Export_Panneau"));
    panel.directory = folder.path();
    panel.fileName = QStringLiteral("Clients.site");
    panel.defaultSuffix = QStringLiteral("site");
    panel.packageSuffix = QStringLiteral("site");
    presenter.beginSavePanel(panel, [](const QString &) {});
    QPointer<QDialog> dialog = presenter.shownDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog && dialog->isVisible(); }));
    auto *files = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_TRUE(files);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QAbstractItemModel *model = files->model();
        if (!model || model->rowCount(files->rootIndex()) != 3)
            return false;
        for (int row = 0; row < 3; ++row)
            if (model->index(row, 3, files->rootIndex()).data().toString().isEmpty())
                return false;
        return true;
    }));
    QTest::qWait(50);
    for (int column = 1; column < files->header()->count(); ++column) {
        for (int row = 0; row < 3; ++row) {
            const QModelIndex cell = files->model()->index(row, column, files->rootIndex());
            EXPECT_GE(files->columnWidth(column), files->sizeHintForIndex(cell).width())
                << "column " << column << ": " << cell.data().toString().toStdString();
        }
    }
    EXPECT_LE(files->header()->length(), files->viewport()->width());
    dialog->reject();
}

// The program's texts write an apostrophe as the typographic one (’), in
// every language: its tables, the names and help of its formula functions,
// the names of the functions of label texts. The words it reads typed
// dates with ("aujourd'hui") are read, not shown.
TEST(ReadableTexts, ApostrophesAreTypographic)
{
    const QRegularExpression straight(QStringLiteral("\\p{L}'\\p{L}"));
    const QSet<QString> reading{QStringLiteral("NSThisDayDesignation_0")};
    const QDir resources(QVBundle::mainBundle().resourcePath());
    int texts = 0;
    for (const char *each : {"French", "English", "English/en_US", "German", "Spanish"}) {
        const QString language = QString::fromLatin1(each);
        const QDir folder(resources.filePath(language));
        for (const QString &file : folder.entryList({QStringLiteral("*.strings")}, QDir::Files)) {
            const QHash<QString, QString> table =
                QVBundle::mainBundle().tableInLanguage(QFileInfo(file).completeBaseName(), language);
            for (auto it = table.cbegin(); it != table.cend(); ++it) {
                if (reading.contains(it.key()))
                    continue;
                ++texts;
                EXPECT_FALSE(it.value().contains(straight))
                    << each << '/' << file.toStdString() << ": " << it.value().toStdString();
                // The menus' table is keyed by the titles as they read.
                if (file == QLatin1String("Menus.strings")) {
                    EXPECT_FALSE(it.key().contains(straight)) << each << ": " << it.key().toStdString();
                }
            }
        }
        // The catalogues of functions: what their menus, their window and
        // the label texts show.
        const std::function<void(const QVariant &)> shown = [&](const QVariant &value) {
            if (value.typeId() == QMetaType::QVariantList) {
                for (const QVariant &item : value.toList())
                    shown(item);
                return;
            }
            if (value.typeId() != QMetaType::QVariantMap)
                return;
            const QVariantMap entry = value.toMap();
            for (const char *key : {"QVFamilyName", "QVFunctionFullName", "QVFunctionDescription"}) {
                const QString text = entry.value(QLatin1String(key)).toString();
                ++texts;
                EXPECT_FALSE(text.contains(straight)) << each << ": " << text.toStdString();
            }
            shown(entry.value(QStringLiteral("QVFamilyFunctions")));
        };
        for (const char *catalogue : {"QVFunctions.plist", "QVLabelTextFunctions.plist"}) {
            const QVariant read =
                QVBundle::mainBundle().propertyListForResourceInLanguage(QLatin1String(catalogue),
                                                                         language.section(u'/', 0, 0));
            EXPECT_EQ(read.typeId(), QMetaType::QVariantList) << each << '/' << catalogue;
            shown(read);
        }
    }
    EXPECT_GT(texts, 3000);
}

// A French quotation keeps its guillemets on the line of its words: the
// spaces inside them do not break (« Code postal » never ends a line with
// its « alone, nor begins one with its »).
TEST(ReadableTexts, FrenchGuillemetsHoldToTheirWords)
{
    const QDir folder(QVBundle::mainBundle().resourcePath() + QStringLiteral("/French"));
    int quotes = 0;
    for (const QString &file : folder.entryList({QStringLiteral("*.strings")}, QDir::Files)) {
        const QHash<QString, QString> table = QVBundle::mainBundle().tableInLanguage(
            QFileInfo(file).completeBaseName(), QStringLiteral("French"));
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            const QString &text = it.value();
            quotes += int(text.count(u'«'));
            EXPECT_FALSE(text.contains(QStringLiteral("« ")) || text.contains(QStringLiteral(" »")))
                << file.toStdString() << ": " << it.key().toStdString();
        }
    }
    EXPECT_GT(quotes, 50);

    // And the comments of the built-in templates the chooser shows.
    QVBundle::mainBundle().setLanguageFolder(QStringLiteral("French"));
    QVBuiltInModels &templates = QVBuiltInModels::sharedManager();
    templates.setFolderPath(QString());
    ASSERT_FALSE(templates.load());
    int comments = 0;
    for (const QVModelPtr &each : templates.models()) {
        const std::shared_ptr<QVList> list = each->loadDataOriginal();
        ASSERT_TRUE(list) << each->modelName().toStdString();
        if (!list->modelComment())
            continue;
        const QString &text = list->modelComment()->string;
        comments += int(text.count(u'«'));
        EXPECT_FALSE(text.contains(QStringLiteral("« ")) || text.contains(QStringLiteral(" »")))
            << each->modelName().toStdString();
    }
    EXPECT_GT(comments, 0);
}
