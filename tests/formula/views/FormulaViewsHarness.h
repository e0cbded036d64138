/*
 * Puts a formula text view in a real window over a list built from column titles, so that
 * simulated keys and clicks reach it as a user's would. Construction does the setup in order:
 * functions loaded, list and owner attached, window shown and activated, focus taken, with a wait
 * at each step the window system may delay. A test then drives the view by keys or direct calls
 * and reads its tokens back from the document's characters and their formats.
 */
#pragma once
// A window holding a formula text view over a real list, for the formula
// views' tests: columns Prix (Rang 1) and Qte (Rang 2) unless told others.

#include "formula/QVFunctions.h"
#include "formula/views/QVRelationTextAttachmentCell.h"
#include "formula/views/QVRelation_TextView.h"
#include "formula/views/QVRelation_TextView_Chooser.h"
#include "model/QVList.h"
#include "platform/QVUserDefaults.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace FormulaViewsTest {

inline std::unique_ptr<QVList> makeList(const QStringList &titles)
{
    auto list = std::make_unique<QVList>();
    QList<quint32> types;
    for (qsizetype i = 0; i < titles.size(); ++i)
        types.append(QVColumn::Number);
    list->addColumnsOfDataTypes(types, titles);
    return list;
}

class RecordingOwner : public QVRelationTextViewOwner
{
public:
    void qvRelationTextDidChange(QVRelation_TextView &) override { ++changes; }
    int changes = 0;
};

struct ViewHarness
{
    explicit ViewHarness(const QStringList &titles = {QStringLiteral("Prix"), QStringLiteral("Qte")})
        : list(makeList(titles))
    {
        QVFunctions::sharedManager().loadFunctions();
        window.resize(600, 320);
        view = new QVRelation_TextView(&window);
        view->setGeometry(10, 10, 420, 120);
        view->setList(list.get());
        view->setOwnDelegate(&owner);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([this] { return view->hasFocus(); }));
    }
    // The chooser's height is kept in the user defaults, which outlive the view, so a height set
    // in one test would reach the next.
    ~ViewHarness() { QVUserDefaults::removeObjectForKey(QString(QVRelation_TextView_Chooser::kHeightKey)); }

    // The token characters' positions in the view's text.
    QList<int> tokens() const
    {
        QList<int> positions;
        const QString text = view->displayedText();
        for (int i = 0; i < text.size(); ++i)
            if (text[i] == QChar::ObjectReplacementCharacter)
                positions.append(i);
        return positions;
    }
    QString titleOfToken(int position) const
    {
        QTextCursor cursor(view->document());
        cursor.setPosition(position);
        // charFormat() reports the character just before the cursor's position, so the cursor has
        // to end one past the token.
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        return QVRelationTextAttachmentCell::titleOfFormat(cursor.charFormat());
    }
    QString identifierOfToken(int position) const
    {
        QTextCursor cursor(view->document());
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        return QVRelationTextAttachmentCell::identifierOfFormat(cursor.charFormat());
    }
    void type(const QString &text) { QTest::keyClicks(view, text); }
    // Lets deferred deletions and posted events run.
    static void settle()
    {
        // processEvents() alone can leave deleteLater() deletions pending, hence this pass for
        // them first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Declared before the window, so it is destroyed after it: the window deletes its child view
    // while the list still exists.
    std::unique_ptr<QVList> list;
    QWidget window;
    QVRelation_TextView *view = nullptr;
    RecordingOwner owner;
};

} // namespace FormulaViewsTest
