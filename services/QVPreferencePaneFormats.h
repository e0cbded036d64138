#pragma once
// The label page formats: sheets of paper cut into a grid of labels. The
// lengths show in the label editors' measure unit; typing a value stores it
// and recomputes the values that depend on it (QVFormatLayout), and the
// preview (QVFormatView) shows in blue or red whether the labels fit.

#include "model/QVFormatLayout.h"
#include "services/QVPreferencePaneFormatList.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QVFormatView;

class QVPreferencePaneFormats : public QVPreferencePaneFormatList
{
    Q_OBJECT
public:
    static constexpr const char *kDragType = "QVPreferencePaneDragFormatsTableView";

    enum Field
    {
        Name,
        LabelSizeH,
        LabelSizeV,
        LabelNumber,
        PageSizeH,
        PageSizeV,
        MarginSizeH,
        MarginSizeV,
        SpaceSizeH,
        SpaceSizeV
    };

    QString paneNameKey() const override;
    QString paneClassName() const override { return QStringLiteral("QVPreferencePaneFormats"); }
    QVariant rowValue(const QVariantMap &entry) const override;
    QString typeKey() const override;
    QString dragType() const override { return QString::fromLatin1(kDragType); }
    void deselectAll() override {}
    void adjustKeyViewLoop() override;

    QString nameOfNewFormat() const;
    int indexOfFormatWithName(const QString &name) const;
    static int compareFormatParameters(const QVariantMap &entry, const QString &key, const QVariant &value);
    int measureUnit() const { return mMeasureUnit; }

    // The user typed `text` in a field (the value in the pane's unit).
    void controlTextDidEndEditing(Field field, const QString &text);
    void labelFormMenuAction();
    bool nameShouldEndEditing();

    QLineEdit *field(Field field) const;
    QComboBox *labelForm() const { return mLabelForm; }
    QVFormatView *formatView() const { return mFormatView; }
    QLabel *measureUnitTextField() const { return mMeasureUnitTextField; }

protected:
    QWidget *makeEditor() override;
    QVariantList storeEntries() const override;
    void saveEntriesToStore(const QVariantList &entries) override;
    QString notificationName() const override;
    QVariantMap newEntry() const override;
    QString deleteMessage(const QVariantMap &entry) const override;
    void refreshEditor() override;
    bool endEditing() override;
    bool deleteEndsEditing() const override { return false; }
    QWidget *editorFirstResponderAfterAdd() const override;
    void willLoad() override;

    // Points in one of the pane's units, and a length typed in the pane's
    // unit (none when the text is no number).
    static double pointsPerUnit(int unit);
    static std::optional<double> typedLength(const QString &typed);

private:
    QString textOfLength(double points) const;
    // Whether the text typed shows as the value stored does.
    bool sameAsShown(Field which, double stored, const QString &typed) const;

    QString mFormatNameValue;
    QLineEdit *mFields[10] = {};
    QComboBox *mLabelForm = nullptr;
    QVFormatView *mFormatView = nullptr;
    QLabel *mMeasureUnitTextField = nullptr;
    int mMeasureUnit = 0;
    bool mRefreshing = false;
    bool mAskingName = false;
};
