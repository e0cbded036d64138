#pragma once
// How a host shows one pane at a time in an area: the panes are made from
// a registry of number to factory per kind of pane (so that panes built
// elsewhere plug in by registering their number), and each area keeps its
// current pane.
//
// Showing the pane of a number: the pane shown already with that number is
// only refreshed; another one is asked whether it may go (it may refuse,
// and then stays with its state); a number without factory leaves the area
// empty. A new pane gets the document (and whatever the host gives it),
// is loaded and shown, and the focus goes from the control before the area
// to the pane's first control, and from its last one to the control after.
#include "editors/QVEditor_Facette.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

template <class Pane> class QVFacetteRegistry
{
public:
    using Factory = std::function<std::unique_ptr<Pane>()>;
    // Installs (or, with an empty function, removes) the factory of a number.
    static void setFactory(quint32 number, Factory factory)
    {
        if (factory)
            factories().insert(number, std::move(factory));
        else
            factories().remove(number);
    }
    static bool hasFactory(quint32 number) { return factories().contains(number); }
    static Factory factory(quint32 number) { return factories().value(number); }
    static std::unique_ptr<Pane> make(quint32 number)
    {
        const auto found = factories().constFind(number);
        if (found == factories().constEnd() || !*found)
            return nullptr;
        return (*found)();
    }

private:
    static QHash<quint32, Factory> &factories()
    {
        static QHash<quint32, Factory> all;
        return all;
    }
};

template <class Pane> class QVFacetteHost
{
public:
    explicit QVFacetteHost(QWidget *area = nullptr) : mArea(area) {}
    ~QVFacetteHost() { releasePane(); }
    QVFacetteHost(const QVFacetteHost &) = delete;
    QVFacetteHost &operator=(const QVFacetteHost &) = delete;

    void setArea(QWidget *area) { mArea = area; }
    QWidget *area() const { return mArea; }
    Pane *pane() const { return mPane.get(); }
    quint32 shownNumber() const { return mPane ? mPane->identification() : 0; }

    enum Result
    {
        Refreshed, // the pane of that number was shown: refreshed only
        Refused,   // the shown pane refused to go: nothing changed
        Shown,     // a new pane is shown
        Empty,     // no pane for the number: the area is empty
    };

    // `prepare` gives a new pane what the host gives its panes (the task
    // editor) before it is loaded; `before` and `after` are the controls
    // around the area in the focus chain.
    Result showPane(quint32 number, const std::function<void(Pane &)> &prepare = {},
                    QWidget *before = nullptr, QWidget *after = nullptr)
    {
        if (mPane && mPane->identification() == number) {
            mPane->refreshUI();
            return Refreshed;
        }
        if (mPane) {
            if (!mPane->shouldHide())
                return Refused;
            releasePane();
        }
        std::unique_ptr<Pane> pane = QVFacetteRegistry<Pane>::make(number);
        if (!pane)
            return Empty;
        pane->setQVDocument(mDocument);
        if (prepare)
            prepare(*pane);
        pane->load();
        pane->show(mArea);
        QWidget *first = pane->firstKeyView();
        if (before && first)
            QWidget::setTabOrder(before, first);
        else if (before && after)
            QWidget::setTabOrder(before, after);
        pane->setLastKeyViewNextKeyView(after);
        mPane = std::move(pane);
        return Shown;
    }

    // Frees the shown pane (which hides it first).
    void releasePane() { mPane.reset(); }

    void setDocument(QVDocumentHost *document) { mDocument = document; }

private:
    QPointer<QWidget> mArea;
    QVDocumentHost *mDocument = nullptr; // the host's, which outlives it
    std::unique_ptr<Pane> mPane;
};
