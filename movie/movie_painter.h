#pragma once
// Draws the display tree of a playing movie with QPainter: shapes and morph
// shapes from their fill contours and lines, gradients in the 32 768-twip
// gradient square, bitmap fills, glyph texts and edit texts, sprites, buttons
// in their up state, masks (clip depths) and colour transforms. Antialiased
// ("High" quality); the movie is scaled to show all of it, proportions kept,
// centred in the area ("ShowAll").
//
// What can be prepared once (paths, decoded bitmaps) is kept between frames.

#include "movie/contours.h"
#include "movie/display_tree.h"
#include "movie/movie_model.h"

#include <QImage>
#include <QPainterPath>
#include <QTransform>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;
class QRectF;

namespace movie {

class MoviePainter {
public:
    explicit MoviePainter(const Movie& movie);
    ~MoviePainter();
    MoviePainter(const MoviePainter&) = delete;
    MoviePainter& operator=(const MoviePainter&) = delete;

    // The background, then the tree, in `area`.
    void paint(QPainter& painter, const QRectF& area, const DisplayTree& tree);

    // Decodes a bitmap (kept for later frames); null when it cannot be drawn.
    QImage bitmap(std::uint16_t id);

private:
    struct FillPath {
        FillStyle style;
        QPainterPath path;
    };
    struct LinePath {
        LineStyle style;
        QPainterPath path;
    };
    struct PreparedGroup {
        std::vector<FillPath> fills;
        std::vector<LinePath> lines;
    };
    struct PreparedShape {
        std::vector<PreparedGroup> groups;
    };
    struct PreparedMorph {
        std::map<std::uint16_t, std::vector<Contour>> contours;
        int ratio = -1;
        PreparedShape shape;
    };
    struct TextRun {
        Rgba colour;
        QPainterPath path;
    };

    void drawList(QPainter& painter, const std::map<std::uint16_t, DisplayObject>& objects,
                  const QTransform& parent, const ColorTransform& parentColour, int nesting);
    void drawCharacter(QPainter& painter, std::uint16_t id, std::uint16_t ratio,
                       const TimelineInstance* sprite, const QTransform& transform,
                       const ColorTransform& colour, int nesting);
    void drawShape(QPainter& painter, const PreparedShape& shape, const QTransform& transform,
                   const ColorTransform& colour);
    void drawBitmapFill(QPainter& painter, const FillStyle& fill, const QPainterPath& path,
                        const QTransform& transform, const ColorTransform& colour);
    void drawEditText(QPainter& painter, const EditText& text, const QTransform& transform,
                      const ColorTransform& colour);
    // The area a mask object covers, in device pixels.
    QPainterPath outline(std::uint16_t id, std::uint16_t ratio, const TimelineInstance* sprite,
                         const QTransform& transform, int nesting);

    const PreparedShape& preparedShape(std::uint64_t key, const Shape& shape);
    const PreparedShape& preparedMorph(std::uint64_t key, const MorphShape& shape,
                                       std::uint16_t ratio);
    const std::vector<TextRun>& preparedText(std::uint64_t key, const StaticText& text);
    const QPainterPath& glyphPath(std::uint16_t font, std::uint32_t glyph);
    QImage colouredBitmap(std::uint16_t id, const ColorTransform& colour);

    // The character `id` of the frame being drawn, and the key its prepared
    // forms are kept under (the id and which definition of it).
    const Character* find(std::uint16_t id, std::uint64_t* key = nullptr) const;

    const Movie& m_movie;
    std::uint32_t m_frame = 0;
    std::unordered_map<std::uint64_t, PreparedShape> m_shapes;
    std::unordered_map<std::uint64_t, PreparedMorph> m_morphs;
    std::unordered_map<std::uint64_t, std::vector<TextRun>> m_texts;
    std::unordered_map<std::uint64_t, QPainterPath> m_glyphs;
    std::unordered_map<std::uint64_t, QImage> m_bitmaps;
    std::uint64_t m_bitmapBytes = 0;
    std::size_t m_drawsLeft = 0;
};

} // namespace movie
