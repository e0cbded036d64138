#pragma once
// The copy check box that the picture choosers (the style's layout pane,
// the graphic inspector) put in their open panel: on (its start), a picture
// chosen outside the personal folder of its side is copied into it, so that
// documents and designs name it by a bare file name that travels with the
// user's pictures. QVBackImageAccessoryView and QVFrameImageAccessoryView
// are the two sides.
//
//     QVBackImageAccessoryView accessory;
//     QVOpenPanel panel{...};
//     accessory.installInPanel(panel);
//     presenter.beginOpenPanelWithCheckBox(panel, [](const QStringList &paths, bool copy) {
//         const QString name = accessory.finishPanel(paths.value(0), copy, &error); ...
//     });

#include "appearance/QVCatalogueImage.h"
#include "values/gui/QVOpenPanel.h"

class QVImageManager;

class QVImageAccessoryView
{
public:
    explicit QVImageAccessoryView(QVImageSide side) : mSide(side) {}
    virtual ~QVImageAccessoryView() = default;

    QVImageSide side() const { return mSide; }
    // The check box's title in the running language.
    QString copyButtonTitle() const;
    bool copyButton() const { return mCopyButton; }
    void setCopyButton(bool on) { mCopyButton = on; }
    // Gives the panel the check box, in its present state.
    void installInPanel(QVOpenPanel &panel) const;

    // After the panel ended with a file and the box's state: with the box
    // on, the file goes into the personal folder (a file already there
    // stays) and its bare name is answered; with the box off, or when the
    // copy failed (the error says why), an empty name: the caller keeps the
    // file by other means.
    QString finishPanel(const QString &path, bool copy, QVError *error = nullptr);

protected:
    // The manager of the side (the shared one unless a test gave another).
    virtual QVImageManager &manager() const;

private:
    QVImageSide mSide;
    bool mCopyButton = true;
};
