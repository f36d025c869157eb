/*
 * Draws a DisplayTree with QPainter. paint fits the stage into the target rectangle and clips to
 * it. drawList walks each display list upwards by depth, turning clip-depth objects into masks,
 * and drawCharacter draws each character according to its kind, recursing into sprites and
 * buttons. Shapes, morph shapes, glyphs, texts and bitmaps are built once and cached, under keys
 * from find that combine the character id with the definition the current frame uses. m_drawsLeft
 * caps draw calls per paint, and nesting stops recursion past MaxSpriteNesting.
 */
#include "movie/movie_painter.h"

#include "movie/inflate.h"
#include "movie/movie_limits.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace movie {

namespace {

// The gradient square runs from -16384 to 16384 twips before its matrix.
constexpr double GradientHalf = 16384;

// QTransform's six arguments give x' = a·x + c·y + tx, y' = b·x + d·y + ty, the same form as
// Matrix.
QTransform ToQt(const Matrix& m) {
    return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty);
}

QColor ToQt(Rgba colour) {
    return QColor(colour.r, colour.g, colour.b, colour.a);
}

QPointF ToQt(Point p) {
    return QPointF(p.x, p.y);
}

// Returns the non-empty side unchanged and builds a union only when both paths have area.
QPainterPath United(const QPainterPath& a, const QPainterPath& b) {
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a.united(b);
}

// Each contour starts at its first piece's start and follows every piece's end with a line or a
// quadratic. closeSubpath adds the straight closing line that an open run needs.
void AddContours(QPainterPath& path, const std::vector<Edge>& edges,
                 const std::vector<Contour>& contours) {
    for (const Contour& contour : contours) {
        const ContourPiece& first = contour.front();
        const Edge& start = edges[first.edge];
        path.moveTo(ToQt(first.reversed ? start.to : start.from));
        for (const ContourPiece& piece : contour) {
            const Edge& edge = edges[piece.edge];
            const QPointF end = ToQt(piece.reversed ? edge.from : edge.to);
            if (edge.curved)
                path.quadTo(ToQt(edge.control), end);
            else
                path.lineTo(end);
        }
        path.closeSubpath();
    }
}

// Lines follow the edges in file order: an edge that starts where the last
// one of its style ended continues the same stroke.
std::map<std::uint16_t, QPainterPath> LinePaths(const std::vector<Edge>& edges,
                                                std::size_t lineCount) {
    std::map<std::uint16_t, QPainterPath> lines;
    std::map<std::uint16_t, Point> ends;
    for (const Edge& edge : edges) {
        // A line index of 0 means no line, and an index past the style array is skipped, so every
        // key of the result indexes a real style.
        if (edge.line == 0 || edge.line > lineCount)
            continue;
        QPainterPath& path = lines[edge.line];
        auto end = ends.find(edge.line);
        // Example: (0,0)→(10,0) and then (10,0)→(10,10) with the same style make one stroke with a
        // join. If the second edge started at (20,0) it would begin a new subpath.
        if (end == ends.end() || !(end->second == edge.from))
            path.moveTo(ToQt(edge.from));
        if (edge.curved)
            path.quadTo(ToQt(edge.control), ToQt(edge.to));
        else
            path.lineTo(ToQt(edge.to));
        ends[edge.line] = edge.to;
    }
    return lines;
}

QBrush GradientBrush(const FillStyle& fill, const ColorTransform& colour) {
    // Sorted copy, because stops may come unordered. The stable sort keeps the file order of equal
    // ratios for the hard-edge step below.
    std::vector<GradientStop> stops = fill.stops;
    std::stable_sort(stops.begin(), stops.end(), [](const GradientStop& a, const GradientStop& b) {
        return a.ratio < b.ratio;
    });
    if (stops.empty())
        return QBrush(Qt::NoBrush);
    // With one stop, or a matrix that squashes the gradient square flat (determinant near 0), the
    // brush becomes the last stop's colour.
    if (stops.size() == 1 || std::abs(ToQt(fill.matrix).determinant()) < 1e-9)
        return QBrush(ToQt(colour.apply(stops.back().colour)));
    QGradientStops qtStops;
    double last = -1;
    for (const GradientStop& stop : stops) {
        // Two stops at one place make a hard edge: the second goes a hair on.
        const double at = std::max(stop.ratio / 255.0, last + 1e-6);
        if (at > 1)
            break;
        qtStops.append({at, ToQt(colour.apply(stop.colour))});
        last = at;
    }
    QGradient gradient;
    if (fill.kind == FillKind::LinearGradient) {
        gradient = QLinearGradient(-GradientHalf, 0, GradientHalf, 0);
    } else {
        // Capped at 98 % of the radius, so the focal point stays inside the circle.
        const double focal = fill.kind == FillKind::FocalGradient
                                 ? std::clamp(fill.focalPoint, -0.98, 0.98) * GradientHalf
                                 : 0;
        gradient = QRadialGradient(QPointF(0, 0), GradientHalf, QPointF(focal, 0));
    }
    gradient.setStops(qtStops);
    gradient.setSpread(fill.spread == SpreadMode::Reflect  ? QGradient::ReflectSpread
                       : fill.spread == SpreadMode::Repeat ? QGradient::RepeatSpread
                                                           : QGradient::PadSpread);
    QBrush brush(gradient);
    // The brush transform maps the gradient square into shape space; the painter's world transform
    // then takes it to the screen.
    brush.setTransform(ToQt(fill.matrix));
    return brush;
}

QBrush SolidOrGradient(const FillStyle& fill, const ColorTransform& colour) {
    if (fill.kind == FillKind::Solid)
        return QBrush(ToQt(colour.apply(fill.colour)));
    // A bitmap fill gives no brush here. Shape fills of that kind go through drawBitmapFill
    // instead.
    if (fill.kind == FillKind::Bitmap)
        return QBrush(Qt::NoBrush);
    return GradientBrush(fill, colour);
}

QPen LinePen(const LineStyle& line, const ColorTransform& colour, const QTransform& transform) {
    const QBrush brush =
        line.hasFill ? SolidOrGradient(line.fill, colour) : QBrush(ToQt(colour.apply(line.colour)));
    QPen pen(brush, line.width);
    // A line thinner than a pixel is drawn one pixel wide (hairline).
    if (line.width * std::sqrt(std::abs(transform.determinant())) < 1) {
        pen.setCosmetic(true);
        pen.setWidthF(1);
    }
    pen.setCapStyle(line.cap == CapStyle::None     ? Qt::FlatCap
                    : line.cap == CapStyle::Square ? Qt::SquareCap
                                                   : Qt::RoundCap);
    pen.setJoinStyle(line.join == JoinStyle::Bevel   ? Qt::BevelJoin
                     : line.join == JoinStyle::Miter ? Qt::MiterJoin
                                                     : Qt::RoundJoin);
    pen.setMiterLimit(line.miterLimit);
    return pen;
}

double Between(double a, double b, double t) {
    return a + (b - a) * t;
}

std::int32_t Between(std::int32_t a, std::int32_t b, double t) {
    // Rounds to the nearest integer, e.g. 10 to 21 at t = 0.5 gives 16.
    return static_cast<std::int32_t>(std::lround(a + (double(b) - a) * t));
}

Rgba Between(Rgba a, Rgba b, double t) {
    auto channel = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (double(y) - x) * t));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

Matrix Between(const Matrix& a, const Matrix& b, double t) {
    return {Between(a.a, b.a, t), Between(a.b, b.b, t),   Between(a.c, b.c, t),
            Between(a.d, b.d, t), Between(a.tx, b.tx, t), Between(a.ty, b.ty, t)};
}

Point Between(Point a, Point b, double t) {
    return {Between(a.x, b.x, t), Between(a.y, b.y, t)};
}

// Kind, spread, bitmap and flags come from `a`. Stops blend pairwise up to the shorter list, and
// any extra stops of `a` stay as they are.
FillStyle Between(const FillStyle& a, const FillStyle& b, double t) {
    FillStyle fill = a;
    fill.colour = Between(a.colour, b.colour, t);
    fill.matrix = Between(a.matrix, b.matrix, t);
    fill.focalPoint = Between(a.focalPoint, b.focalPoint, t);
    for (std::size_t i = 0; i < fill.stops.size() && i < b.stops.size(); ++i) {
        fill.stops[i].ratio = static_cast<std::uint8_t>(
            std::lround(Between(double(a.stops[i].ratio), double(b.stops[i].ratio), t)));
        fill.stops[i].colour = Between(a.stops[i].colour, b.stops[i].colour, t);
    }
    return fill;
}

// A straight edge morphing into a curve (or back) is a curve with its
// control point halfway.
Edge AsCurve(const Edge& edge) {
    Edge curve = edge;
    if (!edge.curved) {
        // Averaged in 64 bits so that large coordinates do not overflow. Example: (0,0) to (10,4)
        // gets the control point (5,2).
        curve.control = {static_cast<std::int32_t>((std::int64_t(edge.from.x) + edge.to.x) / 2),
                         static_cast<std::int32_t>((std::int64_t(edge.from.y) + edge.to.y) / 2)};
        curve.curved = true;
    }
    return curve;
}

// Twips of `frameArea` to the pixels of `area`: the whole frame area, scaled
// by one factor, centred.
QTransform ShowAllTransform(const Rect& frameArea, const QRectF& area) {
    // Example: a 550×400 pixel frame (11000×8000 twips) in a 1100×400 area gives a scale of
    // min(0.1, 0.05) = 0.05, dx = 275 and dy = 0. The stage is centred with side bars. An empty
    // frame gives the identity.
    const double width = double(frameArea.width());
    const double height = double(frameArea.height());
    if (width <= 0 || height <= 0)
        return QTransform();
    const double scale = std::min(area.width() / width, area.height() / height);
    const double dx = area.x() + (area.width() - width * scale) / 2 - frameArea.xMin * scale;
    const double dy = area.y() + (area.height() - height * scale) / 2 - frameArea.yMin * scale;
    return QTransform(scale, 0, 0, scale, dx, dy);
}

} // namespace

MoviePainter::MoviePainter(const Movie& movie) : m_movie(movie) {}

MoviePainter::~MoviePainter() = default;

// Picks the definition in force at m_frame. Example: id 5 in its second definition gives key 1 <<
// 16 | 5 = 65541, so a redefined id never reuses another definition's cached drawing.
const Character* MoviePainter::find(std::uint16_t id, std::uint64_t* key) const {
    std::size_t version = 0;
    const Character* character = m_movie.character(id, m_frame, &version);
    if (key)
        *key = std::uint64_t(version) << 16 | id;
    return character;
}

void MoviePainter::paint(QPainter& painter, const QRectF& area, const DisplayTree& tree) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The background is painted fully opaque, whatever alpha the movie gives.
    painter.fillRect(
        area, ToQt(Rgba{m_movie.background.r, m_movie.background.g, m_movie.background.b, 255}));
    const QTransform view = ShowAllTransform(m_movie.frameArea, area);
    const QRectF stage(m_movie.frameArea.xMin, m_movie.frameArea.yMin,
                       double(m_movie.frameArea.width()), double(m_movie.frameArea.height()));
    // What lies off the stage stays off the screen.
    painter.setClipRect(view.mapRect(stage).intersected(area));
    // 4 × MaxDisplayObjects draw calls per paint. Buttons and sprites spend one each as well,
    // which bounds nested parts.
    m_drawsLeft = MaxDisplayObjects * 4;
    // Versions are chosen by the root's frame, also inside sprites. Before the first frame, frame
    // 0 is used.
    m_frame = static_cast<std::uint32_t>(std::max(0, tree.frame()));
    drawList(painter, tree.root().objects, view, ColorTransform(), 0);
    painter.restore();
}

void MoviePainter::drawList(QPainter& painter,
                            const std::map<std::uint16_t, DisplayObject>& objects,
                            const QTransform& parent, const ColorTransform& parentColour,
                            int nesting) {
    struct Mask {
        std::uint16_t lastDepth;
        QPainterPath area;
    };
    std::vector<Mask> masks;
    for (const auto& [depth, object] : objects) {
        // Drops the masks whose range ends below this depth. Example: a mask at depth 2 with
        // clipDepth 5 clips depths 3, 4 and 5 and is gone at depth 6.
        masks.erase(std::remove_if(masks.begin(), masks.end(),
                                   [depth = depth](const Mask& m) { return m.lastDepth < depth; }),
                    masks.end());
        const QTransform transform = ToQt(object.matrix) * parent;
        // A mask object is never drawn itself, and its visibility flag is not consulted.
        if (object.clipDepth > 0) {
            masks.push_back({object.clipDepth, outline(object.character, object.ratio,
                                                       object.sprite.get(), transform, nesting)});
            continue;
        }
        if (!object.visible)
            continue;
        // The object's own transform applies first, then each parent's.
        const ColorTransform colour = parentColour.after(object.colorTransform);
        if (masks.empty()) {
            drawCharacter(painter, object.character, object.ratio, object.sprite.get(), transform,
                          colour, nesting);
            continue;
        }
        painter.save();
        // Mask outlines are already in device coordinates, so the clip is set with the identity
        // transform. Each further mask narrows the clip.
        painter.setWorldTransform(QTransform());
        for (const Mask& mask : masks)
            painter.setClipPath(mask.area, Qt::IntersectClip);
        drawCharacter(painter, object.character, object.ratio, object.sprite.get(), transform,
                      colour, nesting);
        painter.restore();
    }
}

void MoviePainter::drawCharacter(QPainter& painter, std::uint16_t id, std::uint16_t ratio,
                                 const TimelineInstance* sprite, const QTransform& transform,
                                 const ColorTransform& colour, int nesting) {
    // Once the budget is spent, nothing more is drawn during this paint.
    if (m_drawsLeft == 0 || nesting > MaxSpriteNesting)
        return;
    --m_drawsLeft;
    std::uint64_t key = 0;
    const Character* character = find(id, &key);
    if (!character)
        return;
    if (const auto* shape = std::get_if<Shape>(character)) {
        drawShape(painter, preparedShape(key, *shape), transform, colour);
    } else if (const auto* morph = std::get_if<MorphShape>(character)) {
        drawShape(painter, preparedMorph(key, *morph, ratio), transform, colour);
    } else if (const auto* text = std::get_if<StaticText>(character)) {
        // The text's own matrix places its glyph runs inside the character before the object's
        // transform.
        painter.setWorldTransform(ToQt(text->matrix) * transform);
        painter.setPen(Qt::NoPen);
        for (const TextRun& run : preparedText(key, *text))
            painter.fillPath(run.path, ToQt(colour.apply(run.colour)));
    } else if (const auto* edit = std::get_if<EditText>(character)) {
        drawEditText(painter, *edit, transform, colour);
    } else if (std::holds_alternative<Sprite>(*character)) {
        // Draws the live instance's current display list. A sprite whose instance could not be
        // made draws nothing.
        if (sprite)
            drawList(painter, sprite->objects, transform, colour, nesting + 1);
    } else if (const auto* button = std::get_if<Button>(character)) {
        std::vector<const ButtonPart*> parts;
        for (const ButtonPart& part : button->up)
            parts.push_back(&part);
        // Parts are drawn upwards by depth, equal depths in file order. They get no ratio and no
        // instance, so a sprite part draws nothing.
        std::stable_sort(parts.begin(), parts.end(), [](const ButtonPart* a, const ButtonPart* b) {
            return a->depth < b->depth;
        });
        for (const ButtonPart* part : parts)
            drawCharacter(painter, part->character, 0, nullptr, ToQt(part->matrix) * transform,
                          colour.after(part->colorTransform), nesting + 1);
    }
}

void MoviePainter::drawShape(QPainter& painter, const PreparedShape& shape,
                             const QTransform& transform, const ColorTransform& colour) {
    // Groups are drawn in order, each with its fills first and its lines over them. Every draw
    // sets the world transform again, because bitmap fills and texts change it.
    for (const PreparedGroup& group : shape.groups) {
        for (const FillPath& fill : group.fills) {
            if (fill.style.kind == FillKind::Bitmap) {
                drawBitmapFill(painter, fill.style, fill.path, transform, colour);
                continue;
            }
            painter.setWorldTransform(transform);
            painter.setPen(Qt::NoPen);
            painter.setBrush(SolidOrGradient(fill.style, colour));
            painter.drawPath(fill.path);
        }
        for (const LinePath& line : group.lines) {
            painter.setWorldTransform(transform);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(LinePen(line.style, colour, transform));
            painter.drawPath(line.path);
        }
    }
}

void MoviePainter::drawBitmapFill(QPainter& painter, const FillStyle& fill,
                                  const QPainterPath& path, const QTransform& transform,
                                  const ColorTransform& colour) {
    const QImage image = colouredBitmap(fill.bitmap, colour);
    if (image.isNull())
        return;
    painter.save();
    painter.setWorldTransform(transform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, fill.smooth);
    // An opacity-only transform is applied as painter opacity. Any other transform is baked into
    // the pixels by colouredBitmap.
    if (colour.isOpacityOnly())
        painter.setOpacity(painter.opacity() * std::clamp(colour.mulA, 0.0, 1.0));
    // A tiled fill paints the path with an image brush. A clipped one draws the image once at the
    // fill matrix's origin, cut to the path.
    if (fill.repeat) {
        QBrush brush(image);
        brush.setTransform(ToQt(fill.matrix));
        painter.setPen(Qt::NoPen);
        painter.setBrush(brush);
        painter.drawPath(path);
    } else {
        painter.setClipPath(path, Qt::IntersectClip);
        painter.setWorldTransform(ToQt(fill.matrix) * transform);
        painter.drawImage(QPointF(0, 0), image);
    }
    painter.restore();
}

void MoviePainter::drawEditText(QPainter& painter, const EditText& text,
                                const QTransform& transform, const ColorTransform& colour) {
    // Laid out in pixels (twentieths of the twips) so that sizes in the text's
    // own markup mean what they say.
    painter.save();
    // One unit becomes 20 twips, so the box, margins and font sizes below are in pixels.
    painter.setWorldTransform(QTransform::fromScale(20, 20) * transform);
    const QRectF box(text.bounds.xMin / 20.0, text.bounds.yMin / 20.0, text.bounds.width() / 20.0,
                     text.bounds.height() / 20.0);
    if (text.border) {
        // Width 0 gives a one-pixel cosmetic pen. Black and white pass through the colour
        // transform like the text.
        painter.setPen(QPen(ToQt(colour.apply(Rgba{0, 0, 0, 255})), 0));
        painter.setBrush(ToQt(colour.apply(Rgba{255, 255, 255, 255})));
        painter.drawRect(box);
    }
    QString family = QStringLiteral("Times New Roman");
    bool bold = false, italic = false;
    if (text.hasFont) {
        if (const Character* c = find(text.font)) {
            if (const auto* font = std::get_if<Font>(c)) {
                const QString name = QString::fromUtf8(font->name.c_str());
                // The device font names map to generic families. An empty name or "_serif" keeps
                // Times New Roman.
                if (name == QLatin1String("_sans"))
                    family = QStringLiteral("Sans Serif");
                else if (name == QLatin1String("_typewriter"))
                    family = QStringLiteral("Monospace");
                else if (!name.isEmpty() && name != QLatin1String("_serif"))
                    family = name;
                bold = font->bold;
                italic = font->italic;
            }
        }
    }
    QFont font(family);
    // Example: the default height of 240 twips gives 12 pixels. Anything under half a pixel still
    // gives 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(text.height / 20.0))));
    font.setBold(bold);
    font.setItalic(italic);
    // 2 pixels of padding on every side, plus the margins left and right.
    const QRectF inner =
        box.adjusted(2 + text.leftMargin / 20.0, 2, -2 - text.rightMargin / 20.0, -2);
    painter.setClipRect(box, Qt::IntersectClip);
    const QColor ink = ToQt(colour.apply(text.colour));
    QString content = QString::fromUtf8(text.text.c_str());
    if (text.password)
        content = QString(content.size(), QLatin1Char('*'));
    if (text.html) {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(ink.name()));
        document.setHtml(content);
        // -1 lets QTextDocument lay out without wrapping.
        document.setTextWidth(text.wordWrap ? inner.width() : -1);
        painter.translate(inner.topLeft());
        document.drawContents(&painter, QRectF(QPointF(0, 0), inner.size()));
    } else {
        const int align = text.align == TextAlign::Right     ? Qt::AlignRight
                          : text.align == TextAlign::Center  ? Qt::AlignHCenter
                          : text.align == TextAlign::Justify ? Qt::AlignJustify
                                                             : Qt::AlignLeft;
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(inner, align | Qt::AlignTop | (text.wordWrap ? Qt::TextWordWrap : 0),
                         content);
    }
    painter.restore();
}

// Returns the filled area of a character in device coordinates, for use as a clip. Only fills
// count, never lines. Bitmaps and fonts give an empty path, as does an unknown id.
QPainterPath MoviePainter::outline(std::uint16_t id, std::uint16_t ratio,
                                   const TimelineInstance* sprite, const QTransform& transform,
                                   int nesting) {
    QPainterPath area;
    std::uint64_t key = 0;
    const Character* character = find(id, &key);
    if (!character || nesting > MaxSpriteNesting)
        return area;
    auto addShape = [&](const PreparedShape& shape) {
        for (const PreparedGroup& group : shape.groups) {
            for (const FillPath& fill : group.fills)
                area = United(area, transform.map(fill.path));
        }
    };
    if (const auto* shape = std::get_if<Shape>(character)) {
        addShape(preparedShape(key, *shape));
    } else if (const auto* morph = std::get_if<MorphShape>(character)) {
        addShape(preparedMorph(key, *morph, ratio));
    } else if (const auto* text = std::get_if<StaticText>(character)) {
        for (const TextRun& run : preparedText(key, *text))
            area = United(area, (ToQt(text->matrix) * transform).map(run.path));
    } else if (const auto* edit = std::get_if<EditText>(character)) {
        QPainterPath box;
        box.addRect(QRectF(edit->bounds.xMin, edit->bounds.yMin, double(edit->bounds.width()),
                           double(edit->bounds.height())));
        area = transform.map(box);
    } else if (std::holds_alternative<Sprite>(*character) && sprite) {
        for (const auto& [depth, child] : sprite->objects) {
            // Masks and hidden children of a sprite add nothing to its area.
            if (child.clipDepth == 0 && child.visible)
                area = United(area, outline(child.character, child.ratio, child.sprite.get(),
                                            ToQt(child.matrix) * transform, nesting + 1));
        }
    } else if (const auto* button = std::get_if<Button>(character)) {
        for (const ButtonPart& part : button->up)
            area = United(area, outline(part.character, 0, nullptr, ToQt(part.matrix) * transform,
                                        nesting + 1));
    }
    return area;
}

const MoviePainter::PreparedShape& MoviePainter::preparedShape(std::uint64_t key,
                                                               const Shape& shape) {
    // Built once per key and reused on every later paint.
    auto found = m_shapes.find(key);
    if (found != m_shapes.end())
        return found->second;
    PreparedShape prepared;
    for (const ShapeGroup& group : shape.groups) {
        PreparedGroup out;
        for (const auto& [fill, contours] : AssembleFills(group.edges)) {
            // A fill index past the group's style array is skipped, so fill - 1 always indexes a
            // real style.
            if (fill > group.fills.size())
                continue;
            FillPath path{group.fills[fill - 1], QPainterPath()};
            path.path.setFillRule(shape.windingRule ? Qt::WindingFill : Qt::OddEvenFill);
            AddContours(path.path, group.edges, contours);
            out.fills.push_back(std::move(path));
        }
        // LinePaths already dropped out-of-range indices, so line - 1 is valid.
        for (auto& [line, path] : LinePaths(group.edges, group.lines.size()))
            out.lines.push_back({group.lines[line - 1], std::move(path)});
        prepared.groups.push_back(std::move(out));
    }
    return m_shapes.emplace(key, std::move(prepared)).first->second;
}

const MoviePainter::PreparedShape&
MoviePainter::preparedMorph(std::uint64_t key, const MorphShape& shape, std::uint16_t ratio) {
    // A new entry has a negative ratio. Its contours are then built once from the start edges, and
    // each blended shape reuses them, because the blended edges keep the start edges' order and
    // fill indices.
    PreparedMorph& morph = m_morphs[key];
    if (morph.ratio < 0)
        morph.contours = AssembleFills(shape.startEdges);
    // The same ratio as last time reuses the built shape. A new ratio rebuilds it.
    if (morph.ratio == ratio)
        return morph.shape;
    morph.ratio = ratio;
    // Example: ratio 32768 gives t ≈ 0.5, halfway between start and end.
    const double t = ratio / 65535.0;
    std::vector<Edge> edges(shape.startEdges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Edge& a = shape.startEdges[i];
        const Edge& b = shape.endEdges[i];
        // If either end is curved, both are taken as curves, so the control point blends too.
        const bool curved = a.curved || b.curved;
        const Edge from = curved ? AsCurve(a) : a;
        const Edge to = curved ? AsCurve(b) : b;
        Edge& edge = edges[i];
        // Fill and line indices come from the start edge.
        edge = a;
        edge.curved = curved;
        edge.from = Between(from.from, to.from, t);
        edge.control = Between(from.control, to.control, t);
        edge.to = Between(from.to, to.to, t);
    }
    PreparedGroup group;
    for (const auto& [fill, contours] : morph.contours) {
        if (fill > shape.fills.size())
            continue;
        const MorphFillStyle& style = shape.fills[fill - 1];
        FillPath path{Between(style.start, style.end, t), QPainterPath()};
        path.path.setFillRule(Qt::OddEvenFill);
        AddContours(path.path, edges, contours);
        group.fills.push_back(std::move(path));
    }
    for (auto& [line, path] : LinePaths(edges, shape.lines.size())) {
        const MorphLineStyle& style = shape.lines[line - 1];
        LineStyle between = style.start;
        between.width = static_cast<std::uint16_t>(
            std::lround(Between(double(style.start.width), double(style.end.width), t)));
        between.colour = Between(style.start.colour, style.end.colour, t);
        if (between.hasFill)
            between.fill = Between(style.start.fill, style.end.fill, t);
        group.lines.push_back({between, std::move(path)});
    }
    morph.shape.groups.assign(1, std::move(group));
    return morph.shape;
}

// Glyphs use the winding rule and treat every nonzero fill as inside. A missing font or glyph
// caches an empty path.
const QPainterPath& MoviePainter::glyphPath(std::uint16_t fontId, std::uint32_t index) {
    const std::uint64_t key = std::uint64_t(fontId) << 32 | index;
    auto found = m_glyphs.find(key);
    if (found != m_glyphs.end())
        return found->second;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const Character* character = find(fontId);
    const auto* font = character ? std::get_if<Font>(character) : nullptr;
    if (font && index < font->glyphs.size()) {
        const std::vector<Edge>& edges = font->glyphs[index].edges;
        for (const auto& [fill, contours] : AssembleFills(edges, true))
            AddContours(path, edges, contours);
    }
    return m_glyphs.emplace(key, std::move(path)).first->second;
}

const std::vector<MoviePainter::TextRun>& MoviePainter::preparedText(std::uint64_t key,
                                                                     const StaticText& text) {
    auto found = m_texts.find(key);
    if (found != m_texts.end())
        return found->second;
    std::vector<TextRun> runs;
    for (const PlacedGlyph& placed : text.glyphs) {
        const Character* character = find(placed.font);
        const auto* font = character ? std::get_if<Font>(character) : nullptr;
        if (!font)
            continue;
        // Example: a height of 240 twips in a 1024-unit em square scales the glyph by about 0.234
        // before moving it to (x, y).
        const double scale = placed.height / font->emSquare;
        const QTransform at(scale, 0, 0, scale, placed.x, placed.y);
        // Consecutive glyphs of one colour share a run, so each run is filled with one call.
        if (runs.empty() || !(runs.back().colour == placed.colour)) {
            runs.push_back({placed.colour, QPainterPath()});
            runs.back().path.setFillRule(Qt::WindingFill);
        }
        runs.back().path.addPath(at.map(glyphPath(placed.font, placed.glyph)));
    }
    return m_texts.emplace(key, std::move(runs)).first->second;
}

QImage MoviePainter::bitmap(std::uint16_t id) {
    std::uint64_t key = 0;
    const Character* character = find(id, &key);
    auto found = m_bitmaps.find(key);
    if (found != m_bitmaps.end())
        return found->second;
    QImage image;
    const auto* bitmap = character ? std::get_if<Bitmap>(character) : nullptr;
    if (bitmap && !bitmap->pixels.empty()) {
        // copy() gives the image its own pixels, detached from the vector's buffer.
        image = QImage(reinterpret_cast<const uchar*>(bitmap->pixels.data()), bitmap->width,
                       bitmap->height, bitmap->width * 4, QImage::Format_ARGB32_Premultiplied)
                    .copy();
    } else if (bitmap && !bitmap->encoded.empty()) {
        QByteArray bytes =
            QByteArray::fromRawData(reinterpret_cast<const char*>(bitmap->encoded.data()),
                                    static_cast<qsizetype>(bitmap->encoded.size()));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Reads only the header for the size, so oversized images are refused before any pixels
        // are decoded.
        const QSize size = reader.size();
        const std::uint64_t pixels =
            size.isValid() ? std::uint64_t(size.width()) * std::uint64_t(size.height()) : 0;
        // Charges 4 bytes a pixel against the movie-wide budget. Example: 1000 × 1000 costs
        // 4,000,000 bytes. A refused or unreadable image stays null and is cached as null.
        if (pixels > 0 && pixels <= MaxBitmapPixels &&
            m_bitmapBytes + pixels * 4 <= MaxBitmapBytesPerMovie) {
            m_bitmapBytes += pixels * 4;
            image = reader.read();
        }
        if (!image.isNull() && !bitmap->packedAlpha.empty()) {
            std::vector<std::uint8_t> alpha;
            const std::size_t count = std::size_t(image.width()) * std::size_t(image.height());
            // Inflates at most one byte per pixel, the limit being the pixel count.
            InflateZlib(bitmap->packedAlpha.data(), bitmap->packedAlpha.size(), count, alpha);
            alpha.resize(count, 255); // a short plane leaves the rest opaque
            // Alpha is applied to unpremultiplied pixels, and the result is premultiplied again
            // below.
            image = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                const std::uint8_t* a = &alpha[std::size_t(y) * std::size_t(image.width())];
                for (int x = 0; x < image.width(); ++x)
                    line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), a[x]);
            }
        }
        if (!image.isNull())
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return m_bitmaps.emplace(key, image).first->second;
}

// The result is not cached, so a non-opacity transform recolours every pixel on each draw. An
// opacity-only transform returns the cached image unchanged.
QImage MoviePainter::colouredBitmap(std::uint16_t id, const ColorTransform& colour) {
    QImage image = bitmap(id);
    if (image.isNull() || colour.isOpacityOnly())
        return image;
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The transform works on unpremultiplied channels, and the result stays
            // unpremultiplied ARGB32.
            const Rgba c = colour.apply(Rgba{static_cast<std::uint8_t>(qRed(line[x])),
                                             static_cast<std::uint8_t>(qGreen(line[x])),
                                             static_cast<std::uint8_t>(qBlue(line[x])),
                                             static_cast<std::uint8_t>(qAlpha(line[x]))});
            line[x] = qRgba(c.r, c.g, c.b, c.a);
        }
    }
    return image;
}

} // namespace movie
