#pragma once
// The base of the layout panes: one per component of the list's look,
// shown by the task editor's layout tab and the style editor panel. Panes
// register their factory under their number (QVFacetteHost.h).
//
// A layout pane keeps no copy of the style: it reads the current style's
// attributes from the document's list and sends every change as one of the
// document's undoable attribute steps; the document's change event then
// makes its host refresh it, after undo and redo too.
#include "editors/QVEditor_Facette.h"
#include "editors/QVFacetteHost.h"

#include <QColor>
#include <QFont>
#include <QLatin1StringView>
#include <QVariant>

#include <functional>
#include <optional>

class QVList;
class QVListDocument;

class QVEditor_Task_Pattern_Facette : public QVEditor_Facette
{
    Q_OBJECT
public:
    // The components' numbers (no 9).
    enum Number : quint32
    {
        kFond_Cadre = 1,
        kFond_Alterne = 2,
        kColumn_Header = 3,
        kTotal = 4,
        kCumul = 5,
        kSous_Total = 6,
        kLigne_Vide = 7,
        kGrid = 8,
        kColumn_Alternative = 10,
        kSelection = 11,
    };
    using Registry = QVFacetteRegistry<QVEditor_Task_Pattern_Facette>;
    using Host = QVFacetteHost<QVEditor_Task_Pattern_Facette>;

    // Installs the factories of the ten layout panes where none is installed.
    static void registerPanes();

    // --- the values as the panes keep them in a style
    static QVariant colorValue(const QColor &color);
    static QVariant fontValue(const QFont &font);
    static std::optional<QColor> colorOf(const QVariant &value);
    static std::optional<QFont> fontOf(const QVariant &value);

protected:
    // The document's list and its headless document; null without a document.
    const QVList *list() const;
    QVListDocument *listDocument() const;
    // The current style's value, else the default table's; nothing without
    // a list.
    QVariant styleAttribute(QLatin1StringView key) const;
    QVariant styleAttribute(const QString &key) const;
    bool styleSwitch(const QString &key) const;

    // One undoable step of one, two or three attributes (the background
    // picture fitted again when asked).
    void sendChange(const QString &key, const QVariant &value, bool adjustBackgroundImage = false);
    void sendChange2(const QString &key1, const QVariant &value1, const QString &key2, const QVariant &value2,
                     bool adjustBackgroundImage = false);
    void sendChange3(const QString &key1, const QVariant &value1, const QString &key2, const QVariant &value2,
                     const QString &key3, const QVariant &value3, bool adjustBackgroundImage = false);
    // Runs a change with the keyboard focus noted first and given back after
    // (the refresh that follows a change may move it).
    void keepingFocus(const std::function<void()> &change);
};
