#pragma once
// The duration formats: named ways of showing a number of seconds in days,
// hours, minutes and seconds. The pane rebuilds each format's text from
// its controls; it shares the number pane's drag type and notification,
// since number menus list both kinds together.

#include "services/QVPreferencePaneFormatList.h"
#include "values/QVNumberFormatter.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class QVPreferencePaneDurations : public QVPreferencePaneFormatList
{
    Q_OBJECT
public:
    static constexpr const char *kDragType = "QVPreferencePaneDragNumbersTableView";
    static constexpr const char *kDidChangeNotification = "QVNumbersDidChangeNotification";

    // The controls' values, as the format text is built from them.
    struct Values
    {
        QString name;
        int baseUnit = 0;
        int decimals = 0;
        int separatorCode = 0; // 0: the locale's
        int completeDay = 0;   // hours; 0 off
        int fractionDay = 0;   // hours; 0 off
        int dayDuration = 24;
    };
    static QString durationFormatText(const Values &values);
    // Whether a name may be a duration's: not blank once trimmed, no
    // control characters (they separate the format's pieces).
    static bool isAcceptableName(const QString &name);
    // The name of an added format: `base`, else "base - 1", "base - 2" ...
    static QString uniqueName(const QString &base, const QStringList &taken);

    QString paneNameKey() const override;
    QString paneClassName() const override { return QStringLiteral("QVPreferencePaneDurations"); }
    QVariant rowValue(const QVariantMap &entry) const override;
    QString typeKey() const override;
    QString dragType() const override { return QString::fromLatin1(kDragType); }

    int indexOfDurationWithName(const QString &name) const;
    QVNumberFormatterPtr durationFormatter() const;
    void adjustDuration();
    // The name field's check: a name taken by another entry is refused
    // with a message.
    bool nameShouldEndEditing();

    QLineEdit *durationNameTextField() const { return mDurationNameTextField; }
    QComboBox *baseUnitPopUpButton() const { return mBaseUnitPopUpButton; }
    QLineEdit *decimalNumberText() const { return mDecimalNumberText; }
    QComboBox *decimalSeparatorPopUpButton() const { return mDecimalSeparatorPopUpButton; }
    QCheckBox *showCompleteDayButton() const { return mShowCompleteDayButton; }
    QLineEdit *showCompleteDayText() const { return mShowCompleteDayText; }
    QCheckBox *showFractionDayButton() const { return mShowFractionDayButton; }
    QLineEdit *showFractionDayText() const { return mShowFractionDayText; }
    QLineEdit *dayDurationText() const { return mDayDurationText; }

    void showCompleteDayButtonAction();
    void showFractionDayButtonAction();

protected:
    QWidget *makeEditor() override;
    QVariantList storeEntries() const override;
    void saveEntriesToStore(const QVariantList &entries) override;
    QString notificationName() const override { return QString::fromLatin1(kDidChangeNotification); }
    QVFormatterPtr columnFormatterOfEntry(const QVariantMap &entry) const override;
    QVariantMap newEntry() const override;
    QString deleteMessage(const QVariantMap &entry) const override;
    void refreshEditor() override;
    bool endEditing() override;
    bool deleteEndsEditing() const override { return false; }
    QWidget *editorFirstResponderAfterAdd() const override;

private:
    void emptyEditor();
    void dayButtonAction(QCheckBox *button, QLineEdit *field, QSpinBox *stepper);

    QString mDurationNameValue;
    QLineEdit *mDurationNameTextField = nullptr;
    QComboBox *mBaseUnitPopUpButton = nullptr;
    QLineEdit *mDecimalNumberText = nullptr;
    QSpinBox *mDecimalNumberStepper = nullptr;
    QComboBox *mDecimalSeparatorPopUpButton = nullptr;
    QCheckBox *mShowCompleteDayButton = nullptr;
    QLineEdit *mShowCompleteDayText = nullptr;
    QSpinBox *mShowCompleteDayStepper = nullptr;
    QCheckBox *mShowFractionDayButton = nullptr;
    QLineEdit *mShowFractionDayText = nullptr;
    QSpinBox *mShowFractionDayStepper = nullptr;
    QLineEdit *mDayDurationText = nullptr;
    QSpinBox *mDayDurationStepper = nullptr;
    bool mRefreshing = false;
    bool mAskingName = false;
};
