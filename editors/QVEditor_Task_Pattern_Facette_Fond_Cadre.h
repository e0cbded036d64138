#pragma once
// The layout pane of the table's general look (component 1): row
// background and text colours, the table font and the extra row height,
// the frame's colour, thickness and shadow, and the background picture
// with its position and opacity. Its colours and font are what the other
// panes fall back on.
//
// The picture pop-up is built again at every refresh from the personal
// catalogue (first, so that a picture just added shows) and the built-in
// one. "Choisir une image..." opens the open panel with the copy check box:
// a file from the personal folder is named as one of the user's pictures; a
// file copied into it too (after asking before replacing one of the same
// name); any other is kept in the style as its file data (kind 3) and its
// path is only its title. The arrow keys skip the choose item.
#include "editors/QVEditor_Task_Pattern_Facette.h"
#include "values/gui/QVFontManager.h"

#include <optional>

class QComboBox;
class QToolButton;
class QVPatternColorWell;
class QVPatternNumberField;
class QVPopupButtonArrow;

class QVEditor_Task_Pattern_Facette_Fond_Cadre : public QVEditor_Task_Pattern_Facette,
                                                 public QVFontPanelTarget
{
    Q_OBJECT
public:
    // The tags of the picture pop-up's items besides the kinds 0, 1 and 2.
    static constexpr qint64 kChooseTag = -1;
    static constexpr qint64 kFamilyTag = -2;
    static constexpr qint64 kUnknownTag = -3;
    // The item data role of a picture's file name (the tag is Qt::UserRole).
    static constexpr int kImageNameRole = Qt::UserRole + 1;
    // The user default of the folder the open panel starts in.
    static constexpr const char *kFolderKey = "QVPersonalBackImageFolder";

    QVEditor_Task_Pattern_Facette_Fond_Cadre();
    ~QVEditor_Task_Pattern_Facette_Fond_Cadre() override;

    quint32 identification() const override { return kFond_Cadre; }
    QWidget *firstKeyView() const override;
    QWidget *lastKeyView() const override;
    void show(QWidget *host) override;
    void hide() override;
    void refreshUI() override;

    // QVFontPanelTarget
    void changeFont(QVFontManager &manager) override;
    void updateFontPanel() override;

    QVPatternColorWell *backgroundColorWell() const { return mBackgroundColorWell; }
    QVPatternColorWell *foregroundColorWell() const { return mForegroundColorWell; }
    QToolButton *textFontButton() const { return mTextFontButton; }
    QVPatternNumberField *textHeightText() const { return mTextHeightText; }
    QVPatternColorWell *contourColorWell() const { return mContourColorWell; }
    QVPatternNumberField *contourThicknessText() const { return mContourThicknessText; }
    QComboBox *shadowPopUpButton() const { return mShadowPopUpButton; }
    QVPopupButtonArrow *imagePopUpButton() const { return mImagePopUpButton; }
    QVPatternNumberField *imageAlphaText() const { return mImageAlphaText; }
    QComboBox *imagePositionPopUpButton() const { return mImagePositionPopUpButton; }

    // Rebuilds the picture pop-up; answers the index of the last item of
    // that kind and name, or -1.
    int backImageBuildPopUpMenu(quint32 kind, const QString &name);
    // --- actions
    void imagePopUpButtonAction(int index);
    void backImageChooseImage();
    void shadowPopUpButtonAction(int index);
    void imagePositionPopUpButtonAction(int index);
    void textFontButtonAction();
    void stepperAction(QVPatternNumberField *field);
    void controlTextDidEndEditing(QVPatternNumberField *field);
    // Whether the arrow keys may stop on an item of the picture pop-up.
    bool shouldSelectItem(int index) const;

private:
    void buildView();
    QString fieldKey(const QVPatternNumberField *field) const;
    void backImageChooseImagePanelDidEnd(const QStringList &paths, bool copy);
    void applyChosenImage(quint32 kind, const QString &name, const QByteArray &data);

    QVPatternColorWell *mBackgroundColorWell = nullptr;
    QVPatternColorWell *mForegroundColorWell = nullptr;
    QToolButton *mTextFontButton = nullptr;
    std::optional<QFont> mTextFontButtonFont;
    QVPatternNumberField *mTextHeightText = nullptr;
    float mTextHeight = 0;
    QVPatternColorWell *mContourColorWell = nullptr;
    QVPatternNumberField *mContourThicknessText = nullptr;
    QComboBox *mShadowPopUpButton = nullptr;
    QVPopupButtonArrow *mImagePopUpButton = nullptr;
    QVPatternNumberField *mImageAlphaText = nullptr;
    QComboBox *mImagePositionPopUpButton = nullptr;
};
