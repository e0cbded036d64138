#pragma once
// What the import tests share: files written into a scratch folder, the
// scripted answers run to their end, a program whose documents answer to a
// scripted presenter, and a list shown in a document window.

#include "DocumentFixture.h"

#include "io/QVTextImportOptions.h"
#include "model/QVColumnPattern.h"
#include "model/QVList.h"
#include "platform/QVUserDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace ImportTest {

inline QString writeInto(const QTemporaryDir &folder, const char *name, const QByteArray &bytes)
{
    const QString path = folder.filePath(QString::fromUtf8(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Runs the answers and what they start until nothing is left.
inline void settleAnswers(QVScriptedSheetPresenter &presenter)
{
    presenter.deliverAnswers();
    QCoreApplication::processEvents();
    presenter.deliverAnswers();
}

// Columns of the types and titles, shown in that order.
inline std::vector<QVColumnPtr> addShownColumns(QVList &list, const QList<quint32> &types,
                                                const QStringList &titles)
{
    const std::vector<QVColumnPtr> columns = list.addColumnsOfDataTypes(types, titles);
    for (const QVColumnPtr &column : columns)
        list.insertColumnPatternAtIndex(
            QVColumnPattern::patternOfDataType(column->type(), column->identifier()),
            list.numberOfVisibleColumns());
    return columns;
}

// The list in a shown document window answering to the presenter.
inline std::unique_ptr<QVDocument> showList(std::shared_ptr<QVList> list, QVScriptedSheetPresenter &presenter)
{
    QVDocumentController::Opening opening;
    opening.document = std::make_unique<QVListDocument>(std::move(list));
    opening.document->updateTableView(true);
    auto document = std::make_unique<QVDocument>(std::move(opening));
    document->setSheetPresenter(&presenter);
    document->showWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&document->mainWindow()));
    return document;
}

struct Program
{
    QTemporaryDir folder;
    QVScriptedSheetPresenter presenter;
    QVDocumentController controller;

    Program()
    {
        presenter.installAsApplicationPresenter();
        controller.setDocumentFactory([this](QVDocumentController::Opening opening) {
            auto document = std::make_unique<QVDocument>(std::move(opening), &controller);
            document->setSheetPresenter(&presenter);
            return document;
        });
        QVUserDefaults::removeObjectForKey(QLatin1String(QVTextImportOptions::kNewListProfilesKey));
        QVUserDefaults::removeObjectForKey(QLatin1String(QVTextImportOptions::kImportProfilesKey));
    }
    ~Program()
    {
        while (!controller.documents().empty())
            controller.removeDocument(controller.documents().front().get());
        QCoreApplication::processEvents();
    }
    QString write(const char *name, const QByteArray &bytes) { return writeInto(folder, name, bytes); }
    QVDocument *front()
    {
        return controller.documents().empty()
                   ? nullptr
                   : dynamic_cast<QVDocument *>(controller.documents().front().get());
    }
    void settle() { settleAnswers(presenter); }
};

// A list of a text, a number and a date column, with two rows.
struct OpenList
{
    QTemporaryDir folder;
    QVScriptedSheetPresenter presenter;
    std::unique_ptr<QVDocument> document;
    QString nameId, amountId, dayId;

    OpenList()
    {
        auto list = std::make_shared<QVList>();
        const auto columns = addShownColumns(*list, {QVColumn::Text, QVColumn::Number, QVColumn::Date},
                                             {"Nom", "Montant", "Jour"});
        nameId = columns[0]->identifier();
        amountId = columns[1]->identifier();
        dayId = columns[2]->identifier();
        list->addRow(0);
        list->addRow(1);
        columns[0]->setObjectValueAtLocation(QStringLiteral("Anne"), 0);
        columns[0]->setObjectValueAtLocation(QStringLiteral("Bruno"), 1);
        document = showList(std::move(list), presenter);
    }
    QVList &list() { return document->listDocument().editableList(); }
    QString write(const char *name, const QByteArray &bytes) { return writeInto(folder, name, bytes); }
    void settle() { settleAnswers(presenter); }
};

} // namespace ImportTest
