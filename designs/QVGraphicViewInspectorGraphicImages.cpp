// The graphic facette's pictures: the background pictures of the fill
// pop-up, the frame pictures of the design's frame pop-up, and the open
// panel behind both, whose copy box puts a chosen file into the user's
// pictures (asking before a picture of the same name is replaced).
#include "designs/QVGraphicViewInspectorGraphic.h"

#include "appearance/QVBackImageAccessoryView.h"
#include "appearance/QVBackImageManager.h"
#include "appearance/QVFrameImageAccessoryView.h"
#include "appearance/QVFrameImageManager.h"
#include "controls/QVPopupButtonArrow.h"
#include "graphics/QVGraphicView.h"
#include "graphics/QVLabelGraphic.h"
#include "platform/QVBundle.h"
#include "platform/QVUndoManager.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocumentHost.h"

#include <QComboBox>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>

namespace {

QString imagesText(const char *key)
{
    return QVLocalizedString(QString::fromLatin1(key));
}

// Each kind of picture remembers its own last folder in the user defaults. chooseImage reads the
// key to start the panel there and writes it as soon as a file is chosen, so the folder is kept
// even when the file then fails to load.
constexpr const char *kBackFolderKey = "QVPersonalBackImageFolder";
constexpr const char *kFrameFolderKey = "QVPersonalFrameImageFolder";

// Appends the pictures of a manager's pop-up (its "none" item and first
// separator left out) with their origin and name; answers the index of the
// one in use, the last match, or -1.
int appendPictures(QComboBox *popUp, QVImageManager &manager, bool wanted, quint32 origin,
                   const QString &name)
{
    using R = QVGraphicViewInspectorGraphic;
    int found = -1;
    bool skippedNone = false;
    for (const QVImageManager::MenuEntry &entry : manager.popUpMenuEntries()) {
        // Entries up to and including the first separator are dropped, since both callers have
        // already put their own leading items in the pop-up. A menu with no separator at all would
        // add nothing here.
        if (!skippedNone) {
            if (entry.kind == QVImageManager::MenuEntry::Separator)
                skippedNone = true;
            continue;
        }
        if (entry.kind == QVImageManager::MenuEntry::Separator) {
            popUp->insertSeparator(popUp->count());
            continue;
        }
        popUp->addItem(entry.title);
        const int index = popUp->count() - 1;
        if (entry.kind == QVImageManager::MenuEntry::Header) {
            // Qt's standard item model keeps an item's flags in this role. Storing 0 clears them,
            // so the header shows as text but cannot be picked.
            popUp->setItemData(index, 0, Qt::UserRole - 1); // disabled
            popUp->setItemData(index, R::PlaceholderKind, R::kKindRole);
            continue;
        }
        popUp->setItemData(index, R::PictureKind, R::kKindRole);
        popUp->setItemData(index, entry.tag, R::kOriginRole);
        popUp->setItemData(index, entry.name, R::kNameRole);
        // A match does not end the loop, because the pictures after it still have to be added.
        // Origin and name must both agree: the same name under another origin is another picture.
        if (wanted && entry.tag == origin && entry.name == name)
            found = index;
    }
    return found;
}

} // namespace

int QVGraphicViewInspectorGraphic::fillBuildPopUpMenu(quint32 fill, const QString &name, quint32 origin)
{
    // Removing and adding items can move the current index, and the combo box would report that as
    // if the person had chosen something. The blocker lasts until the method returns, so it also
    // covers the items added by appendPictures.
    const QSignalBlocker block(mFillMenu);
    // The three kinds stay; everything after them is made again.
    while (mFillMenu->count() > 3)
        mFillMenu->removeItem(3);
    // With the three kinds in rows 0 to 2, this separator takes row 3, the chooser row 4, and the
    // pictures start at row 5. The index answered counts rows of the whole pop-up, so it can be
    // used on it directly.
    mFillMenu->insertSeparator(3);
    mFillMenu->addItem(imagesText("Choisir une image..."));
    mFillMenu->setItemData(mFillMenu->count() - 1, ChooserKind, kKindRole);
    // Both picture fills, with and without colour, can have a picture in use. An empty name asks
    // for no match, so the answer is then -1.
    const bool wanted =
        (fill == QVLabelGraphic::kFillImage || fill == QVLabelGraphic::kFillColorImage) && !name.isEmpty();
    return appendPictures(mFillMenu, QVBackImageManager::sharedManager(), wanted, origin, name);
}

int QVGraphicViewInspectorGraphic::strokeImageBuildPopUpMenu(quint32 stroke, const QString &name,
                                                             quint32 origin)
{
    const QSignalBlocker block(mFramePopUp);
    // Unlike the fill pop-up, this one keeps nothing: row 0 becomes the "none" item with kind 0,
    // row 1 a separator, row 2 the chooser, and the pictures start at row 3.
    mFramePopUp->clear();
    mFramePopUp->addItem(imagesText("Graphic_Inspector_Stroke_None"));
    mFramePopUp->setItemData(0, 0, kKindRole);
    mFramePopUp->insertSeparator(1);
    mFramePopUp->addItem(imagesText("Choisir une image..."));
    mFramePopUp->setItemData(mFramePopUp->count() - 1, ChooserKind, kKindRole);
    const bool wanted = stroke == QVLabelGraphic::kStrokeFrameImage && !name.isEmpty();
    return appendPictures(mFramePopUp, QVFrameImageManager::sharedManager(), wanted, origin, name);
}

void QVGraphicViewInspectorGraphic::fillImageSelectImage(quint32 origin, const QString &name)
{
    QVGraphicView *view = graphicView();
    if (!view)
        return;
    // Read before apply runs and captured by value, so that the lambda for the view knows whether
    // graphics were selected at the start. The design's own fill changes only when none were.
    const bool nothing = view->selectedGraphics().isEmpty();
    apply(
        &QVLabelGraphic::canFill, "Label_Editor_Undo_Set_Fill_Image",
        [origin, name](QVLabelGraphic &g) {
            // A fill that already shows a picture keeps its kind: kFillColorImage stays as it is
            // and only its picture changes. Any other fill is first turned into kFillImage.
            if (g.fill() != QVLabelGraphic::kFillImage && g.fill() != QVLabelGraphic::kFillColorImage)
                g.changeFill(QVLabelGraphic::kFillImage, true);
            g.changeFillImageOrigin(origin, true);
            g.changeFillImageName(name, true);
        },
        [origin, name, nothing](QVGraphicView &v) {
            if (!nothing)
                return;
            if (v.fill() != QVLabelGraphic::kFillImage && v.fill() != QVLabelGraphic::kFillColorImage)
                v.changeFill(QVLabelGraphic::kFillImage, true);
            v.changeFillImageOrigin(origin, true);
            v.changeFillImageName(name, true);
        });
}

void QVGraphicViewInspectorGraphic::strokeImageSelectImage(quint32 origin, const QString &name)
{
    QVGraphicView *view = graphicView();
    // The frame belongs to the design: nothing while graphics are selected.
    if (!view || !view->selectedGraphics().isEmpty() || !view->canStroke())
        return;
    // The changes below are grouped so that one undo takes back the stroke kind, origin and name
    // together. The view may have no undo manager, hence the tests around both ends of the group.
    QVUndoManager *undo = view->undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // Only these two origins stand for a picture from the pop-up. Any other origin means "no
    // frame": the stroke is set to none and the name emptied, while the stored origin is left
    // alone.
    if (origin == QVLabelGraphic::kOriginBuiltIn || origin == QVLabelGraphic::kOriginPersonal) {
        view->changeStroke(QVLabelGraphic::kStrokeFrameImage, true);
        view->changeStrokeImageOrigin(origin, true);
        view->changeStrokeImageName(name, true);
    } else {
        view->changeStroke(QVLabelGraphic::kStrokeNone, true);
        view->changeStrokeImageName(QString(), true);
    }
    if (undo) {
        undo->endUndoGrouping();
        undo->setActionName(imagesText("Label_Editor_Undo_Set_Stroke_Image"));
    }
    refreshUI();
}

void QVGraphicViewInspectorGraphic::fillImageChooseImage()
{
    chooseImage(false);
}

void QVGraphicViewInspectorGraphic::strokeImageChooseImage()
{
    chooseImage(true);
}

// Asks for a file, then settles where the picture is to be used from: the user's pictures by name,
// or the file's own place by path. The work goes on in callbacks after this method has returned.
// Paths that use a picture end in applyChosenImage; those that use none, such as cancelling or an
// unreadable file, call refreshUI instead.
void QVGraphicViewInspectorGraphic::chooseImage(bool frame)
{
    QVDocumentHost *doc = document();
    if (!doc) {
        refreshUI();
        return;
    }
    const QString folderKey = QString::fromLatin1(frame ? kFrameFolderKey : kBackFolderKey);
    QVOpenPanel panel;
    panel.title = imagesText("Choisir une image...");
    panel.directory = QVUserDefaults::stringValueForKeyInDefaultValue(folderKey, QString());
    QStringList patterns;
    // Each format Qt can read becomes a pattern, so "png" and "jpg" give a filter ending in
    // "(*.png *.jpg)".
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    panel.nameFilters = {imagesText("Images") + QStringLiteral(" (") + patterns.join(u' ') + u')'};
    std::shared_ptr<QVImageAccessoryView> accessory;
    if (frame)
        accessory = std::make_shared<QVFrameImageAccessoryView>();
    else
        accessory = std::make_shared<QVBackImageAccessoryView>();
    accessory->installInPanel(panel);
    // The inspector or the document may be destroyed while the panel is open. These pointers then
    // turn null and the callback stops, where a plain captured pointer would dangle. The accessory
    // is captured as a shared pointer instead, because finishPanel is called on it long after this
    // method's local variables are gone.
    QPointer<QVGraphicViewInspectorGraphic> self(this);
    QPointer<QVDocumentHost> guard(doc);
    doc->sheetPresenter().beginOpenPanelWithCheckBox(panel, [self, guard, frame, folderKey,
                                                             accessory](const QStringList &paths, bool copy) {
        if (!self || !guard)
            return;
        if (paths.isEmpty()) {
            self->refreshUI();
            return;
        }
        const QString path = paths.front();
        const QFileInfo info(path);
        QVUserDefaults::setStringValueForKey(info.absolutePath(), folderKey);
        // The file is decoded before any copying, so one that is not a readable picture never
        // reaches the user's folder or the design.
        const QImage image(path);
        if (image.isNull()) {
            self->refreshUI();
            return;
        }
        QVImageManager &manager = frame ? static_cast<QVImageManager &>(QVFrameImageManager::sharedManager())
                                        : static_cast<QVImageManager &>(QVBackImageManager::sharedManager());
        // Finding the folder may fail, but that matters only if a copy is wanted. The error is
        // therefore kept and shown further down, not here.
        QVError folderError;
        const QString folder =
            manager.catalogueOfOrigin(QVLabelGraphic::kOriginPersonal)
                ? manager.catalogueOfOrigin(QVLabelGraphic::kOriginPersonal)->imagesFolderPath(&folderError)
                : QString();
        const auto alert = [guard](const QString &message) {
            QVAlert sheet;
            sheet.messageText = QStringLiteral("Quirel");
            sheet.informativeText = message;
            sheet.buttons = {{imagesText("D'accord"), QVAlert::DefaultReturn}};
            guard->sheetPresenter().beginAlert(sheet, {});
        };
        // Already one of the user's pictures: named as such.
        if (!folder.isEmpty() && QFileInfo(folder).canonicalFilePath() == info.canonicalPath()) {
            // Only the file name is stored, as the personal origin already tells the folder. The
            // folders are compared by canonical path, so one reached through a symbolic link still
            // counts as the same. This comes before the copy box is looked at, so a picture is not
            // copied onto itself.
            self->applyChosenImage(frame, image, QVLabelGraphic::kOriginPersonal, info.fileName());
            return;
        }
        if (!copy) {
            // Origin 0 goes with a full path in the name: the picture is used from where it lies.
            // The same pair serves below whenever a copy fails or is declined.
            self->applyChosenImage(frame, image, 0, path);
            return;
        }
        if (folder.isEmpty()) {
            alert(folderError.localizedDescription());
            self->applyChosenImage(frame, image, 0, path);
            return;
        }
        // Kept as a lambda because it runs either at once, when the name is free, or later, from
        // the answer to the question about replacing.
        const auto copyIn = [self, frame, image, path, accessory, alert]() {
            if (!self)
                return;
            QVError error;
            // An empty name is taken as a failed copy. Otherwise the name given back, not the one
            // in the path, is what the design stores.
            const QString name = accessory->finishPanel(path, true, &error);
            if (name.isEmpty()) {
                // The old picture stays whole; this one is used from
                // where it lies. The person learns why (a full disk).
                QString message = imagesText(frame ? "QVError_Copying_Image_FrameImage_Folder"
                                                   : "QVError_Copying_Image_BackImage_Folder");
                if (!error.isNull())
                    message += QStringLiteral("\n\n") + error.localizedDescription();
                alert(message);
                self->applyChosenImage(frame, image, 0, path);
                return;
            }
            self->applyChosenImage(frame, image, QVLabelGraphic::kOriginPersonal, name);
        };
        // Choosing "rose.png" when the folder already holds a "rose.png" leads to the question
        // below; with a free name the copy is made without asking.
        if (!QFileInfo::exists(folder + u'/' + info.fileName())) {
            copyIn();
            return;
        }
        QVAlert question;
        question.messageText = QStringLiteral("Quirel");
        question.informativeText =
            imagesText(frame ? "FrameImage_Folder_Remplace" : "BackImage_Folder_Remplace")
                .arg(info.fileName());
        question.buttons = {{imagesText("Remplacer"), QVAlert::DefaultReturn},
                            {imagesText("Ne pas remplacer"), QVAlert::AlternateReturn},
                            {imagesText("Annuler"), QVAlert::OtherReturn}};
        // Replacing copies the file over, and not replacing leaves the user's picture alone and
        // uses the chosen file by its path. Any other answer changes nothing in the design.
        guard->sheetPresenter().beginAlert(question, [self, frame, image, path, copyIn](int answer) {
            if (!self)
                return;
            if (answer == QVAlert::DefaultReturn)
                copyIn();
            else if (answer == QVAlert::AlternateReturn)
                self->applyChosenImage(frame, image, 0, path);
            else
                self->refreshUI();
        });
    });
}

// The last step for a picture chosen from a file. Unlike the two SelectImage methods, which set an
// origin and a name only, it also hands over the decoded image.
void QVGraphicViewInspectorGraphic::applyChosenImage(bool frame, const QImage &image, quint32 origin,
                                                     const QString &name)
{
    QVGraphicView *view = graphicView();
    if (!view)
        return;
    const bool nothing = view->selectedGraphics().isEmpty();
    if (frame) {
        // Tested when the picture is applied, not when the panel opens. A frame belongs to the
        // design, so it is refused if graphics are selected by then.
        if (!nothing || !view->canStroke()) {
            refreshUI();
            return;
        }
        QVUndoManager *undo = view->undoManager();
        if (undo)
            undo->beginUndoGrouping();
        if (view->stroke() != QVLabelGraphic::kStrokeFrameImage)
            view->changeStroke(QVLabelGraphic::kStrokeFrameImage, true);
        view->changeStrokeImage(image, true);
        view->changeStrokeImageOrigin(origin, true);
        view->changeStrokeImageName(name, true);
        if (undo) {
            undo->endUndoGrouping();
            undo->setActionName(imagesText("Label_Editor_Undo_Set_Stroke_Image"));
        }
        refreshUI();
        return;
    }
    apply(
        &QVLabelGraphic::canFill, "Label_Editor_Undo_Set_Fill_Image",
        [image, origin, name](QVLabelGraphic &g) {
            if (g.fill() != QVLabelGraphic::kFillImage && g.fill() != QVLabelGraphic::kFillColorImage)
                g.changeFill(QVLabelGraphic::kFillImage, true);
            g.changeFillImage(image, true);
            g.changeFillImageOrigin(origin, true);
            g.changeFillImageName(name, true);
        },
        [image, origin, name, nothing](QVGraphicView &v) {
            // With graphics selected, the picture goes to them through the first lambda and the
            // design's own fill stays untouched.
            if (!nothing)
                return;
            if (v.fill() != QVLabelGraphic::kFillImage && v.fill() != QVLabelGraphic::kFillColorImage)
                v.changeFill(QVLabelGraphic::kFillImage, true);
            v.changeFillImage(image, true);
            v.changeFillImageOrigin(origin, true);
            v.changeFillImageName(name, true);
        });
}
