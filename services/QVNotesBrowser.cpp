/*
 * A clicked link arrives either through the anchorClicked signal or as a string through the
 * delegate call, and both end in followLink, which alone decides whether to scroll, open or ignore
 * it. Resource requests are answered in loadResource without reading anything.
 */
#include "services/QVNotesBrowser.h"

#include <QDesktopServices>
#include <QImage>

namespace {
// One opener serves all views of the process; while it is empty, followLink uses QDesktopServices.
QVNotesBrowser::LinkOpener gLinkOpener;
} // namespace

QVNotesBrowser::QVNotesBrowser(QWidget *parent) : QVTextViewHTML(parent)
{
    setDelegate(this);
    setSearchPaths({});
    document()->setDocumentMargin(14);
    connect(this, &QTextBrowser::anchorClicked, this, &QVNotesBrowser::followLink);
}

void QVNotesBrowser::setLinkOpener(LinkOpener opener)
{
    gLinkOpener = std::move(opener);
}

bool QVNotesBrowser::isOutsideLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

QVariant QVNotesBrowser::loadResource(int type, const QUrl &)
{
    // An empty picture, so that no "missing image" mark shows either.
    if (type == QTextDocument::ImageResource) {
        QImage nothing(1, 1, QImage::Format_ARGB32_Premultiplied);
        nothing.fill(Qt::transparent);
        return nothing;
    }
    // The base class is not called, as it would look for the named file.
    return QVariant();
}

bool QVNotesBrowser::textViewClickedOnLinkAtIndex(QVTextViewHTML &, const QString &link, int)
{
    followLink(QUrl(link));
    return true;
}

void QVNotesBrowser::followLink(const QUrl &url)
{
    // A link to a place of the page itself: "#name".
    if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment()) {
        scrollToAnchor(url.fragment());
        return;
    }
    // A relative link such as "notes.html#top" has a path, so it skips the scrolling above and,
    // having no scheme, ends here.
    if (!isOutsideLink(url))
        return;
    if (gLinkOpener)
        gLinkOpener(url);
    else
        QDesktopServices::openUrl(url);
}
