#pragma once
// What an alert says and which buttons it offers; a window's presenter
// (QVSheetPresenter) shows it as a sheet.
#include "platform/QVError.h"

#include <QList>
#include <QString>

#include <optional>

struct QVAlert
{
    enum class Style
    {
        Warning,
        Informational,
        Critical
    };
    struct Button
    {
        QString title;
        int returnCode;
    };

    // The answers of the three buttons of an alert sheet.
    static constexpr int DefaultReturn = 1;
    static constexpr int AlternateReturn = 0;
    static constexpr int OtherReturn = -1;

    Style style = Style::Warning;
    QString messageText;     // the alert's title, shown in bold
    QString informativeText; // the explanation under it
    // In the order of the design: the first answers Return; Escape answers
    // escapeReturn().
    QList<Button> buttons;
    // The answer of the button that leaves everything as it is (Annuler,
    // Non), when it is not the one answering OtherReturn: an alert whose
    // first button acts ("Supprimer", "Oui") names its cancelling one.
    std::optional<int> cancelReturn;
    // A choice shown as a critical alert though it asks: one of its answers
    // takes data away (a column with its values, or one that formulas read).
    bool critical = false;

    // What Escape answers, and an alert closed without a button: the
    // cancelling button's code, else the one answering OtherReturn, else
    // that of the alert's only button; with neither, the first button's
    // (an alert whose first answer is the safe one: "D'accord", "Annuler").
    int escapeReturn() const;

    // An alert of up to three buttons answering 1, 0 and -1; empty titles
    // are left out.
    static QVAlert withButtons(Style style, const QString &messageText, const QString &informativeText,
                               const QString &defaultButton, const QString &alternateButton = QString(),
                               const QString &otherButton = QString());
    // The confirmation of a save: critical, "Enregistrer" (1), "Ne pas
    // enregistrer" (0), "Annuler" (-1), texts from the string tables.
    static QVAlert saveConfirmation(const QString &messageText, const QString &informativeText);
    // A failure at the application's level: titled "Quirel", one button "D'accord" (1).
    static QVAlert applicationAlert(const QString &informativeText);
    // A failure told by an error's own sentence: the sentence is what the
    // alert says first, its window titled "Quirel" as every alert's is; one
    // button "D'accord" (1).
    static QVAlert errorAlert(const QString &sentence);
    static QVAlert errorAlert(const QVError &error);

    // What the alert's icon says: a question (a choice asked in a sentence
    // that ends with a question mark), a warning (any other choice, and
    // warnings and critical failures that only tell), or plain information;
    // a critical choice (`critical`) says so whatever it asks.
    enum class Kind
    {
        Question,
        Warning,
        Critical,
        Information
    };
    Kind kind() const;

    // The button texts, from the default string table.
    static QString saveButtonTitle();
    static QString dontSaveButtonTitle();
    static QString cancelButtonTitle();
    static QString okButtonTitle();
    static constexpr const char *kApplicationAlertTitle = "Quirel";
};
