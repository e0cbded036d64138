#pragma once
// The date formats that date columns, fields and menus offer, edited in a
// token field over a reference date (a Monday of January of this year),
// and the first day of the week that weekly breaks start on (undoable).

#include "services/QVPreferencePaneFormatList.h"
#include "values/QVDateFormatTokens.h"

#include <QDate>

class QComboBox;
class QLabel;
class QMenu;
class QVDateTokenField;

class QVPreferencePaneDates : public QVPreferencePaneFormatList
{
    Q_OBJECT
public:
    static constexpr const char *kDragType = "QVPreferencePaneDragDatesTableView";
    static constexpr const char *kWeekFirstDidChangeNotification = "QVDateWeekFirstDidChangeNotification";
    static constexpr const char *kWeekFirstDayKey = "gQVPreferencePaneDateWeekFirstDay";

    QVPreferencePaneDates();
    ~QVPreferencePaneDates() override;

    QString paneNameKey() const override;
    QString paneClassName() const override { return QStringLiteral("QVPreferencePaneDates"); }
    QVariant rowValue(const QVariantMap &entry) const override;
    QString typeKey() const override;
    QString dragType() const override { return QString::fromLatin1(kDragType); }

    QDate referenceDate() const { return mDateReference; }
    QList<QVDateFormatToken> tokenizedString(const QString &format) const;
    QString untokenizedString() const;
    // The sample of a format on the reference date.
    QString sampleOfFormat(const QString &format) const;

    int weekFirstDay() const { return mWeekFirstDay; }
    void weekFirstDayActionInDirty(int weekday, bool dirty);

    // Applies the token field to the selected entry.
    void adjustDate();
    void adjustDateSample();
    // The menu items' actions on the token whose menu is open.
    void dayMenuAction(int tag);
    void monthMenuAction(int tag);
    void yearMenuAction(int tag);

    QVDateTokenField *dateTokenField() const { return mDateTokenField; }
    QVDateTokenField *dayTokenField() const { return mDayTokenField; }
    QLabel *dateSample() const { return mDateSample; }
    // Says why an emptied format cannot be left; hidden otherwise.
    QLabel *formatMessage() const { return mFormatMessage; }
    QComboBox *weekFirstDayPopUpButton() const { return mWeekFirstDayPopUpButton; }
    QMenu *dayMenu() const { return mDayMenu; }
    QMenu *monthMenu() const { return mMonthMenu; }
    QMenu *yearMenu() const { return mYearMenu; }

protected:
    QWidget *makeEditor() override;
    QVariantList storeEntries() const override;
    void saveEntriesToStore(const QVariantList &entries) override;
    QString notificationName() const override;
    QVFormatterPtr columnFormatterOfEntry(const QVariantMap &entry) const override;
    QVariantMap newEntry() const override;
    QString deleteMessage(const QVariantMap &entry) const override;
    void refreshEditor() override;
    bool endEditing() override;
    // An entry whose format is empty may be deleted: that ends its editing too.
    bool deleteEndsEditing() const override;
    QWidget *editorFirstResponderAfterAdd() const override;
    void didSaveEntries(bool notify) override;
    void willLoad() override;

private:
    void menuAction(QVDateFormatToken::Menu menu, int tag);
    QList<QVDateFormatToken> shouldAddObjects(const QList<QVDateFormatToken> &elements, int index);
    void fillMenus();

    QDate mDateReference;
    QVDateTokenField *mDateTokenField = nullptr;
    QVDateTokenField *mDayTokenField = nullptr;
    QMenu *mDayMenu = nullptr;
    QMenu *mMonthMenu = nullptr;
    QMenu *mYearMenu = nullptr;
    QLabel *mDateSample = nullptr;
    QLabel *mFormatMessage = nullptr;
    QComboBox *mWeekFirstDayPopUpButton = nullptr;
    int mWeekFirstDay = 1;
    bool mAdjustPending = false;
    // The format field has been edited (given the keyboard, typed, dropped
    // on) since its entry was shown: its editing has to end before
    // another row, a new entry or a save.
    bool mFormatEditing = false;
    bool mRefusedThisPass = false;
};
