#pragma once
// The program's reading view: a page given as plain text, rich text or HTML,
// set or appended. A link to "#name" scrolls to the anchor of that name;
// any other link goes first to the delegate and, unless it takes it, to the
// link opener (the desktop's, which tests replace). Only http, https and
// mailto links leave the program that way. A pressed link shows orange
// until the button goes up (no nested event loop: the press is followed
// through the mouse events), and the pointer is a hand over links.
//
// The view never fetches anything over the network: pictures and other
// resources of a page load only from files under the page's base folder.
//
// Anchors: the names are those the HTML source gives as <a name="...">
// (name in double quotes); each stands at the place where the imported text
// holds it, so that anchors after accented text land right.

#include <QHash>
#include <QTextBrowser>
#include <QUrl>

#include <functional>
#include <optional>

class QTextDocumentFragment;
class QVTextViewHTML;

class QVTextViewHTMLDelegate
{
public:
    virtual ~QVTextViewHTMLDelegate() = default;
    // True when the delegate took the link.
    virtual bool textViewClickedOnLinkAtIndex(QVTextViewHTML &view, const QString &link, int index) = 0;
};

class QVTextViewHTML : public QTextBrowser
{
    Q_OBJECT
public:
    using Anchors = QHash<QString, int>;
    // Opens a link outside the program; answers whether it did.
    using LinkOpener = std::function<bool(const QUrl &url)>;

    explicit QVTextViewHTML(QWidget *parent = nullptr);
    ~QVTextViewHTML() override;

    void setContentWithString(const QString &text);
    // The rich text of a document (fonts, colours, paragraphs).
    void setContentWithAttributedString(const QTextDocument &text);
    void setContentWithHTML(const QByteArray &html);
    void setContentWithHTMLBaseURL(const QByteArray &html, const QUrl &baseUrl);
    void appendContentWithHTML(const QByteArray &html);
    // The anchors go with the page; none when absent.
    void setPageContentAnchors(const QTextDocumentFragment &text, const std::optional<Anchors> &anchors);
    void appendPageContentAnchors(const QTextDocumentFragment &text, const std::optional<Anchors> &anchors);
    const std::optional<Anchors> &anchorList() const { return mAnchorList; }

    void handleClickOnLinkAtIndex(const QString &link, int index);

    void setDelegate(QVTextViewHTMLDelegate *delegate) { mDelegate = delegate; }
    QVTextViewHTMLDelegate *delegate() const { return mDelegate; }
    // The opener of every view; empty restores the desktop's.
    static void setLinkOpener(LinkOpener opener);
    // Whether a link of page content may leave the program.
    static bool isOpenableLink(const QUrl &url);

    // The names an HTML source declares as anchors (<a name="..."> with the
    // name in double quotes), in order.
    static QStringList anchorNamesOfHTML(const QByteArray &html);
    // The same with the place of each: the visible characters before it.
    static QList<QPair<QString, int>> anchorScanOfHTML(const QByteArray &html);
    // The anchors of a page imported from `html`: each where the document
    // holds it, else where the scan places it; `offset` is added (an
    // appended page). None when the source declares none.
    static std::optional<Anchors> anchorsOfDocument(const QTextDocument &document, const QByteArray &html,
                                                    int offset = 0);

    // The link being pressed, while the button is down.
    bool isTrackingLink() const { return mTracking.active; }
    bool isLinkHighlighted() const { return mTracking.highlighted; }
    // The hand cursor over links.
    static const QCursor &handCursor();

    QVariant loadResource(int type, const QUrl &name) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct LinkRange
    {
        QString href;
        int start = -1;
        int end = -1; // exclusive
    };
    LinkRange linkAt(const QPoint &viewportPoint) const;
    bool pointInLink(const QPoint &viewportPoint, const LinkRange &range) const;
    void setLinkHighlighted(bool on);
    void afterPageChange();

    std::optional<Anchors> mAnchorList;
    QVTextViewHTMLDelegate *mDelegate = nullptr;
    QUrl mBaseUrl;
    struct
    {
        bool active = false;
        bool highlighted = false;
        bool reentered = false;
        LinkRange range;
    } mTracking;
};
