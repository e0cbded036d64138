// The task editor's buttons show the bundle's pictures, not the drawn
// stand-ins: each button's icon holds its picture and, checked, the "_a"
// variant, at 1x and 2x, pixel for pixel as kept in the resources.
#include "EditorFixture.h"

#include "editors/QVEditor_Task_Column_Facette_Properties.h"
#include "editors/QVEditor_Task_Column_Facette_Sort_Search.h"
#include "editors/QVEditor_Task_Column_Facette_Style.h"
#include "editors/QVEditor_Task_Sort_Search_Controls.h"
#include "model/QVColumn.h"
#include "support/TestPaths.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QToolButton>

using namespace EditorTest;

namespace {

// Tab "1" is selected before the row, so that the row is picked in the column table on show, and
// three rounds of events let queued work run before the pane is read. The result is null when the
// row opened a pane of another class, which is why callers assert on it first.
template <class Pane> Pane *showPaneOfRow(EditorWindow &window, int row)
{
    window.task().selectTabViewItemWithIdentifier(QStringLiteral("1"));
    window.task().columnFacetteTableView().selectRow(row);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return dynamic_cast<Pane *>(window.task().columnFacetteEditor());
}

QImage keptPicture(const QString &name, int scale)
{
    const QString suffix = scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png");
    return QImage(quirelSourceRoot(QStringLiteral("/resources/") + name + suffix))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The ASSERT lines leave this helper alone, not the calling test, so a failing button does not
// keep the next ones from being checked. The trace adds the picture's name to the failure.
void expectShowsPicture(const QAbstractButton &button, const QString &name)
{
    SCOPED_TRACE(qPrintable(name));
    const QSize side = button.iconSize();
    ASSERT_EQ(side, QSize(16, 16));
    for (int scale : {1, 2}) {
        for (const auto &[state, file] : {std::pair{QIcon::Off, name}, std::pair{QIcon::On, name + "_a"}}) {
            const QImage expected = keptPicture(file, scale);
            ASSERT_FALSE(expected.isNull()) << qPrintable(file) << " at " << scale << "x is missing";
            // The size is in logical pixels: 16 by 16 at scale 2 asks for 32 by 32 device pixels.
            // An icon holding just the small picture therefore fails on the size before the pixels
            // are compared. Both images have the same premultiplied format, which the equality
            // needs.
            const QImage shown = button.icon()
                                     .pixmap(side, scale, QIcon::Normal, state)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ASSERT_EQ(shown.size(), expected.size()) << qPrintable(file) << " at " << scale << "x";
            EXPECT_TRUE(shown == expected) << qPrintable(file) << " at " << scale << "x";
        }
    }
}

} // namespace

TEST(QVEditorImages, TheTaskEditorsButtonsShowTheBundlesPictures)
{
    EditorWindow window(20);
    QVEditor_Task &task = window.task();
    expectShowsPicture(task.taskActionButton(0), QStringLiteral("Tache_Moins"));
    expectShowsPicture(task.taskActionButton(1), QStringLiteral("Tache_Plus"));
    expectShowsPicture(task.taskActionButton(2), QStringLiteral("Tache_Recycle"));
    expectShowsPicture(task.styleActionButton(0), QStringLiteral("Style_Moins"));
    expectShowsPicture(task.styleActionButton(1), QStringLiteral("Style_Plus"));
    expectShowsPicture(task.taskNoteButton(), QStringLiteral("Notes2"));

    auto *properties = showPaneOfRow<QVEditor_Task_Column_Facette_Properties>(window, 0);
    ASSERT_NE(properties, nullptr);
    // The tags do not run from left to right: 1 is the right alignment and 2 the centre, so the
    // buttons are looked up by tag and not by position.
    const std::pair<quint32, const char *> aligns[] = {
        {0, "ColumnLeftAlign"}, {2, "ColumnCenterAlign"}, {1, "ColumnRightAlign"}};
    for (const auto &[tag, name] : aligns) {
        expectShowsPicture(properties->headerAlignButton(tag), QString::fromLatin1(name));
        expectShowsPicture(properties->contentAlignButton(tag), QString::fromLatin1(name));
    }
    const std::pair<quint32, const char *> types[] = {
        {QVColumn::Text, "Texte"}, {QVColumn::Number, "Nombres"}, {QVColumn::Date, "Dates"}};
    for (const auto &[type, name] : types) {
        expectShowsPicture(properties->typeButton(type), QString::fromLatin1(name));
        // The picture alone, the type named by the tooltip.
        auto &button = static_cast<QToolButton &>(properties->typeButton(type));
        EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_FALSE(button.toolTip().isEmpty());
    }
    // The cells count from 1, and their pictures are named by the bare number: cell 3 shows "3",
    // and "3_a" when checked.
    for (int number = 1; number <= 4; ++number)
        expectShowsPicture(properties->alternativeCell(number), QString::number(number));

    auto *style = showPaneOfRow<QVEditor_Task_Column_Facette_Style>(window, 1);
    ASSERT_NE(style, nullptr);
    for (int number = 1; number <= 4; ++number)
        expectShowsPicture(style->alternativeCell(number), QString::number(number));

    auto *sort = showPaneOfRow<QVEditor_Task_Column_Facette_Sort_Search>(window, 3);
    ASSERT_NE(sort, nullptr);
    const std::pair<int, const char *> orders[] = {{0, "i_vrac"}, {-1, "i_croissant"}, {1, "i_decroissant"}};
    for (const auto &[order, name] : orders)
        expectShowsPicture(*sort->controls().orderMatrix().button(order), QString::fromLatin1(name));
}
