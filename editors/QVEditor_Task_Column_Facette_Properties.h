#pragma once
// The column properties pane (column pane 1): title, header and content
// alignments, type (with the lossless checks and the re-index question),
// format, total, fixed state, width, typing assistance and alternative
// look of the columns selected in the list. A control shows the value the
// selected columns share, or nothing when they differ. Every change is a
// document command, most of them sent on the next turn of the event loop
// (so that the click that asked ends first); a deferred command does
// nothing once the pane is gone.
#include "editors/QVEditor_Task_Column_Facette.h"
#include "values/QVNumberFormatter.h"
#include "window/QVDocumentHost.h"

#include <QList>

#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QVList;

class QVEditor_Task_Column_Facette_Properties : public QVEditor_Task_Column_Facette
{
    Q_OBJECT
public:
    // Rows read by the type checks of a refresh. A click has every row read
    // (by the document, behind the progress sheet over a long column), since
    // a change made without a question must lose nothing, wherever the
    // first unreadable value is; what the buttons show as they are
    // refreshed (whether a change loses values, the durations the numbers
    // read as) is read from the first rows, so that a refresh over a long
    // column costs no more than over a short one.
    static constexpr quint32 kTypeCheckShownRows = 100;
    static constexpr int kMinimumWidth = 40;
    static constexpr int kMaximumWidth = 5000;

    QVEditor_Task_Column_Facette_Properties();
    ~QVEditor_Task_Column_Facette_Properties() override;
    static void registerPane();

    quint32 identification() const override { return kProperties; }
    QWidget *firstKeyView() const override;
    QWidget *lastKeyView() const override;
    void show(QWidget *host) override;
    void hide() override;
    void refreshUI() override;
    Q_INVOKABLE void makeFirstResponderColumnName();

    // --- the controls, for the window's tests
    QLineEdit &titleField() const { return *mColumnTitleText; }
    QAbstractButton &headerAlignButton(quint32 alignment) const;
    QAbstractButton &contentAlignButton(quint32 alignment) const;
    QAbstractButton &typeButton(quint32 type) const;
    QCheckBox &dataEntryAssistButton() const { return *mDataEntryAssistButton; }
    QToolButton &formatPopup() const { return *mColumnFormatMenu; }
    QMenu &formatMenu() const { return *mFormatMenu; }
    QToolButton &totalPopup() const { return *mColumnTotalMenu; }
    QMenu &totalMenu() const { return *mTotalMenu; }
    QCheckBox &fixButton() const { return *mColumnFixButton; }
    QLineEdit &widthField() const { return *mColumnWidthText; }
    QAbstractButton &widthAdjustButton() const;
    QCheckBox &alternativeButton() const { return *mColumnAlternativeButton; }
    QAbstractButton &alternativeCell(int number) const;

    // The actions (as the controls send them).
    void changeHeaderAlignment(quint32 alignment);
    void changeContentAlignment(quint32 alignment);
    void changeType(quint32 type);
    void changeDataEntryAssist();
    void fixColumn();
    void columnWidthAdjustButtonAction();
    void columnAlternativeButtonAction();
    void columnAlternativeMatrixAction(int number);
    void titleDidEndEditing();
    void widthDidEndEditing();
    // The selected columns' common width in the field, empty when they
    // differ, in place of whatever the field holds.
    void showColumnsWidth();

    // What the type check found for the single selected text column, at
    // the last refresh or type click.
    bool columnTypeChangeNumber() const { return mColumnTypeChangeNumber; }
    const QList<QVNumberFormatterConstPtr> &columnTypeChangeDurationFormatters() const
    {
        return mColumnTypeChangeDurationFormatters;
    }

private:
    void buildView();
    void ambianceDidChange();
    QList<quint32> selectedColumns() const;
    void refreshUIColumnType();
    void refreshUIFormat();
    void refreshUITotal();
    void refreshUIColumnAlternative();
    void disableAll();
    // Checks the single selected text column against numbers and durations.
    void computeTypeChange(const QVList &list, quint32 column, quint32 lines);
    // The sheet of a duration format for a text column whose values all
    // read as durations; the column is converted with the format chosen.
    void askDurationFormat(const QString &identifier, const QVDocumentHost::ColumnTypeCheck &check);
    // The end of a type change the pane started.
    void typeChangeEnded(bool converted);
    // Runs the command on the next turn of the event loop, unless the pane
    // has gone by then.
    void later(std::function<void()> command);
    // Ends an edit in the pane's fields (committing it); false when refused.
    bool endEditing(QWidget *control);

    QLabel *mColumnTitleTitle = nullptr;
    QLineEdit *mColumnTitleText = nullptr;
    QLabel *mColumnHeaderAlignTitle = nullptr;
    QButtonGroup *mColumnHeaderAlignMatrix = nullptr;
    QLabel *mColumnTypeTitle = nullptr;
    QButtonGroup *mColumnTypeMatrix = nullptr;
    bool mColumnTypeChangeNumber = false;
    QList<QVNumberFormatterConstPtr> mColumnTypeChangeDurationFormatters;
    QCheckBox *mDataEntryAssistButton = nullptr;
    QLabel *mColumnFormatTitle = nullptr;
    QToolButton *mColumnFormatMenu = nullptr;
    QMenu *mFormatMenu = nullptr;
    QLabel *mColumnContentAlignTitle = nullptr;
    QButtonGroup *mColumnContentAlignMatrix = nullptr;
    QLabel *mColumnTotalTitle = nullptr;
    QToolButton *mColumnTotalMenu = nullptr;
    QMenu *mTotalMenu = nullptr;
    QCheckBox *mColumnFixButton = nullptr;
    QLabel *mColumnWidthTitle = nullptr;
    QLineEdit *mColumnWidthText = nullptr;
    QToolButton *mColumnWidthAdjustButton = nullptr;
    QCheckBox *mColumnAlternativeButton = nullptr;
    QButtonGroup *mColumnAlternativeMatrix = nullptr;
    bool mDontRefreshUI = false;
    bool mRefreshing = false;
    // What a text field last showed of the selected columns. A field whose
    // text differs holds what the person typed; a refresh leaves that text
    // while the columns still hold what was shown, and puts the columns'
    // value back as soon as they change (a width dragged, a title undone).
    struct Shown
    {
        QList<quint32> columns;
        QString text;
    };
    // `keepTyped`: a text typed stays while the columns hold what was shown.
    void showInField(QLineEdit *field, Shown &shown, const QString &value, bool keepTyped);
    void refreshWidthField(bool keepTyped);
    Shown mShownTitle;
    Shown mShownWidth;
};
