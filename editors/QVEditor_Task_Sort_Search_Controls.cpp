/*
 * Works out what the sort, break and search controls of one column should show, builds those
 * controls and reports what the user does in them. Data goes one way: stateFor turns an Input into
 * a plain State, and apply copies that State into the widgets and keeps it in mState. User changes
 * go the other way through the callbacks in mActions, and the widgets are next set when apply is
 * called. While apply runs, mApplying mutes the signals its own setters raise. Buttons, menus and
 * the rank box pass through act, which refuses a change while a focused search bound holds text
 * the column's formatter cannot read.
 */
#include "editors/QVEditor_Task_Sort_Search_Controls.h"

#include "editors/QVEditorImages.h"
#include "editors/QVEditorTexts.h"
#include "values/QVDateFormatter.h"
#include "values/QVLocalization.h"
#include "values/gui/QVBeep.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

#include <algorithm>

using Controls = QVEditor_Task_Sort_Search_Controls;

namespace {

// Looks up the title under the key and leaves the checked and enabled marks at their defaults;
// stateFor or apply sets them later, once the stored sort or search is known.
Controls::Item sortSearchItem(const char *key, qint64 tag)
{
    Controls::Item item;
    item.title = QVEditorText(key);
    item.tag = tag;
    return item;
}

// Its tag means nothing, so every search by tag has to test the separator mark first, or a line
// could be taken for an item.
Controls::Item sortSearchSeparator()
{
    Controls::Item item;
    item.separator = true;
    return item;
}

// Bounds the column's formatter cannot read stay in the field.
class SortSearchBoundValidator : public QValidator
{
public:
    // Keeps a reference to the controls and asks them at each validation, so a formatter that
    // changes later is followed without a new validator. The controls must outlive the field's use
    // of it.
    SortSearchBoundValidator(const Controls &controls, QObject *parent)
        : QValidator(parent), mControls(controls)
    {
    }
    State validate(QString &text, int &) const override
    {
        // Intermediate rather than Invalid: a line edit refuses keystrokes that lead to Invalid,
        // which would stop the user halfway through a date or a number. With Intermediate the
        // typing goes on, but editingFinished is held back, so the unreadable text is not sent as
        // a bound.
        return mControls.isBoundReadable(text) ? Acceptable : Intermediate;
    }

private:
    const Controls &mControls;
};

} // namespace

// The tags are the operator codes that stateFor compares and the searchOperator callback receives.
// Codes 7 and 8 are the two that take a second bound.
Controls::Items Controls::operatorItems(quint32 columnType)
{
    Items items{sortSearchItem("Search_Filter_None", 0), sortSearchSeparator(),
                sortSearchItem("= egal a", 1),           sortSearchItem("< > different de", 2),
                sortSearchItem("< inferieur a", 3),      sortSearchItem("<= inferieur ou egal a", 4),
                sortSearchItem("> superieur a", 5),      sortSearchItem(">= superieur ou egal a", 6),
                sortSearchItem("{ a l'interieur de", 7), sortSearchItem("} a l'exterieur de", 8)};
    // The four operators on parts of a text are offered for column type 0 only. stateFor also
    // passes 0 when there is no column, so the disabled pop-up then holds the full list.
    if (columnType == 0)
        items << sortSearchSeparator() << sortSearchItem("<< commence par", 9)
              << sortSearchItem(">> ne commence pas par", 10) << sortSearchItem("o contient", 11)
              << sortSearchItem("o ne contient pas", 12);
    return items;
}

// The number of real items decides how the type is shown: types 0 and 16 have a single item and
// read as a plain label, type 32 has a choice and gets the pop-up. Another type gives an empty
// list, hence an empty title and no label.
Controls::Items Controls::breakTypeItems(quint32 columnType)
{
    switch (columnType) {
    case 0:
        return {sortSearchItem("Break_Type_Characters", 0x30001)};
    case 16:
        return {sortSearchItem("Break_Type_Units", 0x40001)};
    case 32:
        return {sortSearchItem("Break_Type_Days", 0x20001),
                sortSearchItem("Break_Type_Weeks", 0x20003),
                sortSearchItem("Break_Type_Months", 0x20002),
                sortSearchItem("Break_Type_Years", 0x20004),
                sortSearchSeparator(),
                sortSearchItem("Break_Type_Civil_Calendar", kCivilCalendar)};
    default:
        return {};
    }
}

// The tags after the first are separate bits, so a stored mask can combine them: 5 is 1 + 4, a
// subtotal and an empty line. The item for 0 must stay first, as stateFor takes its title as the
// default.
Controls::Items Controls::breakMaskItems()
{
    return {sortSearchItem("Break_Mask_None", 0),      sortSearchSeparator(),
            sortSearchItem("Break_Mask_SubTotal", 1),  sortSearchItem("Break_Mask_Addition", 2),
            sortSearchItem("Break_Mask_EmptyLine", 4), sortSearchItem("Break_Mask_PageBreak", 8)};
}

QString Controls::boundText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString();
}

// Pure calculation on the input, apart from the current language: no widget is read or changed. It
// starts with what holds without a column, then adds the sort, the breaks and the search, each
// part enabling only what the stored values allow.
Controls::State Controls::stateFor(const Input &in)
{
    State s;
    s.breakMask = breakMaskItems();
    s.breakMaskTitle = s.breakMask.first().title;
    s.breakType = breakTypeItems(in.columnType);
    s.operators = operatorItems(in.hasColumn ? in.columnType : 0);
    // Skips separators and gives an empty string for a column type without break types, so calling
    // it on an empty list is fine.
    auto firstTypeTitle = [&s] {
        for (const Item &item : s.breakType)
            if (!item.separator)
                return item.title;
        return QString();
    };
    s.breakTypeTitle = firstTypeTitle();
    int typeItems = 0;
    for (const Item &item : s.breakType)
        typeItems += item.separator ? 0 : 1;
    s.breakTypeAsText = typeItems == 1;
    // The only break type reads within the line ("every 3 characters"), in
    // lower case as a common word, but for German, whose nouns keep their
    // capital ("alle 3 Zeichen").
    const bool germanNouns = QVLocalization::sharedManager().currentLanguage() == QVLocalization::German;
    s.breakTypeText =
        s.breakTypeAsText ? (germanNouns ? firstTypeTitle() : firstTypeTitle().toLower()) : QString();
    // Off until the break settings below prove that the civil calendar applies; an unsorted column
    // or one without breaks therefore keeps it disabled.
    for (Item &item : s.breakType)
        if (item.tag == kCivilCalendar)
            item.enabled = false;
    // Without a column the menus have their items and titles, but this return comes before the
    // order, break and search controls are enabled.
    if (!in.hasColumn)
        return s;

    s.orderEnabled = true;
    // A missing sort counts as order 0, unsorted. The reads of in.sort further down rely on this:
    // they are reached only when the order is not 0, which implies the pointer is set.
    const qint32 order = in.sort ? in.sort->order : 0;
    s.order = order;
    const bool sorted = order != 0;
    const quint32 n = in.sortedCount;
    // A rank can be changed only when there is another sorted column to trade places with. With
    // three sorted columns and rank 2 the box offers 1 to 3; with a single one it stays blank and
    // disabled.
    if (sorted && in.sort->rank != 0 && n > 1) {
        s.rankEnabled = true;
        s.rank = in.sort->rank;
        s.rankMaximum = n;
    }
    // Asks whether other columns are sorted. This column is part of the count when it is sorted
    // itself, so it takes more than one; otherwise one is enough.
    s.clearSortsEnabled = sorted ? n > 1 : n > 0;

    if (sorted) {
        const quint32 m = in.sort->breakMask;
        bool found = false;
        for (Item &item : s.breakMask) {
            if (item.separator)
                continue;
            // The item for 0 needs its own test, because no bit of the mask can match it. With a
            // mask of 3 the items 1 and 2 are both checked and the one for 0 is not.
            item.checked = item.tag == 0 ? m == 0 : (m & quint32(item.tag)) != 0;
            // The title needs an exact match, unlike the check marks: a mask of 2 shows the title
            // of item 2, while 3 matches no item and leaves found false.
            if (quint32(item.tag) == m) {
                found = true;
                s.breakMaskTitle = item.title;
            }
        }
        // A combined mask has no item of its own, so a disabled one is added to name it on the
        // pop-up. Its tag of -1 is never sent, as a disabled item cannot be chosen.
        if (!found) {
            s.breakMask << sortSearchSeparator();
            Item combination = sortSearchItem("Break_Mask_Combinaison", -1);
            combination.enabled = false;
            s.breakMask << combination;
            s.breakMaskTitle = combination.title;
        }
        s.breakMaskEnabled = true;
        // The value and the type of a break mean something only once there is a break, so both
        // stay disabled for a mask of 0.
        if (m != 0) {
            s.breakValueEnabled = true;
            s.breakValueMinimum = in.columnType == 0 ? 0 : 1;
            const QVariant value = in.sort->breakValue;
            // A stored value is shown as it is, even 0. Without one the field shows 1 for types 16
            // and 32 and 0 for type 0; this is display only and nothing is sent.
            if (value.isValid() && !value.isNull())
                s.breakValue = QString::number(value.toULongLong());
            else if (in.columnType == 16 || in.columnType == 32)
                s.breakValue = QStringLiteral("1");
            else if (in.columnType == 0)
                s.breakValue = QStringLiteral("0");
            s.breakTypeEnabled = true;
            const quint32 t = in.sort->breakType;
            // Drops the top eight bits before the type is compared with the item tags: 0x01020001
            // gives 0x20001, the item for days. If no item matches, the title of the first type
            // set above remains.
            const quint32 base = t & 0xFFFFFFu;
            for (const Item &item : s.breakType)
                if (!item.separator && quint32(item.tag) == base) {
                    s.breakTypeTitle = item.title;
                    break;
                }
            // A break without a stored value counts as every 1, which makes a monthly break
            // eligible for the civil calendar but not a daily one.
            const quint32 v = value.isValid() ? value.toUInt() : 1;
            for (Item &item : s.breakType) {
                if (item.separator)
                    continue;
                if (item.tag == kCivilCalendar) {
                    // The civil calendar can be chosen only for these steps: every 5, 10 or 15
                    // days, or every 1, 2, 3, 4 or 6 months. Every 7 days or 5 months leaves the
                    // item unchecked and disabled, whatever the stored type says.
                    const bool days = base == 0x20001 && (v == 5 || v == 10 || v == 15);
                    const bool months = base == 0x20002 && (v == 1 || v == 2 || v == 3 || v == 4 || v == 6);
                    if (days || months) {
                        item.checked = (t & kCivilCalendar) != 0;
                        item.enabled = true;
                    } else if (base == 0x20003) {
                        // Weeks show the civil calendar as checked but locked, since there is
                        // nothing to choose.
                        item.checked = true;
                        item.enabled = false;
                    } else {
                        item.checked = false;
                        item.enabled = false;
                    }
                } else {
                    // A type of 0 stands for none stored, and the first item is then checked, in
                    // line with the default title. Taking the first item is possible here because
                    // the loop runs only on a list that has one.
                    item.checked = quint32(item.tag) == (base ? base : quint32(s.breakType.first().tag));
                }
            }
        }
    }

    s.operatorEnabled = true;
    const qint32 op = in.search ? in.search->searchOperator : 0;
    s.searchOperator = op;
    const quint32 c = in.searchedCount;
    // The same question as for the sorts, in two branches: without an operator here any searched
    // column is another one, with an operator it takes more than one. in.search is read only in
    // the second branch, where a nonzero operator proves it is set.
    if (op == 0) {
        s.clearSearchesEnabled = c != 0;
    } else {
        s.minimumEnabled = true;
        // Only the interior and exterior operators compare with two bounds; the minimum field then
        // takes the narrower double width to leave room for the maximum.
        if (op == 7 || op == 8) {
            s.maximumEnabled = true;
            s.maximumShown = true;
            s.minimumWidth = kDoubleBoundWidth;
        }
        s.minimum = boundText(in.search->minimum);
        s.maximum = boundText(in.search->maximum);
        s.clearSearchesEnabled = c > 1;
    }
    if (in.tab) {
        s.maskChecked = in.hidden;
        s.maskEnabled = true;
    }
    return s;
}

// The callbacks are stored before the widgets are built, and each is tested when its signal
// arrives, so a caller may leave out those it does not need.
Controls::QVEditor_Task_Sort_Search_Controls(bool tab, Actions actions)
    : mTab(tab), mActions(std::move(actions))
{
    build();
}

Controls::~QVEditor_Task_Sort_Search_Controls() = default;

// Hands out the root widget but keeps the pointer, as the controls go on working on its children.
// A second call returns the same widget.
QWidget *Controls::takeView()
{
    return mView;
}

QWidget *Controls::firstKeyView() const
{
    return mSortOrderMatrix->button(0);
}

// The hidden-column button exists only with mTab, so the choice here has to follow the same flag
// as build.
QWidget *Controls::lastKeyView() const
{
    return mTab ? static_cast<QWidget *>(mMaskButton) : mOthersSearchClearButton;
}

// Creates the widgets once, with no values; apply fills them, including the menus. The grid has
// the caption in column 0 and the controls in column 1, with rows for sort, breaks, search and,
// with mTab, the hidden column.
void Controls::build()
{
    mView = new QWidget;
    auto *grid = new QGridLayout(mView);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    auto caption = [this](const char *key) {
        auto *label = new QLabel(QVEditorText(key), mView);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    auto popup = [this](const char *name) {
        auto *button = new QToolButton(mView);
        button->setObjectName(QString::fromLatin1(name));
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setMinimumWidth(kPopupMinimumWidth);
        auto *menu = new QMenu(button);
        button->setMenu(menu);
        // A pop-up opens on the item it shows, by a click or from the
        // keyboard: Down goes on to the next item, Return chooses it.
        connect(menu, &QMenu::aboutToShow, menu, [menu] {
            for (QAction *action : menu->actions())
                if (action->isChecked() && action->isEnabled() && !action->isSeparator()) {
                    menu->setActiveAction(action);
                    break;
                }
        });
        return button;
    };
    // Lays widgets out from left to right with a stretch at the end, which keeps them together at
    // the left when the pane widens. They become children of the new box, whatever parent they
    // were made with.
    auto line = [this](std::initializer_list<QWidget *> widgets) {
        auto *box = new QWidget(mView);
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        for (QWidget *widget : widgets) {
            widget->setParent(box);
            layout->addWidget(widget);
        }
        layout->addStretch(1);
        return box;
    };

    // The sort.
    mSortOrderMatrix = new QButtonGroup(this);
    QList<QWidget *> cells;
    const char *tips[] = {"QVEditor_Task_Sort_None", "QVEditor_Task_Sort_Ascending",
                          "QVEditor_Task_Sort_Descending"};
    const char *images[] = {"i_vrac", "i_croissant", "i_decroissant"};
    const qint32 orders[] = {0, -1, 1};
    for (int i = 0; i < 3; ++i) {
        auto *cell = new QToolButton(mView);
        cell->setCheckable(true);
        cell->setFixedSize(28, 24);
        cell->setToolTip(QVEditorText(tips[i]));
        QVEditorImages::setButtonImage(*cell, QString::fromLatin1(images[i]),
                                       QVEditorImages::sortOrder(orders[i]));
        mSortOrderMatrix->addButton(cell, orders[i]);
        cells << cell;
    }
    connect(mSortOrderMatrix, &QButtonGroup::idClicked, this, [this](int order) {
        if (!mApplying && mActions.sortOrder)
            act([this, order] { mActions.sortOrder(order); });
    });
    mSortRankTextField = new QSpinBox(mView);
    mSortRankTextField->setObjectName(QStringLiteral("mSortRankTextField"));
    mSortRankTextField->setRange(0, 1);
    // A spin box shows its special text in place of its minimum, so the value 0 appears as a
    // blank. The text is a space because an empty one would turn the feature off and show 0.
    mSortRankTextField->setSpecialValueText(QStringLiteral(" "));
    mSortRankTextField->setToolTip(QVEditorText("QVEditor_Task_Sort_Rank_Tip"));
    // valueChanged also fires for values set by the program, hence the mApplying test; 0 is the
    // blank and is not a rank to send.
    connect(mSortRankTextField, &QSpinBox::valueChanged, this, [this](int rank) {
        if (!mApplying && rank > 0 && mActions.sortRank)
            act([this, rank] { mActions.sortRank(quint32(rank)); });
    });
    mOthersSortClearButton = new QToolButton(mView);
    mOthersSortClearButton->setText(QVEditorText("QVEditor_Task_Only_Sort"));
    mOthersSortClearButton->setToolTip(QVEditorText("QVEditor_Task_Only_Sort_Tip"));
    connect(mOthersSortClearButton, &QToolButton::clicked, this, [this] {
        if (mActions.clearOtherSorts)
            act(mActions.clearOtherSorts);
    });
    auto *rankCaption = new QLabel(QVEditorText("QVEditor_Task_Sort_Rank"), mView);
    QList<QWidget *> sortLine = cells;
    // The box starts with only its stretch at index 0, and each insertion at a rising index pushes
    // it right: the three cells take 0 to 2, the spacing 3, then caption, rank box and button 4 to
    // 6.
    auto *sortBox = line({});
    auto *sortLayout = static_cast<QHBoxLayout *>(sortBox->layout());
    int at = 0;
    for (QWidget *cell : cells) {
        cell->setParent(sortBox);
        sortLayout->insertWidget(at++, cell);
    }
    sortLayout->insertSpacing(at++, 10);
    for (QWidget *widget : {static_cast<QWidget *>(rankCaption), static_cast<QWidget *>(mSortRankTextField),
                            static_cast<QWidget *>(mOthersSortClearButton)}) {
        widget->setParent(sortBox);
        sortLayout->insertWidget(at++, widget);
    }
    grid->addWidget(caption("QVEditor_Task_Sort_Caption"), 0, 0);
    grid->addWidget(sortBox, 0, 1);

    // The breaks.
    mBreakMaskMenu = popup("mBreakMaskMenu");
    mBreakValueTextField = new QLineEdit(mView);
    mBreakValueTextField->setObjectName(QStringLiteral("mBreakValueTextField"));
    mBreakValueTextField->setValidator(new QIntValidator(0, 1000000, mBreakValueTextField));
    mBreakValueTextField->setMaximumWidth(60);
    mBreakValueTextField->setAlignment(Qt::AlignRight);
    // Sent when the editing ends rather than at each digit. An empty field fails the conversion to
    // a number and sends nothing.
    connect(mBreakValueTextField, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const quint32 value = mBreakValueTextField->text().toUInt(&ok);
        if (!mApplying && ok && mActions.breakValue)
            mActions.breakValue(value);
    });
    mBreakTypeMenu = popup("mBreakTypeMenu");
    mBreakTypeTextField = new QLabel(mView);
    auto *every = new QLabel(QVEditorText("QVEditor_Task_Break_Every"), mView);
    grid->addWidget(caption("QVEditor_Task_Break_Caption"), 1, 0);
    grid->addWidget(line({mBreakMaskMenu, every, mBreakValueTextField, mBreakTypeMenu, mBreakTypeTextField}),
                    1, 1);

    // The search.
    mSearchMaskMenu = popup("mSearchMaskMenu");
    mSearchMinValue = new QLineEdit(mView);
    mSearchMinValue->setObjectName(QStringLiteral("mSearchMinValue"));
    mSearchMinValue->setValidator(new SortSearchBoundValidator(*this, mSearchMinValue));
    mSearchMaxValue = new QLineEdit(mView);
    mSearchMaxValue->setObjectName(QStringLiteral("mSearchMaxValue"));
    mSearchMaxValue->setValidator(new SortSearchBoundValidator(*this, mSearchMaxValue));
    // The validator alone cannot keep the focus in a field, so eventFilter watches both bounds for
    // the keys and focus changes that would leave unreadable text behind.
    mSearchMinValue->installEventFilter(this);
    mSearchMaxValue->installEventFilter(this);
    connect(mSearchMinValue, &QLineEdit::editingFinished, this, [this] {
        if (!mApplying && mActions.searchMinimum)
            mActions.searchMinimum(mSearchMinValue->text());
    });
    connect(mSearchMaxValue, &QLineEdit::editingFinished, this, [this] {
        if (!mApplying && mActions.searchMaximum)
            mActions.searchMaximum(mSearchMaxValue->text());
    });
    mOthersSearchClearButton = new QToolButton(mView);
    mOthersSearchClearButton->setText(QVEditorText("QVEditor_Task_Only_Search"));
    mOthersSearchClearButton->setToolTip(QVEditorText("QVEditor_Task_Only_Search_Tip"));
    connect(mOthersSearchClearButton, &QToolButton::clicked, this, [this] {
        if (mActions.clearOtherSearches)
            act(mActions.clearOtherSearches);
    });
    grid->addWidget(caption("QVEditor_Task_Search_Caption"), 2, 0);
    grid->addWidget(line({mSearchMaskMenu, mSearchMinValue, mSearchMaxValue, mOthersSearchClearButton}), 2,
                    1);

    if (mTab) {
        mMaskButton = new QToolButton(mView);
        mMaskButton->setObjectName(QStringLiteral("mMaskButton"));
        mMaskButton->setCheckable(true);
        mMaskButton->setText(QVEditorText("QVEditor_Task_Hidden_Column"));
        mMaskButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(mMaskButton, &QToolButton::clicked, this, [this] {
            if (mActions.mask)
                act(mActions.mask);
        });
        grid->addWidget(mMaskButton, 3, 1, Qt::AlignLeft);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    QWidget::setTabOrder(cells.last(), mSortRankTextField);
}

// Remakes the menu from scratch, so actions obtained from it earlier must not be kept across a
// call. The tag travels both in the action's data, for chooseItem and apply, and in the
// connection, for the callback.
void Controls::fillMenu(QToolButton &popup, const Items &items, std::function<void(qint64)> chosen)
{
    QMenu *menu = popup.menu();
    menu->clear();
    for (const Item &item : items) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(item.title);
        action->setData(item.tag);
        action->setCheckable(true);
        action->setChecked(item.checked);
        action->setEnabled(item.enabled);
        connect(action, &QAction::triggered, this, [this, tag = item.tag, chosen] {
            // chosen can be captured by reference because act calls the change before it returns;
            // putting the change off would need a copy.
            if (!mApplying && chosen)
                act([&chosen, tag] { chosen(tag); });
        });
    }
    // Wide enough for whichever item it shows, beside the arrow it draws
    // in its corner, in every language.
    int widest = 0;
    for (const QAction *action : menu->actions())
        widest = std::max(widest, popup.fontMetrics().horizontalAdvance(action->text()));
    QStyleOptionToolButton option;
    option.initFrom(&popup);
    const int arrow = popup.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, &popup);
    // The arrow is counted twice, and 8 is added as margin: a widest title of 90 with an arrow of
    // 12 asks for 90 + 24 + 8 = 122, used only if it exceeds the usual minimum.
    popup.setMinimumWidth(std::max(kPopupMinimumWidth, widest + 2 * arrow + 8));
}

// Chooses an item as a click would, by triggering its action, so the same checks and callbacks
// run. False means that the tag is absent or its item disabled; true says only that the item was
// triggered, since act may still refuse the change.
bool Controls::chooseItem(QToolButton &popup, qint64 tag)
{
    for (QAction *action : popup.menu()->actions())
        if (!action->isSeparator() && action->data().toLongLong() == tag) {
            if (!action->isEnabled())
                return false;
            action->trigger();
            return true;
        }
    return false;
}

// Shows a whole state at once and remembers it, so that act can show it again after a refused
// change. The flag raised first must be lowered at the end: an early return in between would leave
// the controls mute.
void Controls::apply(const State &s)
{
    mApplying = true;
    mState = s;
    // Order and rank.
    mSortOrderMatrix->setExclusive(false);
    // The group is made non-exclusive around this loop because an exclusive one does not let its
    // checked button be unchecked, and a state without an order needs no cell checked.
    for (QAbstractButton *cell : mSortOrderMatrix->buttons()) {
        cell->setChecked(s.order && mSortOrderMatrix->id(cell) == *s.order);
        cell->setEnabled(s.orderEnabled);
    }
    mSortOrderMatrix->setExclusive(true);
    // The limits come before the value, which would otherwise be clamped to the old range. The
    // upper limit is at least 1 so that the range stays valid with no rank, when rankMaximum may
    // be 0.
    mSortRankTextField->setRange(0, int(qMax<quint32>(1, s.rankMaximum)));
    mSortRankTextField->setMinimum(s.rankEnabled ? 1 : 0);
    // The blank stands for "no rank" alone: a spin box shows its special
    // text at its minimum, which is the first key's 1 while a rank is shown.
    mSortRankTextField->setSpecialValueText(s.rankEnabled ? QString() : QStringLiteral(" "));
    mSortRankTextField->setValue(s.rankEnabled ? int(s.rank) : 0);
    mSortRankTextField->setEnabled(s.rankEnabled);
    mOthersSortClearButton->setEnabled(s.clearSortsEnabled);

    // Breaks.
    fillMenu(*mBreakMaskMenu, s.breakMask, [this](qint64 tag) {
        if (mActions.breakMask)
            mActions.breakMask(quint32(tag));
    });
    mBreakMaskMenu->setText(s.breakMaskTitle);
    mBreakMaskMenu->setEnabled(s.breakMaskEnabled);
    // Text being typed is left alone when the panes refresh under it; a field about to be disabled
    // is overwritten all the same, as its text no longer applies. The two search bounds follow
    // this rule too.
    if (!mBreakValueTextField->hasFocus() || !s.breakValueEnabled)
        mBreakValueTextField->setText(s.breakValue);
    mBreakValueTextField->setEnabled(s.breakValueEnabled);
    fillMenu(*mBreakTypeMenu, s.breakType, [this](qint64 tag) {
        if (mActions.breakType)
            mActions.breakType(quint32(tag));
    });
    mBreakTypeMenu->setText(s.breakTypeTitle);
    mBreakTypeMenu->setEnabled(s.breakTypeEnabled);
    mBreakTypeMenu->setVisible(!s.breakTypeAsText);
    mBreakTypeTextField->setText(s.breakTypeText);
    mBreakTypeTextField->setVisible(s.breakTypeAsText);
    mBreakTypeTextField->setEnabled(s.breakTypeEnabled);

    // Search.
    fillMenu(*mSearchMaskMenu, s.operators, [this](qint64 tag) {
        if (!mActions.searchOperator)
            return;
        mActions.searchOperator(qint32(tag));
        focusMinimumAfterOperator();
    });
    QString operatorTitle;
    for (const Item &item : s.operators)
        if (!item.separator && item.tag == s.searchOperator)
            operatorTitle = item.title;
    // stateFor does not mark the current operator in its items, so the check marks are set here,
    // after the menu is filled. Separators are excluded because their empty data reads as 0, the
    // code for no operator.
    for (QAction *action : mSearchMaskMenu->menu()->actions())
        action->setChecked(!action->isSeparator() && action->data().toLongLong() == s.searchOperator);
    mSearchMaskMenu->setText(operatorTitle);
    mSearchMaskMenu->setEnabled(s.operatorEnabled);
    if (!mSearchMinValue->hasFocus() || !s.minimumEnabled)
        mSearchMinValue->setText(s.minimum);
    if (!mSearchMaxValue->hasFocus() || !s.maximumEnabled)
        mSearchMaxValue->setText(s.maximum);
    mSearchMinValue->setEnabled(s.minimumEnabled);
    mSearchMinValue->setFixedWidth(s.minimumWidth);
    mSearchMaxValue->setEnabled(s.maximumEnabled);
    mSearchMaxValue->setFixedWidth(kDoubleBoundWidth);
    mSearchMaxValue->setVisible(s.maximumShown);
    mOthersSearchClearButton->setEnabled(s.clearSearchesEnabled);
    if (mMaskButton) {
        mMaskButton->setChecked(s.maskChecked);
        mMaskButton->setEnabled(s.maskEnabled);
    }
    mApplying = false;
}

// Tells whether the column's formatter can read the text, and drops the value it reads. Empty text
// and a column without a formatter are accepted, so a bound can always be cleared.
bool Controls::isBoundReadable(const QString &text) const
{
    if (text.isEmpty() || !mActions.boundFormatter)
        return true;
    const auto [formatter, date] = mActions.boundFormatter();
    if (!formatter)
        return true;
    QVariant value;
    // Dates are read by the search rules of the date formatter when it is one; another formatter
    // falls through to the ordinary reading below.
    if (date)
        if (auto *dates = dynamic_cast<const QVDateFormatter *>(formatter.get()))
            return dates->getObjectValueForSearchForString(&value, text, nullptr);
    return formatter->getObjectValueForString(&value, text, nullptr);
}

// Only the bound that has the focus can block. This check is needed besides the focus handling,
// because clicking a tool button does not take the focus away from the field.
bool Controls::endBoundEditing()
{
    for (QLineEdit *field : {mSearchMinValue, mSearchMaxValue}) {
        if (!field->hasFocus() || isBoundReadable(field->text()))
            continue;
        QVBeep();
        field->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Runs the change at once, or drops it if a bound being typed is unreadable: the change is not
// kept for later, and the user has to ask again after correcting the text.
void Controls::act(const std::function<void()> &change)
{
    if (!endBoundEditing()) {
        // The pop-up, box or button goes back to what is stored, once the
        // item that asked has done (showing the state again remakes menus).
        QTimer::singleShot(0, this, [this] { apply(mState); });
        return;
    }
    change();
}

// Choosing no operator leaves the field disabled, and the focus then stays where it is.
void Controls::focusMinimumAfterOperator()
{
    // Once the panes have shown the new operator, which may enable the field.
    QTimer::singleShot(0, mSearchMinValue, [field = QPointer<QLineEdit>(mSearchMinValue)] {
        if (field && field->isEnabled() && field->isVisible())
            field->setFocus(Qt::OtherFocusReason);
    });
}

// Holds the user in a bound until its text can be read or is emptied. Events of other objects, and
// those it does not stop, go on to the base class.
bool Controls::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field || (field != mSearchMinValue && field != mSearchMaxValue))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool ending =
            key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter;
        if (ending && !isBoundReadable(field->text())) {
            QVBeep();
            // Swallowing the key keeps Tab from moving the focus and Return from ending the
            // editing; all other keys reach the field, so the text can be corrected.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only these ways of leaving bring the user back. Opening a menu or switching to another
        // window gives other reasons, and the field must not pull the focus back then.
        const bool leaving = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                             reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
        if (leaving && field->isEnabled() && field->isVisible() && !isBoundReadable(field->text())) {
            QVBeep();
            // The focus is still on its way to the other widget during this event, so it is taken
            // back on the next turn of the event loop. The state of the field is tested again, as
            // it may have been hidden, disabled or deleted by then.
            QTimer::singleShot(0, field, [field = QPointer<QLineEdit>(field)] {
                if (field && field->isEnabled() && field->isVisible())
                    field->setFocus(Qt::OtherFocusReason);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
