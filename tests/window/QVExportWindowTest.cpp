// The Export command through the window: the HTML page's fonts named as the
// system names them.
#include "DocumentFixture.h"
#include "ImportFixture.h"

#include "io/QVExportOptions.h"
#include "io/sheets/QVExportSheet.h"
#include "model/QVList.h"
#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"
#include "support/HTMLPage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace DocumentTest;
using namespace ImportTest;

namespace {

// Runs the Export command: the sheet answers with the format, the save
// panel with `path` (empty: cancelled). What the panel proposed.
QVSavePanel exportThroughTheSheet(QVDocument &document, QVScriptedSheetPresenter &presenter,
                                  QVExportOptions::Format format, const QString &path)
{
    presenter.answerSheet(QString::fromLatin1(QVExportSheet::kObjectName), [format](QDialog &dialog) {
        auto &sheet = *qobject_cast<QVExportSheet *>(&dialog);
        QVExportOptions options = sheet.options();
        options.format = format;
        sheet.setOptions(options);
        return int(QDialog::Accepted);
    });
    presenter.answerSavePanel(path);
    const qsizetype asked = presenter.requests().size();
    document.qvExport();
    settleAnswers(presenter);
    for (qsizetype i = asked; i < presenter.requests().size(); ++i)
        if (presenter.requests()[i].kind == QVScriptedSheetPresenter::Kind::SavePanel)
            return presenter.requests()[i].savePanel;
    ADD_FAILURE() << "no save panel";
    return {};
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The style's fonts are stored by their PostScript names; the page names
// their family as the system does, with their weight and slant.
TEST(ExportWindow, TheHTMLPageNamesFontsAsTheSystemDoes)
{
    OpenList open;
    QVList &list = open.list();
    using A = QVStyleAttributes;
    list.setCurrentStyle(std::make_shared<QVStyle>());
    list.setCurrentStyleAttribute(QString(A::kTextFont),
                                  QVariant::fromValue(QVFontValue{QStringLiteral("DejaVuSans-Bold"), 13, 0}));
    list.setCurrentStyleAttribute(QString(A::kColumnHeaderText), true);
    list.setCurrentStyleAttribute(
        QString(A::kColumnHeaderTextFont),
        QVariant::fromValue(QVFontValue{QStringLiteral("DejaVuSans-Oblique"), 11, 0}));
    const QString target = open.folder.filePath(QStringLiteral("Polices.html"));
    exportThroughTheSheet(*open.document, open.presenter, QVExportOptions::HTMLPage, target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(target); }, 30000));
    const HTMLPage::Rules rules = HTMLPage::rulesOf(QString::fromUtf8(bytesOf(target)));
    // Three columns: titles 1 to 3, ordinary rows 4 to 6.
    const QMap<QString, QString> title = rules.value(QStringLiteral("p.p1"));
    EXPECT_EQ(title.value(QStringLiteral("font")), QStringLiteral("11.0px \"DejaVu Sans\""));
    EXPECT_EQ(title.value(QStringLiteral("font-style")), QStringLiteral("italic"));
    EXPECT_FALSE(title.contains(QStringLiteral("font-weight")));
    const QMap<QString, QString> row = rules.value(QStringLiteral("p.p4"));
    EXPECT_EQ(row.value(QStringLiteral("font")), QStringLiteral("13.0px \"DejaVu Sans\""));
    EXPECT_EQ(row.value(QStringLiteral("font-weight")), QStringLiteral("bold"));
    EXPECT_FALSE(row.contains(QStringLiteral("font-style")));
}
