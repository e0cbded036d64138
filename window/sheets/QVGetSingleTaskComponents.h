#pragma once
// The sheet that chooses which components of a task to copy to another
// task (a task dropped on a task of the task list). It ends with its info
// (the caller's, with "QVTaskFlags": the ticked components) and a code, 1
// for OK and 0 for Cancel; the info is filled whatever the code.
//
// Only the components the source task records can be ticked, and all of
// them start ticked; OK needs one. QVGetMultipleTaskComponents adds the
// destinations to choose, QVGetMultipleStyle gives one design to tasks.
#include <QDialog>
#include <QVariantMap>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QVSheetPresenter;

class QVGetSingleTaskComponents : public QDialog
{
    Q_OBJECT
public:
    // The info keys.
    static constexpr const char *kSourceNameKey = "QVTaskSourceName";
    static constexpr const char *kDestinationNameKey = "QVTaskDestinationName";
    static constexpr const char *kDestinationNamesKey = "QVTaskDestinationNames";
    static constexpr const char *kFlagsKey = "QVTaskFlags";
    using DidEnd = std::function<void(const QVariantMap &info, int returnCode)>;

    QVGetSingleTaskComponents(const QVariantMap &info, quint32 taskFlags, QWidget *parent = nullptr);
    // Opens the sheet through the presenter; `didEnd` gets the info and the code.
    static void getTaskComponentsSheet(QVSheetPresenter &presenter, QWidget *window, const QVariantMap &info,
                                       quint32 taskFlags, DidEnd didEnd);

    // Ticks and enables exactly the components of the flags.
    virtual void setTaskFlags(quint32 flags);
    // The ticked components.
    quint32 checkedFlags() const;
    // The info as it ends: the caller's, with the ticked components.
    virtual QVariantMap endInfo() const;

    QCheckBox *componentButton(quint32 flag) const;
    QPushButton *okButton() const { return mOkButton; }
    QPushButton *cancelButton() const { return mCancelButton; }
    QLabel *messageField() const { return mMessageField; }

protected:
    // Enables OK by what is ticked.
    virtual void checkButtons();
    // For the subclasses: their controls go between the boxes and the buttons.
    QVBoxLayout *contentLayout() const { return mContent; }
    QVariantMap mTaskInfo;
    quint32 mTaskFlags = 0;

private:
    std::array<QCheckBox *, 6> mButtons{};
    QLabel *mMessageField = nullptr;
    QPushButton *mOkButton = nullptr;
    QPushButton *mCancelButton = nullptr;
    QVBoxLayout *mContent = nullptr;
};
