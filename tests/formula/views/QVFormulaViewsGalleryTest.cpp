// Pictures of the formula editor's views for a person to look at: the text
// view with tokens (one hovered) and colours, and the completion chooser
// open under a word. Written only when QUIREL_GALLERY names a folder.
#include "FormulaViewsHarness.h"

#include "values/gui/QVTimers.h"

#include <QDir>

using namespace FormulaViewsTest;

TEST(QVFormulaViewsGallery, TextViewAndChooser)
{
    const QString folder = qEnvironmentVariable("QUIREL_GALLERY");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIREL_GALLERY not set";
    QDir().mkpath(folder);
    ViewHarness h({QStringLiteral("Prix unitaire"), QStringLiteral("Quantité"), QStringLiteral("Remise"),
                   QStringLiteral("Date de livraison")});
    QVManualTimerFactory clock;
    h.view->setFormule(QStringLiteral("Si([Rang 3] > 0; [Rang 1]*[Rang 2]*(1 - [Rang 3]/100); "
                                      "Arrondi([Rang 1]*[Rang 2]; 2)) + nil + \"remarque"));
    const QRect token = h.view->tokenRect(4);
    QTest::mouseMove(h.view->viewport(), token.center());
    QTest::qWait(50);
    EXPECT_TRUE(h.window.grab().save(folder + QStringLiteral("/formula-text-view.png")));
    QTextCursor end(h.view->document());
    end.movePosition(QTextCursor::End);
    h.view->setTextCursor(end);
    h.type(QStringLiteral(" + r"));
    clock.advance(250);
    QTest::qWait(50);
    EXPECT_TRUE(h.window.grab().save(folder + QStringLiteral("/formula-chooser.png")));
}
