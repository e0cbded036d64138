#pragma once
// A document window over the grid's test list with the task editor docked
// under the list, and fake panes that count what their hosts ask of them.
#include "window/DocumentFixture.h"

#include "document/QVListDocument.h"
#include "editors/QVEditor_Task.h"
#include "model/QVList.h"
#include "model/QVListArchive.h"
#include "platform/QVUndoManager.h"
#include "window/QVDocument.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace EditorTest {

// The whole list as its archive: what undo and redo must give back.
inline QByteArray snapshot(const QVList &list)
{
    return archivedDataWithList(list);
}

// A pane of any kind that counts and may refuse or hold a request back.
template <class Base> class FakePane : public Base
{
public:
    explicit FakePane(quint32 number) : mNumber(number)
    {
        auto *view = new QWidget;
        view->setObjectName(QStringLiteral("FakePane%1").arg(number));
        first = new QWidget(view);
        first->setFocusPolicy(Qt::StrongFocus);
        last = new QWidget(view);
        last->setFocusPolicy(Qt::StrongFocus);
        this->setView(view);
        ++made();
    }
    ~FakePane() override { ++freed(); }
    quint32 identification() const override { return mNumber; }
    void load() override { ++loads; }
    void refreshUI() override { ++refreshes; }
    using Base::shouldHide;
    using Base::shouldRelease;
    bool shouldHide() override { return !refuseToHide; }
    bool shouldRelease(std::function<void()> resume) override
    {
        if (!holding)
            return true;
        this->holdBack(std::move(resume));
        return false;
    }
    QWidget *firstKeyView() const override { return first; }
    QWidget *lastKeyView() const override { return last; }

    static int &made()
    {
        static int count = 0;
        return count;
    }
    static int &freed()
    {
        static int count = 0;
        return count;
    }

    quint32 mNumber;
    int loads = 0;
    int refreshes = 0;
    bool refuseToHide = false;
    bool holding = false;
    QWidget *first = nullptr;
    QWidget *last = nullptr;
};

// Installs a factory in a registry for the test's length, giving back the
// one found after.
template <class Pane> class RegisteredFactory
{
public:
    RegisteredFactory(quint32 number, typename QVFacetteRegistry<Pane>::Factory factory)
        : mNumber(number), mBefore(QVFacetteRegistry<Pane>::factory(number))
    {
        QVFacetteRegistry<Pane>::setFactory(number, std::move(factory));
    }
    ~RegisteredFactory() { QVFacetteRegistry<Pane>::setFactory(mNumber, mBefore); }

private:
    quint32 mNumber;
    typename QVFacetteRegistry<Pane>::Factory mBefore;
};

// The window with the task editor shown at a tab.
struct EditorWindow : DocumentTest::OpenedWindow
{
    explicit EditorWindow(quint32 rows = 40, const QString &tab = QStringLiteral("1"))
        : DocumentTest::OpenedWindow(rows)
    {
        QVEditor_Task::installFactory();
        EXPECT_TRUE(doc().showTaskEditor(tab));
        editor = qobject_cast<QVEditor_Task *>(doc().qvEditor());
        EXPECT_NE(editor, nullptr);
        QCoreApplication::processEvents();
        core().undoManager().removeAllActions();
    }
    ~EditorWindow() { QVEditor::setFactory(QVEditor::kTaskEditor, {}); }
    QVEditor_Task &task() { return *editor; }

    QVEditor_Task *editor = nullptr;
};

} // namespace EditorTest
