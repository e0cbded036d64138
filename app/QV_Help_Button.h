#pragma once
// A help button: the round "?" of a window or a pane, opening the help book
// at the place its help command names ("Aide Quirel:#sort" opens the
// section on sorting, "Aide Quirel:%formule" looks for the word). A command
// set as the button's tool tip at its making becomes its help command, and
// the tool tip then goes; a button given a target of its own keeps it.

#include <QPushButton>

class QV_Help_Button : public QPushButton
{
    Q_OBJECT
public:
    explicit QV_Help_Button(const QString &helpCommand = QString(), QWidget *parent = nullptr);

    QString helpCommand() const { return mHelpCommand; }
    void setHelpCommand(const QString &command) { mHelpCommand = command; }
    // Takes the tool tip as the help command and clears it, and makes the
    // button open the help when nothing else is connected to it.
    void awakeFromNib();
    // Opens the help at the command's place.
    void helpAction();

private:
    QString mHelpCommand;
    bool mAwake = false;
};
