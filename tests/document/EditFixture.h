#pragma once
// A small document for the Edit commands: four rows of three text columns
// (a0 b0 c0 ... a3 b3 c3) and a number column, with helpers that read the
// grid as text and select cells.
#include "document/QVListDocument.h"

#include "../formula/FormulaDocumentHelpers.h"
#include "../model/QVListFixtures.h"
#include "model/QVList.h"
#include "platform/QVUndoManager.h"

#include <gtest/gtest.h>

struct EditFixture : ::testing::Test
{
    Language english{QStringLiteral("English")};
    QVListDocument doc{std::shared_ptr<QVList>(QVListFixtures::listWithRows(4).release())};
    QVColumnPtr a, b, c, n;
    int beeps = 0;

    void SetUp() override
    {
        QVList &list = doc.editableList();
        using QVListFixtures::addColumn;
        a = addColumn(list, QVColumn::Text, {"a0", "a1", "a2", "a3"});
        b = addColumn(list, QVColumn::Text, {"b0", "b1", "b2", "b3"});
        c = addColumn(list, QVColumn::Text, {"c0", "c1", "c2", "c3"});
        n = addColumn(list, QVColumn::Number, {1.0, 2.0, 30.0, QVListFixtures::kEmpty});
        doc.updateTableView(true);
        doc.undoManager().removeAllActions();
        doc.setBeep([this] { ++beeps; });
    }

    // Each displayed row as "cell|cell|...", "#" for a break row.
    QStringList grid() const
    {
        QStringList rows;
        const QVList &list = doc.list();
        for (quint32 p = 0; p < list.currentRows().numberOfItems(); ++p) {
            if (list.currentRows().intAtLocation(p) < 0) {
                rows << QStringLiteral("#");
                continue;
            }
            QStringList cells;
            for (quint32 column = 0; column < doc.numberOfGridColumns(); ++column)
                cells << doc.gridCellText(column, p);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    void select(std::initializer_list<QRect> rects, QList<int> columns = {})
    {
        QVDocumentSelection selection;
        selection.cells = QList<QRect>(rects);
        selection.columns = columns;
        doc.setSelection(selection);
    }
};
