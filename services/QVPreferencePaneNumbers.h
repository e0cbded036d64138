#pragma once
// The number formats of number columns and fields: each built from its
// decimals, separators, grouping, masked zero, negative style and colour,
// and a prefix or suffix; every change rebuilds the whole format of the
// selected entry, and the controls are refilled from what was stored.

#include "services/QVPreferencePaneFormatList.h"
#include "values/QVNumberFormatter.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QVColorWellButton;

class QVPreferencePaneNumbers : public QVPreferencePaneFormatList
{
    Q_OBJECT
public:
    static constexpr const char *kDragType = "QVPreferencePaneDragNumbersTableView";
    static constexpr const char *kDidChangeNotification = "QVNumbersDidChangeNotification";
    static constexpr double kReference = -1000.0;

    enum NegativeStyle
    {
        MinusSign = 0,
        Parentheses = 1,
        NoSign = 2
    };

    // The format of the controls' values: positive, zero and negative
    // patterns joined by ";". `affixIsSuffix` places a non-empty affix after
    // the digits, else before.
    static QString buildNumberFormat(int decimals, const QString &affix, bool affixIsSuffix, bool grouping,
                                     bool maskZero, int negativeStyle);
    // What a positive pattern reads back as.
    struct PatternParts
    {
        QString prefix;
        QString suffix;
        int decimals = 0;
    };
    static PatternParts readPositivePattern(const QString &pattern);
    // Whether a prefix or suffix may be left: no digit, no punctuation but "%".
    static bool isValidAffix(const QString &affix);

    QVPreferencePaneNumbers();
    QString paneNameKey() const override;
    QString paneClassName() const override { return QStringLiteral("QVPreferencePaneNumbers"); }
    QVariant rowValue(const QVariantMap &entry) const override;
    QString typeKey() const override;
    QString dragType() const override { return QString::fromLatin1(kDragType); }

    // A new formatter built from the controls.
    QVNumberFormatterPtr numberFormatter() const;
    void adjustNumber();

    QLineEdit *decimalNumberText() const { return mDecimalNumberText; }
    QSpinBox *decimalNumberStepper() const { return mDecimalNumberStepper; }
    QComboBox *decimalSeparatorPopUpButton() const { return mDecimalSeparatorPopUpButton; }
    QCheckBox *thousandSeparator() const { return mThousandSeparator; }
    QComboBox *thousandSeparatorPopUpButton() const { return mThousandSeparatorPopUpButton; }
    QCheckBox *maskZeroButton() const { return mMaskZeroButton; }
    QLabel *positiveValue() const { return mPositiveValue; }
    QLabel *nullValue() const { return mNullValue; }
    QComboBox *negativeValue() const { return mNegativeValue; }
    QVColorWellButton *negativeColorWell() const { return mNegativeColorWell; }
    QComboBox *suffixComboBox() const { return mSuffixComboBox; }
    QRadioButton *prefixCell() const { return mPrefixCell; }
    QRadioButton *suffixCell() const { return mSuffixCell; }
    // What a unit that may not be left says, below it; empty otherwise.
    QLabel *affixMessage() const { return mAffixMessage; }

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
    bool deleteEndsEditing() const override;
    // Tab, Shift+Tab and a click elsewhere in the window do not take the
    // keyboard from a unit that may not be left.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillAffixes();
    void emptyEditor();
    QString affixText() const;
    // A unit that may not be left: a beep and a word under it, the stored
    // format shown again in the other controls, the typed unit kept with the
    // keyboard, its first refused character selected.
    void refuseForUnit(bool takeKeyboardNow = true);
    void selectRefusedCharacter();

    QLineEdit *mDecimalNumberText = nullptr;
    QSpinBox *mDecimalNumberStepper = nullptr;
    QComboBox *mDecimalSeparatorPopUpButton = nullptr;
    QCheckBox *mThousandSeparator = nullptr;
    QComboBox *mThousandSeparatorPopUpButton = nullptr;
    QCheckBox *mMaskZeroButton = nullptr;
    QLabel *mPositiveValue = nullptr;
    QLabel *mNullValue = nullptr;
    QComboBox *mNegativeValue = nullptr;
    QVColorWellButton *mNegativeColorWell = nullptr;
    QComboBox *mSuffixComboBox = nullptr;
    QLineEdit *mSuffixLineEdit = nullptr; // the unit's text, watched with its box
    QRadioButton *mPrefixCell = nullptr;
    QRadioButton *mSuffixCell = nullptr;
    QButtonGroup *mPrefixSuffixMatrix = nullptr;
    QLabel *mAffixMessage = nullptr;
    bool mRefreshing = false;
    // A click refused as it took the keyboard: the control it ends on
    // refuses too, without a second beep.
    bool mRefusingClick = false;
};
