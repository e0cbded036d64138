#pragma once
// The small layout panes that are groups of a switch, its colour well and
// number fields: alternate rows, grid lines and the selection's look. One
// implementation fed by each pane's table of groups. They have no font and
// no relief; a switch sends its state with its well's colour in one step,
// and a field sends its value whenever it is stepped or typed in (the
// document drops an unchanged one). The selection pane adds the shadow
// pop-up of its frame.
#include "editors/QVEditor_Task_Pattern_Facette.h"

#include <QLatin1StringView>
#include <QList>

class QCheckBox;
class QComboBox;
class QVPatternColorWell;
class QVPatternNumberField;

class QVEditor_Task_Pattern_Facette_Groups : public QVEditor_Task_Pattern_Facette
{
    Q_OBJECT
public:
    struct Field
    {
        const char *captionKey;
        QLatin1StringView key;
        double shownWhenMissing;
        double minimum, maximum, step;
        const char *suffix;
        bool integral = false;
    };
    struct Group
    {
        const char *titleKey;
        QLatin1StringView switchKey, colorKey;
        // Whether choosing a colour also turns the switch on.
        bool wellTurnsOn = true;
        // The well shows the list's selection frame colour (the selection pane).
        bool selectionLineColor = false;
        QList<Field> fields;
    };
    struct Table
    {
        quint32 identification;
        const char *viewName;
        QList<Group> groups;
        // The selection frame's shadow pop-up, after the first group.
        bool shadowPopUp = false;
    };

    explicit QVEditor_Task_Pattern_Facette_Groups(const Table &table);

    quint32 identification() const override { return mTable.identification; }
    QWidget *firstKeyView() const override;
    QWidget *lastKeyView() const override;
    void show(QWidget *host) override;
    void refreshUI() override;

    // --- the controls, by group and field
    QCheckBox *switchButton(int group) const { return mControls.value(group).button; }
    QVPatternColorWell *colorWell(int group) const { return mControls.value(group).well; }
    QVPatternNumberField *numberField(int group, int field) const
    {
        return mControls.value(group).fields.value(field);
    }
    QComboBox *shadowPopUpButton() const { return mShadowPopUpButton; }

    // --- actions
    void switchButtonAction(int group);
    void colorWellAction(int group);
    void stepperAction(int group, int field);
    void controlTextDidEndEditing(int group, int field);
    void lineShadowPopUpAction(int index);

private:
    struct Controls
    {
        QCheckBox *button = nullptr;
        QVPatternColorWell *well = nullptr;
        QList<QVPatternNumberField *> fields;
    };
    void buildView();
    QVariant fieldValue(int group, int field) const;

    const Table &mTable;
    QList<Controls> mControls;
    QComboBox *mShadowPopUpButton = nullptr;
};
