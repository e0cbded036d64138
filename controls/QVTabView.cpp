/*
 * Changes the current page of a tab widget and can animate the change between pictures of the old
 * and the new page. A selection first ends a running transition, resolves the style, then either
 * switches at once or grabs both pages and covers them with an overlay. After that a timer
 * advances the eased progress and the overlay redraws its frame from the two pictures. Whether
 * mTransition is set is the state everything shares: paint, ticks and the event filter all check
 * it, and input to the view is swallowed while it is set. The pixel helpers write straight into
 * the frame when sizes and formats match, and go through QPainter otherwise.
 */
#include "controls/QVTabView.h"

#include "values/gui/QVKeyState.h"
#include "values/gui/QVTimers.h"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTabBar>

#include <algorithm>
#include <cmath>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

// The identifier is kept as a dynamic property on the page widget itself, so it stays with the
// page when its index changes.
constexpr const char *kIdentifierProperty = "qvTabViewItemIdentifier";

// Types that are not listed pass the filter, paint and timer events among them, so the overlay
// keeps drawing while input is held back.
bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// A grabbed page as plain pixels in the format the transitions mix.
QImage pixelsOf(const QPixmap &grabbed)
{
    // Four bytes per pixel with premultiplied colour lets the mixers weight every byte alike,
    // alpha included. With the ratio at 1, size and rect count real pixels: a 400 x 300 page
    // grabbed at ratio 2 becomes a plain 800 x 600 image.
    QImage image = grabbed.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    return image;
}

// `image` drawn over the whole rectangle.
void drawWhole(QPainter &painter, const QRectF &rect, const QImage &image)
{
    // A null picture draws nothing and leaves what is already there.
    if (!image.isNull())
        painter.drawImage(rect, image, QRectF(image.rect()));
}

// The part of `image` under `part` of `rect` (the picture covers `rect`).
void drawPart(QPainter &painter, const QRectF &rect, const QRectF &part, const QImage &image)
{
    // The callers pass parts that lie inside `rect`, so an empty `rect` also ends here, before the
    // divisions by its size.
    if (image.isNull() || part.isEmpty())
        return;
    // Picture pixels per unit of `rect`. With a 400 pixel picture over a 200 wide rect, sx is 2,
    // and a part starting 50 from the left reads from pixel column 100.
    const qreal sx = image.width() / rect.width(), sy = image.height() / rect.height();
    const QRectF source((part.x() - rect.x()) * sx, (part.y() - rect.y()) * sy, part.width() * sx,
                        part.height() * sy);
    painter.drawImage(part, image, source);
}

// Sixteen bytes of two pictures mixed, weights out of 256 (a + b = 256).
#if defined(__SSE2__)
inline __m128i mix16(__m128i x, __m128i z, __m128i wa, __m128i wb)
{
    const __m128i zero = _mm_setzero_si128();
    // Each byte is widened to 16 bits before it is multiplied. As a + b = 256, the sum is at most
    // 255 * 256 = 65280 and fits unsigned, but it can pass 32767, so the shift must be the logical
    // one and not the arithmetic one.
    const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), wa),
                                                     _mm_mullo_epi16(_mm_unpacklo_epi8(z, zero), wb)),
                                       8);
    const __m128i high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), wa),
                                                      _mm_mullo_epi16(_mm_unpackhi_epi8(z, zero), wb)),
                                        8);
    // After the shift every value is at most 255, so the saturating pack changes nothing.
    return _mm_packus_epi16(low, high);
}
#endif

// `count` bytes of `p` and `q` mixed into `o`, weights out of 256.
void mixBytes(const uchar *p, const uchar *q, uchar *o, qsizetype count, quint16 a, quint16 b)
{
    // Shared by both loops: the scalar loop goes on where the sixteen-byte steps stopped.
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i wa = _mm_set1_epi16(qint16(a)), wb = _mm_set1_epi16(qint16(b));
    for (; i + 16 <= count; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + i),
                         mix16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + i)), wa, wb));
#endif
    // Mixes the last 0 to 15 bytes, or the whole run when there is no SSE2. Bytes 200 and 100 with
    // weights 64 and 192 give (12800 + 19200) >> 8 = 125. The formula must stay the same as in the
    // vector steps, or the end of a row would differ from the rest.
    for (; i < count; ++i)
        o[i] = uchar(quint16(quint16(p[i] * a) + quint16(q[i] * b)) >> 8);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same with the wider steps of processors that have them.
__attribute__((target("avx2"))) void mixBytesWide(const uchar *p, const uchar *q, uchar *o, qsizetype count,
                                                  quint16 a, quint16 b)
{
    const __m256i wa = _mm256_set1_epi16(qint16(a)), wb = _mm256_set1_epi16(qint16(b));
    qsizetype i = 0;
    // Still sixteen bytes a step, but widened into one 256-bit register instead of two halves.
    for (; i + 16 <= count; i += 16) {
        const __m256i x = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)));
        const __m256i z = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(q + i)));
        const __m256i r =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, wa), _mm256_mullo_epi16(z, wb)), 8);
        // The two 128-bit halves are packed by the 128-bit instruction because the 256-bit pack
        // works within each lane and would leave the bytes out of order.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + i),
                         _mm_packus_epi16(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1)));
    }
    for (; i < count; ++i)
        o[i] = uchar(quint16(quint16(p[i] * a) + quint16(q[i] * b)) >> 8);
}

// mixBytesWide is compiled for AVX2 whatever the rest of the build targets, so it may run only
// after this check; on a processor without AVX2 it would be an illegal instruction. The answer is
// kept after the first call.
bool hasWideSteps()
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}
#endif

// Picks the mixer once per row, so the check costs nothing per pixel.
void mixRow(const uchar *p, const uchar *q, uchar *o, qsizetype count, quint16 a, quint16 b)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (hasWideSteps()) {
        mixBytesWide(p, q, o, count, a, b);
        return;
    }
#endif
    mixBytes(p, q, o, count, a, b);
}

// The two pictures mixed in one pass into `out` (all of one size and
// format): each byte of a premultiplied pixel weighted out of 256.
void mixImages(const QImage &from, const QImage &to, qreal t, QImage &out)
{
    // Rounded to 256ths: t = 0.25 gives b = 64 and a = 192. At t = 1, b is 256 and a is 0, which
    // reproduces the new picture exactly, as q * 256 >> 8 is q. The clamp keeps both weights in
    // the range the 16-bit sums need.
    const quint16 b = quint16(std::clamp<long>(std::lround(t * 256), 0, 256));
    const quint16 a = quint16(256 - b);
    const qsizetype bytes = qsizetype(out.width()) * 4;
    for (int y = 0; y < out.height(); ++y)
        mixRow(from.constScanLine(y), to.constScanLine(y), out.scanLine(y), bytes, a, b);
}

// The raw loops index rows by the target's height and count four bytes per pixel, so every picture
// must pass this test before they run.
bool mixable(const QImage &image, const QSize &size)
{
    return image.size() == size && image.format() == QImage::Format_ARGB32_Premultiplied;
}

// The image a painter draws straight into, when the pictures cover it
// pixel for pixel; null otherwise.
QImage *directTarget(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to)
{
    // Null when the painter works on something other than a QImage, such as a widget.
    auto *target = dynamic_cast<QImage *>(painter.device());
    const QTransform transform = painter.deviceTransform();
    // Raw writes bypass the painter, so its scaling, rotation, clip or opacity would be lost; with
    // any of them the caller has to draw through QPainter.
    if (!target || transform.type() > QTransform::TxTranslate || painter.hasClipping() ||
        painter.opacity() != 1)
        return nullptr;
    // The rectangle must land on the whole image, since the raw loops fill every row from end to
    // end.
    if (transform.mapRect(rect).toRect() != target->rect())
        return nullptr;
    const QSize size = target->size();
    return mixable(*target, size) && mixable(from, size) && mixable(to, size) ? target : nullptr;
}

// A sweep straight into the image: the new picture left of `edge`, the old
// one from `edge + band` on, and in the band the new one fading out.
void sweepInto(QImage &out, const QImage &from, const QImage &to, int edge, int band)
{
    const int width = out.width();
    // Both bounds are clamped so that the copy lengths below can't be negative or run past the
    // row. With width 100, edge 95 and band 8, the band ends at 100.
    edge = std::clamp(edge, 0, width);
    const int bandEnd = std::clamp(edge + band, edge, width);
    for (int y = 0; y < out.height(); ++y) {
        const uchar *p = from.constScanLine(y);
        const uchar *q = to.constScanLine(y);
        uchar *o = out.scanLine(y);
        // Left of the edge the new picture is copied unmixed; the length is zero while the edge is
        // at 0.
        std::memcpy(o, q, size_t(edge) * 4);
        for (int x = edge; x < bandEnd; ++x) {
            // The new picture's weight falls across the band: with a full band of 8 it is 256 at
            // the first pixel and 32 at the last. bandEnd - x never exceeds `band`, so 256 - b
            // stays at zero or above.
            const quint16 b = quint16(256 * (bandEnd - x) / std::max(1, band));
            mixBytes(p + x * 4, q + x * 4, o + x * 4, 4, quint16(256 - b), b);
        }
        // The old picture fills the rest of the row, which is nothing once the band touches the
        // right side.
        std::memcpy(o + bandEnd * 4, p + bandEnd * 4, size_t(width - bandEnd) * 4);
    }
}

void dissolve(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to, qreal t)
{
    // Mixed straight into an image the pictures cover pixel for pixel; else
    // the new picture drawn at the time's opacity over the old one.
    if (QImage *target = directTarget(painter, rect, from, to)) {
        mixImages(from, to, t, *target);
        return;
    }
    drawWhole(painter, rect, from);
    // The time's opacity is multiplied into the painter's own, which is put back afterwards: 0.5
    // at t = 0.5 draws the new picture at 0.25.
    const qreal opacity = painter.opacity();
    painter.setOpacity(opacity * t);
    drawWhole(painter, rect, to);
    painter.setOpacity(opacity);
}

// The incoming picture left of a moving edge, with a soft band of `band`
// points after it where it fades out.
void softSweep(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to, qreal edge,
               qreal band)
{
    if (QImage *target = directTarget(painter, rect, from, to)) {
        // sweepInto works in pixels counted from the image's left side, so the edge is made
        // relative to `rect` and both lengths are scaled.
        const qreal scale = target->width() / rect.width();
        sweepInto(*target, from, to, int(std::lround((edge - rect.left()) * scale)),
                  int(std::lround(band * scale)));
        return;
    }
    // Each part of the area drawn once: the new page left of the edge, the
    // old one right of it, then the band where the new page fades over the old.
    drawPart(painter, rect,
             QRectF(rect.left(), rect.top(), edge - rect.left(), rect.height()).intersected(rect), to);
    // The old page is also drawn under the band, because the fading piece needs it to show
    // through.
    drawPart(painter, rect, QRectF(QPointF(edge, rect.top()), rect.bottomRight()).intersected(rect), from);
    const QRectF soft = QRectF(edge, rect.top(), band, rect.height()).intersected(rect);
    // A band less than one unit wide is left out; this also covers an edge that has reached the
    // right side.
    if (soft.width() < 1 || to.isNull())
        return;
    const qreal sx = to.width() / rect.width();
    // Works on a copy of the band's columns, as the fade changes their alpha. It is at least one
    // pixel wide, so there is always something to paint on.
    QImage piece =
        to.copy(QRect(int((soft.x() - rect.x()) * sx), 0, std::max(1, int(soft.width() * sx)), to.height()))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter fade(&piece);
    // DestinationIn keeps the piece's colours and multiplies them by the gradient's alpha, from
    // full at the left to none at the right.
    fade.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient gradient(0, 0, piece.width(), 0);
    gradient.setColorAt(0, QColor(0, 0, 0, 255));
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    fade.fillRect(piece.rect(), gradient);
    // Painting on the piece has to end before it is used as a source.
    fade.end();
    painter.drawImage(soft, piece, QRectF(piece.rect()));
}

void copyMachine(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to, qreal t)
{
    const qreal edge = QVTabView::sweepEdgeX(rect, t);
    // With a band of 0, sweepInto makes a hard edge: new picture to the left, old one to the
    // right.
    if (QImage *target = directTarget(painter, rect, from, to)) {
        sweepInto(*target, from, to, int(std::lround((edge - rect.left()) * target->width() / rect.width())),
                  0);
    } else {
        drawPart(painter, rect, QRectF(rect.left(), rect.top(), edge - rect.left(), rect.height()), to);
        drawPart(painter, rect, QRectF(QPointF(edge, rect.top()), rect.bottomRight()).intersected(rect),
                 from);
    }
    // The copier's light: a bright bar just behind the edge. It varies
    // across only: one row of it is drawn, then stretched down the page,
    // which costs far less than filling the bar with the gradient.
    const qreal bar = std::max<qreal>(6, rect.width() * 0.05);
    // The bar lies left of the edge: for a 400 wide rect it is 20 wide, and at t = 0.25 it covers
    // 80 to 100.
    const QRectF lit = QRectF(edge - bar, rect.top(), bar, rect.height()).intersected(rect);
    // At t = 0 the whole bar is still outside the rect.
    if (lit.isEmpty())
        return;
    const int stripWidth = std::max(1, int(std::ceil(bar)));
    QImage strip(stripWidth, 1, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and a fractional bar width covers the last column only
    // in part.
    strip.fill(Qt::transparent);
    {
        QPainter row(&strip);
        QLinearGradient light(0, 0, bar, 0);
        light.setColorAt(0, QColor(255, 255, 255, 0));
        light.setColorAt(0.7, QColor(235, 245, 255, 200));
        light.setColorAt(1, QColor(255, 255, 255, 0));
        row.fillRect(QRectF(0, 0, bar, 1), light);
    }
    // Picks the strip columns that match the visible part of the bar. With a bar of 20 and the
    // edge 5 into the rect, the left 15 are cut off and columns 15 to 20 are used.
    const QRectF source((lit.left() - (edge - bar)) * stripWidth / bar, 0, lit.width() * stripWidth / bar, 1);
    painter.save();
    // Without smoothing the single row is simply repeated down the page; save and restore keep the
    // changed hint from the caller.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(lit, strip, source);
    painter.restore();
}

void flash(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to, qreal t)
{
    // The pages are exchanged at t = 0.5, where the strength peaks at 1 and hides the jump best.
    // At t = 0.25 the strength is 0.5, giving an alpha of 127 in the centre and 50 at the rim. The
    // radius is half the diagonal, so the glow just reaches the corners.
    drawWhole(painter, rect, t < 0.5 ? from : to);
    const qreal strength = t < 0.5 ? t * 2 : (1 - t) * 2;
    QRadialGradient glow(rect.center(), std::hypot(rect.width(), rect.height()) / 2);
    glow.setColorAt(0, QColor(255, 255, 255, int(255 * strength)));
    glow.setColorAt(1, QColor(255, 255, 255, int(200 * strength * strength)));
    painter.fillRect(rect, glow);
}

void modStripes(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to, qreal t)
{
    drawWhole(painter, rect, from);
    // Sixteen stripes across a wide view, fewer when it is narrower than 128. Each grows from its
    // left side: 400 wide gives a period of 25, and at t = 0.5 a stripe is 12.5 wide. At t = 1
    // they meet and cover the rect.
    const qreal period = std::max<qreal>(8, rect.width() / 16);
    QPainterPath stripes;
    for (qreal x = rect.left(); x < rect.right(); x += period)
        stripes.addRect(QRectF(x, rect.top(), period * t, rect.height()));
    painter.save();
    // Intersecting keeps any clip the caller has set; replacing it would let the new page spill
    // outside.
    painter.setClipPath(stripes, Qt::IntersectClip);
    drawWhole(painter, rect, to);
    painter.restore();
}

void disintegrate(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to, qreal t,
                  const QImage &mask)
{
    const QImage source = from.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result = source;
    // Scaled to the old picture's size because the loop reads all three images at the same x and
    // y.
    const QImage target = to.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .scaled(source.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QImage scaled = mask.convertToFormat(QImage::Format_Grayscale8)
                              .scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Runs from 0 to 256, while mask levels end at 255. At 0 no pixel passes the test, at 256 even
    // white ones do, so both ends show one page whole. At t = 0.5 levels 0 to 127 show the new
    // page: dark parts of the mask go first.
    const int threshold = int(std::lround(t * 256));
    for (int y = 0; y < result.height(); ++y) {
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        const auto *in = reinterpret_cast<const QRgb *>(target.constScanLine(y));
        const uchar *level = scaled.constScanLine(y);
        for (int x = 0; x < result.width(); ++x)
            if (level[x] < threshold)
                out[x] = in[x];
    }
    drawWhole(painter, rect, result);
}

void pageCurl(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to, qreal t,
              const QImage &shading)
{
    // The page turns from its top-right corner toward the bottom left, the
    // fold at right angles to that way (-45 degrees).
    const qreal w = rect.width(), h = rect.height();
    // The farthest point, the bottom-left corner, has a distance of w + h by this measure, so at t
    // = 1 the turned part covers the page. A 400 x 300 page at t = 0.5 has a reach of 350.
    const qreal reach = t * (w + h);
    const QPointF corner = rect.topRight();
    // The turned part: points whose (right - x) + (y - top) is under reach.
    QPolygonF turned;
    turned << corner << QPointF(corner.x() - reach, corner.y()) << QPointF(corner.x(), corner.y() + reach);
    QPainterPath turnedPath;
    turnedPath.addPolygon(turned);
    turnedPath.closeSubpath();
    QPainterPath page;
    page.addRect(rect);
    drawWhole(painter, rect, from);
    painter.save();
    // The triangle grows past the page's sides once the reach exceeds its width or height, so it
    // is cut to the page.
    painter.setClipPath(page.intersected(turnedPath), Qt::IntersectClip);
    drawWhole(painter, rect, to);
    painter.restore();
    // The back of the turned part lies over the page, mirrored across the fold.
    const qreal half = reach / 2;
    // Shares the fold line with the turned triangle and has its third point on the other side, at
    // the mirrored corner.
    QPolygonF back;
    // The corner mirrored across the fold lies at (right - reach, top + reach).
    back << QPointF(corner.x() - reach, corner.y()) << QPointF(corner.x(), corner.y() + reach)
         << QPointF(corner.x() - reach, corner.y() + reach);
    QPainterPath backPath;
    backPath.addPolygon(back);
    backPath.closeSubpath();
    backPath = backPath.intersected(page);
    painter.save();
    painter.setClipPath(backPath, Qt::IntersectClip);
    // Runs at right angles to the fold, from its middle to the mirrored corner. With a reach of
    // 100 that is from 50 left and 50 down of the top-right corner to 100 left and 100 down, light
    // at the fold and darker toward the corner.
    QLinearGradient paper(QPointF(corner.x() - half, corner.y() + half),
                          QPointF(corner.x() - reach, corner.y() + reach));
    paper.setColorAt(0, QColor(250, 250, 250));
    paper.setColorAt(1, QColor(205, 205, 205));
    painter.fillRect(rect, paper);
    // The shading picture tints the paper at 35 percent of the painter's opacity; the restore
    // below undoes both clip and opacity.
    painter.setOpacity(painter.opacity() * 0.35);
    drawWhole(painter, rect, shading);
    painter.restore();
}

void ripple(QPainter &painter, const QRectF &rect, const QImage &from, const QImage &to, qreal t,
            const QImage &shading)
{
    // Half the diagonal at t = 1, so the disc then reaches the corners: 250 for a 400 x 300 rect.
    const qreal radius = t * std::hypot(rect.width(), rect.height()) / 2;
    drawWhole(painter, rect, from);
    QPainterPath disc;
    disc.addEllipse(rect.center(), radius, radius);
    painter.save();
    painter.setClipPath(disc, Qt::IntersectClip);
    drawWhole(painter, rect, to);
    painter.restore();
    // The wave front: a ring lit by the shading picture.
    const qreal ring = std::max<qreal>(4, std::min(rect.width(), rect.height()) * 0.04);
    QPainterPath band;
    band.addEllipse(rect.center(), radius + ring, radius + ring);
    // QPainterPath fills by the odd-even rule by default, so the inner circle cuts a hole and
    // leaves a ring. While the radius is smaller than the ring, the inner circle has no size and
    // the band is a full disc.
    band.addEllipse(rect.center(), std::max<qreal>(0, radius - ring), std::max<qreal>(0, radius - ring));
    painter.save();
    painter.setClipPath(band, Qt::IntersectClip);
    painter.setOpacity(painter.opacity() * 0.5);
    drawWhole(painter, rect, shading);
    painter.fillRect(rect, QColor(255, 255, 255, 60));
    painter.restore();
}

} // namespace

// The transition under way: both pictures, the style as it plays, its clock.
struct QVTabView::Transition
{
    // Sets the size of the frame; `to` is scaled to match it before the transition plays.
    QImage from;
    QImage to;
    QImage mask;
    QImage shading;
    // The style after effectiveStyle, not the one asked for.
    int style = NoTransition;
    // In milliseconds on the clock of the current QVTimerFactory, which tick() reads as well.
    qint64 start = 0;
    int duration = kDuration;
    // Already eased, so drawing uses it as it is.
    qreal progress = 0;
    // The view is the overlay's parent; the guarded pointer turns null if the overlay is destroyed
    // by another route.
    QPointer<QWidget> overlay;
    std::unique_ptr<QVTimer> timer;
};

// The widget the transition plays on, over the pages.
class QVTabView::Overlay : public QWidget
{
public:
    Overlay(QVTabView &view) : QWidget(&view), mView(view) { setAttribute(Qt::WA_OpaquePaintEvent, false); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The overlay is shown before mTransition is set, so a paint without a transition has to
        // be harmless.
        if (!mView.mTransition)
            return;
        const Transition &t = *mView.mTransition;
        // The frame is made at the pictures' own pixels, then shown.
        if (mFrame.size() != t.from.size())
            mFrame = QImage(t.from.size(), QImage::Format_ARGB32_Premultiplied);
        {
            // The inner scope ends this painter before the frame is drawn to the widget. Since the
            // frame has the pictures' size and format, dissolve and the sweeps can write into it
            // directly.
            QPainter frame(&mFrame);
            QVTabView::drawTransitionFrame(frame, QRectF(mFrame.rect()), t.style, t.from, t.to, t.progress,
                                           t.mask, t.shading);
        }
        QPainter painter(this);
        // Scales from picture pixels to widget units, such as an 800 x 600 frame into a 400 x 300
        // overlay.
        painter.drawImage(QRectF(rect()), mFrame, QRectF(mFrame.rect()));
    }

private:
    QVTabView &mView;
    QImage mFrame;
};

QVTabView::QVTabView(QWidget *parent) : QTabWidget(parent)
{
    // Filtering the tab bar from the start lets clicks and arrow keys go through this class's
    // selection instead of the bar's own, which knows no transitions.
    tabBar()->installEventFilter(this);
    // Also fires when the last page goes, with index -1, which the delegate is not told of.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (mDelegate && index >= 0)
            mDelegate->tabViewDidSelectTabViewItem(*this, index);
    });
}

QVTabView::~QVTabView()
{
    // The filter on the application is in place only during a transition, so only then is there
    // one to remove.
    if (mTransition)
        qApp->removeEventFilter(this);
}

void QVTabView::setTabless(bool tabless)
{
    mTabless = tabless;
    setDocumentMode(tabless);
    tabBar()->setVisible(!tabless);
}

int QVTabView::addTabViewItem(QWidget *page, const QString &identifier, const QString &label)
{
    // Set before addTab, because the first page added becomes current at once and the delegate may
    // then ask for its identifier.
    page->setProperty(kIdentifierProperty, identifier);
    const int index = addTab(page, label.isEmpty() ? identifier : label);
    if (mTabless)
        tabBar()->setVisible(false);
    return index;
}

QString QVTabView::identifierOfTabViewItemAtIndex(int index) const
{
    // widget() returns null for an index out of range, which gives an empty identifier.
    const QWidget *page = widget(index);
    return page ? page->property(kIdentifierProperty).toString() : QString();
}

int QVTabView::indexOfTabViewItemWithIdentifier(const QString &identifier) const
{
    // The first match wins when identifiers repeat, and an unknown one gives -1, which the
    // selecting methods ignore and widget() answers with null.
    for (int i = 0; i < count(); ++i)
        if (identifierOfTabViewItemAtIndex(i) == identifier)
            return i;
    return -1;
}

QWidget *QVTabView::tabViewItemWithIdentifier(const QString &identifier) const
{
    return widget(indexOfTabViewItemWithIdentifier(identifier));
}

void QVTabView::selectTabViewItemAtIndex(int index)
{
    selectTabViewItemAtIndexInTransitionStyle(index, mTransitionStyle);
}

void QVTabView::selectTabViewItemWithIdentifier(const QString &identifier)
{
    selectTabViewItemAtIndex(indexOfTabViewItemWithIdentifier(identifier));
}

void QVTabView::selectTabViewItemWithIdentifierInTransitionStyle(const QString &identifier, int style)
{
    selectTabViewItemAtIndexInTransitionStyle(indexOfTabViewItemWithIdentifier(identifier), style);
}

void QVTabView::selectTabViewItemAtIndexInTransitionStyle(int index, int style)
{
    // A bad index or the page already current changes nothing, and leaves a running transition
    // alone.
    if (index < 0 || index >= count() || index == currentIndex())
        return;
    // Ended before the new one is set up, so that there is never more than one overlay, timer and
    // application filter.
    if (mTransition)
        finishTransition();
    const int plays = effectiveStyle(style, !mInputMaskImage.isNull(), !mInputShadingImage.isNull());
    // Nothing to animate from when no page shows yet, or the view is not
    // on screen.
    if (plays == NoTransition || currentIndex() < 0 || !isVisible()) {
        setCurrentIndex(index);
        return;
    }
    startTransition(index, plays);
}

void QVTabView::startTransition(int index, int style)
{
    QWidget *outgoing = currentWidget();
    QWidget *incoming = widget(index);
    // A page that has not been shown may still have an old size; it gets the outgoing page's
    // geometry before the delegate fills it.
    incoming->setGeometry(outgoing->geometry());
    // The owner fills the incoming page before it is grabbed.
    if (mDelegate)
        mDelegate->tabViewDidSelectTabViewItem(*this, index);
    auto transition = std::make_unique<Transition>();
    // Grabbed while the old page is still current. The order matters: delegate, old picture,
    // switch, layout, new picture.
    transition->from = pixelsOf(outgoing->grab(outgoing->rect()));
    // Emits currentChanged, through which the delegate hears of the page a second time.
    setCurrentIndex(index);
    if (incoming->layout())
        incoming->layout()->activate();
    // The layout is activated just above because it would otherwise wait for the event loop, and
    // the picture would show children in their old places.
    transition->to = pixelsOf(incoming->grab(incoming->rect()));
    if (transition->to.size() != transition->from.size())
        transition->to = transition->to.scaled(transition->from.size());
    transition->mask = mInputMaskImage;
    transition->shading = mInputShadingImage;
    transition->style = style;
    transition->duration = mSlowMotionDemo ? kSlowDuration : kDuration;
    // Both pages' rectangles in the view's coordinates, joined so that the overlay hides either
    // one.
    mImageRect = QRect(outgoing->mapTo(this, QPoint(0, 0)), outgoing->size())
                     .united(QRect(incoming->mapTo(this, QPoint(0, 0)), incoming->size()));
    QVTimerFactory &clock = QVTimerFactory::current();
    // Read after the grabs, so the time they take does not shorten the animation.
    transition->start = clock.msecsSinceStart();
    transition->timer = clock.createTimer(true, [this] { tick(); });
    auto *overlay = new Overlay(*this);
    overlay->setGeometry(mImageRect);
    overlay->show();
    overlay->raise();
    transition->overlay = overlay;
    // The view takes ownership only when everything is filled in; the timer starts last, so its
    // ticks find a complete transition.
    mTransition = std::move(transition);
    // Input to the tab view waits for the end.
    qApp->installEventFilter(this);
    mTransition->timer->start(kFrameInterval);
}

qreal QVTabView::animationProgress() const
{
    return mTransition ? mTransition->progress : 0;
}

void QVTabView::tick()
{
    if (!mTransition)
        return;
    // Progress follows the clock and not the number of ticks, so late ticks drop frames without
    // making the transition longer.
    const qint64 elapsed = QVTimerFactory::current().msecsSinceStart() - mTransition->start;
    const qreal linear = std::clamp(qreal(elapsed) / mTransition->duration, qreal(0), qreal(1));
    // Slow at both ends: after 125 of 500 ms the linear value is 0.25 and the eased one about
    // 0.15; at 250 ms both are 0.5.
    mTransition->progress = QEasingCurve(QEasingCurve::InOutSine).valueForProgress(linear);
    // Tests the linear value, which is exactly 1 after the clamp, instead of relying on the
    // curve's rounding. No last frame is needed, as the real page is already current under the
    // overlay.
    if (linear >= 1) {
        finishTransition();
        return;
    }
    if (mTransition->overlay)
        mTransition->overlay->update();
}

void QVTabView::finishTransition()
{
    if (!mTransition)
        return;
    // Moved out first, so the view already counts as idle during the cleanup and a slot on
    // transitionDidEnd can select another page.
    std::unique_ptr<Transition> ended = std::move(mTransition);
    ended->timer.reset();
    delete ended->overlay.data();
    qApp->removeEventFilter(this);
    // Slow motion holds for one transition only.
    mSlowMotionDemo = false;
    update();
    // Emitted last, when overlay, timer and filter are gone.
    emit transitionDidEnd();
}

// Feeding a result back in with the same pictures gives the same style, so startTransition and
// drawTransitionFrame can both call it.
int QVTabView::effectiveStyle(int style, bool hasMask, bool hasShading)
{
    switch (style) {
    case NoTransition:
    case CopyMachine:
    case Dissolve:
    case Flash:
    case Mod:
    case Swipe:
        return style;
    case Disintegrate:
        return hasMask ? Disintegrate : Dissolve;
    case PageCurl:
        return hasShading ? PageCurl : Dissolve;
    default:
        // Negative styles play nothing. Style 7 and those from 9 up get here too: with a shading
        // picture they become the ripple, without one the dissolve.
        if (style < 0)
            return NoTransition;
        return hasShading ? Ripple : Dissolve;
    }
}

qreal QVTabView::sweepEdgeX(const QRectF &rect, qreal t)
{
    return rect.left() + std::clamp(t, qreal(0), qreal(1)) * rect.width();
}

void QVTabView::drawTransitionFrame(QPainter &painter, const QRectF &rect, int style, const QImage &from,
                                    const QImage &to, qreal t, const QImage &mask, const QImage &shading)
{
    // Clamped before any style sees it, as several use t directly for widths, alpha values or
    // opacity.
    t = std::clamp(t, qreal(0), qreal(1));
    // Resolved again here because callers may pass a style whose mask or shading picture is
    // missing.
    switch (effectiveStyle(style, !mask.isNull(), !shading.isNull())) {
    case NoTransition:
        drawWhole(painter, rect, t < 1 ? from : to);
        break;
    case CopyMachine:
        copyMachine(painter, rect, from, to, t);
        break;
    case Disintegrate:
        disintegrate(painter, rect, from, to, t, mask);
        break;
    case Flash:
        flash(painter, rect, from, to, t);
        break;
    case Mod:
        modStripes(painter, rect, from, to, t);
        break;
    case PageCurl:
        pageCurl(painter, rect, from, to, t, shading);
        break;
    case Ripple:
        ripple(painter, rect, from, to, t, shading);
        break;
    case Swipe:
        // The soft band is 8 percent of the width but at least 8: 32 for a 400 wide rect.
        softSweep(painter, rect, from, to, sweepEdgeX(rect, t), std::max<qreal>(8, rect.width() * 0.08));
        break;
    case Dissolve:
    default:
        dissolve(painter, rect, from, to, t);
        break;
    }
}

bool QVTabView::eventFilter(QObject *watched, QEvent *event)
{
    // During a transition this sees the events of the whole application, so it eats input only for
    // the view and widgets inside it; other widgets work as usual.
    if (mTransition && isInputEvent(event->type())) {
        const auto *widget = qobject_cast<const QWidget *>(watched);
        if (widget && (widget == this || isAncestorOf(widget)))
            return true;
    }
    if (watched == tabBar() && !mTransition) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                // Set before the selection below, since startTransition reads it to choose the
                // duration.
                if (QVKeyState::current().keyboardModifiers() & Qt::ShiftModifier)
                    mSlowMotionDemo = true;
                // The event was sent to the tab bar, so its position is already in the bar's
                // coordinates; tabAt gives -1 beside the tabs.
                const int index = tabBar()->tabAt(mouse->position().toPoint());
                if (index >= 0)
                    selectTabViewItemAtIndex(index);
                // Consumed even when no tab was hit, so the bar does not select a page by itself
                // without the transition.
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
                const int step = key->key() == Qt::Key_Left ? -1 : 1;
                // In right-to-left layouts the tabs run the other way, so Left moves to the next
                // index there.
                const int index = currentIndex() + (isRightToLeft() ? -step : step);
                // Arrow keys stop at the first and last tab, unlike Ctrl+Tab, but the key is
                // consumed all the same.
                if (index >= 0 && index < count())
                    selectTabViewItemAtIndex(index);
                return true;
            }
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

void QVTabView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        (event->modifiers() & Qt::ControlModifier) && count() > 1) {
        // Qt usually reports Shift+Tab as Key_Backtab, but Tab with the Shift modifier is taken as
        // backward too.
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // Wraps around at both ends. Going back adds count() - 1 instead of subtracting 1, which
        // keeps the remainder from being negative: from page 0 of 4, (0 + 3) % 4 is 3.
        selectTabViewItemAtIndex((currentIndex() + (back ? count() - 1 : 1)) % count());
        event->accept();
        return;
    }
    QTabWidget::keyPressEvent(event);
}
