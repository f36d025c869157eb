#pragma once
// A SWF movie as read from its file: the frame area and rate, the characters
// it defines (shapes, morph shapes, bitmaps, fonts, texts, sprites, buttons)
// and the timeline of control tags that places them frame by frame. Plain
// records only; reading them is movie_reader.h, playing them display_tree.h
// and drawing them movie_painter.h.
//
// Lengths are in twips (1/20 pixel) throughout, as in the file.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace movie {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Rect {
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    std::int64_t width() const { return std::int64_t(xMax) - xMin; }
    std::int64_t height() const { return std::int64_t(yMax) - yMin; }
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// Multiply, then add, per channel; channels kept in 0..255.
struct ColorTransform {
    double mulR = 1, mulG = 1, mulB = 1, mulA = 1;
    double addR = 0, addG = 0, addB = 0, addA = 0;

    Rgba apply(Rgba colour) const;
    // This transform applied after `inner`.
    ColorTransform after(const ColorTransform& inner) const;
    bool isIdentity() const;
    // Only the alpha is multiplied: a plain opacity.
    bool isOpacityOnly() const;
};

struct Point {
    std::int32_t x = 0, y = 0;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

// One straight or quadratic edge, with the fill on each side (fill0 on the
// left of its direction, fill1 on the right; 0 for none) and its line style,
// as 1-based indices into the style arrays of its group.
struct Edge {
    Point from, control, to;
    bool curved = false;
    std::uint16_t fill0 = 0, fill1 = 0, line = 0;
};

enum class FillKind { Solid, LinearGradient, RadialGradient, FocalGradient, Bitmap };
enum class SpreadMode { Pad, Reflect, Repeat };

struct GradientStop {
    std::uint8_t ratio = 0;
    Rgba colour;
};

struct FillStyle {
    FillKind kind = FillKind::Solid;
    Rgba colour;
    Matrix matrix; // gradient square or bitmap pixels to shape space
    std::vector<GradientStop> stops;
    SpreadMode spread = SpreadMode::Pad;
    bool linearRgb = false;
    double focalPoint = 0; // -1..1 along the gradient's x axis
    std::uint16_t bitmap = 0;
    bool repeat = true; // tiled, else clipped
    bool smooth = true;
};

enum class CapStyle { Round, None, Square };
enum class JoinStyle { Round, Bevel, Miter };

struct LineStyle {
    std::uint16_t width = 0;
    Rgba colour;
    CapStyle cap = CapStyle::Round;
    JoinStyle join = JoinStyle::Round;
    double miterLimit = 3;
    bool hasFill = false;
    FillStyle fill;
};

// Edges with the style arrays they index. A shape starts a new group each
// time it brings new style arrays; groups are drawn in order, each with its
// fills first and its lines over them.
struct ShapeGroup {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::vector<Edge> edges;
};

struct Shape {
    Rect bounds;
    std::vector<ShapeGroup> groups;
    bool windingRule = false; // else even-odd
};

struct MorphFillStyle {
    FillStyle start, end;
};
struct MorphLineStyle {
    LineStyle start, end;
};

// Start and end edges pair up one to one; a ratio from 0 (start) to 65535
// (end) picks the shape between.
struct MorphShape {
    Rect startBounds, endBounds;
    std::vector<MorphFillStyle> fills;
    std::vector<MorphLineStyle> lines;
    std::vector<Edge> startEdges;
    std::vector<Edge> endEdges;
};

// A bitmap as defined: decoded pixels (lossless tags), or the bytes of a
// JPEG, PNG or GIF that the painter decodes, with an optional zlib-packed
// alpha plane (JPEG with alpha).
struct Bitmap {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // premultiplied 0xAARRGGBB, row by row
    std::vector<std::uint8_t> encoded;
    std::vector<std::uint8_t> packedAlpha;
};

struct Glyph {
    std::vector<Edge> edges; // any nonzero fill is the glyph's inside
    std::int16_t advance = 0;
};

struct Font {
    std::string name;
    bool bold = false, italic = false;
    double emSquare = 1024; // glyph units per text height
    std::vector<Glyph> glyphs;
    std::vector<std::uint16_t> codes; // character code of each glyph
};

struct PlacedGlyph {
    std::uint16_t font = 0;
    std::uint32_t glyph = 0;
    double x = 0, y = 0, height = 0;
    Rgba colour;
};

struct StaticText {
    Rect bounds;
    Matrix matrix;
    std::vector<PlacedGlyph> glyphs;
};

enum class TextAlign { Left, Right, Center, Justify };

struct EditText {
    Rect bounds;
    bool hasFont = false;
    std::uint16_t font = 0;
    double height = 240;
    Rgba colour;
    TextAlign align = TextAlign::Left;
    int leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;
    bool wordWrap = false, multiline = false, password = false, border = false, html = false;
    std::string text; // UTF-8 (or the file's own bytes before version 6)
};

// The control tags a timeline runs.
struct PlaceObject {
    std::uint16_t depth = 0;
    bool move = false;
    bool hasCharacter = false, hasMatrix = false, hasColorTransform = false, hasRatio = false,
         hasClipDepth = false, hasVisible = false;
    std::uint16_t character = 0;
    Matrix matrix;
    ColorTransform colorTransform;
    std::uint16_t ratio = 0;
    std::uint16_t clipDepth = 0;
    bool visible = true;
};

struct RemoveObject {
    std::uint16_t depth = 0;
};

enum class ActionKind { Stop, Play, GotoFrame, GotoLabel, NextFrame, PreviousFrame };

struct Action {
    ActionKind kind = ActionKind::Stop;
    std::uint32_t frame = 0; // 0-based
    std::string label;
};

struct FrameActions {
    std::vector<Action> actions;
};

using ControlTag = std::variant<PlaceObject, RemoveObject, FrameActions>;

struct Frame {
    std::vector<ControlTag> tags;
};

struct Timeline {
    std::vector<Frame> frames;
    std::vector<std::pair<std::string, std::uint32_t>> labels; // name, 0-based frame
};

struct Sprite {
    Timeline timeline;
};

// A button is drawn in its up state: its parts placed as a small still
// display list.
struct ButtonPart {
    std::uint16_t character = 0;
    std::uint16_t depth = 0;
    Matrix matrix;
    ColorTransform colorTransform;
};
struct Button {
    std::vector<ButtonPart> up;
};

using Character =
    std::variant<Shape, MorphShape, Bitmap, Font, StaticText, EditText, Sprite, Button>;

// An id freed (FreeCharacter) and defined again later names a new character
// from that frame of the movie on; a shape that uses it draws the one of the
// frame shown (a video written as one bitmap per frame does this).
struct CharacterVersion {
    std::uint32_t fromFrame = 0;
    Character definition;
};

// What went wrong while reading. A tag that breaks a bound or its own
// structure is dropped (the rest of the movie stands); `overBound` means a
// limit of movie_limits.h was reached somewhere.
struct ReadReport {
    bool overBound = false;
    bool truncated = false; // the file or its packed body ended early
    std::size_t brokenTags = 0;
    std::vector<std::string> problems; // the first few, for tests and logs

    void note(std::string problem, bool bound = false);
};

struct Movie {
    int version = 0;
    Rect frameArea;
    double frameRate = 12;
    std::uint16_t declaredFrameCount = 0;
    Rgba background{255, 255, 255, 255};
    Timeline timeline;
    std::unordered_map<std::uint16_t, std::vector<CharacterVersion>> characters;
    // Script, video or sound that is not played: the movie then stops on its
    // last frame instead of looping.
    bool needsUnplayedParts = false;
    ReadReport report;

    // The character `id` as the movie's frame `frame` (0-based) knows it,
    // and which of its definitions that is.
    const Character* character(std::uint16_t id, std::uint32_t frame = 0,
                               std::size_t* version = nullptr) const {
        auto it = characters.find(id);
        if (it == characters.end())
            return nullptr;
        std::size_t chosen = 0;
        for (std::size_t i = 1; i < it->second.size(); ++i) {
            if (it->second[i].fromFrame <= frame)
                chosen = i;
        }
        if (version)
            *version = chosen;
        return &it->second[chosen].definition;
    }
};

} // namespace movie
