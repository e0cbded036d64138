/*
 * Gives the layout panes their shared way to read and change the current style. Every read asks
 * qvDocument() afresh and goes through its list, and every change goes to its list document, so no
 * pointer to either is stored between calls. Without a document, reads come back empty and changes
 * do nothing. Colours and fonts are converted on the way, since a style holds them as its own
 * value types wrapped in a QVariant.
 */
#include "editors/QVEditor_Task_Pattern_Facette.h"

#include "document/QVListDocument.h"
#include "editors/QVEditor_Task_Pattern_Facette_Column_Alternative.h"
#include "editors/QVEditor_Task_Pattern_Facette_Column_Header.h"
#include "editors/QVEditor_Task_Pattern_Facette_Cumul.h"
#include "editors/QVEditor_Task_Pattern_Facette_Fond_Alterne.h"
#include "editors/QVEditor_Task_Pattern_Facette_Fond_Cadre.h"
#include "editors/QVEditor_Task_Pattern_Facette_Grid.h"
#include "editors/QVEditor_Task_Pattern_Facette_Ligne_Vide.h"
#include "editors/QVEditor_Task_Pattern_Facette_Selection.h"
#include "editors/QVEditor_Task_Pattern_Facette_Sous_Total.h"
#include "editors/QVEditor_Task_Pattern_Facette_Total.h"
#include "model/QVList.h"
#include "model/QVStyleAttributes.h"
#include "values/gui/QVColorAdditions.h"
#include "values/gui/QVFontAdditions.h"
#include "window/QVDocumentHost.h"

#include <QApplication>
#include <QPointer>

// Only factories are stored here; a pane is built when its factory is called, and the caller then
// owns it. A number already taken is skipped, so a second call replaces nothing.
void QVEditor_Task_Pattern_Facette::registerPanes()
{
    // A number that has a factory already keeps it (a host may have put
    // its own pane there first).
    auto install = [](quint32 number, Registry::Factory factory) {
        if (!Registry::hasFactory(number))
            Registry::setFactory(number, std::move(factory));
    };
    install(kFond_Cadre, [] { return std::make_unique<QVEditor_Task_Pattern_Facette_Fond_Cadre>(); });
    install(kFond_Alterne, [] { return std::make_unique<QVEditor_Task_Pattern_Facette_Fond_Alterne>(); });
    install(kColumn_Header, [] { return std::make_unique<QVEditor_Task_Pattern_Facette_Column_Header>(); });
    install(kTotal, [] { return std::make_unique<QVEditor_Task_Pattern_Facette_Total>(); });
    install(kCumul, [] { return std::make_unique<QVEditor_Task_Pattern_Facette_Cumul>(); });
    install(kSous_Total, [] { return std::make_unique<QVEditor_Task_Pattern_Facette_Sous_Total>(); });
    install(kLigne_Vide, [] { return std::make_unique<QVEditor_Task_Pattern_Facette_Ligne_Vide>(); });
    install(kGrid, [] { return std::make_unique<QVEditor_Task_Pattern_Facette_Grid>(); });
    install(kColumn_Alternative,
            [] { return std::make_unique<QVEditor_Task_Pattern_Facette_Column_Alternative>(); });
    install(kSelection, [] { return std::make_unique<QVEditor_Task_Pattern_Facette_Selection>(); });
}

// Converts to the style's colour type before wrapping; colorOf does the reverse. A bare QColor in
// the variant would be a different type.
QVariant QVEditor_Task_Pattern_Facette::colorValue(const QColor &color)
{
    return QVariant::fromValue(QVColorAdditions::qvColorValueFromColor(color));
}

QVariant QVEditor_Task_Pattern_Facette::fontValue(const QFont &font)
{
    return QVariant::fromValue(QVFontAdditions::qvFontValueFromFont(font));
}

// Unwraps in two steps: the variant must first yield a style colour, which is then turned into a
// QColor. The empty result lets a caller tell a missing colour from a clear one.
std::optional<QColor> QVEditor_Task_Pattern_Facette::colorOf(const QVariant &value)
{
    if (const auto color = QVStyleAttributes::colorOf(value))
        return QVColorAdditions::qvColorFromValue(*color);
    return std::nullopt;
}

// Follows the same path as colorOf, with an empty result when the variant yields no font.
std::optional<QFont> QVEditor_Task_Pattern_Facette::fontOf(const QVariant &value)
{
    if (const auto font = QVStyleAttributes::fontOf(value))
        return QVFontAdditions::qvFontFromValue(*font);
    return std::nullopt;
}

// The pointer leads into the document, so use it at once rather than keep it beyond the document's
// life.
const QVList *QVEditor_Task_Pattern_Facette::list() const
{
    QVDocumentHost *document = qvDocument();
    return document ? &document->listDocument().list() : nullptr;
}

QVListDocument *QVEditor_Task_Pattern_Facette::listDocument() const
{
    QVDocumentHost *document = qvDocument();
    return document ? &document->listDocument() : nullptr;
}

QVariant QVEditor_Task_Pattern_Facette::styleAttribute(QLatin1StringView key) const
{
    // The explicit QString picks the other overload; passing the key as it is would call this
    // method again without end.
    return styleAttribute(QString(key));
}

QVariant QVEditor_Task_Pattern_Facette::styleAttribute(const QString &key) const
{
    const QVList *shown = list();
    return shown ? shown->currentStyleAttribute(key) : QVariant();
}

bool QVEditor_Task_Pattern_Facette::styleSwitch(const QString &key) const
{
    const QVariant value = styleAttribute(key);
    // The kind is tested first, so a value that is not a switch counts as off and never reaches
    // isOn.
    return QVStyleAttributes::isSwitchValue(value) && QVStyleAttributes::isOn(value);
}

void QVEditor_Task_Pattern_Facette::sendChange(const QString &key, const QVariant &value,
                                               bool adjustBackgroundImage)
{
    if (QVListDocument *core = listDocument())
        core->changeCurrentPatternAttribute(key, value, adjustBackgroundImage);
}

// Both attributes travel in one call, so one undo takes them back together. Two calls of
// sendChange would leave two steps, with a half-changed style between them.
void QVEditor_Task_Pattern_Facette::sendChange2(const QString &key1, const QVariant &value1,
                                                const QString &key2, const QVariant &value2,
                                                bool adjustBackgroundImage)
{
    if (QVListDocument *core = listDocument())
        core->changeCurrentPatternAttribute2(key1, value1, key2, value2, adjustBackgroundImage);
}

// The same for settings that only make sense as three; the order of the pairs is passed on as
// given.
void QVEditor_Task_Pattern_Facette::sendChange3(const QString &key1, const QVariant &value1,
                                                const QString &key2, const QVariant &value2,
                                                const QString &key3, const QVariant &value3,
                                                bool adjustBackgroundImage)
{
    if (QVListDocument *core = listDocument())
        core->changeCurrentPatternAttribute3(key1, value1, key2, value2, key3, value3, adjustBackgroundImage);
}

// The change runs synchronously, so the focus is given back after whatever it refreshes before
// returning. A refresh put off until later is not covered.
void QVEditor_Task_Pattern_Facette::keepingFocus(const std::function<void()> &change)
{
    // The change may delete the focused widget; the guarded pointer then becomes null and the
    // focus is left where it is.
    QPointer<QWidget> focus = QApplication::focusWidget();
    change();
    if (focus)
        focus->setFocus();
}
