// The function selection window: its filter as a table over a small
// catalogue of our own, and the real window over the bundle's catalogue.
#include "editors/QVFunctionSelectionWindow.h"
#include "controls/QVTextViewHTML.h"
#include "editors/QVFunctionFamilyOutlineView.h"
#include "editors/QVFunctionOutlineView.h"
#include "formula/QVFunctions.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVWindowSheetPresenter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Builds one function entry under the keys the filter reads. The parameters default to none, and
// the entry then carries an empty list rather than lacking the key.
QVariantMap function(const QString &name, quint32 code, const QString &description,
                     const QStringList &parameters = {})
{
    QVariantList list;
    for (const QString &parameter : parameters)
        list.append(QVariantMap{{QStringLiteral("QVParameterName"), parameter},
                                {QStringLiteral("QVParameterType"), 2}});
    return {{QStringLiteral("QVFunctionName"), name},
            {QStringLiteral("QVFunctionCode"), code},
            {QStringLiteral("QVFunctionDescription"), description},
            {QStringLiteral("QVFunctionParameters"), list}};
}

// Besides the ordinary entries, the catalogue holds three that the filter must drop or survive: a
// function whose code is 0, a family with an empty name, and a family with no function list at
// all. "Sans code" has the description "total", so it would turn up in the "tot" cases if its zero
// code did not exclude it.
QVariantList catalogue()
{
    return {
        QVariantMap{
            {QStringLiteral("QVFamilyName"), QStringLiteral("Maths")},
            {QStringLiteral("QVFamilyCode"), 2},
            {QStringLiteral("QVFamilyFunctions"),
             QVariantList{function(QStringLiteral("Total"), 1, QStringLiteral("La somme des valeurs")),
                          function(QStringLiteral("Arrondi"), 2, QStringLiteral("Arrondit un total"),
                                   {QStringLiteral("nombre")}),
                          function(QStringLiteral("Moyenne"), 3, QStringLiteral("La moyenne"),
                                   {QStringLiteral("totaux")}),
                          function(QStringLiteral("Sans code"), 0, QStringLiteral("total"))}}},
        QVariantMap{{QStringLiteral("QVFamilyName"), QStringLiteral("Texte")},
                    {QStringLiteral("QVFamilyCode"), 3},
                    {QStringLiteral("QVFamilyFunctions"),
                     QVariantList{function(QStringLiteral("Totem"), 1, QStringLiteral("Un mot au hasard")),
                                  function(QStringLiteral("Gauche"), 2, QStringLiteral("Le début d'un texte"),
                                           {QStringLiteral("texte"), QStringLiteral("nombre")})}}},
        QVariantMap{
            {QStringLiteral("QVFamilyName"), QString()},
            {QStringLiteral("QVFamilyCode"), 4},
            {QStringLiteral("QVFamilyFunctions"), QVariantList{function(QStringLiteral("Cachée"), 1, {})}}},
        QVariantMap{{QStringLiteral("QVFamilyName"), QStringLiteral("Vide")},
                    {QStringLiteral("QVFamilyCode"), 5}},
    };
}

} // namespace

TEST(QVFunctionSelectionWindow, FilterByFamilyModesAndWords)
{
    // Family 0 stands for all the families together; any other value is compared with
    // QVFamilyCode. The mode is a pair of bits, 1 for names and 2 for descriptions and parameter
    // names, so 3 searches both.
    struct Case
    {
        quint32 family;
        quint32 mode;
        const char *search;
        QStringList names;
    };
    // With "tot" in mode 3, Total and Totem match by name, Arrondi by its description "Arrondit un
    // total" and Moyenne by its parameter "totaux". Mode 2 loses Total, since "La somme des
    // valeurs" has no such word. "tot arr" finds its first word in Arrondi's description and its
    // second in the name. "but" must not match "début": the é before it counts as a letter, which
    // a test for ASCII letters alone would miss. Expected names stand in catalogue order, because
    // the filter does not sort.
    const QList<Case> cases = {
        {0, 3, "", {"Total", "Arrondi", "Moyenne", "Totem", "Gauche"}},
        {2, 3, "", {"Total", "Arrondi", "Moyenne"}},
        {5, 3, "", {}},
        // Mode 3: names, descriptions and parameter names, any case.
        {0, 3, "tot", {"Total", "Arrondi", "Moyenne", "Totem"}},
        {0, 3, "TOT", {"Total", "Arrondi", "Moyenne", "Totem"}},
        // Mode 1: names only; mode 2: names ignored.
        {0, 1, "tot", {"Total", "Totem"}},
        {0, 2, "tot", {"Arrondi", "Moyenne"}},
        {0, 0, "tot", {}},
        {0, 0, "", {"Total", "Arrondi", "Moyenne", "Totem", "Gauche"}},
        // Two words must both match, each on its own terms.
        {0, 3, "tot arr", {"Arrondi"}},
        {0, 3, "  tot   mot ", {"Totem"}},
        {0, 1, "tot mot", {}},
        // Words begin at the start or after a character that is no letter.
        {0, 3, "otal", {}},
        {0, 3, "but", {}},
        {0, 3, "déb", {"Gauche"}},
        // A text of characters that form no word keeps nothing.
        {0, 3, "-- ;", {}},
        {3, 3, "nombre", {"Gauche"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVFunctionOutlineView::filteredFunctionNames(catalogue(), c.family, c.mode,
                                                               QString::fromUtf8(c.search)),
                  c.names)
            << c.family << " " << c.mode << " '" << c.search << "'";
}

namespace {

// Keeps the inserted names in order, so a test can check both which function was inserted and that
// it happened once.
class Recorder : public QVFunctionSelectionDelegate
{
public:
    void insertFormulaFunctionWithName(const QString &name) override { names.append(name); }
    QStringList names;
};

} // namespace

TEST(QVFunctionSelectionWindow, SearchByDescriptionThenReturnInsertsAndIsRemembered)
{
    ASSERT_TRUE(QVFunctions::sharedManager().loadFunctions());
    // Clears the remembered choices, so that the first window opens on its defaults whatever an
    // earlier run stored.
    for (const char *key : {"Function Selector Family Type", "Function Selector Function Name",
                            "Function Selector Search Mode"})
        QVUserDefaults::removeObjectForKey(QString::fromUtf8(key));
    QWidget parent;
    parent.resize(700, 500);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QVWindowSheetPresenter presenter(&parent);
    Recorder delegate;

    QVFunctionSelectionWindow *window =
        QVFunctionSelectionWindow::showFunctionSelectionWindow(&parent, presenter, &delegate);
    // Waits for both conditions, since the sheet need not be up when showFunctionSelectionWindow
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.shownDialog() == window && window->isVisible(); }));
    EXPECT_EQ(window->windowModality(), Qt::WindowModal);
    // All the functions together, sorted by name, every row a function; the
    // first function selected and described.
    QVFunctionOutlineView *functions = window->functionOutlineView();
    EXPECT_EQ(window->familyOutlineView()->selectedItem()->itemType(), 0u);
    // Guards the comparisons below, which would also hold for two empty lists.
    EXPECT_GT(functions->numberOfRows(), 50);
    // Reads the names from the rows as displayed, so the order is tested along with the content.
    const auto rows = [functions] {
        QStringList names;
        for (int row = 0; row < functions->numberOfRows(); ++row) {
            QVFunctionOutlineViewItem *item = functions->itemAtIndex(row);
            EXPECT_EQ(item->itemType(), QVFunctionOutlineViewItem::kFunctionType) << row;
            names << item->name();
        }
        return names;
    };
    // The expected list comes from the filter itself, with all families and no search text; what
    // is tested here is that the view shows it whole and sorted.
    QStringList sorted = QVFunctionOutlineView::filteredFunctionNames(QVFunctions::sharedManager().functions(),
                                                                      0, 3, QString());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(rows(), sorted);
    EXPECT_NE(functions->selectedItem(), nullptr);
    EXPECT_TRUE(window->selectButton()->isEnabled());
    EXPECT_FALSE(window->descriptionView()->toPlainText().isEmpty());

    // A click on the header flips the whole list, the selection staying.
    functions->setCurrentIndex(functions->itemWithName(QStringLiteral("Racine"))->index());
    functions->changeSortColumn();
    QStringList reversed = sorted;
    // Sorted afresh with the opposite comparison instead of being reversed: names that differ only
    // in case compare equal and keep their relative order, which a plain reversal would swap.
    std::stable_sort(reversed.begin(), reversed.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) > 0; });
    EXPECT_EQ(rows(), reversed);
    EXPECT_EQ(functions->selectedItem()->name(), QStringLiteral("Racine"));
    // Back to ascending order for the rest of the test.
    functions->changeSortColumn();

    // Search the descriptions only: a word of the square root's help.
    window->searchMenuAction(QVFunctionSelectionWindow::kSearchNameTag);
    EXPECT_EQ(window->searchMode(), 2u);
    window->searchField()->setFocus();
    QTest::keyClicks(window->searchField(), QStringLiteral("carr"));
    // The accented end goes in through insert(), because keyClicks simulates key presses and suits
    // plain keyboard characters. The list is read straight afterwards, so the filter must have run
    // by the time insert() returns.
    window->searchField()->insert(QStringLiteral("ée"));
    EXPECT_TRUE(functions->names().contains(QStringLiteral("Racine")))
        << functions->names().join(u',').toStdString();
    EXPECT_FALSE(functions->names().contains(QStringLiteral("Min")));
    functions->setFocus();
    functions->setCurrentIndex(functions->itemWithName(QStringLiteral("Racine"))->index());
    EXPECT_TRUE(window->descriptionView()->toPlainText().startsWith(QStringLiteral("Racine(")));
    QTest::keyClick(functions, Qt::Key_Return);
    // Comparing the whole list also catches a second insertion from the same key press.
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate.names == QStringList{QStringLiteral("Racine")}; }));
    // Runs pending deleteLater() calls now, before another window opens. The old window pointer
    // must not be used past this point; it is assigned anew below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Reopened, it shows the same family, function and modes.
    window = QVFunctionSelectionWindow::showFunctionSelectionWindow(&parent, presenter, &delegate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.shownDialog() == window && window->isVisible(); }));
    EXPECT_EQ(window->searchMode(), 2u);
    EXPECT_EQ(window->functionOutlineView()->selectedItem()->name(), QStringLiteral("Racine"));
    // Both modes off: any word empties the list and disables Insert.
    window->searchMenuAction(QVFunctionSelectionWindow::kSearchDescriptionTag);
    // A letter is needed to see the effect: with both bits off an empty search still lists
    // everything, as the filter table shows.
    QTest::keyClicks(window->searchField(), QStringLiteral("a"));
    EXPECT_EQ(window->functionOutlineView()->numberOfRows(), 0);
    EXPECT_FALSE(window->selectButton()->isEnabled());
    EXPECT_TRUE(window->descriptionView()->toPlainText().isEmpty());
    // Return in the family list does nothing; the arrows move the focus.
    QApplication::setActiveWindow(window);
    // hasFocus() is true only inside the active window, so the focus checks below depend on this
    // wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
    window->familyOutlineView()->setFocus();
    QTest::keyClick(window->familyOutlineView(), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window->familyOutlineView(), Qt::Key_Right);
    EXPECT_TRUE(window->functionOutlineView()->hasFocus());
    QTest::keyClick(window->functionOutlineView(), Qt::Key_Left);
    EXPECT_TRUE(window->familyOutlineView()->hasFocus());
    window->reject();
    EXPECT_TRUE(QTest::qWaitFor([&] { return presenter.shownDialog() == nullptr; }));
    // Still the single insertion from the first window: neither Return in the family list nor
    // reject() added one.
    EXPECT_EQ(delegate.names.size(), 1);
    // Puts both search modes back on, so the modes switched off here do not carry over to a later
    // window.
    QVUserDefaults::setIntValueForKey(3, QStringLiteral("Function Selector Search Mode"));
}

// The help text is the program's reading view: the function's heading, its
// parameters in their types' colours, the text below; a link a description
// may hold never loads anything.
TEST(QVFunctionSelectionWindow, TheHelpTextIsTheReadingView)
{
    ASSERT_TRUE(QVFunctions::sharedManager().loadFunctions());
    QWidget parent;
    parent.resize(700, 500);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QVWindowSheetPresenter presenter(&parent);
    Recorder delegate;
    QVFunctionSelectionWindow *window =
        QVFunctionSelectionWindow::showFunctionSelectionWindow(&parent, presenter, &delegate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.shownDialog() == window && window->isVisible(); }));
    QVFunctionOutlineView *functions = window->functionOutlineView();
    // The stored choices are not cleared in this test, so the restored family has to contain
    // Racine for the lookup to find a row. The stored search mode does not matter while the search
    // field is empty.
    functions->setCurrentIndex(functions->itemWithName(QStringLiteral("Racine"))->index());
    QVTextViewHTML *view = window->descriptionView();
    // Checks the run-time class name through the meta-object, which the static pointer type alone
    // does not prove.
    ASSERT_TRUE(view->inherits("QVTextViewHTML"));
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_TRUE(view->toPlainText().startsWith(QStringLiteral("Racine(")));
    // The help text has no anchor list; one exists only after a page is set as HTML, below.
    EXPECT_FALSE(view->anchorList());
    // The parameter, after "Racine(", in the number type's blue.
    QTextCursor cursor(view->document());
    // charFormat() describes the character before the cursor. "Racine(" is 7 characters long, so
    // position 8 reads the first letter of the parameter, while 7 would read the bracket.
    cursor.setPosition(int(QStringLiteral("Racine(").size()) + 1);
    // A format with no foreground set also reports black, so uncoloured text fails here too.
    EXPECT_NE(cursor.charFormat().foreground().color(), QColor(Qt::black));
    // A page set as HTML keeps its anchors and loads nothing from outside.
    view->setContentWithHTML("<html><body><p><a href=\"#fin\">fin</a><img src=\"https://example.org/x.png\"></p>"
                             "<p><a name=\"fin\">Fin</a></p></body></html>");
    // Asserted, not expected, because the next line dereferences the list.
    ASSERT_TRUE(view->anchorList());
    EXPECT_TRUE(view->anchorList()->contains(QStringLiteral("fin")));
    // Asks for the image directly; a null variant means the view supplied no data for it.
    EXPECT_TRUE(
        view->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("https://example.org/x.png")))
            .isNull());
    // Closed before the end of the scope, because the window was given pointers to the presenter's
    // parent and to the delegate, which live on this stack.
    window->reject();
    EXPECT_TRUE(QTest::qWaitFor([&] { return presenter.shownDialog() == nullptr; }));
}
