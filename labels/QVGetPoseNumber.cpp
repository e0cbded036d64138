/*
 * Lets a person enter two numbers in a modal sheet and keeps OK available just while both are
 * usable. getSheetForWindow() builds the sheet, seeds the label count, then the start with its
 * maximum, and hands it to the presenter. The two setters and the spin boxes' change signals all
 * lead to enableOkButton(), which judges the start against mPoseStartMax. When the sheet ends, the
 * callback reads both values, schedules the sheet's deletion and passes the result on.
 */
#include "labels/QVGetPoseNumber.h"

#include "platform/QVBundle.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVSheetPresenter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
QString poseText(const char *key, const char *french)
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(key),
                                                                  QString::fromUtf8(french));
}
} // namespace

QVGetPoseNumber::QVGetPoseNumber(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QVGetPoseNumber"));
    setWindowTitle(poseText("QVGetPoseNumber_Title", "Répétitions"));
    auto *layout = new QVBoxLayout(this);
    auto *intro =
        new QLabel(poseText("QVGetPoseNumber_Text",
                            "Chaque ligne de la liste remplit autant d’étiquettes à la suite ; la première "
                            "étiquette se place à la position choisie de la première planche."),
                   this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    mPoseNumberTextField = new QSpinBox(this);
    mPoseNumberTextField->setObjectName(QStringLiteral("mPoseNumberTextField"));
    // The range goes below 1 so that 0 or -1 can stand in the box; enableOkButton() then turns OK
    // off instead of the box refusing the entry.
    mPoseNumberTextField->setRange(-1, 9999);
    mPoseStartTextField = new QSpinBox(this);
    mPoseStartTextField->setObjectName(QStringLiteral("mPoseStartTextField"));
    mPoseStartTextField->setRange(-1, 99999);
    form->addRow(poseText("QVGetPoseNumber_Number", "Étiquettes par ligne :"), mPoseNumberTextField);
    form->addRow(poseText("QVGetPoseNumber_Start", "Commencer à la position :"), mPoseStartTextField);
    layout->addLayout(form);
    mButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    mButtons->button(QDialogButtonBox::Ok)->setText(QVAlert::okButtonTitle());
    mButtons->button(QDialogButtonBox::Cancel)->setText(poseText("Annuler", "Annuler"));
    layout->addWidget(mButtons);
    connect(mButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(mButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mPoseNumberTextField, &QSpinBox::valueChanged, this, &QVGetPoseNumber::enableOkButton);
    connect(mPoseStartTextField, &QSpinBox::valueChanged, this, &QVGetPoseNumber::enableOkButton);
}

void QVGetPoseNumber::setPoseNumber(qint32 number)
{
    mPoseNumberTextField->setValue(number > 0 ? number : 1);
    // setValue() signals just a real change, so an unchanged value needs this explicit check.
    enableOkButton();
}

void QVGetPoseNumber::setPoseStartPositionInPoseStartMax(quint32 start, quint32 maximum)
{
    // The maximum is stored before the start is shown, because setValue() below can run
    // enableOkButton() at once. It is capped at the field's own upper limit while still unsigned,
    // so a huge value cannot turn negative in the cast; 0 counts as 1.
    mPoseStartMax = qint32(std::min<quint32>(maximum ? maximum : 1, 99999));
    mPoseStartTextField->setValue(int(std::min<quint32>(start ? start : 1, 99999)));
    mPoseStartTextField->setEnabled(mPoseStartMax > 1);
    enableOkButton();
}

qint32 QVGetPoseNumber::poseNumber() const
{
    return mPoseNumberTextField->value();
}

qint32 QVGetPoseNumber::poseStart() const
{
    return mPoseStartTextField->value();
}

bool QVGetPoseNumber::isOkEnabled() const
{
    return mButtons->button(QDialogButtonBox::Ok)->isEnabled();
}

void QVGetPoseNumber::enableOkButton()
{
    // With a maximum of 24, a start of 24 leaves OK on and 25 turns it off; the number in the
    // field is left as typed.
    mButtons->button(QDialogButtonBox::Ok)
        ->setEnabled(poseNumber() > 0 && poseStart() > 0 && poseStart() <= mPoseStartMax);
}

QVGetPoseNumber *QVGetPoseNumber::getSheetForWindow(QWidget *window, QVSheetPresenter &presenter,
                                                    quint32 poseNumber, quint32 poseStart,
                                                    quint32 poseStartMax,
                                                    std::function<void(const QVariantMap &, int)> ended)
{
    auto *sheet = new QVGetPoseNumber(window);
    // Capped before the cast: 3000000000 becomes 9999, where a plain cast would give a negative
    // number that setPoseNumber() shows as 1.
    sheet->setPoseNumber(qint32(std::min<quint32>(poseNumber, 9999)));
    sheet->setPoseStartPositionInPoseStartMax(poseStart, poseStartMax);
    // The values are copied out before deleteLater(), and they are handed over after Cancel too,
    // so the receiver must look at the answer before using them. An empty `ended` is allowed.
    presenter.beginSheet(sheet, [sheet, ended](int code) {
        const QVariantMap result{{QString::fromLatin1(kPoseNumberKey), sheet->poseNumber()},
                                 {QString::fromLatin1(kPoseStartKey), sheet->poseStart()}};
        const int answer = code == QDialog::Accepted ? 1 : 0;
        sheet->deleteLater();
        if (ended)
            ended(result, answer);
    });
    return sheet;
}
