/*
 * Builds alerts as plain values and derives from their fields what Escape answers and which icon
 * fits. The ready-made alerts all go through withButtons, which ties each return code to a title's
 * position. escapeReturn and kind read the fields at the time of the call, so buttons,
 * cancelReturn or critical changed after building still count.
 */
#include "values/gui/QVAlert.h"

#include "platform/QVBundle.h"

#include <algorithm>

QVAlert QVAlert::withButtons(Style style, const QString &messageText, const QString &informativeText,
                             const QString &defaultButton, const QString &alternateButton,
                             const QString &otherButton)
{
    QVAlert alert;
    alert.style = style;
    alert.messageText = messageText;
    alert.informativeText = informativeText;
    const std::pair<const QString *, int> buttons[] = {
        {&defaultButton, DefaultReturn}, {&alternateButton, AlternateReturn}, {&otherButton, OtherReturn}};
    // An empty title drops its button but shifts no code: with only the first and third titles
    // given, the answers are 1 and -1.
    for (const auto &[title, code] : buttons) {
        if (!title->isEmpty())
            alert.buttons.append({*title, code});
    }
    return alert;
}

int QVAlert::escapeReturn() const
{
    const auto has = [this](int code) {
        return std::any_of(buttons.begin(), buttons.end(),
                           [code](const Button &b) { return b.returnCode == code; });
    };
    // A cancelReturn that no button answers is passed over, so Escape cannot yield a code the
    // alert does not offer.
    if (cancelReturn && has(*cancelReturn))
        return *cancelReturn;
    if (has(OtherReturn))
        return OtherReturn;
    return buttons.isEmpty() ? DefaultReturn : buttons.first().returnCode;
}

QVAlert QVAlert::saveConfirmation(const QString &messageText, const QString &informativeText)
{
    return withButtons(Style::Critical, messageText, informativeText, saveButtonTitle(),
                       dontSaveButtonTitle(), cancelButtonTitle());
}

QVAlert QVAlert::applicationAlert(const QString &informativeText)
{
    return withButtons(Style::Warning, QString::fromLatin1(kApplicationAlertTitle), informativeText,
                       okButtonTitle());
}

QVAlert QVAlert::errorAlert(const QString &sentence)
{
    // The window's title already names the program: the sentence, not the
    // name once more, is the alert's first line.
    return withButtons(Style::Warning, sentence, QString(), okButtonTitle());
}

QVAlert QVAlert::errorAlert(const QVError &error)
{
    return errorAlert(error.localizedDescription());
}

QString QVAlert::saveButtonTitle()
{
    return QVLocalizedString(QStringLiteral("Enregistrer"));
}

QString QVAlert::dontSaveButtonTitle()
{
    return QVLocalizedString(QStringLiteral("Ne pas enregistrer"));
}

QString QVAlert::cancelButtonTitle()
{
    return QVLocalizedString(QStringLiteral("Annuler"));
}

QString QVAlert::okButtonTitle()
{
    return QVLocalizedString(QStringLiteral("D'accord"));
}

QVAlert::Kind QVAlert::kind() const
{
    if (buttons.size() > 1 && critical)
        return Kind::Critical;
    // With two or more buttons style is not read: saveConfirmation passes Style::Critical but
    // leaves critical false, so its kind is Question or Warning by its texts.
    if (buttons.size() > 1) {
        // "Enregistrer les modifications ?", "¿Guardar…?": the sentence asks.
        for (const QString *text : {&messageText, &informativeText}) {
            // Trimming lets a question mark followed by spaces or a line break still count; U+FF1F
            // is the full-width form.
            const QString trimmed = text->trimmed();
            if (trimmed.endsWith(u'?') || trimmed.endsWith(u'\uFF1F'))
                return Kind::Question;
        }
        return Kind::Warning;
    }
    switch (style) {
    case Style::Informational:
        return Kind::Information;
    case Style::Critical:
        return Kind::Critical;
    case Style::Warning:
        break;
    }
    return Kind::Warning;
}
