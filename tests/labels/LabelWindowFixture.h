#pragma once
// A document window with its label pages, over the grid's test list, and
// helpers that drive the label editor's canvas as the mouse does.

#include "../support/RunningLanguage.h"
#include "../window/DocumentFixture.h"

#include "designs/QVDesignController.h"
#include "designs/QVLabelGraphicView.h"
#include "designs/QVPrintOperation.h"
#include "document/QVComponentMenus.h"
#include "document/QVDisplayType.h"
#include "graphics/QVLabelRectangle.h"
#include "graphics/QVLabelText.h"
#include "graphics/QVLabelTextAttachmentCell.h"
#include "labels/QVDocumentLabel.h"
#include "labels/QVLabelPrintOperation.h"
#include "labels/QVLabelViewerGraphicView.h"
#include "model/QVBuiltInLabels.h"
#include "model/QVColumn.h"
#include "model/QVFormats.h"
#include "model/QVLabel.h"
#include "platform/QVBundle.h"
#include "platform/QVUserDefaults.h"
#include "values/gui/QVKeyState.h"
#include "window/QVDocumentCommands.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSizeF>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>

namespace LabelTest {

// A page of 2 × 4 labels of 200 × 100 points on an A4 sheet.
inline QVariantMap pageFormat(quint32 form = QVFormats::kFormRectangle, quint32 across = 2, quint32 down = 4)
{
    return {{QString(QVFormats::kNameKey), QStringLiteral("Essai 2 × 4")},
            {QString(QVFormats::kPageSizeHKey), 595.0},
            {QString(QVFormats::kPageSizeVKey), 842.0},
            {QString(QVFormats::kMarginSizeHKey), 40.0},
            {QString(QVFormats::kMarginSizeVKey), 60.0},
            {QString(QVFormats::kLabelSizeHKey), 250.0},
            {QString(QVFormats::kLabelSizeVKey), 150.0},
            {QString(QVFormats::kSpaceSizeHKey), 15.0},
            {QString(QVFormats::kSpaceSizeVKey), 30.0},
            {QString(QVFormats::kLabelNumberHKey), across},
            {QString(QVFormats::kLabelNumberVKey), down},
            {QString(QVFormats::kLabelNumberKey), across * down},
            {QString(QVFormats::kLabelFormKey), form}};
}

inline std::shared_ptr<QVLabelRectangle> rectangle(const QRectF &bounds, const QColor &fill = Qt::yellow)
{
    auto r = std::make_shared<QVLabelRectangle>();
    r->setBounds(bounds);
    r->setFill(QVLabelGraphic::kFillColor);
    r->setFillColor(fill);
    return r;
}

// The identifier of the list's column of that title; empty when none.
inline QString columnNamed(const QVList &list, const QString &title)
{
    for (const QVColumnPtr &column : list.columns())
        if (column->titre() == title)
            return column->identifier();
    return {};
}

// A text of fields and plain pieces: "[Nom] [Ville]" holds the fields of
// the list's columns of those titles (a field of no such column names
// none), set in 12-point DejaVu Sans, the fields' values too.
inline std::shared_ptr<QVLabelText> fieldsText(const QVList &list, const QString &pattern,
                                               const QRectF &bounds)
{
    auto text = std::make_shared<QVLabelText>();
    text->setBounds(bounds);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12);
    text->setContents(QVLabelText::contentsWithFields(
        pattern, font, [&list](const QString &title) { return columnNamed(list, title); }));
    return text;
}

// The text of a page of a PDF file (poppler's pdftotext), and its pages.
inline QString pdfText(const QString &path, int page)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                   QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What pdfinfo says of a PDF file, a line per field ("Pages: 3").
inline QStringList pdfInfo(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
}

// The size of the first page of a PDF file in points, as pdfinfo reads it
// ("Page size: 841.89 x 595.276 pts"); empty when it cannot.
inline QSizeF pdfPageSize(const QString &path)
{
    for (const QString &line : pdfInfo(path))
        if (line.startsWith(QLatin1String("Page size:"))) {
            const QStringList words = line.mid(10).simplified().split(u' ');
            if (words.size() >= 3)
                return QSizeF(words[0].toDouble(), words[2].toDouble());
        }
    return {};
}

inline int pdfPages(const QString &path)
{
    for (const QString &line : pdfInfo(path))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Prints the label viewer's pages to a PDF file at `path`; false when
// nothing printed.
inline bool printLabelsToPdf(QVLabelViewerGraphicView &viewer, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QVLabelPrintOperation::configureLabelPrinter(printer, viewer.renderer(), viewer.document());
    return QVLabelPrintOperation::printLabelPages(viewer.renderer(), printer);
}

// A page of a PDF file as pixels (poppler's pdftoppm), `dpi` pixels an inch.
inline QImage pdfPageImage(const QString &path, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                   QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), path, prefix});
    process.waitForFinished(60000);
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// --- the Objet menu of the design editors, as the user opens it

inline QMenu *objectMenu(QVDocument &document)
{
    return document.mainWindow().menuBar()->findChild<QMenu *>(QStringLiteral("menuGraphics"));
}

// The item of the Objet menu (or its submenus) of that command, its menu
// shown as the user opens it; `run` sees it, then the menus close again.
inline bool withObjectItem(QVDocument &document, int command,
                           const std::function<void(QVCommandAction &)> &run)
{
    QMenu *menu = objectMenu(document);
    if (!menu)
        return false;
    QList<QMenu *> menus{menu}, shown;
    QVCommandAction *found = nullptr;
    while (!menus.isEmpty() && !found) {
        QMenu *each = menus.takeFirst();
        emit each->aboutToShow();
        shown.append(each);
        for (QAction *item : each->actions()) {
            if (item->menu())
                menus.append(item->menu());
            auto *action = qobject_cast<QVCommandAction *>(item);
            if (action && action->command() == QVMenuCommand::GraphicCommand && action->tag() == command)
                found = action;
        }
    }
    if (found)
        run(*found);
    for (QMenu *each : shown)
        emit each->aboutToHide();
    return found != nullptr;
}

inline bool objectItemEnabled(QVDocument &document, int command)
{
    bool enabled = false;
    EXPECT_TRUE(withObjectItem(document, command, [&](QVCommandAction &item) { enabled = item.isEnabled(); }))
        << command;
    return enabled;
}

// Chooses the Objet menu's item as the user does: it runs only when enabled.
inline bool chooseObjectItem(QVDocument &document, int command)
{
    bool chosen = false;
    withObjectItem(document, command, [&](QVCommandAction &item) {
        chosen = item.isEnabled();
        if (chosen)
            item.trigger();
    });
    return chosen;
}

// Liste > Étiquettes > the built-in design of that name, as the user
// chooses it.
inline bool chooseBuiltInLabel(QVDocument &document, const QString &name)
{
    QMenu *list = document.commands().menuNamed(QStringLiteral("menuList"));
    if (!list)
        return false;
    for (QAction *parent : list->actions()) {
        auto *sub = qobject_cast<QVCommandAction *>(parent);
        if (!sub || sub->tag() != QVComponentMenus::LabelMenuTag || !sub->menu())
            continue;
        QMenu *labels = sub->menu();
        emit labels->aboutToShow();
        for (QAction *item : labels->actions()) {
            auto *design = qobject_cast<QVCommandAction *>(item);
            if (design && design->command() == QVMenuCommand::UseLabel &&
                (quint32(design->tag()) & QVComponentMenus::kBuiltInOrigin) && design->text() == name) {
                const bool enabled = design->isEnabled();
                if (enabled)
                    design->trigger();
                emit labels->aboutToHide();
                return enabled;
            }
        }
        emit labels->aboutToHide();
    }
    return false;
}

// The bundle speaks a language, and its built-in label designs are that
// language's, while it lives.
struct LanguageFolder
{
    RunningLanguage running;
    explicit LanguageFolder(const char *language) : running(language)
    {
        QVBuiltInLabels::sharedManager().load();
    }
    ~LanguageFolder()
    {
        // The default language first, so that its designs load again.
        QVBundle::mainBundle().setLanguageFolder(QString());
        QVBuiltInLabels::sharedManager().load();
    }
};

// While it lives, the Print command prints at once (Alt held: no dialog)
// into a PDF file at `path`.
struct PrintToPdfAtOnce
{
    QVFixedKeyState alt;
    explicit PrintToPdfAtOnce(const QString &path)
    {
        QVPrintOperation::setPrinterDestination([path](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
        });
        alt.modifiers = Qt::AltModifier;
        QVKeyState::setCurrent(&alt);
    }
    ~PrintToPdfAtOnce()
    {
        QVKeyState::setCurrent(nullptr);
        QVPrintOperation::setPrinterDestination({});
    }
    PrintToPdfAtOnce(const PrintToPdfAtOnce &) = delete;
    PrintToPdfAtOnce &operator=(const PrintToPdfAtOnce &) = delete;
};

// The settings live in a folder of the test's own.
struct Settings
{
    QTemporaryDir dir;
    Settings() { QVUserDefaults::setStorageLocation(dir.filePath(QStringLiteral("settings.ini"))); }
};

struct LabelWindow
{
    Settings settings;
    std::unique_ptr<DocumentTest::OpenedWindow> opened;

    explicit LabelWindow(quint32 rows = 12, const QVariantMap &format = pageFormat(), quint32 orientation = 0)
        : LabelWindow(GridTest::makeDocument({.rows = rows}), format, orientation)
    {
    }
    // Over a list of the test's own.
    explicit LabelWindow(std::unique_ptr<QVListDocument> made, const QVariantMap &format = pageFormat(),
                         quint32 orientation = 0)
    {
        QVDocumentLabel::installPages();
        auto label = std::make_shared<QVLabel>();
        label->setLabelName(QStringLiteral("Adresse"));
        label->setLabelFormat(format);
        label->setLabelOrientation(orientation);
        label->setLabelGraphics(QVDesign::Graphics());
        opened = std::make_unique<DocumentTest::OpenedWindow>(std::move(made));
        list().setCurrentLabel(label);
        list().setCurrentLabelDirty(false);
    }
    ~LabelWindow()
    {
        opened.reset();
        QVDocument::setDisplayPageFactory(3, {});
        QVDocument::setDisplayPageFactory(4, {});
        QVDocument::setDesignFamilyFactory(3, {});
    }
    QVDocument &doc() { return opened->doc(); }
    QVList &list() { return opened->list(); }
    QVUndoManager &undo() { return opened->core().undoManager(); }
    QVScriptedSheetPresenter &presenter() { return opened->presenter; }
    QVDocumentLabel &side() { return *QVDocumentLabel::of(doc()); }
    QVLabelGraphicView &canvas() { return side().labelGraphicView(); }
    QVDesignController &controller() { return side().controller(); }
    QVLabelViewerGraphicView &viewer() { return side().labelViewerGraphicView(); }

    // The label editor shown, its guides off unless asked, nothing to undo.
    void showEditor(bool guides = false)
    {
        doc().qvSetDisplayTypeUI32(QVDisplayType::LabelEditor);
        settle();
        if (!guides)
            canvas().setGuides(false, false, false, 0);
        undo().removeAllActions();
    }
    void showViewer()
    {
        doc().qvSetDisplayTypeUI32(QVDisplayType::LabelViewer);
        settle();
    }
    // Adds graphics to the working list without an undo step.
    void add(const QList<QVLabelGraphicPtr> &graphics)
    {
        undo().disableUndoRegistration();
        for (const QVLabelGraphicPtr &g : graphics)
            controller().insertGraphicAtIndex(g, controller().graphics().size());
        undo().enableUndoRegistration();
        list().setCurrentLabelDirty(false);
    }
    // The end of an event loop pass: the step of the event is closed.
    void settle()
    {
        QCoreApplication::processEvents();
        undo().closeImplicitGroup();
    }

    // --- the mouse, in the design's points
    QPointF widgetPoint(const QPointF &p) { return canvas().pointsToWidget().map(p); }
    void send(QEvent::Type type, const QPointF &p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        QWidget &w = canvas();
        const QPointF at = widgetPoint(p);
        QMouseEvent event(type, at, w.mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
        QApplication::sendEvent(&w, &event);
        settle();
    }
    void press(const QPointF &p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, m);
    }
    void move(const QPointF &p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        send(QEvent::MouseMove, p, Qt::LeftButton, m);
    }
    void release(const QPointF &p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        send(QEvent::MouseButtonRelease, p, Qt::NoButton, m);
    }
    // A drag through the points, in steps.
    void drag(const QList<QPointF> &points, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        press(points.first(), m);
        for (qsizetype i = 1; i < points.size(); ++i)
            move(points[i], m);
        release(points.last(), m);
    }
};

} // namespace LabelTest
