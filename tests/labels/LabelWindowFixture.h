#pragma once
// A document window with its label pages, over the grid's test list, and
// helpers that drive the label editor's canvas as the mouse does.

#include "../window/DocumentFixture.h"

#include "document/QVDisplayType.h"
#include "graphics/QVLabelRectangle.h"
#include "labels/QVDesignController.h"
#include "labels/QVDocumentLabel.h"
#include "labels/QVLabelGraphicView.h"
#include "labels/QVLabelViewerGraphicView.h"
#include "model/QVFormats.h"
#include "model/QVLabel.h"
#include "platform/QVUserDefaults.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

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
    {
        QVDocumentLabel::installPages();
        auto label = std::make_shared<QVLabel>();
        label->setLabelName(QStringLiteral("Adresse"));
        label->setLabelFormat(format);
        label->setLabelOrientation(orientation);
        label->setLabelGraphics(QVDesign::Graphics());
        opened = std::make_unique<DocumentTest::OpenedWindow>(rows);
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
