/*
 * Ties a graphic to its canvas and copies it. Changes reach the canvas through didChange and the
 * undo manager through registerUndo; both do nothing without a canvas, so a graphic can be built,
 * read or printed alone. Both kinds of copy get an object of the right class from newGraphic and
 * fill it with copyInto, which subclasses extend. Named pictures come from one source that all
 * graphics share.
 */
#include "graphics/QVLabelGraphic.h"

#include "appearance/QVBackImageManager.h"
#include "graphics/QVGraphicView.h"
#include "platform/QVUndoManager.h"

namespace {

QVRegisterClass<QVLabelGraphic> graphicRegistration(QStringLiteral("QVLabelGraphic"),
                                                    {QStringLiteral("QVLabelGraphic"),
                                                     QStringLiteral("NSObject")});

QVNamedPictureSource *gNamedPictureSource = nullptr;

} // namespace

QVLabelGraphic::QVLabelGraphic() = default;

// The canvas is held by a QPointer, which reads null once the canvas is gone, so either of the two
// may be destroyed first.
QVLabelGraphic::~QVLabelGraphic()
{
    // A canvas never keeps a graphic that is gone as the one it edits.
    if (mGraphicView && mGraphicView->editingGraphic() == this)
        mGraphicView->setEditingGraphicEditorView(nullptr, nullptr);
}

QVGraphicView *QVLabelGraphic::graphicView() const
{
    return mGraphicView;
}

void QVLabelGraphic::setGraphicView(QVGraphicView *view)
{
    mGraphicView = view;
}

QVUndoManager *QVLabelGraphic::undoManager() const
{
    return mGraphicView ? mGraphicView->undoManager() : nullptr;
}

void QVLabelGraphic::didChange()
{
    if (!mGraphicView)
        return;
    // The redraw comes first because it may take a removed graphic out of the selection, which the
    // inspector should then find up to date.
    mGraphicView->invalidateGraphic(this);
    mGraphicView->updateInspector();
}

int QVLabelGraphic::compareWithOrder(const QVLabelGraphic &other) const
{
    if (!mGraphicView)
        return 0;
    const QList<QVLabelGraphicPtr> graphics = mGraphicView->graphics();
    // An index of -1 means "not in the canvas", so an absent graphic sorts before a present one
    // and two absent ones are equal. With this at index 1 and the other at 0, the answer is 1.
    qsizetype mine = -1, theirs = -1;
    for (qsizetype i = 0; i < graphics.size(); ++i) {
        if (graphics[i].get() == this)
            mine = i;
        if (graphics[i].get() == &other)
            theirs = i;
    }
    if (mine < theirs)
        return -1;
    if (mine > theirs)
        return 1;
    return 0;
}

void QVLabelGraphic::setBounds(const QRectF &bounds)
{
    mBounds = bounds;
}

void QVLabelGraphic::setFillImage(const QImage &image)
{
    // The file data and its key are left alone: another image has another cacheKey, which tells
    // that the data is not its own. Putting the earlier image back makes them match again.
    mFillImage = image;
}

void QVLabelGraphic::setFillImageData(const QImage &image, const QByteArray &fileData)
{
    mFillImage = image;
    mFillImageFileData = fileData;
    mFillImageFileKey = image.cacheKey();
}

bool QVLabelGraphic::isInvisible() const
{
    // The codes alone decide: a graphic with an image fill but no picture still counts as visible.
    return opacity() == 0 || (mFill == kFillNone && mStroke == kStrokeNone);
}

void QVLabelGraphic::startEditingWithEventInView(const QVGraphicMouseEvent *, QVGraphicView *) {}

void QVLabelGraphic::endEditingInView(QVGraphicView *) {}

void QVLabelGraphic::saveEditingInView(QVGraphicView *) {}

QColor QVLabelGraphic::colorWithOpacity(const QColor &color) const
{
    const float o = opacity();
    if (o == 100 || !color.isValid())
        return color;
    QColor result = color;
    // Opacity 40 gives alpha 0.4, whatever alpha the colour had. The clamp keeps a stored opacity
    // outside 0 to 100 within the range setAlphaF accepts.
    result.setAlphaF(std::clamp(o / 100.0f, 0.0f, 1.0f));
    return result;
}

void QVLabelGraphic::setNamedPictureSource(QVNamedPictureSource *source)
{
    // The source is not owned and must live as long as it is set; null brings back the program's
    // own pictures.
    gNamedPictureSource = source;
}

namespace {
// The program's own background pictures, when no other source is set: the
// manager keeps one copy per picture at the size last asked for, so that a
// picture repeated on every label is one picture (a printed PDF embeds it
// once).
class QVBackPictureSource final : public QVNamedPictureSource
{
public:
    QSizeF imageSize(quint32 origin, const QString &name) override
    {
        return QVBackImageManager::sharedManager().imageSizeInName(origin, name);
    }
    QImage image(quint32 origin, const QString &name, const QSizeF &size) override
    {
        return QVBackImageManager::sharedManager().imageInNameInSize(origin, name, size);
    }
};
} // namespace

QVNamedPictureSource *QVLabelGraphic::namedPictureSource()
{
    if (gNamedPictureSource)
        return gNamedPictureSource;
    static QVBackPictureSource pictures;
    return &pictures;
}

bool QVLabelGraphic::viewIsEditorDirty() const
{
    return mGraphicView && mGraphicView->isEditorDirty();
}

void QVLabelGraphic::viewSetEditorDirty(bool dirty)
{
    if (mGraphicView)
        mGraphicView->setEditorDirty(dirty);
}

void QVLabelGraphic::registerUndo(std::function<void(QVLabelGraphic &)> inverse)
{
    QVUndoManager *manager = undoManager();
    if (!manager)
        return;
    // Null for a graphic that no shared pointer owns, such as one still in its constructor: the
    // change then goes through without an undo step.
    QVLabelGraphicPtr self = std::const_pointer_cast<QVLabelGraphic>(weak_from_this().lock());
    if (!self)
        return;
    // The target is a bare pointer, which stays valid as long as the closure holds `self`. An
    // inverse made by applyChange calls the change message again, which registers the opposite
    // change here in turn.
    manager->registerUndoWithTarget(this, [self, inverse = std::move(inverse)] { inverse(*self); });
}

// --- copies

QVLabelGraphicPtr QVLabelGraphic::newGraphic() const
{
    // A subclass that does not override this is copied as a plain base graphic, and mutableCopyAs
    // for its own type then answers null.
    return std::make_shared<QVLabelGraphic>();
}

void QVLabelGraphic::copyInto(QVLabelGraphic &copy, bool) const
{
    copy.setBounds(bounds());
    copy.setProportions(mProportions);
    copy.setFill(mFill);
    copy.setFillColor(mFillColor);
    copy.setFillColor2(mFillColor2);
    copy.setFillAngle(mFillAngle);
    // Image, file data and key go over as a set. setFillImageData would take the key afresh and so
    // tie the data of an earlier file to a picture set since.
    copy.mFillImage = mFillImage;
    copy.mFillImageFileData = mFillImageFileData;
    copy.mFillImageFileKey = mFillImageFileKey;
    copy.setFillImageName(mFillImageName);
    copy.setFillImageOrigin(mFillImageOrigin);
    copy.setFillImagePosition(mFillImagePosition);
    copy.setFillImageColorAlpha(mFillImageColorAlpha);
    // From here on most values pass through virtual accessors, so a class that forwards them
    // copies what it answers, not what its base fields hold.
    copy.setStroke(stroke());
    copy.setStrokeColor(strokeColor());
    copy.setStrokeWidth(strokeLineWidth());
    copy.setShadow(shadow());
    copy.setShadowColor(shadowColor());
    copy.setShadowAngle(shadowAngle());
    copy.setShadowOffset(shadowOffset());
    copy.setShadowBlur(shadowBlur());
    copy.setShadowOpacity(shadowOpacity());
    copy.setOpacity(opacity());
    copy.setRotation(rotation());
    copy.setLock(lock());
    copy.setVerticalAlign(mVerticalAlign);
    copy.setHorizontalAlign(mHorizontalAlign);
    if (hasListParameters())
        copy.setListParameters(mListParameters);
}

QVLabelGraphicPtr QVLabelGraphic::copy() const
{
    QVLabelGraphicPtr result = newGraphic();
    // Set before copyInto, so that overrides find the canvas; the copy is not added to the
    // canvas's graphics.
    result->setGraphicView(mGraphicView);
    copyInto(*result, false);
    return result;
}

QVLabelGraphicPtr QVLabelGraphic::mutableCopyGraphic() const
{
    QVLabelGraphicPtr result = newGraphic();
    // The flag means nothing to the base fields; it tells overrides to copy their parts in turn.
    copyInto(*result, true);
    return result;
}

std::shared_ptr<QVMutableCopying> QVLabelGraphic::mutableCopy() const
{
    return mutableCopyGraphic();
}
