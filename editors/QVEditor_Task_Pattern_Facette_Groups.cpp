/*
 * Turns a pane's static table into a view with one column per group: a switch, a colour well and
 * number fields, with mControls kept in step with the table so that one pair of indices finds both
 * a control and its style key. refreshUI moves values from the style to the controls. The actions
 * go the other way: each reads its control, looks its key up in the table and sends the change
 * through the base class. Showing a pane refreshes it, so the controls hold nothing that the style
 * does not supply again.
 */
#include "editors/QVEditor_Task_Pattern_Facette_Groups.h"

#include "editors/QVEditorTexts.h"
#include "editors/QVEditor_Task_Pattern_Controls.h"
#include "editors/QVEditor_Task_Pattern_Facette_Fond_Alterne.h"
#include "editors/QVEditor_Task_Pattern_Facette_Grid.h"
#include "editors/QVEditor_Task_Pattern_Facette_Selection.h"
#include "model/QVList.h"
#include "model/QVStyleAttributes.h"
#include "values/gui/QVColorAdditions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

using A = QVStyleAttributes;

// ---- the three tables

const QVEditor_Task_Pattern_Facette_Groups::Table &QVEditor_Task_Pattern_Facette_Fond_Alterne::table()
{
    // The table is static because the base class keeps a reference to it for the pane's whole
    // life. The repeat field's suffix has no leading space, so buildView looks it up as a text
    // key, while " %" is used as it stands.
    static const Table table{kFond_Alterne,
                             "QVEditor_Task_Pattern_Facette_Fond_Alterne",
                             {{"QVLayout_Alternate",
                               A::kAlternateBackground,
                               A::kAlternateBackgroundColor,
                               true,
                               false,
                               {{"QVLayout_Opacity", A::kAlternateBackgroundAlpha, 100, 0, 100, 10, " %"},
                                {"QVLayout_Repeat", A::kAlternateBackgroundFrequence, 2, 2, 50, 1,
                                 "QVLayout_Rows_Suffix", true}}}}};
    return table;
}

// table() is a static member, so it can be called here before the base class is constructed.
QVEditor_Task_Pattern_Facette_Fond_Alterne::QVEditor_Task_Pattern_Facette_Fond_Alterne()
    : QVEditor_Task_Pattern_Facette_Groups(table())
{
}

const QVEditor_Task_Pattern_Facette_Groups::Table &QVEditor_Task_Pattern_Facette_Grid::table()
{
    // Choosing a grid colour leaves its switch as it is.
    static const Table table{
        kGrid,
        "QVEditor_Task_Pattern_Facette_Grid",
        {{"QVLayout_Vertical_Lines",
          A::kGridVerticalLine,
          A::kGridVerticalLineColor,
          false,
          false,
          {{"QVLayout_Thickness", A::kGridVerticalLineThickness, 1, 0, 20, 1, " pt"}}},
         {"QVLayout_Horizontal_Lines",
          A::kGridHorizontalLine,
          A::kGridHorizontalLineColor,
          false,
          false,
          {{"QVLayout_Thickness", A::kGridHorizontalLineThickness, 1, 0, 20, 1, " pt"}}}}};
    return table;
}

QVEditor_Task_Pattern_Facette_Grid::QVEditor_Task_Pattern_Facette_Grid()
    : QVEditor_Task_Pattern_Facette_Groups(table())
{
}

const QVEditor_Task_Pattern_Facette_Groups::Table &QVEditor_Task_Pattern_Facette_Selection::table()
{
    // The frame line has to stay the first group: the final true asks for the shadow pop-up, and
    // buildView places that under group 0. The same group takes its well colour from the list
    // instead of straight from its key.
    static const Table table{kSelection,
                             "QVEditor_Task_Pattern_Facette_Selection",
                             {{"QVLayout_Selection_Line",
                               A::kSelectionLine,
                               A::kSelectionLineColor,
                               true,
                               true,
                               {{"QVLayout_Thickness", A::kSelectionLineThickness, 1, 0, 20, 1, " pt"}}},
                              {"QVLayout_Selected_Rows",
                               A::kSelectedBackground,
                               A::kSelectedBackgroundColor,
                               true,
                               false,
                               {{"QVLayout_Opacity", A::kSelectedBackgroundAlpha, 100, 0, 100, 10, " %"}}},
                              {"QVLayout_Unselected_Rows",
                               A::kUnselectedBackground,
                               A::kUnselectedBackgroundColor,
                               true,
                               false,
                               {{"QVLayout_Opacity", A::kUnselectedBackgroundAlpha, 100, 0, 100, 10, " %"}}}},
                             true};
    return table;
}

QVEditor_Task_Pattern_Facette_Selection::QVEditor_Task_Pattern_Facette_Selection()
    : QVEditor_Task_Pattern_Facette_Groups(table())
{
}

// ---- the shared implementation

QVEditor_Task_Pattern_Facette_Groups::QVEditor_Task_Pattern_Facette_Groups(const Table &table) : mTable(table)
{
    // Building in the constructor means that the control accessors and refreshUI find one Controls
    // entry per group from the start.
    buildView();
}

void QVEditor_Task_Pattern_Facette_Groups::buildView()
{
    auto *view = new QWidget;
    view->setObjectName(QString::fromLatin1(mTable.viewName));
    auto *grid = new QGridLayout(view);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    QWidget *previous = nullptr;
    // Links the controls in the order they are created, which makes the tab order run down one
    // column before going on to the next.
    auto chain = [&previous](QWidget *next) {
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    };
    // Each group is a column: its switch and well on top, its fields under.
    int maxRows = 0;
    // The lambdas below capture the group and field numbers by value, since the loop variables are
    // gone when the signals arrive.
    for (int g = 0; g < mTable.groups.size(); ++g) {
        const Group &group = mTable.groups[g];
        Controls controls;
        controls.button = new QCheckBox(QVEditorText(group.titleKey), view);
        controls.well = new QVPatternColorWell(view);
        // The clicked signal comes from the user only, not from setChecked, so refreshUI can set
        // the box without sending a change back.
        connect(controls.button, &QCheckBox::clicked, this, [this, g] { switchButtonAction(g); });
        connect(controls.well, &QVPatternColorWell::colorChosen, this, [this, g] { colorWellAction(g); });
        // Three grid columns per group: caption, control and gap. Group 1 thus starts at column 3
        // and has its gap at column 5.
        const int column = g * 3;
        grid->addWidget(controls.button, 0, column, 1, 2);
        auto *wellRow = new QHBoxLayout;
        wellRow->addWidget(controls.well);
        wellRow->addStretch(1);
        grid->addWidget(new QLabel(QVEditorText("QVLayout_Color"), view), 1, column, Qt::AlignRight);
        grid->addLayout(wellRow, 1, column + 1);
        chain(controls.button);
        chain(controls.well);
        // Rows 0 and 1 hold the switch and the well, so the fields begin at row 2.
        int row = 2;
        for (int f = 0; f < group.fields.size(); ++f) {
            const Field &field = group.fields[f];
            auto *text = new QVPatternNumberField(view);
            text->setRange(field.minimum, field.maximum);
            text->setStepperRange(field.minimum, field.maximum);
            text->setSingleStep(field.step);
            if (field.integral)
                text->setDecimals(0);
            const QString suffix = QString::fromUtf8(field.suffix);
            // A suffix that begins with a space, such as " pt", is literal text; any other is a
            // key for QVEditorText.
            text->setSuffix(suffix.startsWith(u' ') ? suffix : QVEditorText(field.suffix));
            connect(text, &QVPatternNumberField::stepped, this, [this, g, f] { stepperAction(g, f); });
            connect(text, &QVPatternNumberField::editingEnded, this,
                    [this, g, f] { controlTextDidEndEditing(g, f); });
            auto *caption = new QLabel(QVEditorText(field.captionKey), view);
            grid->addWidget(caption, row, column, Qt::AlignRight);
            grid->addWidget(text, row, column + 1);
            controls.fields.append(text);
            chain(text);
            ++row;
        }
        // With one field in row 2, the selection's frame group gets its pop-up in row 3. Each item
        // carries its depth, 0 to 5, as data, and refreshUI and lineShadowPopUpAction rely on that
        // data and not on the item's position.
        if (g == 0 && mTable.shadowPopUp) {
            mShadowPopUpButton = new QComboBox(view);
            mShadowPopUpButton->setObjectName(QStringLiteral("mLineShadowPopUpButton"));
            mShadowPopUpButton->addItem(QVEditorText("QVLayout_Shadow_None"), qint64(0));
            for (int depth = 1; depth <= 5; ++depth)
                mShadowPopUpButton->addItem(QVEditorText("QVLayout_Shadow_Points").arg(depth), qint64(depth));
            connect(mShadowPopUpButton, &QComboBox::activated, this,
                    [this](int index) { lineShadowPopUpAction(index); });
            grid->addWidget(new QLabel(QVEditorText("QVLayout_Shadow"), view), row, column, Qt::AlignRight);
            grid->addWidget(mShadowPopUpButton, row, column + 1);
            chain(mShadowPopUpButton);
            ++row;
        }
        // Ends as the first free row under the tallest column. In the selection pane the groups
        // end at 4, 3 and 3, so row 4 takes the spare height and the controls stay at the top.
        maxRows = std::max(maxRows, row);
        grid->setColumnMinimumWidth(column + 2, 24);
        mControls.append(controls);
    }
    grid->setRowStretch(maxRows, 1);
    // The column after the last gap takes the spare width: column 9 for three groups, column 3 for
    // one.
    grid->setColumnStretch(int(mTable.groups.size()) * 3, 1);
    setView(view);
}

QWidget *QVEditor_Task_Pattern_Facette_Groups::firstKeyView() const
{
    return mControls.isEmpty() ? nullptr : mControls.first().button;
}

QWidget *QVEditor_Task_Pattern_Facette_Groups::lastKeyView() const
{
    if (mControls.isEmpty())
        return nullptr;
    // The shadow pop-up needs no case here: it belongs to the first column, and the selection
    // pane's tab chain ends in its third. A group without fields would end at its well.
    const Controls &last = mControls.last();
    return last.fields.isEmpty() ? static_cast<QWidget *>(last.well) : last.fields.last();
}

void QVEditor_Task_Pattern_Facette_Groups::show(QWidget *host)
{
    QVEditor_Task_Pattern_Facette::show(host);
    refreshUI();
}

void QVEditor_Task_Pattern_Facette_Groups::refreshUI()
{
    // There may be no list; the frame's well then shows red.
    const QVList *shown = list();
    for (int g = 0; g < mTable.groups.size(); ++g) {
        const Group &group = mTable.groups[g];
        const Controls &controls = mControls[g];
        controls.button->setChecked(styleSwitch(QString(group.switchKey)));
        if (group.selectionLineColor)
            // The list's frame colour: its own when on, else the text colour, else red.
            controls.well->setColor(shown ? QVColorAdditions::qvColorFromValue(shown->selectionLineColor())
                                          : QColor(Qt::red));
        else
            controls.well->setColor(colorOf(styleAttribute(group.colorKey)).value_or(Qt::white));
        // A missing number shows the table's default without storing it: 100 for an opacity, 1 for
        // a thickness, 2 for the repeat.
        for (int f = 0; f < group.fields.size(); ++f) {
            const Field &field = group.fields[f];
            controls.fields[f]->showValue(
                A::numberOf(styleAttribute(field.key)).value_or(field.shownWhenMissing));
        }
    }
    // Only a table with shadowPopUp set has this control. The stored depth is cut to a whole
    // number and matched with the items' data, so 2.5 looks for the item of depth 2; with no depth
    // stored the first item, no shadow, is shown.
    if (mShadowPopUpButton) {
        const QVariant shadow = styleAttribute(A::kSelectionLineShadow);
        if (const auto depth = A::numberOf(shadow))
            QVPatternControls::selectItemWithTag(*mShadowPopUpButton, qint64(*depth));
        else {
            const QSignalBlocker block(mShadowPopUpButton);
            mShadowPopUpButton->setCurrentIndex(0);
        }
    }
}

void QVEditor_Task_Pattern_Facette_Groups::switchButtonAction(int group)
{
    // mControls has one entry per table group, so this one test covers the index into both lists.
    if (group < 0 || group >= mControls.size())
        return;
    const Group &g = mTable.groups[group];
    const Controls &controls = mControls[group];
    keepingFocus([&] {
        // The well's colour goes along when the switch is turned off as well as on. A colour shown
        // only as a fallback is therefore sent as the group's own.
        sendChange2(QString(g.switchKey), controls.button->isChecked(), QString(g.colorKey),
                    colorValue(controls.well->color()));
    });
}

void QVEditor_Task_Pattern_Facette_Groups::colorWellAction(int group)
{
    if (group < 0 || group >= mControls.size())
        return;
    const Group &g = mTable.groups[group];
    const QColor color = mControls[group].well->color();
    keepingFocus([&] {
        // The grid's groups have wellTurnsOn false and send the colour alone, so a hidden line
        // stays hidden while its colour is changed.
        if (g.wellTurnsOn)
            sendChange2(QString(g.switchKey), true, QString(g.colorKey), colorValue(color));
        else
            sendChange(QString(g.colorKey), colorValue(color));
    });
}

QVariant QVEditor_Task_Pattern_Facette_Groups::fieldValue(int group, int field) const
{
    // The callers check both indices first. An integral field answers a qint64, so a repeat of 4
    // is sent as the integer 4, while a thickness of 1 is sent as the double 1.0.
    const double value = mControls[group].fields[field]->value();
    if (mTable.groups[group].fields[field].integral)
        return qint64(value);
    return value;
}

void QVEditor_Task_Pattern_Facette_Groups::stepperAction(int group, int field)
{
    // The order matters: the group has to be known good before mControls[group] is read for its
    // field count.
    if (group < 0 || group >= mControls.size() || field < 0 || field >= mControls[group].fields.size())
        return;
    const QString key(mTable.groups[group].fields[field].key);
    keepingFocus([&] { sendChange(key, fieldValue(group, field)); });
}

void QVEditor_Task_Pattern_Facette_Groups::controlTextDidEndEditing(int group, int field)
{
    if (group < 0 || group >= mControls.size() || field < 0 || field >= mControls[group].fields.size())
        return;
    // Unlike stepperAction, a typed value is sent without keepingFocus.
    sendChange(QString(mTable.groups[group].fields[field].key), fieldValue(group, field));
}

void QVEditor_Task_Pattern_Facette_Groups::lineShadowPopUpAction(int index)
{
    // The pop-up is null in the panes whose table does not ask for it, and an empty choice arrives
    // as -1.
    if (!mShadowPopUpButton || index < 0 || index >= mShadowPopUpButton->count())
        return;
    sendChange(QString(A::kSelectionLineShadow), qint64(mShadowPopUpButton->itemData(index).toLongLong()));
    // The focus is put on the pop-up once the change has been sent.
    mShadowPopUpButton->setFocus();
}
