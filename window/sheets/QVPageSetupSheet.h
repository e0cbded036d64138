#pragma once
// The program's own page set-up sheet, opened by "Format d'impression…":
// the paper, its orientation and the scale of a design's print
// information. The system's page set-up serves only the printers it knows,
// and sheets are often printed to a file. The sheet edits a copy of the
// print information and nothing else; the document applies it.
//
// It offers no margins: a label or sheet design places its graphics on the
// whole paper and keeps no margins of its own, so margins chosen here would
// be dropped. A label design keeps no scale either: the scale is offered
// for sheets only.
#include "platform/QVPrintInfo.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;

class QVPageSetupSheet : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kObjectName = "QVPageSetupSheet";

    explicit QVPageSetupSheet(QWidget *parent = nullptr);

    // Shows the paper (a size among the sheet's papers, else the size as
    // it is, named "custom"), the orientation and the scale of `info`.
    void setPrintInfo(const QVPrintInfo &info);
    // Whether the scale is offered (and changed); shown by default.
    void setScaleShown(bool shown);
    // The print information given, with what the sheet shows; its other
    // attributes, unknown keys included, kept.
    QVPrintInfo printInfo() const;

    QComboBox *paperMenu() const { return mPaperMenu; }
    QComboBox *orientationMenu() const { return mOrientationMenu; }
    QSpinBox *scaleField() const { return mScaleField; }
    QPushButton *okButton() const { return mOkButton; }

private:
    QVPrintInfo mInfo;
    QComboBox *mPaperMenu;
    QComboBox *mOrientationMenu;
    QSpinBox *mScaleField;
    QPushButton *mOkButton;
    bool mScaleShown = true;
};
