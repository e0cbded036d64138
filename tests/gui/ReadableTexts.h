#pragma once
// What a person reads in a window, checked the way they would read it:
// every label, button, check box, pop-up item, header section and item of a
// list shows its whole text in the rectangle it is drawn in, with the font
// it is drawn in, and no text is left in French in another language (a
// text of the French string tables that the running language's tables do
// not have).

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

class ReadableTexts
{
public:
    // The texts of the French tables, and of the tables of `languageFolder`
    // ("English", "Spanish"...), read from the bundle's files.
    explicit ReadableTexts(const QString &languageFolder);

    // One line for each text of `root` and its shown descendants that is cut
    // or foreign; the pages of tab widgets are each brought forward in turn.
    QStringList problemsIn(QWidget *root) const;
    // Whether a text shown in the running language is a French one.
    bool isForeign(const QString &text) const;
    // Texts of the user's own (the titles of a list's columns), in any
    // language.
    void allow(const QStringList &userTexts);

private:
    void walk(QWidget *widget, QStringList &problems) const;
    void checkWidget(QWidget *widget, QStringList &problems) const;
    void checkForeign(QWidget *widget, const QString &text, QStringList &problems) const;

    bool mFrench = false;
    QSet<QString> mFrenchTexts;
    QSet<QString> mRunningTexts;
    QSet<QString> mUserTexts;
};
