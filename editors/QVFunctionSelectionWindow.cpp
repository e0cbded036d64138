/*
 * Builds the function picker sheet and passes data between its views. A family selection or a
 * change in the search rebuilds the function list, which then reports its selected function, and
 * that report fills the description and switches the Insert button. The constructor connects this
 * chain before it loads the families, because loading already sets it going. A choice goes through
 * select(), which records the name before ending the dialog; the sheet's callback then passes that
 * name to the delegate.
 */
#include "editors/QVFunctionSelectionWindow.h"

#include "controls/QVSplitView.h"
#include "controls/QVTextViewHTML.h"
#include "editors/QVFunctionFamilyOutlineView.h"
#include "editors/QVFunctionOutlineView.h"
#include "formula/QVFunctions.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "values/QVTextFolding.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVColorAdditions.h"
#include "values/gui/QVFontAdditions.h"
#include "values/gui/QVSheetPresenter.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// The description's rich text in a document: runs of font and colour. Fonts
// named "System" are the interface's own.
void setDescription(QVTextViewHTML &view, const QVAttributedString &text)
{
    QTextDocument page;
    page.setDefaultFont(view.document()->defaultFont());
    QTextCursor cursor(&page);
    // Runs carry lengths, not positions, so the offset is added up here. For 15 characters with
    // runs of 4 and 6, the inserts start at 0 and 4, and the last 5 characters follow after the
    // loop without a format of their own.
    qsizetype at = 0;
    for (const QVAttributedRun &run : text.runs) {
        QTextCharFormat format;
        if (run.hasFont) {
            QFont font = QApplication::font();
            if (!run.font.name.startsWith(QLatin1String("System")))
                font = QVFontAdditions::qvFontFromValue(run.font);
            // Boldness is set from the name for either kind of font, replacing what the font had.
            // The size is held at 9 or more: 7 becomes 9 pixels, 13 stays 13.
            font.setBold(run.font.name.contains(QLatin1String("Bold")));
            font.setPixelSize(std::max(9, int(run.font.size)));
            format.setFont(font);
        }
        if (run.hasColor)
            format.setForeground(QVColorAdditions::qvColorFromValue(run.color));
        cursor.insertText(text.string.mid(at, run.length), format);
        at += run.length;
    }
    if (at < text.string.size())
        cursor.insertText(text.string.mid(at));
    view.setContentWithAttributedString(page);
}

} // namespace

QVFunctionSelectionWindow *
QVFunctionSelectionWindow::showFunctionSelectionWindow(QWidget *parent, QVSheetPresenter &presenter,
                                                       QVFunctionSelectionDelegate *delegate)
{
    auto *window = new QVFunctionSelectionWindow(parent);
    // The window is a child of `parent` and can be destroyed with it before the sheet ends; the
    // guarded pointer is then null and the callback does nothing.
    QPointer<QVFunctionSelectionWindow> guarded(window);
    presenter.beginSheet(window, [guarded, delegate](int result) {
        if (!guarded)
            return;
        // The delegate may be null. An accepted result alone isn't enough, as the name is set just
        // in select().
        if (result == QDialog::Accepted && delegate && !guarded->mChosenName.isEmpty())
            delegate->insertFormulaFunctionWithName(guarded->mChosenName);
        // deleteLater() waits for the event loop, so the window still exists while its own ending
        // is being handled.
        guarded->deleteLater();
    });
    return window;
}

QVFunctionSelectionWindow::QVFunctionSelectionWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QVFunctionSelectionWindow"));
    setWindowTitle(QVLocalizedString(QStringLiteral("QVFunctionSelection_Title")));
    setSizeGripEnabled(true);
    resize(620, 420);
    auto *layout = new QVBoxLayout(this);

    // The search field with its menu of modes.
    mSearchField = new QLineEdit(this);
    mSearchField->setObjectName(QStringLiteral("QVFunctionSelectionSearchField"));
    mSearchField->setPlaceholderText(QVLocalizedString(QStringLiteral("QVFunctionSelection_Search")));
    mSearchField->setClearButtonEnabled(true);
    mSearchMenu = new QMenu(QStringLiteral(" "), this);
    QAction *byName = mSearchMenu->addAction(QVLocalizedString(QStringLiteral("Function_Search_Name")));
    byName->setData(kSearchNameTag);
    QAction *byDescription =
        mSearchMenu->addAction(QVLocalizedString(QStringLiteral("Function_Search_Description")));
    byDescription->setData(kSearchDescriptionTag);
    for (QAction *item : mSearchMenu->actions()) {
        item->setCheckable(true);
        // A click has already toggled the action's check mark; searchMenuAction() sets the marks
        // again from the mode bits, which are what counts. setChecked() doesn't emit triggered(),
        // so this doesn't loop.
        connect(item, &QAction::triggered, this, [this, item] { searchMenuAction(item->data().toUInt()); });
    }
    QAction *menuButton = mSearchField->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                                  QLineEdit::LeadingPosition);
    connect(menuButton, &QAction::triggered, this,
            [this] { mSearchMenu->popup(mSearchField->mapToGlobal(QPoint(0, mSearchField->height()))); });
    auto *searchRow = new QHBoxLayout;
    searchRow->addStretch(1);
    mSearchField->setMinimumWidth(220);
    searchRow->addWidget(mSearchField);
    layout->addLayout(searchRow);

    // Families | functions over the description.
    mSplitViewVertical = new QVSplitView(Qt::Horizontal, this);
    mFunctionFamilyOutlineView = new QVFunctionFamilyOutlineView(mSplitViewVertical);
    mSplitViewHorizontal = new QVSplitView(Qt::Vertical, mSplitViewVertical);
    mFunctionOutlineView = new QVFunctionOutlineView(mSplitViewHorizontal);
    mFunctionCommentTextView = new QVTextViewHTML(mSplitViewHorizontal);
    mFunctionCommentTextView->setObjectName(QStringLiteral("QVFunctionSelectionDescription"));
    mSplitViewVertical->addWidget(mFunctionFamilyOutlineView);
    mSplitViewVertical->addWidget(mSplitViewHorizontal);
    mSplitViewHorizontal->addWidget(mFunctionOutlineView);
    mSplitViewHorizontal->addWidget(mFunctionCommentTextView);
    mSplitViewVertical->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 160, 150, 0);
    mSplitViewVertical->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, 0, 100, 0);
    mSplitViewVertical->qvSetStartReductionAtEnd(true);
    mSplitViewHorizontal->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(0, 0, 100, 0);
    mSplitViewHorizontal->qvSetSubviewSizeInSizeDefaultInSizeMinInSizeMax(1, 0, 0, 0);
    mSplitViewHorizontal->qvSetStartReductionAtEnd(false);
    mSplitViewVertical->qvRestoreSubviewsSizeWithKeyInStartAtEnd(QString(kSplitViewVerticalKey), true);
    mSplitViewHorizontal->qvRestoreSubviewsSizeWithKeyInStartAtEnd(QString(kSplitViewHorizontalKey), false);
    layout->addWidget(mSplitViewVertical, 1);

    auto *buttons = new QDialogButtonBox(this);
    mSelectButton = buttons->addButton(QVLocalizedString(QStringLiteral("QVFunctionSelection_Select")),
                                       QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QVAlert::cancelButtonTitle(), QDialogButtonBox::RejectRole);
    // As the default button it also answers Return in the search field. It starts disabled and is
    // switched on once a function is selected.
    mSelectButton->setDefault(true);
    mSelectButton->setEnabled(false);
    // Goes to select() rather than accept(), which would end the sheet with no name chosen.
    connect(mSelectButton, &QPushButton::clicked, this, &QVFunctionSelectionWindow::select);
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    layout->addWidget(buttons);

    // The search follows the typing.
    connect(mSearchField, &QLineEdit::textChanged, this, &QVFunctionSelectionWindow::searchAction);
    // 3 sets both mode bits, names and descriptions. The mode has to be read before the families
    // are loaded, because that load already filters the functions.
    mSearchFlagSearchMode = quint32(QVUserDefaults::intValueForKeyInDefaultValue(QString(kSearchModeKey), 3));
    updateSearchMenu();

    // These connections must stand before load() below, which selects a family at once; they carry
    // that selection on to the function list, the description and the button.
    connect(mFunctionFamilyOutlineView,
            &QVFunctionFamilyOutlineView::qvFunctionFamilyOutlineViewSelectionDidChange, this,
            &QVFunctionSelectionWindow::familySelectionDidChange);
    connect(mFunctionFamilyOutlineView, &QVFunctionFamilyOutlineView::qvFunctionFamilyOutlineViewRightKey,
            this, [this] { mFunctionOutlineView->setFocus(); });
    connect(mFunctionOutlineView, &QVFunctionOutlineView::qvFunctionOutlineViewSelectionDidChange, this,
            &QVFunctionSelectionWindow::functionSelectionDidChange);
    connect(mFunctionOutlineView, &QVFunctionOutlineView::qvFunctionOutlineViewDidDoubleClicItem, this,
            [this] { select(); });
    connect(mFunctionOutlineView, &QVFunctionOutlineView::qvFunctionOutlineViewLeftKey, this,
            [this] { mFunctionFamilyOutlineView->setFocus(); });

    QVFunctions::sharedManager().loadFunctions();
    mFunctionFamilyOutlineView->load(QVFunctions::sharedManager().functions());
    // With no family selected and no rows, no signal has set the button and the description, so
    // they get their empty state here.
    if (mFunctionOutlineView->numberOfRows() == 0 && mFunctionFamilyOutlineView->selectedItem() == nullptr)
        functionSelectionDidChange(nullptr);
    mFunctionOutlineView->setFocus();
    setFocusProxy(mFunctionOutlineView);
}

QVFunctionSelectionWindow::~QVFunctionSelectionWindow() = default;

void QVFunctionSelectionWindow::familySelectionDidChange(QVFunctionFamilyOutlineViewItem *)
{
    rebuildFunctionList();
}

void QVFunctionSelectionWindow::rebuildFunctionList()
{
    // Without a selected family, type 0 lists the functions of all families.
    const QVFunctionFamilyOutlineViewItem *family = mFunctionFamilyOutlineView->selectedItem();
    mFunctionOutlineView->loadDataSourceWithFamilyInSearchModeInSearchString(
        QVFunctions::sharedManager().functions(), family ? family->itemType() : 0, mSearchFlagSearchMode,
        QVStringAdditions::trimBlanks(mSearchField->text()));
}

void QVFunctionSelectionWindow::functionSelectionDidChange(QVFunctionOutlineViewItem *item)
{
    // Null means an empty list: the button is disabled and the description cleared. A function
    // without a description clears it too, so the text of the previous one doesn't linger.
    mSelectButton->setEnabled(item != nullptr);
    if (!item) {
        mFunctionCommentTextView->setContentWithString(QString());
        return;
    }
    if (const auto description = QVFunctions::sharedManager().functionDescription(item->name()))
        setDescription(*mFunctionCommentTextView, *description);
    else
        mFunctionCommentTextView->setContentWithString(QString());
}

void QVFunctionSelectionWindow::select()
{
    const QVFunctionOutlineViewItem *item = mFunctionOutlineView->selectedItem();
    // Reached from the button, a double click and Return; without a selection the sheet stays
    // open.
    if (!item)
        return;
    mChosenName = item->name();
    done(QDialog::Accepted);
}

void QVFunctionSelectionWindow::searchAction()
{
    rebuildFunctionList();
}

void QVFunctionSelectionWindow::searchMenuAction(quint32 tag)
{
    // XOR flips one bit: from 3 the name tag gives 2, descriptions only, and a second time gives 3
    // again. With both bits off the mode is 0, and a search with words finds nothing while an
    // empty field still lists everything.
    if (tag == kSearchNameTag)
        mSearchFlagSearchMode ^= QVFunctionOutlineView::kSearchNames;
    else if (tag == kSearchDescriptionTag)
        mSearchFlagSearchMode ^= QVFunctionOutlineView::kSearchDescriptions;
    updateSearchMenu();
    if (tag == kSearchNameTag || tag == kSearchDescriptionTag)
        rebuildFunctionList();
    QVUserDefaults::setIntValueForKey(int(mSearchFlagSearchMode), QString(kSearchModeKey));
}

void QVFunctionSelectionWindow::updateSearchMenu()
{
    for (QAction *item : mSearchMenu->actions()) {
        const quint32 tag = item->data().toUInt();
        // Any tag but the name tag is taken for the description one. In mode 2 the name action is
        // unchecked and the description action checked.
        item->setChecked(tag == kSearchNameTag
                             ? (mSearchFlagSearchMode & QVFunctionOutlineView::kSearchNames) != 0
                             : (mSearchFlagSearchMode & QVFunctionOutlineView::kSearchDescriptions) != 0);
    }
}
