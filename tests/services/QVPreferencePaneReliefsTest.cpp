// The reliefs pane in the real preferences window with the real relief
// store: adding and removing reliefs and stops, the edited mark, drags, the
// types and the colour well, and the user's own definitions file that Save
// writes, Revert removes and a failed write leaves alone; the installed
// definitions never change.
#include "services/QVPreferencePaneReliefs.h"
#include "services/QVPreferencesController.h"

#include "appearance/QVRelief.h"
#include "appearance/QVReliefView.h"
#include "platform/QVBundle.h"
#include "platform/QVNotificationCenter.h"
#include "platform/QVPropertyList.h"
#include "values/gui/QVScriptedSheetPresenter.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QVariantMap relief(const QString &name, qint64 code, qint64 type, const QList<QList<qint64>> &stops)
{
    QVariantList parameters;
    for (const QList<qint64> &stop : stops) {
        QVariantMap parameter{{QVRelief::kSizeKey, stop.value(0)}, {QVRelief::kBrightnessKey, stop.value(1)}};
        if (stop.size() > 2)
            parameter.insert(QVRelief::kAlphaKey, stop.value(2));
        parameters.append(parameter);
    }
    return {{QVRelief::kNameKey, name},
            {QVRelief::kCodeKey, code},
            {QVRelief::kTypeKey, type},
            {QVRelief::kParametersKey, parameters}};
}

// Four reliefs of the user's, codes out of order.
QVariantList fourReliefs()
{
    return {relief("Aube", 0x60010, 6, {{0, 90}, {100, 60}}), relief("Crépuscule", 0x60030, 8, {{0, 20, 40}}),
            relief("Nuit", 0x60020, 6, {{0, 30}, {100, 10}}), relief("Midi", 0x60005, 6, {{0, 100}})};
}

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QString installedPath()
{
    return QVBundle::mainBundle().pathForResourceOfType(QStringLiteral("QVReliefs"), QStringLiteral("plist"));
}

struct ReliefsPaneTest : ::testing::Test
{
    QVScriptedSheetPresenter presenter;
    std::unique_ptr<QVPreferencesController> controller;
    QVPreferencePaneReliefs *pane = nullptr;
    QByteArray installedDigest;

    void SetUp() override
    {
        presenter.installAsApplicationPresenter();
        installedDigest = digestOf(installedPath());
        ASSERT_FALSE(installedDigest.isEmpty());
    }
    void TearDown() override
    {
        controller.reset();
        QFile::remove(QVRelief::userReliefsPath());
        QDir(QVRelief::userReliefsPath()).removeRecursively();
        QVRelief::sharedManager().reloadReliefs();
        // The installed definitions are never written.
        EXPECT_EQ(digestOf(installedPath()), installedDigest);
    }
    void writeUserFile(const QVariantList &reliefs)
    {
        QDir().mkpath(QFileInfo(QVRelief::userReliefsPath()).path());
        ASSERT_TRUE(
            QVPropertyList::toFile(reliefs, QVRelief::userReliefsPath(), QVPropertyList::Format::XML));
        QVRelief::sharedManager().reloadReliefs();
    }
    QMainWindow *show()
    {
        std::vector<std::unique_ptr<QVPreferencePane>> panes;
        auto reliefs = std::make_unique<QVPreferencePaneReliefs>();
        pane = reliefs.get();
        panes.push_back(std::move(reliefs));
        controller = std::make_unique<QVPreferencesController>(std::move(panes));
        controller->showPreferencesWindow();
        QMainWindow *window = controller->preferencesWindow();
        EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(controller->currentPreferencePane(), pane);
        return window;
    }
    QModelIndex parameterIndex(int row, int column)
    {
        return pane->reliefTableView()->model()->index(row, column);
    }
};

// What the grid draws for a relief code, in blue.
QImage drawn(quint32 code)
{
    QImage image(60, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QVRelief::sharedManager().drawBreakInRectOnScreen(painter, QRectF(0, 0, 60, 20), code, Qt::blue, 1);
    return image;
}

TEST_F(ReliefsPaneTest, AddingAndRemovingReliefsAndStops)
{
    writeUserFile(fourReliefs());
    QMainWindow *window = show();
    ASSERT_EQ(pane->reliefs().size(), 4);
    EXPECT_EQ(pane->selectedRelief(), 0);
    EXPECT_FALSE(window->isWindowModified());

    // Removing the second-to-last of four selects the row above it.
    pane->selectRelief(2);
    QTest::mouseClick(pane->reliefsMoinsButton(), Qt::LeftButton);
    ASSERT_EQ(pane->reliefs().size(), 3);
    EXPECT_EQ(pane->selectedRelief(), 1);
    EXPECT_TRUE(window->isWindowModified());

    // Adding: type 6 and the greatest code plus one, whatever the order.
    QTest::mouseClick(pane->reliefsPlusButton(), Qt::LeftButton);
    ASSERT_EQ(pane->reliefs().size(), 4);
    const QVariantMap added = pane->reliefs().last().toMap();
    EXPECT_EQ(added.value(QVRelief::kTypeKey).toInt(), 6);
    EXPECT_EQ(added.value(QVRelief::kCodeKey).toLongLong(), 0x60031);
    EXPECT_EQ(pane->selectedRelief(), 3);
    EXPECT_EQ(pane->reliefTableView()->model()->rowCount(), 0);

    // A stop after the selected one, then removed again.
    pane->selectRelief(0);
    pane->selectParameter(0);
    QTest::mouseClick(pane->reliefPlusButton(), Qt::LeftButton);
    EXPECT_EQ(pane->reliefTableView()->model()->rowCount(), 3);
    EXPECT_EQ(pane->selectedParameter(), 1);
    QTest::mouseClick(pane->reliefMoinsButton(), Qt::LeftButton);
    EXPECT_EQ(pane->reliefTableView()->model()->rowCount(), 2);

    // Without a relief the parameter side is empty and off.
    pane->selectRelief(-1);
    EXPECT_FALSE(pane->reliefTableView()->isEnabled());
    EXPECT_FALSE(pane->reliefPlusButton()->isEnabled());
    EXPECT_FALSE(pane->reliefsMoinsButton()->isEnabled());
    EXPECT_FALSE(pane->reliefColorWell()->isEnabled());
    EXPECT_EQ(pane->reliefTableView()->model()->rowCount(), 0);
}

TEST_F(ReliefsPaneTest, EditsDragsAndTypes)
{
    writeUserFile(fourReliefs());
    QMainWindow *window = show();
    pane->selectRelief(0);
    // The value a stop already has changes nothing, not even the mark.
    QAbstractItemModel *parameters = pane->reliefTableView()->model();
    EXPECT_TRUE(parameters->setData(parameterIndex(0, 3), 90));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(pane->reliefs(), pane->storedReliefs());
    EXPECT_TRUE(parameters->setData(parameterIndex(0, 3), 75));
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(parameters->setData(parameterIndex(0, 3), 90));
    // Back to what is stored: the deep comparison clears the mark.
    EXPECT_FALSE(window->isWindowModified());
    // Columns by type: 6 shows neither hue nor alpha.
    EXPECT_TRUE(pane->reliefTableView()->isColumnHidden(1));
    EXPECT_TRUE(pane->reliefTableView()->isColumnHidden(4));
    EXPECT_FALSE(parameters->flags(parameterIndex(0, 1)).testFlag(Qt::ItemIsEditable));

    // A drop onto itself or just below itself is refused.
    EXPECT_FALSE(pane->acceptDrop(true, 1, 1));
    EXPECT_FALSE(pane->acceptDrop(true, 1, 2));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(pane->acceptDrop(true, 0, 3));
    EXPECT_EQ(pane->reliefs().at(2).toMap().value(QVRelief::kNameKey).toString(), "Aube");
    EXPECT_EQ(pane->selectedRelief(), 2);
    EXPECT_TRUE(pane->acceptDrop(true, 3, -1));
    EXPECT_EQ(pane->reliefs().at(0).toMap().value(QVRelief::kNameKey).toString(), "Midi");
    EXPECT_TRUE(window->isWindowModified());

    // Type 7 clears and disables the colour well; 8 brings the last colour back.
    pane->reliefColorWellAction(QColor(200, 30, 30));
    pane->selectRelief(1);
    pane->reliefTypeButtonAction(7);
    EXPECT_EQ(pane->reliefs().at(1).toMap().value(QVRelief::kTypeKey).toInt(), 7);
    EXPECT_FALSE(pane->reliefColorWell()->isEnabled());
    EXPECT_EQ(pane->reliefColorWell()->property("qvShownColor").value<QColor>().alpha(), 0);
    EXPECT_FALSE(pane->reliefTableView()->isColumnHidden(1));
    pane->reliefTypeButtonAction(8);
    EXPECT_TRUE(pane->reliefColorWell()->isEnabled());
    EXPECT_EQ(pane->reliefColorWell()->property("qvShownColor").value<QColor>(), QColor(200, 30, 30));
    EXPECT_EQ(pane->reliefView()->color(), QColor(200, 30, 30));
    // A separator has no name to edit; it stays the selection, to be
    // changed back.
    pane->reliefTypeButtonAction(-1);
    EXPECT_FALSE(pane->reliefsTableView()
                     ->model()
                     ->flags(pane->reliefsTableView()->model()->index(1, 0))
                     .testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(pane->selectedRelief(), 1);
    pane->selectRelief(2);
    // The sample's height stays within its bounds.
    pane->reliefHeightField()->setValue(5);
    EXPECT_EQ(pane->reliefHeightField()->value(), QVPreferencePaneReliefs::kMinimumSampleHeight);
    pane->reliefHeightField()->setValue(30);
    EXPECT_EQ(pane->reliefView()->height(), 24);
}

// A height typed in the field grows or shrinks the sample downward: its
// upper edge stays where it was.
TEST_F(ReliefsPaneTest, TheSampleGrowsDownward)
{
    QMainWindow *window = show();
    pane->selectRelief(0);
    QVReliefView *sample = pane->reliefView();
    const auto frameOf = [sample, window] {
        QCoreApplication::processEvents();
        return QRect(sample->mapTo(window, QPoint(0, 0)), sample->size());
    };
    const QRect before = frameOf();
    ASSERT_EQ(before.height(), 24);
    for (const int height : {12, 20}) {
        SCOPED_TRACE(height);
        QSpinBox *field = pane->reliefHeightField();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::number(height));
        QTest::keyClick(field, Qt::Key_Return);
        const QRect after = frameOf();
        EXPECT_EQ(after.height(), height);
        EXPECT_EQ(after.top(), before.top());
    }
}

// A height typed past the sample's bounds (10 to 24 points) is refused as
// the field refuses any: the field and the sample keep the height they had.
TEST_F(ReliefsPaneTest, TheHeightFieldRefusesHeightsPastItsBounds)
{
    show();
    pane->selectRelief(0);
    QSpinBox *field = pane->reliefHeightField();
    const auto type = [field](const QString &text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    type(QStringLiteral("20"));
    ASSERT_EQ(pane->reliefView()->height(), 20);
    for (const char *typed : {"5", "25", "30", "99"}) {
        SCOPED_TRACE(typed);
        type(QString::fromLatin1(typed));
        EXPECT_EQ(field->value(), 20);
        EXPECT_EQ(pane->reliefView()->height(), 20);
    }
    type(QStringLiteral("24"));
    EXPECT_EQ(pane->reliefView()->height(), 24);
}

// A separator is a row like the others: clicks and the arrows select it,
// its type can be changed back, it is moved and removed; it shows as a
// line across its row.
TEST_F(ReliefsPaneTest, SeparatorsAreSelectedChangedBackMovedAndRemoved)
{
    QVariantList reliefs = fourReliefs();
    reliefs.insert(1, relief(QString(), 0x60040, -1, {}));
    reliefs.insert(0, relief(QString(), 0x60050, -1, {}));
    // A separator first, then Aube, a separator, Crépuscule, Nuit, Midi.
    writeUserFile(reliefs);
    show();
    QTableView *table = pane->reliefsTableView();
    const auto typeOfRow = [this](int row) {
        return pane->reliefs().at(row).toMap().value(QVRelief::kTypeKey).toInt();
    };
    // The pane opens on its first row.
    EXPECT_EQ(pane->selectedRelief(), 0);
    // A click on a separator selects it; the type pop-up names it.
    table->setFocus();
    const QRect separator = table->visualRect(table->model()->index(2, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, separator.center());
    EXPECT_EQ(pane->selectedRelief(), 2);
    EXPECT_EQ(pane->reliefTypeButton()->currentData().toInt(), -1);
    EXPECT_FALSE(table->model()->flags(table->model()->index(2, 0)).testFlag(Qt::ItemIsEditable));
    // The arrows stop on it too.
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(pane->selectedRelief(), 3);
    QTest::keyClick(table, Qt::Key_Up);
    EXPECT_EQ(pane->selectedRelief(), 2);
    // An unselected separator is drawn as a line across the row.
    pane->selectRelief(3);
    QImage shot = table->viewport()->grab().toImage();
    const int y = separator.center().y();
    int dark = 0;
    for (int x = separator.left() + 8; x < separator.right() - 8; ++x)
        dark += qGray(shot.pixel(x, y)) < 200;
    EXPECT_GT(dark, (separator.width() - 16) * 3 / 4);
    EXPECT_GT(qGray(shot.pixel(separator.center().x(), separator.top() + 2)), 200);
    // Changed back into a relief: its name can be edited again.
    pane->selectRelief(2);
    pane->reliefTypeButtonAction(6);
    EXPECT_EQ(typeOfRow(2), 6);
    EXPECT_TRUE(table->model()->flags(table->model()->index(2, 0)).testFlag(Qt::ItemIsEditable));
    // The first separator moved down under Aube, then removed.
    EXPECT_TRUE(pane->acceptDrop(true, 0, 2));
    EXPECT_EQ(typeOfRow(1), -1);
    EXPECT_EQ(pane->selectedRelief(), 1);
    const qsizetype count = pane->reliefs().size();
    pane->reliefsMoinsButtonAction();
    EXPECT_EQ(pane->reliefs().size(), count - 1);
    for (const QVariant &row : pane->reliefs())
        EXPECT_NE(row.toMap().value(QVRelief::kTypeKey).toInt(), -1);
}

TEST_F(ReliefsPaneTest, SaveWritesTheUsersFileAndRevertRemovesIt)
{
    writeUserFile(fourReliefs());
    QMainWindow *window = show();
    const quint32 code = 0x60010; // "Aube"
    const QImage before = drawn(code);
    int announced = 0;
    QVariantList announcedStops;
    const QVObserverToken token = QVNotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(QVRelief::kDidChangeNotification), nullptr, [&](const QVNotification &) {
            // The store has the new definitions when the news comes.
            announcedStops =
                QVRelief::sharedManager().reliefWithCode(code).value(QVRelief::kParametersKey).toList();
            ++announced;
        });
    pane->selectRelief(0);
    ASSERT_TRUE(pane->reliefTableView()->model()->setData(parameterIndex(0, 3), 20));
    ASSERT_TRUE(window->isWindowModified());
    controller->saveDocument();
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(announced, 1);
    ASSERT_FALSE(announcedStops.isEmpty());
    EXPECT_EQ(announcedStops.first().toMap().value(QVRelief::kBrightnessKey).toInt(), 20);
    const QVariant written = QVPropertyList::fromFile(QVRelief::userReliefsPath());
    ASSERT_EQ(written.toList().size(), 4);
    EXPECT_EQ(written.toList()
                  .first()
                  .toMap()
                  .value(QVRelief::kParametersKey)
                  .toList()
                  .first()
                  .toMap()
                  .value(QVRelief::kBrightnessKey),
              20);
    // A break row of that relief draws in its new colours.
    const QImage after = drawn(code);
    EXPECT_NE(after.pixel(30, 1), before.pixel(30, 1));
    EXPECT_LT(qBlue(after.pixel(30, 1)), qBlue(before.pixel(30, 1)));

    // Revert: the user's file goes, the installed definitions come back.
    EXPECT_TRUE(controller->canRevertDocumentToSaved());
    controller->revertDocumentToSaved();
    EXPECT_FALSE(QFileInfo::exists(QVRelief::userReliefsPath()));
    EXPECT_EQ(pane->reliefs(), pane->factoryReliefs());
    EXPECT_EQ(announced, 2);
    EXPECT_FALSE(controller->canRevertDocumentToSaved());
    EXPECT_TRUE(QVRelief::sharedManager().reliefWithCode(code).isEmpty());

    // Leaving with the installed list unchanged writes nothing.
    EXPECT_TRUE(pane->shouldClose());
    EXPECT_FALSE(QFileInfo::exists(QVRelief::userReliefsPath()));
    // A change made and undone again writes nothing either; a real one
    // is written when leaving.
    pane->reliefsPlusButtonAction();
    EXPECT_TRUE(pane->shouldClose());
    EXPECT_TRUE(QFileInfo::exists(QVRelief::userReliefsPath()));
    EXPECT_EQ(QVPropertyList::fromFile(QVRelief::userReliefsPath()).toList().size(),
              pane->factoryReliefs().size() + 1);
    // Saving the installed list again removes the file.
    pane->selectRelief(int(pane->reliefs().size()) - 1);
    pane->reliefsMoinsButtonAction();
    EXPECT_TRUE(pane->save());
    EXPECT_FALSE(QFileInfo::exists(QVRelief::userReliefsPath()));
}

TEST_F(ReliefsPaneTest, AFailedWriteShowsAnAlertAndKeepsTheEdits)
{
    QMainWindow *window = show();
    const QVariantList factory = pane->reliefs();
    ASSERT_FALSE(factory.isEmpty());
    // A folder where the file must go: no one can write it, root included.
    ASSERT_TRUE(QDir().mkpath(QVRelief::userReliefsPath()));
    pane->reliefsPlusButtonAction();
    const QVariantList edited = pane->reliefs();
    presenter.answerAlert(QString(), 1);
    int announced = 0;
    const QVObserverToken token = QVNotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(QVRelief::kDidChangeNotification), nullptr,
        [&](const QVNotification &) { ++announced; });
    controller->saveDocument();
    presenter.deliverAnswers();
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(pane->reliefs(), edited);
    EXPECT_EQ(announced, 0);
    ASSERT_EQ(presenter.requests().size(), 1);
    EXPECT_EQ(presenter.requests().first().kind, QVScriptedSheetPresenter::Kind::Alert);
    EXPECT_TRUE(presenter.requests().first().alert.messageText.contains("QVReliefs.plist"));
    // Leaving refuses as well, so nothing is lost.
    presenter.answerAlert(QString(), 1);
    presenter.answerAlert(QString(), 1);
    EXPECT_FALSE(pane->shouldClose());
    EXPECT_FALSE(pane->shouldRelease());
    EXPECT_EQ(QVRelief::sharedManager().reliefs().size(), factory.size());
}

TEST_F(ReliefsPaneTest, SaveAsWritesACopyWhenItsPanelEnds)
{
    show();
    QTemporaryDir folder;
    const QString path = folder.filePath("Copie.plist");
    presenter.answerSavePanel(path);
    EXPECT_TRUE(controller->canSaveDocumentAs());
    controller->saveDocumentAs();
    EXPECT_FALSE(QFileInfo::exists(path));
    presenter.deliverAnswers();
    EXPECT_EQ(QVPropertyList::fromFile(path).toList(), pane->reliefs());
    EXPECT_FALSE(QFileInfo::exists(QVRelief::userReliefsPath()));
}

// Save As is reached from the window's File menu, by its item and by its
// keys: the panel proposes "QVReliefs" as a property list and writes the
// copy where it ends.
TEST_F(ReliefsPaneTest, SaveAsIsInTheFileMenu)
{
    QMainWindow *window = show();
    QMenu *file = window->menuBar()->findChild<QMenu *>(QStringLiteral("menuFile"));
    ASSERT_NE(file, nullptr);
    QAction *saveAs = nullptr;
    for (QAction *item : file->actions())
        if (item->objectName() == QLatin1String("actionSaveAs"))
            saveAs = item;
    ASSERT_NE(saveAs, nullptr);
    EXPECT_EQ(saveAs->text(), QVLocalized::text("Enregistrer sous…"));
    emit file->aboutToShow();
    EXPECT_TRUE(saveAs->isEnabled());
    QTemporaryDir folder;
    const QString path = folder.filePath("Copie.plist");
    presenter.answerSavePanel(path);
    saveAs->trigger();
    ASSERT_EQ(presenter.requests().size(), 1);
    const QVSavePanel &panel = presenter.requests().first().savePanel;
    EXPECT_TRUE(panel.fileName.startsWith(QStringLiteral("QVReliefs")));
    EXPECT_EQ(panel.defaultSuffix, QStringLiteral("plist"));
    presenter.deliverAnswers();
    EXPECT_EQ(QVPropertyList::fromFile(path).toList(), pane->reliefs());
    // The keys of Save As run it too.
    const QString second = folder.filePath("Seconde.plist");
    presenter.answerSavePanel(second);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    presenter.deliverAnswers();
    EXPECT_EQ(QVPropertyList::fromFile(second).toList(), pane->reliefs());
    EXPECT_FALSE(QFileInfo::exists(QVRelief::userReliefsPath()));
}

// The save panel of Save As names its kind of file in the running language.
TEST_F(ReliefsPaneTest, SaveAsNamesItsKindOfFileInTheRunningLanguage)
{
    const std::pair<const char *, const char *> cases[] = {{"French", "Liste de propriétés (*.plist)"},
                                                           {"English", "Property list (*.plist)"},
                                                           {"Spanish", "Lista de propiedades (*.plist)"},
                                                           {"German", "Eigenschaftsliste (*.plist)"}};
    struct Running
    {
        ~Running() { QVBundle::mainBundle().setLanguageFolder(QString()); }
    } running;
    for (const auto &[language, filter] : cases) {
        SCOPED_TRACE(language);
        QVBundle::mainBundle().setLanguageFolder(QString::fromLatin1(language));
        QMainWindow *window = show();
        QAction *saveAs = window->findChild<QAction *>(QStringLiteral("actionSaveAs"));
        ASSERT_NE(saveAs, nullptr);
        presenter.answerSavePanel(QString());
        saveAs->trigger();
        ASSERT_FALSE(presenter.requests().isEmpty());
        EXPECT_EQ(presenter.requests().last().savePanel.nameFilters, QStringList{QString::fromUtf8(filter)});
        presenter.deliverAnswers();
        controller.reset();
    }
}

// A damaged file of the user's leaves the installed definitions in force.
TEST(QVReliefUserFile, ADamagedFileFallsBackToTheInstalledOne)
{
    QDir().mkpath(QFileInfo(QVRelief::userReliefsPath()).path());
    QFile file(QVRelief::userReliefsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><plist><array><dict>");
    file.close();
    QVRelief store;
    EXPECT_EQ(store.reliefs(), QVRelief::installedReliefs().toList());
    QFile::remove(QVRelief::userReliefsPath());
}

// A picture of the pane in its window, for a developer to look at, written
// when QUIREL_SCREENSHOT_DIR names a folder.
TEST_F(ReliefsPaneTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("QUIREL_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIREL_SCREENSHOT_DIR is not set";
    QMainWindow *window = show();
    pane->selectRelief(0);
    QCoreApplication::processEvents();
    window->grab().save(folder + QStringLiteral("/reliefs-pane.png"));
    pane->selectRelief(3);
    pane->reliefColorWellAction(QColor(40, 120, 60));
    pane->reliefHeightField()->setValue(16);
    window->resize(window->width() + 200, window->height() + 100);
    QCoreApplication::processEvents();
    window->grab().save(folder + QStringLiteral("/reliefs-pane-wide.png"));
}

} // namespace
