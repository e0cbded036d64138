#pragma once
// The reliefs pane of the preferences window: an editor of the relief
// definitions (the shaded bars of headers, breaks and totals). The reliefs
// are listed on the left, the colour stops of the selected one on the right
// with its drawing type, a sample drawn as the grid will draw it, in a
// colour and at a height of the user's choice, and buttons to add and
// remove reliefs and stops. Rows move by dragging inside each table.
//
// The installed definitions are the factory list and are never written.
// Saving writes the user's own "QVReliefs.plist" (QVRelief::userReliefsPath)
// through a save file, has the relief store read it and announces
// "QVReliefsDidChangeNotification", so that every document redraws its
// reliefs; a list equal to the installed one removes the user's file, so
// that later versions' reliefs are not masked. Revert removes it too.
// Leaving the pane or quitting writes only a list that differs from the
// stored one. A failed write shows an alert and keeps the edits.

#include "services/QVPreferencePane.h"

#include <QColor>
#include <QVariantList>
#include <QVariantMap>

class QAbstractButton;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTableView;
class QVRelief;
class QVReliefView;

class QVPreferencePaneReliefs : public QVPreferencePane
{
    Q_OBJECT
public:
    static constexpr const char *kReliefsDragType = "QVPreferencePaneDragReliefsTableView";
    static constexpr const char *kParametersDragType = "QVPreferencePaneDragReliefTableView";
    // The parameter columns: 0 size, 1 hue, 2 saturation, 3 brightness, 4 alpha.
    static const char *parameterKey(int column);
    // The sample's smallest and greatest height, in points: it is drawn
    // at most as high as the place the pane keeps for it.
    static constexpr int kMinimumSampleHeight = 10;
    static constexpr int kMaximumSampleHeight = 24;

    explicit QVPreferencePaneReliefs(QVRelief *store = nullptr);
    ~QVPreferencePaneReliefs() override;

    QString paneNameKey() const override;
    QString paneClassName() const override { return QStringLiteral("QVPreferencePaneReliefs"); }
    bool allowsHorizontalResizing() const override { return true; }
    bool allowsVerticalResizing() const override { return true; }
    bool canSaveDocumentAs() const override { return true; }
    void load() override;
    bool save() override;
    bool saveAs() override;
    bool canRevertDocumentToSaved() const override;
    bool revertToSaved() override;
    bool shouldClose() override;
    bool shouldRelease() override;

    // ---- The lists: being edited, as stored (the reference of the edited
    // mark) and as installed (the factory list).
    const QVariantList &reliefs() const { return mReliefs; }
    const QVariantList &storedReliefs() const { return mReliefsOfficials; }
    const QVariantList &factoryReliefs() const { return mReliefsCorvanel; }
    // The selected relief's row, -1 for none; the same for its parameters.
    int selectedRelief() const;
    int selectedParameter() const;
    void selectRelief(int row);
    void selectParameter(int row);
    // The type of the selected relief, 0 without one.
    int selectedType() const;

    // ---- Actions
    void reliefsPlusButtonAction();
    void reliefsMoinsButtonAction();
    void reliefPlusButtonAction();
    void reliefMoinsButtonAction();
    // The type pop-up chose the item of that tag.
    void reliefTypeButtonAction(int type);
    void reliefColorWellAction(const QColor &color);
    void reliefHeightAction(int height);

    // ---- What the tables' editing and drops do (the tables' models call these).
    // The name of a relief; a separator's is refused.
    bool setReliefName(int row, const QString &name);
    // A parameter; a value equal to the stored one changes nothing.
    bool setParameterValue(int row, int column, const QVariant &value);
    bool isParameterColumnShown(int column) const;
    bool isParameterColumnEditable(int column) const { return isParameterColumnShown(column); }
    // Moves a row by a drop above `dropRow` (-1 counts as 0); a row dropped
    // onto itself or just below itself is refused.
    bool acceptDrop(bool reliefsTable, int sourceRow, int dropRow);

    // ---- The parts, for tests.
    QTableView *reliefsTableView() const { return mReliefsTableView; }
    QTableView *reliefTableView() const { return mReliefTableView; }
    QComboBox *reliefTypeButton() const { return mReliefType; }
    QPushButton *reliefColorWell() const { return mReliefColorWell; }
    QSpinBox *reliefHeightField() const { return mReliefHeightText; }
    QVReliefView *reliefView() const { return mReliefView; }
    QPushButton *reliefsPlusButton() const { return mReliefsPlusButton; }
    QPushButton *reliefsMoinsButton() const { return mReliefsMoinsButton; }
    QPushButton *reliefPlusButton() const { return mReliefPlusButton; }
    QPushButton *reliefMoinsButton() const { return mReliefMoinsButton; }
    QColor reliefColor() const { return mReliefColor; }

    // Writes a list as the user's definitions (or removes the user's file
    // when the list is the installed one); false with a reason.
    static bool writeUserReliefs(const QVariantList &reliefs, const QVariantList &installed, QString *error);

protected:
    QWidget *makeView() override;

private:
    class ReliefsModel;
    class ParametersModel;
    void adjustDocumentEdited();
    void reliefsSelectionDidChange();
    void parametersSelectionDidChange();
    void reloadTables();
    QVariantList parametersOf(int relief) const;
    void setParametersOf(int relief, const QVariantList &parameters);
    void refreshColorWell();
    bool writeStored(bool announce);
    void reloadStore(bool announce);
    void showWriteFailure(const QString &path, const QString &reason) const;

    QVRelief *mStore;
    QVariantList mReliefs;
    QVariantList mReliefsCorvanel;
    QVariantList mReliefsOfficials;
    QColor mReliefColor;
    bool mUpdating = false;

    QTableView *mReliefsTableView = nullptr;
    QTableView *mReliefTableView = nullptr;
    ReliefsModel *mReliefsModel = nullptr;
    ParametersModel *mParametersModel = nullptr;
    QPushButton *mReliefsPlusButton = nullptr;
    QPushButton *mReliefsMoinsButton = nullptr;
    QPushButton *mReliefPlusButton = nullptr;
    QPushButton *mReliefMoinsButton = nullptr;
    QComboBox *mReliefType = nullptr;
    QVReliefView *mReliefView = nullptr;
    QPushButton *mReliefColorWell = nullptr;
    QSpinBox *mReliefHeightText = nullptr;
};
