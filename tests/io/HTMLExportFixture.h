#pragma once
// A list for the HTML writer's tests: a group column sorted with every kind
// of break, a hand-inserted break, a total, empty cells, a score column,
// texts that need escaping and characters outside the basic plane; the
// document that computes its breaks and totals.
#include "document/QVListDocument.h"
#include "io/QVListRowTexts.h"
#include "model/QVBreakLine.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "model/QVSortPattern.h"
#include "model/QVStyle.h"
#include "model/QVStyleAttributes.h"
#include "values/QVNumberFormatter.h"

#include <QDate>
#include <QDateTime>

#include <memory>

struct HTMLExportFixture
{
    std::shared_ptr<QVList> list = std::make_shared<QVList>();
    std::unique_ptr<QVListDocument> document;

    explicit HTMLExportFixture(quint32 rows = 60)
    {
        const std::vector<QVColumnPtr> columns = list->addColumnsOfDataTypes(
            {QVColumn::Text, QVColumn::Text, QVColumn::Number, QVColumn::Date, QVColumn::Number},
            {"Ville", "Nom\n<complet>", "Montant", "Jour", "Note"});
        for (const QVColumnPtr &column : columns)
            list->insertColumnPatternAtIndex(
                QVColumnPattern::patternOfDataType(column->type(), column->identifier()),
                list->numberOfVisibleColumns());
        auto score = std::make_shared<QVNumberFormatter>();
        score->setFormat(QStringLiteral("Score, 5"));
        list->setFormatterOfColumnAtIndex(score, 4);
        for (quint32 r = 0; r < rows; ++r) {
            list->addRow(r);
            columns[0]->setObjectValueAtLocation(QStringLiteral("Ville %1").arg(r % 4), r);
            // Every fifth name, sixth amount and seventh day are left empty.
            if (r % 5 != 0)
                columns[1]->setObjectValueAtLocation(
                    QStringLiteral("Nom <%1> & \"é\" \U0001F600\n'x'").arg(r), r);
            if (r % 6 != 0)
                columns[2]->setObjectValueAtLocation(r * 1.5 - 20, r);
            if (r % 7 != 0)
                columns[3]->setObjectValueAtLocation(
                    QDateTime(QDate(2021, 3, 1).addDays(qint64(r) * 3), QTime(12, 0)), r);
            columns[4]->setObjectValueAtLocation(double(r % 6), r);
        }
        list->setTotalTypeOfColumnAtIndex(QVColumnPattern::TotalSum, 2);
        list->setCurrentStyle(std::make_shared<QVStyle>());
        document = std::make_unique<QVListDocument>(list);
        auto sort = QVSortPattern::sortPatternWithName(QStringLiteral("par ville"));
        sort->addColumnWithIdentifierInSortOrderInSortRank(columns[0]->identifier(), 1, 1);
        sort->setBreakMaskOfColumnAtIndex(QVBreakLine::Subtotal | QVBreakLine::RunningSum |
                                              QVBreakLine::EmptyLine | QVBreakLine::PageBreak,
                                          0);
        document->commitUseSort(sort);
        document->commitAddBreak(3, QVBreakLine::Subtotal);
    }

    void setStyle(QLatin1StringView key, const QVariant &value)
    {
        list->setCurrentStyleAttribute(QString(key), value);
    }
    // Every n-th data row takes the alternate colour; 0: none.
    void alternateEvery(int n)
    {
        setStyle(QVStyleAttributes::kAlternateBackground, n > 0);
        setStyle(QVStyleAttributes::kAlternateBackgroundFrequence, n);
    }
};
