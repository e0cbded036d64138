/*
 * Runs a push button whose click passes a help command to QVHelp. Set-up finishes in awakeFromNib,
 * which the constructor calls itself when given a command; otherwise the owner sets a tool tip or
 * command first and then calls it.
 */
#include "app/QV_Help_Button.h"

#include "app/QVHelp.h"
#include "platform/QVBundle.h"

QV_Help_Button::QV_Help_Button(const QString &helpCommand, QWidget *parent)
    : QPushButton(QStringLiteral("?"), parent), mHelpCommand(helpCommand)
{
    setObjectName(QStringLiteral("QV_Help_Button"));
    setAccessibleName(QVLocalized::text("Aide"));
    // A small round button, as help buttons are.
    setFixedSize(22, 22);
    setStyleSheet(QStringLiteral("QPushButton { border: 1px solid palette(mid); border-radius: 11px; "
                                 "font-weight: bold; background: palette(button); }"
                                 "QPushButton:pressed { background: palette(midlight); }"));
    setAutoDefault(false);
    setFocusPolicy(Qt::TabFocus);
    if (!helpCommand.isEmpty())
        awakeFromNib();
}

void QV_Help_Button::awakeFromNib()
{
    // A second call must do nothing: the tool tip is "Aide" by then, no longer a command.
    if (mAwake)
        return;
    mAwake = true;
    if (mHelpCommand.isEmpty())
        mHelpCommand = toolTip();
    setToolTip(QVLocalized::text("Aide"));
    // Opened by the click unless the owner gave the button its own action.
    if (receivers(SIGNAL(clicked(bool))) == 0)
        connect(this, &QPushButton::clicked, this, &QV_Help_Button::helpAction);
    show();
}

void QV_Help_Button::helpAction()
{
    // Read at click time, so a later setHelpCommand takes effect.
    QVHelp::showHelp(mHelpCommand);
}
