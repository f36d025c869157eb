// Writes the splash movie logo.swf: a house whose roof gets its layers one
// after another (a multi-layer roof being renewed), then the system's name
// fades in. 534 × 306 pixels, 30 frames a second, 4,2 seconds, then it holds
// still on its last frame.
//
//   zirs-logo-movie OUT.swf
//
// The build runs it to put logo.swf beside the program (packaging/
// CMakeLists.txt); the package installs that file beside the catalogue. The
// name's letters are outlines of Times New Roman (fontconfig gives Liberation
// Serif), embedded in the movie.

#include "movie/swf_writer.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

using namespace movie;

namespace {

constexpr int Twips = 20;
constexpr int Width = 534;
constexpr int Height = 306;
constexpr int FramesPerSecond = 30;
constexpr int LengthMs = 4200;

// Where things are, in pixels, and when they move, in milliseconds.
constexpr double LeftEaveX = 70, LeftEaveY = 214;
constexpr double RidgeX = 267, RidgeY = 136;
constexpr double RightEaveX = 464, RightEaveY = 214;
constexpr double LayerStep = 5;
constexpr int LayerStartMs = 300;
constexpr int LayerGapMs = 450;
constexpr int LayerSweepMs = 1000;
constexpr int TitleStartMs = 2500;
constexpr int TitleFadeMs = 1400;
constexpr int TitlePixels = 46;
const std::array<Rgba, 4> LayerColours = {Rgba{0x6B, 0x5B, 0x4B, 255}, Rgba{0x55, 0x4A, 0x42, 255},
                                          Rgba{0x3E, 0x4A, 0x58, 255}, Rgba{0x9A, 0x34, 0x2E, 255}};
const QString Title = QStringLiteral("ЗИРС \"Тавелин\"");

// Characters and depths.
enum Id : std::uint16_t { Scene = 1, MaskShape = 2, TitleFont = 3, TitleText = 4, FirstLayer = 10 };
constexpr std::uint16_t SceneDepth = 1;
constexpr std::uint16_t LayerDepth(std::size_t layer) {
    return static_cast<std::uint16_t>(10 + 2 * layer);
}
constexpr std::uint16_t ShadowDepth = 30;
constexpr std::uint16_t TitleDepth = 31;

std::int32_t Tw(double pixels) {
    return static_cast<std::int32_t>(std::lround(pixels * Twips));
}

Rect PixelRect(double x, double y, double w, double h) {
    return {Tw(x), Tw(x + w), Tw(y), Tw(y + h)};
}

// Eased progress of a stage: 0 before it starts, 1 once it is over.
double Stage(int nowMs, int startMs, int lengthMs) {
    const double linear = std::clamp(double(nowMs - startMs) / lengthMs, 0.0, 1.0);
    return linear * linear * (3 - 2 * linear);
}

FillStyle Solid(Rgba colour) {
    FillStyle fill;
    fill.colour = colour;
    return fill;
}

// A top-to-bottom gradient over a box of pixels.
FillStyle Vertical(double x, double y, double w, double h, Rgba top, Rgba bottom) {
    FillStyle fill;
    fill.kind = FillKind::LinearGradient;
    const double scaleW = w * Twips / 32768.0, scaleH = h * Twips / 32768.0;
    // The gradient runs along its x axis: turned a quarter to run downwards.
    fill.matrix = {0, scaleH, -scaleW, 0, double(Tw(x + w / 2)), double(Tw(y + h / 2))};
    fill.stops = {{0, top}, {255, bottom}};
    return fill;
}

LineStyle Line(double pixels, Rgba colour, CapStyle cap = CapStyle::Round,
               JoinStyle join = JoinStyle::Round) {
    LineStyle line;
    line.width = static_cast<std::uint16_t>(Tw(pixels));
    line.colour = colour;
    line.cap = cap;
    line.join = join;
    return line;
}

void Box(ShapeWriter& shape, double x, double y, double w, double h, int fill, int line) {
    shape.moveTo(Tw(x), Tw(y));
    shape.setStyles(0, fill, line);
    shape.lineTo(Tw(x + w), Tw(y));
    shape.lineTo(Tw(x + w), Tw(y + h));
    shape.lineTo(Tw(x), Tw(y + h));
    shape.lineTo(Tw(x), Tw(y));
}

// The still picture: sky, ground, walls, windows and the old roof.
std::vector<std::uint8_t> SceneTag() {
    ShapeWriter shape(4);
    const int sky = shape.addFill(
        Vertical(0, 0, Width, Height, Rgba{0xC9, 0xDC, 0xEE, 255}, Rgba{0xF3, 0xF6, 0xF9, 255}));
    Box(shape, 0, 0, Width, Height, sky, 0);

    shape.newStyles();
    const double ground = 292;
    const int grass = shape.addFill(Solid(Rgba{0xB8, 0xC4, 0xB0, 255}));
    const int walls = shape.addFill(Vertical(
        112, 196, 310, ground - 196, Rgba{0xE6, 0xE0, 0xD6, 255}, Rgba{0xCF, 0xC7, 0xBA, 255}));
    const int edge = shape.addLine(Line(1, Rgba{0x8C, 0x84, 0x78, 255}));
    Box(shape, 0, ground, Width, Height - ground, grass, 0);
    Box(shape, 112, 196, 310, ground - 196, walls, edge);

    // Windows on top of the walls: their own style arrays, drawn after.
    shape.newStyles();
    const int pane = shape.addFill(Solid(Rgba{0xA9, 0xC4, 0xDC, 255}));
    const int frame = shape.addLine(Line(1, Rgba{0x8C, 0x84, 0x78, 255}));
    for (int column = 0; column < 4; ++column)
        Box(shape, 140 + column * 72, 222, 34, 40, pane, frame);

    shape.newStyles();
    const int base =
        shape.addLine(Line(6, Rgba{0x9C, 0x94, 0x88, 255}, CapStyle::None, JoinStyle::Miter));
    shape.moveTo(Tw(LeftEaveX), Tw(LeftEaveY));
    shape.setStyles(0, 0, base);
    shape.lineTo(Tw(RidgeX), Tw(RidgeY));
    shape.lineTo(Tw(RightEaveX), Tw(RightEaveY));
    return shape.tag(Scene, PixelRect(0, 0, Width, Height));
}

// One new roof layer, lifted above the old roof.
std::vector<std::uint8_t> LayerTag(std::size_t layer) {
    ShapeWriter shape(4);
    const double lift = LayerStep * double(layer + 1);
    const int line =
        shape.addLine(Line(4.5, LayerColours[layer], CapStyle::None, JoinStyle::Miter));
    shape.moveTo(Tw(LeftEaveX - 2), Tw(LeftEaveY - lift));
    shape.setStyles(0, 0, line);
    shape.lineTo(Tw(RidgeX), Tw(RidgeY - lift));
    shape.lineTo(Tw(RightEaveX + 2), Tw(RightEaveY - lift));
    return shape.tag(static_cast<std::uint16_t>(FirstLayer + layer),
                     PixelRect(LeftEaveX - 6, RidgeY - 30, RightEaveX - LeftEaveX + 12, 110));
}

// The mask that uncovers a layer from the left: a box as wide as the roof,
// scaled from nothing to its full width.
constexpr double MaskLeft = LeftEaveX - 4;
constexpr double MaskWidth = RightEaveX + 8 - MaskLeft;

std::vector<std::uint8_t> MaskTag() {
    ShapeWriter shape(3);
    const int fill = shape.addFill(Solid(Rgba{0, 0, 0, 255}));
    Box(shape, 0, 0, MaskWidth, Height, fill, 0);
    return shape.tag(MaskShape, PixelRect(0, 0, MaskWidth, Height));
}

// Cubic outline segments become two quadratic edges each; at the font's
// 1024 units to the em the difference is far below a pixel.
void AddOutline(ShapeWriter& glyph, const QPainterPath& path) {
    QPointF at;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            glyph.moveTo(std::lround(e.x), std::lround(e.y));
            glyph.setStyles(0, 1, 0);
            at = e;
        } else if (e.isLineTo()) {
            glyph.lineTo(std::lround(e.x), std::lround(e.y));
            at = e;
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            const QPointF c1 = e, c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            const QPointF mid = (at + 3 * c1 + 3 * c2 + end) / 8;
            // Each half of the cubic as one quadratic through its ends, with
            // the control point where the half's end tangents meet.
            const QPointF h1c1 = (at + c1) / 2, h1c2 = (at + 2 * c1 + c2) / 4;
            const QPointF h2c1 = (c1 + 2 * c2 + end) / 4, h2c2 = (c2 + end) / 2;
            const QPointF firstControl = (3 * (h1c1 + h1c2) - at - mid) / 4;
            const QPointF secondControl = (3 * (h2c1 + h2c2) - mid - end) / 4;
            glyph.curveTo(std::lround(firstControl.x()), std::lround(firstControl.y()),
                          std::lround(mid.x()), std::lround(mid.y()));
            glyph.curveTo(std::lround(secondControl.x()), std::lround(secondControl.y()),
                          std::lround(end.x()), std::lround(end.y()));
            at = end;
            i += 2;
        }
    }
}

struct TitleTags {
    std::vector<std::uint8_t> font;
    std::vector<std::uint8_t> text;
};

// DefineFont2 with the title's letters (1024 units to the em) and a
// DefineText2 that sets them centred in the box 30..100 pixels from the top.
TitleTags MakeTitle() {
    QFont face(QStringLiteral("Times New Roman"));
    face.setBold(true);
    face.setPixelSize(1024);
    const QRawFont raw = QRawFont::fromFont(face);
    const QVector<quint32> indexes = raw.glyphIndexesForString(Title);
    const QVector<QPointF> advances = raw.advancesForGlyphIndexes(indexes);

    std::map<quint32, std::uint16_t> slot; // glyph index → glyph in the font
    std::vector<quint32> glyphs;
    std::vector<std::uint16_t> codes;
    for (int i = 0; i < indexes.size(); ++i) {
        if (slot.emplace(indexes[i], static_cast<std::uint16_t>(glyphs.size())).second) {
            glyphs.push_back(indexes[i]);
            codes.push_back(Title.at(i).unicode());
        }
    }

    std::vector<std::vector<std::uint8_t>> shapes;
    for (quint32 index : glyphs) {
        ShapeWriter glyph(1);
        AddOutline(glyph, raw.pathForGlyph(index));
        shapes.push_back(glyph.glyph());
    }
    SwfWriter font;
    font.u16(TitleFont);
    font.u8(0x08 | 0x04 | 0x01); // wide offsets, wide codes, bold
    font.u8(0);                  // language
    const std::string name = "Times New Roman";
    font.u8(static_cast<std::uint8_t>(name.size()));
    for (char c : name)
        font.u8(static_cast<std::uint8_t>(c));
    font.u16(static_cast<std::uint16_t>(shapes.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(4 * shapes.size() + 4);
    for (const auto& shape : shapes) {
        font.u32(offset);
        offset += static_cast<std::uint32_t>(shape.size());
    }
    font.u32(offset); // the code table
    for (const auto& shape : shapes)
        font.bytes(shape);
    for (std::uint16_t code : codes)
        font.u16(code);

    const double scale = double(TitlePixels) / 1024.0; // pixels per font unit
    double width = 0;
    for (const QPointF& advance : advances)
        width += advance.x() * scale;
    const double ascent = raw.ascent() * scale, descent = raw.descent() * scale;
    const double baseline = 30 + (70 - (ascent + descent)) / 2 + ascent;

    SwfWriter text;
    text.u16(TitleText);
    text.rect(PixelRect((Width - width) / 2 - 4, 30, width + 8, 70));
    text.matrix(Matrix());
    const int glyphBits = SwfWriter::unsignedBitsNeeded(static_cast<std::uint32_t>(glyphs.size()));
    int advanceBits = 1;
    for (const QPointF& advance : advances)
        advanceBits = std::max(advanceBits, SwfWriter::signedBitsNeeded(Tw(advance.x() * scale)));
    text.u8(static_cast<std::uint8_t>(glyphBits));
    text.u8(static_cast<std::uint8_t>(advanceBits));
    text.u8(0x80 | 0x08 | 0x04 | 0x02 | 0x01); // font, colour, x and y
    text.u16(TitleFont);
    text.rgba(Rgba{0x00, 0x00, 0x51, 255});
    text.u16(static_cast<std::uint16_t>(Tw((Width - width) / 2)));
    text.u16(static_cast<std::uint16_t>(Tw(baseline)));
    text.u16(static_cast<std::uint16_t>(Tw(TitlePixels)));
    text.u8(static_cast<std::uint8_t>(indexes.size()));
    for (int i = 0; i < indexes.size(); ++i) {
        text.bits(slot[indexes[i]], glyphBits);
        text.signedBits(Tw(advances[i].x() * scale), advanceBits);
    }
    text.align();
    text.u8(0);
    return {SwfTag(48, font.data()), SwfTag(33, text.data())};
}

PlaceObject Place(std::uint16_t depth, std::uint16_t character) {
    PlaceObject place;
    place.depth = depth;
    place.hasCharacter = true;
    place.character = character;
    place.hasMatrix = true;
    return place;
}

PlaceObject Move(std::uint16_t depth) {
    PlaceObject place;
    place.depth = depth;
    place.move = true;
    return place;
}

void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& tag) {
    to.insert(to.end(), tag.begin(), tag.end());
}

std::vector<std::uint8_t> LogoMovie() {
    std::vector<std::uint8_t> tags;
    Append(tags, SwfTag(9, {0xF3, 0xF6, 0xF9})); // background
    Append(tags, SceneTag());
    Append(tags, MaskTag());
    for (std::size_t layer = 0; layer < LayerColours.size(); ++layer)
        Append(tags, LayerTag(layer));
    const TitleTags title = MakeTitle();
    Append(tags, title.font);
    Append(tags, title.text);
    Append(tags, PlaceObjectTag(Place(SceneDepth, Scene)));

    const int frames = LengthMs * FramesPerSecond / 1000 + 1;
    std::array<bool, 4> layerShown{};
    bool titleShown = false;
    for (int frame = 0; frame < frames; ++frame) {
        const int now = frame * 1000 / FramesPerSecond;
        for (std::size_t layer = 0; layer < LayerColours.size(); ++layer) {
            const double progress =
                Stage(now, LayerStartMs + int(layer) * LayerGapMs, LayerSweepMs);
            if (progress <= 0)
                continue;
            // The mask sits just below its layer and clips it.
            PlaceObject mask = layerShown[layer] ? Move(LayerDepth(layer) - 1)
                                                 : Place(LayerDepth(layer) - 1, MaskShape);
            mask.hasMatrix = true;
            mask.matrix = {progress, 0, 0, 1, double(Tw(MaskLeft)), 0};
            if (!layerShown[layer]) {
                mask.hasClipDepth = true;
                mask.clipDepth = LayerDepth(layer);
            }
            if (layerShown[layer] && progress >= 1 &&
                Stage(now - 1000 / FramesPerSecond, LayerStartMs + int(layer) * LayerGapMs,
                      LayerSweepMs) >= 1)
                continue; // already whole
            Append(tags, PlaceObjectTag(mask));
            if (!layerShown[layer])
                Append(tags, PlaceObjectTag(Place(LayerDepth(layer),
                                                  static_cast<std::uint16_t>(FirstLayer + layer))));
            layerShown[layer] = true;
        }
        const double shown = Stage(now, TitleStartMs, TitleFadeMs);
        if (shown > 0 && (Stage(now - 1000 / FramesPerSecond, TitleStartMs, TitleFadeMs) < 1)) {
            const double rise = (1 - shown) * 10;
            PlaceObject shadow = titleShown ? Move(ShadowDepth) : Place(ShadowDepth, TitleText);
            PlaceObject ink = titleShown ? Move(TitleDepth) : Place(TitleDepth, TitleText);
            shadow.hasMatrix = ink.hasMatrix = true;
            shadow.matrix = {1, 0, 0, 1, 0, double(Tw(rise + 1))};
            ink.matrix = {1, 0, 0, 1, 0, double(Tw(rise))};
            shadow.hasColorTransform = ink.hasColorTransform = true;
            // The shadow is the same text turned white.
            shadow.colorTransform.mulR = shadow.colorTransform.mulG = shadow.colorTransform.mulB =
                0;
            shadow.colorTransform.addR = shadow.colorTransform.addG = shadow.colorTransform.addB =
                255;
            shadow.colorTransform.mulA = ink.colorTransform.mulA = shown;
            Append(tags, PlaceObjectTag(shadow));
            Append(tags, PlaceObjectTag(ink));
            titleShown = true;
        }
        if (frame == frames - 1)
            Append(tags, DoActionTag({Action{ActionKind::Stop, 0, {}}}));
        Append(tags, SwfTag(1, {}));
    }
    Append(tags, SwfTag(0, {}));
    return SwfFile(PixelRect(0, 0, Width, Height), FramesPerSecond,
                   static_cast<std::uint16_t>(frames), tags, 8, SwfPacking::Zlib);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: zirs-logo-movie OUT.swf\n", stderr);
        return 2;
    }
    const std::vector<std::uint8_t> movie = LogoMovie();
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(reinterpret_cast<const char*>(movie.data()),
                                                     qint64(movie.size())) != qint64(movie.size()))
        return 1;
    return 0;
}
