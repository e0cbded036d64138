#pragma once
// The program's font manager: line heights that the table derives from its
// font, and the state of the shared font panel.
//
// The font panel shows the font of the active document's selection (or the
// first of several, marked "multiple"), and sends the font the user chooses
// to the manager's target: the document whose window was active last. The
// target is held weakly; a destroyed target counts as none.

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <optional>

class QVFontManager;

// What receives the font panel's choices and keeps it up to date.
class QVFontPanelTarget
{
public:
    virtual ~QVFontPanelTarget() = default;
    // A font was chosen in the panel: the target asks the manager to
    // convert its own fonts (convertFont) and applies them.
    virtual void changeFont(QVFontManager &manager) = 0;
    // The target shows its font in the panel (setSelectedFontIsMultiple).
    virtual void updateFontPanel() = 0;
};

class QVFontManager : public QObject
{
    Q_OBJECT
public:
    static QVFontManager &sharedManager();

    // The height of the text "Texte" set in `font`: the default height of
    // rows and headers.
    qreal defaultLineHeightForFont(const QFont &font) const;
    // The height of "Population" set in `font`.
    qreal defaultLineHeightForFont2(const QFont &font) const;

    // --- the font panel
    // What the panel shows; nothing is told when it shows that already.
    void setSelectedFontIsMultiple(const QFont &font, bool multiple);
    QFont selectedFont() const { return mSelectedFont; }
    bool isMultiple() const { return mMultiple; }
    bool hasSelectedFont() const { return mHasSelectedFont; }
    // While the panel's choice is being handed to the target.
    bool hasChosenFont() const { return mChosenFont.has_value(); }
    // The font that replaces `font` after the user's choice in the panel:
    // the font chosen; `font` itself when nothing was chosen.
    QFont convertFont(const QFont &font) const;
    // The panel's report of a choice: the target is told to change its
    // fonts (nothing happens without a target).
    void fontPanelDidChooseFont(const QFont &font);
    // The target (a QObject that is a QVFontPanelTarget), held weakly.
    void setTarget(QObject *target);
    QVFontPanelTarget *target() const;
    QObject *targetObject() const { return mTarget; }

signals:
    // What the panel shows changed.
    void selectedFontDidChange();

private:
    QVFontManager() = default;

    // Laying out the sample text is costly and the tables ask for the same
    // few fonts at every change of columns: each font's height, once. Read
    // and written on the thread of the widgets only.
    mutable QHash<QString, qreal> mLineHeights;
    QFont mSelectedFont;
    bool mMultiple = false;
    bool mHasSelectedFont = false;
    std::optional<QFont> mChosenFont;
    QPointer<QObject> mTarget;
};
