#include "controls/QVTextViewHTML.h"

#include "values/gui/QVImageCache.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace {

QVTextViewHTML::LinkOpener &linkOpener()
{
    static QVTextViewHTML::LinkOpener opener;
    return opener;
}

} // namespace

QVTextViewHTML::QVTextViewHTML(QWidget *parent) : QTextBrowser(parent)
{
    // Links are ours to follow: the browser neither loads nor opens them.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setAcceptRichText(true);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    viewport()->setMouseTracking(true);
}

QVTextViewHTML::~QVTextViewHTML() = default;

void QVTextViewHTML::setLinkOpener(LinkOpener opener)
{
    linkOpener() = std::move(opener);
}

bool QVTextViewHTML::isOpenableLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https") ||
                             scheme == QLatin1StringView("mailto"));
}

const QCursor &QVTextViewHTML::handCursor()
{
    static const QCursor cursor = [] {
        const QImage image = QVImageCache::sharedCache().imageWithName(QStringLiteral("i_hand"));
        if (image.isNull())
            return QCursor(Qt::PointingHandCursor);
        return QCursor(QPixmap::fromImage(image), 5, 0);
    }();
    return cursor;
}

// ---------------------------------------------------------------------------
// Content

void QVTextViewHTML::afterPageChange()
{
    // The text is laid out as it is shown and, up to an anchor, when a link
    // scrolls to it; the pointer is set again by the next move. A page
    // just set holds no edit.
    viewport()->unsetCursor();
    document()->setModified(false);
}

void QVTextViewHTML::setPageContentAnchors(const QTextDocumentFragment &text,
                                           const std::optional<Anchors> &anchors)
{
    document()->clear();
    QTextCursor cursor(document());
    cursor.insertFragment(text);
    mAnchorList = anchors;
    afterPageChange();
    verticalScrollBar()->setSingleStep(12);
    verticalScrollBar()->setValue(0);
}

void QVTextViewHTML::appendPageContentAnchors(const QTextDocumentFragment &text,
                                              const std::optional<Anchors> &anchors)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertFragment(text);
    mAnchorList = anchors;
    afterPageChange();
}

void QVTextViewHTML::setContentWithString(const QString &text)
{
    setPageContentAnchors(QTextDocumentFragment::fromPlainText(text), std::nullopt);
}

void QVTextViewHTML::setContentWithAttributedString(const QTextDocument &text)
{
    setPageContentAnchors(QTextDocumentFragment(&text), std::nullopt);
}

void QVTextViewHTML::setContentWithHTML(const QByteArray &html)
{
    setContentWithHTMLBaseURL(html, QUrl());
}

void QVTextViewHTML::setContentWithHTMLBaseURL(const QByteArray &html, const QUrl &baseUrl)
{
    mBaseUrl = baseUrl;
    document()->setBaseUrl(baseUrl);
    // The page is imported straight into the view's document: no copy.
    document()->setHtml(html.isEmpty() ? QString() : QString::fromUtf8(html));
    mAnchorList = anchorsOfDocument(*document(), html);
    afterPageChange();
    verticalScrollBar()->setSingleStep(12);
    verticalScrollBar()->setValue(0);
}

void QVTextViewHTML::appendContentWithHTML(const QByteArray &html)
{
    const int offset = document()->characterCount() - 1;
    QTextDocument appended;
    appended.setBaseUrl(mBaseUrl);
    if (!html.isEmpty())
        appended.setHtml(QString::fromUtf8(html));
    // The appended page's anchors, where they now stand in the whole text.
    appendPageContentAnchors(QTextDocumentFragment(&appended), anchorsOfDocument(appended, html, offset));
}

QList<QPair<QString, int>> QVTextViewHTML::anchorScanOfHTML(const QByteArray &html)
{
    // The anchors the source declares, <a name="..."> with the name in
    // double quotes, each with an estimate of its place: the visible
    // characters before it (an entity or a paragraph end counts one, a line
    // feed or a tag none). Characters, not bytes: accented text counts as
    // the text shows it.
    QList<QPair<QString, int>> anchors;
    const QString source = QString::fromUtf8(html);
    const qsizetype body = source.indexOf(QLatin1StringView("body"), 0, Qt::CaseInsensitive);
    if (body < 0)
        return anchors;
    const qsizetype size = source.size();
    int count = 0;
    bool inTag = true; // the scan starts inside the body tag
    qsizetype pending = -1;
    for (qsizetype i = body + 4; i < size; ++i) {
        const QChar c = source.at(i);
        if (c == u'<') {
            if (size - i - 1 > 10 && (source.at(i + 1) == u'a' || source.at(i + 1) == u'A') &&
                source.at(i + 2) == u' ') {
                pending = i + 3;
                inTag = true;
            } else if (size - i - 1 > 2 && source.at(i + 1) == u'/' &&
                       (source.at(i + 2) == u'p' || source.at(i + 2) == u'P') && source.at(i + 3) == u'>') {
                i += 3;
                ++count; // a paragraph end is one character
                inTag = false;
            } else {
                inTag = true;
            }
        } else if (c == u'>') {
            if (inTag && pending >= 0) {
                const QString attributes = source.mid(pending, i - pending);
                const qsizetype first = attributes.indexOf(u'"');
                const qsizetype last = attributes.lastIndexOf(u'"');
                if (attributes.toUtf8().size() > 7 &&
                    attributes.contains(QLatin1StringView("name"), Qt::CaseInsensitive) && first >= 0 &&
                    last > first + 1)
                    anchors.append({attributes.mid(first + 1, last - first - 1), count});
            }
            inTag = false;
            pending = -1;
        } else if (!inTag && c != u'\n') {
            if (c == u'&') {
                const qsizetype end = source.indexOf(u';', i);
                i = end < 0 ? size : end; // an entity is one character
            }
            ++count;
        }
    }
    return anchors;
}

QStringList QVTextViewHTML::anchorNamesOfHTML(const QByteArray &html)
{
    QStringList names;
    for (const auto &anchor : anchorScanOfHTML(html))
        names.append(anchor.first);
    return names;
}

std::optional<QVTextViewHTML::Anchors> QVTextViewHTML::anchorsOfDocument(const QTextDocument &document,
                                                                         const QByteArray &html, int offset)
{
    const QList<QPair<QString, int>> scanned = anchorScanOfHTML(html);
    if (scanned.isEmpty())
        return std::nullopt;
    // Where the imported text holds each name; an anchor with no text of
    // its own, between paragraphs, is not held, and keeps the place the
    // scan gives it.
    QHash<QString, int> held;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            for (const QString &name : fragment.charFormat().anchorNames())
                if (!held.contains(name))
                    held.insert(name, fragment.position());
        }
    const int length = std::max(0, document.characterCount() - 1);
    Anchors anchors;
    for (const auto &[name, estimate] : scanned)
        if (!anchors.contains(name))
            anchors.insert(name, offset + held.value(name, std::min(estimate, length)));
    return anchors;
}

QVariant QVTextViewHTML::loadResource(int, const QUrl &name)
{
    // Nothing from the network; files only from under the base folder.
    const QUrl resolved = mBaseUrl.isValid() ? mBaseUrl.resolved(name) : name;
    if (!resolved.isLocalFile() || !mBaseUrl.isLocalFile())
        return QVariant();
    // The base is a page (its folder counts) or a folder.
    const QFileInfo baseInfo(mBaseUrl.toLocalFile());
    const QString base = baseInfo.isDir() ? baseInfo.canonicalFilePath()
                                          : QFileInfo(baseInfo.absolutePath()).canonicalFilePath();
    const QString file = QFileInfo(resolved.toLocalFile()).canonicalFilePath();
    if (base.isEmpty() || file.isEmpty() || !file.startsWith(base + u'/'))
        return QVariant();
    QFile data(file);
    if (!data.open(QIODevice::ReadOnly))
        return QVariant();
    return data.readAll();
}

// ---------------------------------------------------------------------------
// Links

void QVTextViewHTML::handleClickOnLinkAtIndex(const QString &link, int index)
{
    if (mAnchorList && link.startsWith(u'#')) {
        const auto found = mAnchorList->constFind(link.mid(1));
        if (found != mAnchorList->cend()) {
            const int length = document()->characterCount() - 1;
            const int at = *found;
            if (at < length) {
                // The anchor's line goes to the top when the page can scroll so far.
                const QTextBlock block = document()->findBlock(at);
                qreal top = document()->documentLayout()->blockBoundingRect(block).top();
                if (const QTextLayout *layout = block.layout(); layout && layout->lineCount() > 0)
                    top += layout->lineForTextPosition(at - block.position()).isValid()
                               ? layout->lineForTextPosition(at - block.position()).y()
                               : 0;
                verticalScrollBar()->setValue(int(std::max<qreal>(0, top - document()->documentMargin())));
            }
            return;
        }
    }
    if (mDelegate && mDelegate->textViewClickedOnLinkAtIndex(*this, link, index))
        return;
    const QUrl url(link);
    if (!isOpenableLink(url))
        return;
    if (linkOpener())
        linkOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

QVTextViewHTML::LinkRange QVTextViewHTML::linkAt(const QPoint &point) const
{
    const QString href = anchorAt(point);
    if (href.isEmpty())
        return {};
    const int position = cursorForPosition(point).position();
    // The fragments of the block, and the one under the point that carries
    // the link (the point may stand just after the character it is on).
    QList<QTextFragment> fragments;
    const QTextBlock block = document()->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid())
            fragments.append(it.fragment());
    const auto carries = [&href](const QTextFragment &f) {
        return f.charFormat().isAnchor() && f.charFormat().anchorHref() == href;
    };
    qsizetype found = -1;
    for (int at : {position, position - 1})
        for (qsizetype i = 0; found < 0 && i < fragments.size(); ++i)
            if (carries(fragments[i]) && at >= fragments[i].position() &&
                at < fragments[i].position() + fragments[i].length())
                found = i;
    if (found < 0)
        return {href, position, position + 1};
    qsizetype first = found, last = found;
    while (first > 0 && carries(fragments[first - 1]))
        --first;
    while (last + 1 < fragments.size() && carries(fragments[last + 1]))
        ++last;
    return {href, fragments[first].position(), fragments[last].position() + fragments[last].length()};
}

bool QVTextViewHTML::pointInLink(const QPoint &point, const LinkRange &range) const
{
    if (range.start < 0 || anchorAt(point) != range.href)
        return false;
    const int position = cursorForPosition(point).position();
    return position >= range.start - 1 && position <= range.end;
}

void QVTextViewHTML::setLinkHighlighted(bool on)
{
    mTracking.highlighted = on;
    QList<QTextEdit::ExtraSelection> selections;
    if (on) {
        // Drawn over the text, not written into it: the page and its undo
        // stay as they are, and the link's own colour comes back by itself.
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(mTracking.range.start);
        selection.cursor.setPosition(mTracking.range.end, QTextCursor::KeepAnchor);
        selection.format.setForeground(QColor(255, 128, 0));
        selections.append(selection);
    }
    setExtraSelections(selections);
}

void QVTextViewHTML::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        const LinkRange range = linkAt(event->position().toPoint());
        if (range.start >= 0 && !document()->isEmpty()) {
            mTracking.active = true;
            mTracking.reentered = false;
            mTracking.range = range;
            setLinkHighlighted(true);
            event->accept();
            return;
        }
    }
    QTextBrowser::mousePressEvent(event);
}

void QVTextViewHTML::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (mTracking.active) {
        // After the press the link stays orange when the pointer first
        // leaves it, until it has come back once.
        const bool inside = pointInLink(point, mTracking.range);
        if (inside && !mTracking.reentered) {
            setLinkHighlighted(true);
            mTracking.reentered = true;
        } else if (!inside && mTracking.reentered) {
            setLinkHighlighted(false);
            mTracking.reentered = false;
        }
        event->accept();
        return;
    }
    // The browser sets its own pointer first; ours replaces it.
    QTextBrowser::mouseMoveEvent(event);
    if (!anchorAt(point).isEmpty())
        viewport()->setCursor(handCursor());
    else
        viewport()->setCursor(isReadOnly() ? Qt::ArrowCursor : Qt::IBeamCursor);
}

void QVTextViewHTML::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mTracking.active) {
        QTextBrowser::mouseReleaseEvent(event);
        return;
    }
    const LinkRange range = mTracking.range;
    const bool inside = pointInLink(event->position().toPoint(), range);
    mTracking.active = false;
    mTracking.reentered = false;
    setLinkHighlighted(false);
    event->accept();
    if (inside)
        handleClickOnLinkAtIndex(range.href, range.start);
}
