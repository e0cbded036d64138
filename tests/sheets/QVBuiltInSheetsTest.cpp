// The built-in record sheets over a member list of eleven columns, chosen
// from the List menu and printed from the list as the user prints them.
#include "../labels/LabelWindowFixture.h"
#include "../window/MemberList.h"

#include "designs/QVPrintOperation.h"
#include "document/QVComponentMenus.h"
#include "model/QVBuiltInSheets.h"
#include "platform/QVPrintInfo.h"
#include "sheets/QVDocumentSheet.h"
#include "window/QVDocumentCommands.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace BuiltInSheetsTest {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Liste > Fiches > the built-in sheet of that name, as the user chooses it.
bool chooseBuiltInSheet(QVDocument &document, const QString &name)
{
    QMenu *list = document.commands().menuNamed(QStringLiteral("menuList"));
    if (!list)
        return false;
    for (QAction *parent : list->actions()) {
        auto *sub = qobject_cast<QVCommandAction *>(parent);
        if (!sub || sub->tag() != QVComponentMenus::SheetMenuTag || !sub->menu())
            continue;
        QMenu *sheets = sub->menu();
        emit sheets->aboutToShow();
        bool chosen = false;
        for (QAction *item : sheets->actions()) {
            auto *design = qobject_cast<QVCommandAction *>(item);
            if (design && design->command() == QVMenuCommand::UseSheet &&
                (quint32(design->tag()) & QVComponentMenus::kBuiltInOrigin) && design->text() == name &&
                design->isEnabled()) {
                design->trigger();
                chosen = true;
                break;
            }
        }
        emit sheets->aboutToHide();
        return chosen;
    }
    return false;
}

// While it lives, new pages are on the paper of that name, and the
// built-in sheets are read for it.
struct NewPagesOn
{
    explicit NewPagesOn(const QString &paper)
    {
        QVPrintInfo shared = QVPrintInfo::sharedPrintInfo();
        shared.setPaperName(paper);
        shared.setPaperSize(paper == QLatin1String("Letter") ? QVPrintInfo::letterSize()
                                                             : QVPrintInfo::a4Size());
        QVPrintInfo::setSharedPrintInfo(&shared);
        QVBuiltInSheets::sharedManager().load();
    }
    ~NewPagesOn()
    {
        QVPrintInfo::setSharedPrintInfo(nullptr);
        QVBuiltInSheets::sharedManager().load();
    }
};

} // namespace BuiltInSheetsTest

// "À l'italienne" is landscape, and "ajustée" fits every shown column to
// the page's width: the eleven columns of the member list all print on each
// page, none cut off at the right. Where new pages are US Letter (the
// locale's paper in the United States), the built-in sheets are on Letter,
// a new list's sheet too.
TEST(BuiltInSheets, TheFittedLandscapeListPrintsLandscapeWithEveryColumn)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    LabelTest::Settings settings;
    QVDocumentSheet::installPages();
    struct Case
    {
        const char *paper;
        const char *printed;
    } const cases[] = {{"A4", "842 x 595 pts"}, {"Letter", "792 x 612 pts"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paper);
        BuiltInSheetsTest::NewPagesOn paper(QString::fromLatin1(c.paper));
        DocumentTest::OpenedWindow w(MemberTest::makeMemberList(60));
        ASSERT_TRUE(w.list().currentSheet());
        EXPECT_EQ(w.list().currentSheet()->sheetPrintInfo().paperName(), QString::fromLatin1(c.paper));
        ASSERT_TRUE(
            BuiltInSheetsTest::chooseBuiltInSheet(w.doc(), QString::fromUtf8("Liste à l’italienne ajustée")));
        QCoreApplication::processEvents();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("membres.pdf"));
        bool printed = false;
        {
            // Alt prints at once, without the dialog.
            LabelTest::PrintToPdfAtOnce atOnce(path);
            w.doc().printDocument([&](bool done) { printed = done; });
            EXPECT_TRUE(QTest::qWaitFor([&] { return printed; }, 60000));
        }

        const QString info = BuiltInSheetsTest::run(QStringLiteral("pdfinfo"), {path});
        EXPECT_TRUE(info.contains(QLatin1String(c.printed))) << info.toStdString();
        const QStringList pages =
            BuiltInSheetsTest::run(QStringLiteral("pdftotext"),
                                   {QStringLiteral("-layout"), path, QStringLiteral("-")})
                .split(u'\f');
        ASSERT_GE(pages.size(), 2);
        // A title wider than its fitted column reads from its start and ends
        // with an ellipsis ("Code p…"): it prints whole or from its start.
        const auto printsTitle = [](const QString &page, const QString &title) {
            for (qsizetype kept = title.size(); kept >= 3; --kept)
                if (page.contains(kept == title.size() ? title : title.left(kept) + u'\u2026'))
                    return true;
            return false;
        };
        for (qsizetype page = 0; page + 1 < pages.size(); ++page)
            for (const QString &title : MemberTest::memberColumnTitles())
                EXPECT_TRUE(printsTitle(pages[page], title))
                    << "page " << page + 1 << ": " << title.toStdString();
        // The last column's cells print too.
        EXPECT_TRUE(pages[0].contains(QStringLiteral("Règlement par chèque"))) << pages[0].toStdString();
    }
    QVDocument::setDisplayPageFactory(5, {});
    QVDocument::setDisplayPageFactory(6, {});
    QVDocument::setDesignFamilyFactory(5, {});
}
