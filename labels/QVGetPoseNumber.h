#pragma once
// The pose-number sheet: how many consecutive labels each row fills, and
// the position on the first sheet where the first label goes. A
// window-modal dialog opened with open() through the document's presenter;
// its end hands both values and whether OK was chosen.

#include <QDialog>

#include <functional>

class QDialogButtonBox;
class QSpinBox;
class QVSheetPresenter;

class QVGetPoseNumber : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kPoseNumberKey = "QVPoseNumber";
    static constexpr const char *kPoseStartKey = "QVPoseStart";

    explicit QVGetPoseNumber(QWidget *parent = nullptr);

    // Values of 0 or less show 1.
    void setPoseNumber(qint32 number);
    // The start, kept within 1 … maximum; the field is off for a maximum of
    // 1. Before any layout the caller gives the format's labels per page.
    void setPoseStartPositionInPoseStartMax(quint32 start, quint32 maximum);
    qint32 poseNumber() const;
    qint32 poseStart() const;
    // OK is on exactly for a pose number above 0 and a start from 1 to the
    // maximum.
    bool isOkEnabled() const;

    // Opens the sheet over `window` through `presenter`; `ended` receives
    // {"QVPoseNumber", "QVPoseStart"} and 1 for OK, 0 for Cancel.
    static QVGetPoseNumber *getSheetForWindow(QWidget *window, QVSheetPresenter &presenter,
                                              quint32 poseNumber, quint32 poseStart, quint32 poseStartMax,
                                              std::function<void(const QVariantMap &, int)> ended);

private:
    void enableOkButton();

    QSpinBox *mPoseNumberTextField = nullptr;
    QSpinBox *mPoseStartTextField = nullptr;
    QDialogButtonBox *mButtons = nullptr;
    qint32 mPoseStartMax = 1;
};
