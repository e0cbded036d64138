#pragma once
// A read-only view of an HTML page that comes from elsewhere (the release
// notes of the bundle, an update's read-me): it loads nothing the page
// names (no pictures, style sheets or other pages), follows links inside
// the page itself, and hands only http, https and mailto links to the
// desktop; every other link does nothing. It is the program's reading
// view: a pressed link shows orange while the button is held, and is
// followed only when the button goes up on it (dragging off it sends
// nothing and selects no text).

#include "controls/QVTextViewHTML.h"

#include <functional>

class QVNotesBrowser : public QVTextViewHTML, private QVTextViewHTMLDelegate
{
    Q_OBJECT
public:
    explicit QVNotesBrowser(QWidget *parent = nullptr);

    // What opens outside links; tests install one that records. Null
    // restores the desktop's.
    using LinkOpener = std::function<void(const QUrl &url)>;
    static void setLinkOpener(LinkOpener opener);
    static bool isOutsideLink(const QUrl &url);

    QVariant loadResource(int type, const QUrl &name) override;

private:
    void followLink(const QUrl &url);
    // A released link comes here: the page's own rules follow it.
    bool textViewClickedOnLinkAtIndex(QVTextViewHTML &view, const QString &link, int index) override;
};
