/*
 * Edits a style's general row colours and font, its frame and its back picture in one pane.
 * refreshUI() copies the attributes into the controls, and the controls' actions send values back
 * under fixed keys; the number fields share one route through fieldKey(). The picture has the
 * longest path: the pop-up either names a catalogue picture at once or opens a file panel, whose
 * answer is checked, perhaps copied into the user's folder, and stored by applyChosenImage().
 * Panel and alert answers can arrive after the calling method has returned, so their callbacks
 * hold guarded pointers and do nothing once the pane is gone.
 */
#include "editors/QVEditor_Task_Pattern_Facette_Fond_Cadre.h"

#include "appearance/QVBackImage.h"
#include "appearance/QVBackImageAccessoryView.h"
#include "appearance/QVBackImageManager.h"
#include "controls/QVPopupButtonArrow.h"
#include "editors/QVEditorTexts.h"
#include "editors/QVEditor_Task_Pattern_Controls.h"
#include "model/QVStyleAttributes.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVAlert.h"
#include "values/gui/QVSafeImageReader.h"
#include "values/gui/QVSheetPresenter.h"
#include "window/QVDocumentHost.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QStandardItemModel>
#include <QToolButton>

#include <cmath>
#include <memory>

using A = QVStyleAttributes;

namespace {

// The argument is a key to look up, even where it reads like a finished French phrase. Rewording
// it at a call changes which entry is searched for, not just the text shown.
QString localized(const char *key)
{
    return QVBundle::mainBundle().localizedStringForKeyValueTable(QString::fromUtf8(key), QString());
}

} // namespace

QVEditor_Task_Pattern_Facette_Fond_Cadre::QVEditor_Task_Pattern_Facette_Fond_Cadre()
{
    buildView();
}

// Repeats the withdrawal done in hide(), for a pane that is destroyed while still shown.
QVEditor_Task_Pattern_Facette_Fond_Cadre::~QVEditor_Task_Pattern_Facette_Fond_Cadre()
{
    if (QVDocumentHost *document = qvDocument())
        document->clearFontManagerTarget(this);
}

// Makes the widgets and their wiring once, from the constructor. The style's values come later,
// when show() calls refreshUI().
void QVEditor_Task_Pattern_Facette_Fond_Cadre::buildView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("QVEditor_Task_Pattern_Facette_Fond_Cadre"));
    auto *grid = new QGridLayout(view);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);

    auto caption = [view](const char *key) {
        auto *label = new QLabel(QVEditorText(key), view);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    // Makes a number field whose two signals take different routes: a step is sent at once, typed
    // text when editing ends. The text and the stepper get the same limits, so neither can reach a
    // value the other refuses.
    auto field = [this, view](double minimum, double maximum, double step, const QString &suffix) {
        auto *text = new QVPatternNumberField(view);
        text->setRange(minimum, maximum);
        text->setStepperRange(minimum, maximum);
        text->setSingleStep(step);
        text->setSuffix(suffix);
        connect(text, &QVPatternNumberField::stepped, this, [this, text] { stepperAction(text); });
        connect(text, &QVPatternNumberField::editingEnded, this,
                [this, text] { controlTextDidEndEditing(text); });
        return text;
    };
    // Makes a colour well bound to one style key. The key is captured by value because the
    // connection outlives this call.
    auto oneKeyWell = [this, view](QLatin1StringView key) {
        auto *well = new QVPatternColorWell(view);
        connect(well, &QVPatternColorWell::colorChosen, this, [this, key](const QColor &color) {
            keepingFocus([&] { sendChange(QString(key), colorValue(color)); });
        });
        return well;
    };
    // The stretch behind the widget takes the rest of the cell, so a well or number field keeps
    // its own width and does not fill the column.
    auto leftAligned = [](QWidget *widget) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(widget);
        row->addStretch(1);
        return row;
    };

    // Left: the rows; middle: the frame; right: the picture.
    mBackgroundColorWell = oneKeyWell(A::kBackgroundColor);
    mForegroundColorWell = oneKeyWell(A::kForegroundColor);
    mTextFontButton = new QToolButton(view);
    mTextFontButton->setObjectName(QStringLiteral("mTextFontButton"));
    mTextFontButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mTextFontButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    mTextFontButton->setMinimumWidth(120);
    connect(mTextFontButton, &QToolButton::clicked, this, [this] { textFontButtonAction(); });
    mTextHeightText = field(0, 100, 1, QStringLiteral(" pt"));
    grid->addWidget(caption("QVLayout_Row_Background"), 0, 0);
    grid->addLayout(leftAligned(mBackgroundColorWell), 0, 1);
    grid->addWidget(caption("QVLayout_Text_Color_Caption"), 1, 0);
    grid->addLayout(leftAligned(mForegroundColorWell), 1, 1);
    grid->addWidget(caption("QVLayout_Font"), 2, 0);
    grid->addWidget(mTextFontButton, 2, 1);
    grid->addWidget(caption("QVLayout_Extra_Height"), 3, 0);
    grid->addLayout(leftAligned(mTextHeightText), 3, 1);

    mContourColorWell = oneKeyWell(A::kContourColor);
    mContourThicknessText = field(0, 20, 1, QStringLiteral(" pt"));
    mShadowPopUpButton = new QComboBox(view);
    mShadowPopUpButton->setObjectName(QStringLiteral("mShadowPopUpButton"));
    // Each item carries its depth as data, 0 for no shadow and then 1 to 5. The action and
    // refreshUI() go by this tag and not by the row.
    mShadowPopUpButton->addItem(QVEditorText("QVLayout_Shadow_None"), qint64(0));
    for (int depth = 1; depth <= 5; ++depth)
        mShadowPopUpButton->addItem(QVEditorText("QVLayout_Shadow_Points").arg(depth), qint64(depth));
    // activated is emitted for a choice by the user and not for setCurrentIndex(), so the
    // selections made in refreshUI() are not sent back as changes.
    connect(mShadowPopUpButton, &QComboBox::activated, this,
            [this](int index) { shadowPopUpButtonAction(index); });
    grid->addWidget(caption("QVLayout_Frame"), 0, 3);
    grid->addLayout(leftAligned(mContourColorWell), 0, 4);
    grid->addWidget(caption("QVLayout_Thickness"), 1, 3);
    grid->addLayout(leftAligned(mContourThicknessText), 1, 4);
    grid->addWidget(caption("QVLayout_Shadow"), 2, 3);
    grid->addWidget(mShadowPopUpButton, 2, 4);

    mImagePopUpButton = new QVPopupButtonArrow(view);
    mImagePopUpButton->setObjectName(QStringLiteral("mImagePopUpButton"));
    // The width follows a fixed count of 14 characters and not the longest entry, so a long
    // picture name cannot widen the pane.
    mImagePopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    mImagePopUpButton->setMinimumContentsLength(14);
    connect(mImagePopUpButton, &QComboBox::activated, this,
            [this](int index) { imagePopUpButtonAction(index); });
    mImagePositionPopUpButton = new QComboBox(view);
    mImagePositionPopUpButton->setObjectName(QStringLiteral("mImagePositionPopUpButton"));
    // The number gives both the text key and the tag: 2 makes the key QVLayout_Position_2 and the
    // item data 2. The byte array behind constData() lives until the end of the whole statement,
    // long enough for the QVEditorText() call inside it.
    for (int position = 0; position <= 3; ++position)
        mImagePositionPopUpButton->addItem(
            QVEditorText(QStringLiteral("QVLayout_Position_%1").arg(position).toUtf8().constData()),
            qint64(position));
    connect(mImagePositionPopUpButton, &QComboBox::activated, this,
            [this](int index) { imagePositionPopUpButtonAction(index); });
    mImageAlphaText = field(0, 100, 10, QStringLiteral(" %"));
    grid->addWidget(caption("QVLayout_Image"), 0, 6);
    grid->addWidget(mImagePopUpButton, 0, 7);
    grid->addWidget(caption("QVLayout_Position"), 1, 6);
    grid->addWidget(mImagePositionPopUpButton, 1, 7);
    grid->addWidget(caption("QVLayout_Opacity"), 2, 6);
    grid->addLayout(leftAligned(mImageAlphaText), 2, 7);
    // Columns 2 and 5 are empty gaps between the three blocks, while column 8 and row 4 take up
    // the spare room.
    grid->setColumnMinimumWidth(2, 20);
    grid->setColumnMinimumWidth(5, 20);
    grid->setColumnStretch(8, 1);
    grid->setRowStretch(4, 1);

    // The tab order does not follow the layout throughout: the shadow pop-up stands in the middle
    // block but comes last. lastKeyView() returns it, so the two have to be changed together.
    QWidget *previous = mBackgroundColorWell;
    for (QWidget *next : std::initializer_list<QWidget *>{
             mForegroundColorWell, mTextFontButton, mTextHeightText, mContourColorWell, mContourThicknessText,
             mImagePopUpButton, mImagePositionPopUpButton, mImageAlphaText, mShadowPopUpButton}) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
    setView(view);
}

QWidget *QVEditor_Task_Pattern_Facette_Fond_Cadre::firstKeyView() const
{
    return mBackgroundColorWell;
}

QWidget *QVEditor_Task_Pattern_Facette_Fond_Cadre::lastKeyView() const
{
    return mShadowPopUpButton;
}

void QVEditor_Task_Pattern_Facette_Fond_Cadre::show(QWidget *host)
{
    QVEditor_Task_Pattern_Facette::show(host);
    // The pop-up keeps the delegate, so it captures a guarded pointer: with the pane gone it
    // answers false and does not call into a destroyed object.
    QPointer<QVEditor_Task_Pattern_Facette_Fond_Cadre> self(this);
    mImagePopUpButton->setDelegate(
        [self](QVPopupButtonArrow &, int index) { return self && self->shouldSelectItem(index); });
    refreshUI();
}

// With the cached font dropped, updateFontPanel() leaves the manager alone until the next
// refreshUI().
void QVEditor_Task_Pattern_Facette_Fond_Cadre::hide()
{
    mTextFontButtonFont.reset();
    if (QVDocumentHost *document = qvDocument())
        document->clearFontManagerTarget(this);
    QVEditor_Task_Pattern_Facette::hide();
}

// Refuses just the item that opens the file panel. Family headings pass this test; they are
// disabled in the pop-up's model instead.
bool QVEditor_Task_Pattern_Facette_Fond_Cadre::shouldSelectItem(int index) const
{
    // The arrow keys never open the panel.
    return mImagePopUpButton->itemData(index).toLongLong() != kChooseTag;
}

// Builds the picture menu afresh and returns the row of the picture with this origin and name, or
// -1 if neither catalogue supplied it. Rows 0 to 2 are fixed: no picture, a separator, the item
// that opens the panel. Selecting a row is left to refreshUI(). A row number is good only until
// the next build.
int QVEditor_Task_Pattern_Facette_Fond_Cadre::backImageBuildPopUpMenu(quint32 kind, const QString &name)
{
    QVPopupButtonArrow &popUp = *mImagePopUpButton;
    // clear() and the first addItem() change the current index; blocking the signals keeps
    // listeners from seeing a half-built menu.
    const QSignalBlocker block(&popUp);
    popUp.clear();
    popUp.addItem(QVEditorText("QVLayout_No_Image"), qint64(0));
    popUp.insertSeparator(1);
    popUp.addItem(localized("Choisir une image..."), kChooseTag);
    // A QComboBox has a QStandardItemModel unless given another, and the cast is needed to disable
    // single items. If it gives null, the headings are added without being disabled.
    auto *model = qobject_cast<QStandardItemModel *>(popUp.model());
    int found = -1;
    QVBackImageManager &manager = QVBackImageManager::sharedManager();
    // origin both finds the catalogue and becomes the tag of its pictures, from which
    // imagePopUpButtonAction() later knows the kind to send.
    auto addCatalogue = [&](quint32 origin, const char *topTitle) {
        QVImageCatalogue *catalogue = manager.catalogueOfOrigin(origin);
        // A catalogue that cannot be read adds nothing.
        if (!catalogue || !catalogue->load().isNull() || catalogue->familyNames().isEmpty())
            return;
        for (const QString &family : catalogue->familyNames()) {
            // An empty family is skipped before its separator and heading are added, so no heading
            // stands without pictures under it.
            const QList<QVImageCatalogue::ImagePtr> images = catalogue->imagesOfFamily(family);
            if (images.isEmpty())
                continue;
            popUp.insertSeparator(popUp.count());
            popUp.addItem(family == QVCatalogueImage::topFamily() ? localized(topTitle)
                                                                  : catalogue->shownFamilyName(family),
                          kFamilyTag);
            if (model)
                if (QStandardItem *item = model->item(popUp.count() - 1))
                    item->setEnabled(false);
            for (const QVImageCatalogue::ImagePtr &image : images) {
                popUp.addItem(image->shownName(), qint64(origin));
                // The shown name is for reading; the name stored under kImageNameRole is the one
                // the style keeps. Origin and name must both match, because the two catalogues may
                // each have a picture of the same name.
                popUp.setItemData(popUp.count() - 1, image->imageName(), kImageNameRole);
                if (origin == kind && image->imageName() == name)
                    found = popUp.count() - 1;
            }
        }
    };
    // The user's own pictures first.
    addCatalogue(QVCatalogueImage::kPersonalOrigin, "Mes fonds");
    addCatalogue(QVCatalogueImage::kBuiltInOrigin, "Fonds Quirel");
    return found;
}

// Fills the controls from the style, with a fallback for a colour or number that cannot be read.
// It runs at each show(), and again after a panel or alert ends without a change, to put the
// pop-up back on the style's picture.
void QVEditor_Task_Pattern_Facette_Fond_Cadre::refreshUI()
{
    auto numberOr = [this](QLatin1StringView key, double fallback) {
        return A::numberOf(styleAttribute(key)).value_or(fallback);
    };
    mBackgroundColorWell->setColor(colorOf(styleAttribute(A::kBackgroundColor)).value_or(Qt::white));
    mForegroundColorWell->setColor(colorOf(styleAttribute(A::kForegroundColor)).value_or(Qt::white));

    // Cached for updateFontPanel(), so it has to be set before the document is told to update the
    // panel.
    mTextFontButtonFont = fontOf(styleAttribute(A::kTextFont));
    mTextFontButton->setText(QVPatternControls::fontButtonTitle(mTextFontButtonFont));
    if (QVDocumentHost *document = qvDocument())
        document->updateFontPanel();

    // Remembered as a float so that controlTextDidEndEditing() can tell whether typing changed it.
    // That comparison narrows the field's value in the same way: 0.1 as a double and 0.1 as a
    // float are not equal.
    mTextHeight = float(numberOr(A::kTextEase, 0));
    mTextHeightText->setRange(0, 100);
    mTextHeightText->setStepperRange(0, 100);
    mTextHeightText->showValue(mTextHeight);

    mContourColorWell->setColor(colorOf(styleAttribute(A::kContourColor)).value_or(Qt::black));
    mContourThicknessText->showValue(numberOr(A::kContourThickness, 0));

    // A depth of 3 selects the item tagged 3. Without a readable number the first item, no shadow,
    // is shown and nothing is written to the style.
    if (const auto shadow = A::numberOf(styleAttribute(A::kContourShadow)))
        QVPatternControls::selectItemWithTag(*mShadowPopUpButton, qint64(*shadow));
    else {
        const QSignalBlocker block(mShadowPopUpButton);
        mShadowPopUpButton->setCurrentIndex(0);
    }

    // The picture pop-up, built again: pictures come and go in the folders.
    const quint32 kind = A::unsignedOf(styleAttribute(A::kBackImage));
    // Only a real string counts as a name; toString() alone would also turn a stored number into
    // text and search the catalogues for it.
    const QVariant nameValue = styleAttribute(A::kBackImageName);
    const QString name = nameValue.metaType().id() == QMetaType::QString ? nameValue.toString() : QString();
    const int found = backImageBuildPopUpMenu(kind, name);
    {
        const QSignalBlocker block(mImagePopUpButton);
        if (kind == A::NoBackImage) {
            mImagePopUpButton->setCurrentIndex(0);
        } else if (found < 0) {
            // A picture the catalogues do not have (used where it lies, or
            // gone from its folder): shown by its name, the style unchanged.
            const QString title =
                name.isEmpty() ? localized("Image sans nom") : QFileInfo(name).completeBaseName();
            // Goes in before the item that opens the panel, and lasts until the next build clears
            // the menu. The title drops the folder and the last suffix, so sea.view.png is shown
            // as sea.view.
            mImagePopUpButton->insertItem(2, title, kUnknownTag);
            mImagePopUpButton->setCurrentIndex(2);
        } else {
            mImagePopUpButton->setCurrentIndex(found);
        }
    }
    QVPatternControls::selectItemWithTag(*mImagePositionPopUpButton,
                                         qint64(A::unsignedOf(styleAttribute(A::kBackImagePosition))));
    mImageAlphaText->showValue(numberOr(A::kBackImageAlpha, 0));
}

// ---- actions

void QVEditor_Task_Pattern_Facette_Fond_Cadre::imagePopUpButtonAction(int index)
{
    if (index < 0 || index >= mImagePopUpButton->count())
        return;
    // The tag decides the action: open the panel, remove the picture, or take a catalogue picture.
    // An item with any other tag sends nothing and just gives the pop-up the focus.
    const qint64 tag = mImagePopUpButton->itemData(index).toLongLong();
    if (tag == kChooseTag) {
        backImageChooseImage();
        return;
    }
    if (tag == 0) {
        // The name stays: choosing the picture again finds it.
        sendChange(QString(A::kBackImage), qint64(0), true);
    } else if (tag == QVCatalogueImage::kBuiltInOrigin || tag == QVCatalogueImage::kPersonalOrigin) {
        // The origin is sent as the back image kind itself, so both sets of numbers have to agree;
        // backImageBuildPopUpMenu() relies on the same when it compares origin with kind. No
        // picture data goes along here, unlike in applyChosenImage().
        sendChange2(QString(A::kBackImage), tag, QString(A::kBackImageName),
                    mImagePopUpButton->itemData(index, kImageNameRole).toString(), true);
    }
    mImagePopUpButton->setFocus();
}

// Starts the file panel and leaves the answer to backImageChooseImagePanelDidEnd(). Without a
// document no panel can open, and the refresh puts the style's picture back in the pop-up in place
// of the item just chosen.
void QVEditor_Task_Pattern_Facette_Fond_Cadre::backImageChooseImage()
{
    QVDocumentHost *document = qvDocument();
    if (!document) {
        refreshUI();
        return;
    }
    // Shared with the callback, which keeps the accessory view alive after this method has
    // returned, for as long as the panel may need its checkbox.
    auto accessory = std::make_shared<QVBackImageAccessoryView>();
    accessory->setCopyButton(true);
    QVOpenPanel panel;
    panel.title = localized("Choisir une image...");
    panel.directory =
        QVUserDefaults::stringValueForKeyInDefaultValue(QString::fromLatin1(kFolderKey), QString());
    // One pattern for each format Qt can read here, so png gives *.png. The patterns go by file
    // name alone; the content is tested once a file is chosen.
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    panel.nameFilters = {localized("Images") + QStringLiteral(" (") + patterns.join(u' ') + u')'};
    accessory->installInPanel(panel);
    QPointer<QVEditor_Task_Pattern_Facette_Fond_Cadre> self(this);
    document->sheetPresenter().beginOpenPanelWithCheckBox(
        panel, [self, accessory](const QStringList &paths, bool copy) {
            if (self)
                self->backImageChooseImagePanelDidEnd(paths, copy);
        });
}

// Decides how the style refers to the chosen file: as a personal picture by its bare name if it
// lies in the user's folder or is copied there, else as an own picture by its path. The bytes are
// read once and passed down each branch, so what is stored is what was tested, even if the user
// answers a question in between.
void QVEditor_Task_Pattern_Facette_Fond_Cadre::backImageChooseImagePanelDidEnd(const QStringList &paths,
                                                                               bool copy)
{
    QVDocumentHost *document = qvDocument();
    // No path means no choice, so the style is left alone. Of several paths the first alone is
    // used.
    if (!document || paths.isEmpty() || paths.front().isEmpty()) {
        refreshUI();
        return;
    }
    const QString path = paths.front();
    const QFileInfo info(path);
    // Saved before the file is tested, so the next panel opens in this folder even if the file
    // proves not to be a picture.
    QVUserDefaults::setStringValueForKey(info.absolutePath(), QString::fromLatin1(kFolderKey));
    // The file data is what the style keeps; it must be a picture.
    QFile file(path);
    QByteArray data;
    // A file that cannot be opened leaves data empty and is then treated like an empty one:
    // refresh, no change.
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    if (data.isEmpty() || QVSafeImageReader::fromData(data).isNull()) {
        refreshUI();
        return;
    }
    QVBackImageManager &manager = QVBackImageManager::sharedManager();
    QVError folderError;
    QVImageCatalogue *personal = manager.catalogueOfOrigin(QVCatalogueImage::kPersonalOrigin);
    // Stays empty if there is no personal catalogue or it cannot give its folder. That is not yet
    // an error, because the folder is needed only if a copy was asked for.
    const QString folder = personal ? personal->imagesFolderPath(&folderError) : QString();
    // The alert may be raised after the question below has been answered, by which time the
    // document could be gone, so it is held by a guarded pointer.
    QPointer<QVDocumentHost> guard(document);
    const auto alert = [guard](const QString &message) {
        if (!guard)
            return;
        guard->sheetPresenter().beginAlert(QVAlert::applicationAlert(message), {});
    };
    // Already one of the user's pictures: named as such, never copied.
    if (!folder.isEmpty() && QFileInfo(folder).canonicalFilePath() == info.canonicalPath()) {
        // Both paths are canonical, so a folder reached through a symbolic link still counts as
        // the same one. A picture in a subfolder does not match and is handled like one from
        // elsewhere.
        applyChosenImage(A::PersonalBackImage, info.fileName(), data);
        return;
    }
    if (!copy) {
        applyChosenImage(A::OwnBackImage, path, data);
        return;
    }
    if (folder.isEmpty()) {
        // A copy was wanted but there is nowhere to put it. The user is told why, and the picture
        // is still used from where it lies.
        alert(folderError.localizedDescription());
        applyChosenImage(A::OwnBackImage, path, data);
        return;
    }
    QPointer<QVEditor_Task_Pattern_Facette_Fond_Cadre> self(this);
    // Runs either at once or when the question is answered, after this method has returned, so
    // path and data are captured by value.
    const auto copyIn = [self, path, data, alert] {
        if (!self)
            return;
        // The copy is written beside the old picture and renamed over it
        // only once whole; its redrawn copies are forgotten.
        QVBackImageAccessoryView accessory;
        QVError error;
        // The name comes from finishPanel() and not from the path, and is stored as returned. An
        // empty one means the copy failed; the picture is then kept as an own picture under its
        // original path.
        const QString name = accessory.finishPanel(path, true, &error);
        if (name.isEmpty()) {
            alert(localized("QVError_Copying_Image_BackImage_Folder"));
            self->applyChosenImage(A::OwnBackImage, path, data);
            return;
        }
        self->applyChosenImage(A::PersonalBackImage, name, data);
    };
    // The user is asked only if the folder already has a file of this name; otherwise the copy
    // replaces nothing.
    if (!QFileInfo::exists(folder + u'/' + info.fileName())) {
        copyIn();
        return;
    }
    QVAlert question =
        QVAlert::withButtons(QVAlert::Style::Warning, QStringLiteral("Quirel"),
                             localized("BackImage_Folder_Remplace").arg(info.fileName()),
                             localized("Remplacer"), localized("Ne pas remplacer"), localized("Annuler"));
    // The default answer copies over the file in the folder. The alternate one leaves that file
    // alone and uses the chosen picture by its path. Any other answer keeps the style as it was,
    // and the refresh takes the choose item out of the pop-up.
    document->sheetPresenter().beginAlert(question, [self, path, data, copyIn](int answer) {
        if (!self)
            return;
        if (answer == QVAlert::DefaultReturn)
            copyIn();
        else if (answer == QVAlert::AlternateReturn)
            self->applyChosenImage(A::OwnBackImage, path, data);
        else
            self->refreshUI();
    });
}

// Kind, name and bytes travel in one change, so the style does not pass through a state with the
// new name and the old picture. The refresh then rebuilds the menu, which was made before a copied
// picture was in the folder.
void QVEditor_Task_Pattern_Facette_Fond_Cadre::applyChosenImage(quint32 kind, const QString &name,
                                                                const QByteArray &data)
{
    sendChange3(QString(A::kBackImage), qint64(kind), QString(A::kBackImageName), name,
                QString(A::kBackImageImage), data, true);
    refreshUI();
}

void QVEditor_Task_Pattern_Facette_Fond_Cadre::shadowPopUpButtonAction(int index)
{
    if (index < 0 || index >= mShadowPopUpButton->count())
        return;
    // Sends the depth held by the item, which also keeps working if the order of the items
    // changes.
    sendChange(QString(A::kContourShadow), qint64(mShadowPopUpButton->itemData(index).toLongLong()));
    mShadowPopUpButton->setFocus();
}

void QVEditor_Task_Pattern_Facette_Fond_Cadre::imagePositionPopUpButtonAction(int index)
{
    if (index < 0 || index >= mImagePositionPopUpButton->count())
        return;
    sendChange(QString(A::kBackImagePosition),
               qint64(mImagePositionPopUpButton->itemData(index).toLongLong()));
    mImagePositionPopUpButton->setFocus();
}

// Takes the font straight from the style and not from the cached copy. If the style has no
// readable font, the manager keeps its selection and the panel opens all the same.
void QVEditor_Task_Pattern_Facette_Fond_Cadre::textFontButtonAction()
{
    QVDocumentHost *document = qvDocument();
    if (!document)
        return;
    mTextFontButton->setFocus();
    if (const auto font = fontOf(styleAttribute(A::kTextFont)))
        QVFontManager::sharedManager().setSelectedFontIsMultiple(*font, false);
    // The panel asks its target for the font to show as it comes forward:
    // the pane is that target by then, or the panel would show what the
    // former target had (the list's font, as several).
    document->setFontManagerTarget(this);
    document->orderFrontFontPanel();
}

void QVEditor_Task_Pattern_Facette_Fond_Cadre::changeFont(QVFontManager &manager)
{
    // A font that arrives when the pane is no longer in its super view is dropped, so a hidden
    // pane does not change the style.
    if (!isInSuperView())
        return;
    if (!manager.hasSelectedFont() && !manager.hasChosenFont())
        return;
    const QFont font = manager.convertFont(manager.selectedFont());
    keepingFocus([&] { sendChange(QString(A::kTextFont), fontValue(font)); });
}

// Passes on the font read by the last refreshUI(). After hide(), or when the style had no readable
// font, the manager's selection is left as it is.
void QVEditor_Task_Pattern_Facette_Fond_Cadre::updateFontPanel()
{
    if (mTextFontButtonFont)
        QVFontManager::sharedManager().setSelectedFontIsMultiple(*mTextFontButtonFont, false);
}

// The one place that ties a number field to its attribute. A field added in buildView() needs a
// line here too, because both field actions do nothing on an empty key.
QString QVEditor_Task_Pattern_Facette_Fond_Cadre::fieldKey(const QVPatternNumberField *field) const
{
    if (field == mTextHeightText)
        return QString(A::kTextEase);
    if (field == mContourThicknessText)
        return QString(A::kContourThickness);
    if (field == mImageAlphaText)
        return QString(A::kBackImageAlpha);
    return QString();
}

// Sends each step as it happens, without comparing it with the value shown before.
void QVEditor_Task_Pattern_Facette_Fond_Cadre::stepperAction(QVPatternNumberField *field)
{
    const QString key = fieldKey(field);
    if (!key.isEmpty())
        keepingFocus([&] { sendChange(key, field->value()); });
}

void QVEditor_Task_Pattern_Facette_Fond_Cadre::controlTextDidEndEditing(QVPatternNumberField *field)
{
    const QString key = fieldKey(field);
    if (key.isEmpty())
        return;
    // Ending an edit does not mean the number changed: with 12.5 shown and 12.5 still in the
    // field, nothing is sent. The other two fields have no remembered value and are sent each
    // time.
    if (field == mTextHeightText && float(field->value()) == mTextHeight)
        return;
    // Not wrapped in keepingFocus(), unlike a step: an edit can end because the focus is moving on
    // to another control.
    sendChange(key, field->value());
}
