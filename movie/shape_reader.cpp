// DefineShape 1 to 4, glyph shapes and DefineMorphShape 1 and 2: the style
// arrays and the edge records.

#include "movie/movie_limits.h"
#include "movie/read_context.h"

#include <algorithm>
#include <string>

namespace movie {

namespace {

// Bound on every coordinate in either direction. Running positions are held inside it, so the
// 64-bit sums in ReadRecords stay small.
constexpr std::int64_t CoordinateLimit = std::int64_t(1) << 30;

// Narrows to 32 bits after clamping: 2^31 becomes 2^30 and -2^40 becomes -2^30.
std::int32_t Clamped(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp(value, -CoordinateLimit, CoordinateLimit));
}

bool ReadGradient(SwfBits& bits, bool rgba, bool focal, FillStyle& fill) {
    // Gradient fields start on a byte boundary: spread (2 bits), interpolation (2 bits) and stop
    // count (4 bits), so at most 15 stops.
    bits.align();
    const std::uint32_t spread = bits.bits(2);
    // Spread 0 and the otherwise unnamed value 3 both give Pad.
    fill.spread = spread == 1   ? SpreadMode::Reflect
                  : spread == 2 ? SpreadMode::Repeat
                                : SpreadMode::Pad;
    // Interpolation 1 selects linear RGB; every other value leaves it off.
    fill.linearRgb = bits.bits(2) == 1;
    const std::uint32_t count = bits.bits(4);
    // Each stop is a ratio byte and a colour, RGB before DefineShape3 and RGBA from it.
    for (std::uint32_t i = 0; i < count && bits.ok(); ++i) {
        GradientStop stop;
        stop.ratio = bits.u8();
        stop.colour = rgba ? ReadRgba(bits) : ReadRgb(bits);
        fill.stops.push_back(stop);
    }
    if (focal)
        fill.focalPoint = std::clamp(bits.fixed8(), -1.0, 1.0);
    return bits.ok();
}

// Bitmap fills: 0x40 tiled, 0x41 clipped, 0x42 and 0x43 the same unsmoothed.
bool ReadBitmapFill(SwfBits& bits, std::uint8_t type, FillStyle& fill) {
    fill.kind = FillKind::Bitmap;
    fill.bitmap = bits.u16();
    fill.repeat = type == 0x40 || type == 0x42;
    fill.smooth = type == 0x40 || type == 0x41;
    return bits.ok();
}

bool ReadFillStyle(SwfBits& bits, int version, FillStyle& fill) {
    // The fill type byte picks the layout. Any type not listed makes the fill, and so the shape,
    // broken.
    const std::uint8_t type = bits.u8();
    switch (type) {
    case 0x00:
        fill.kind = FillKind::Solid;
        // DefineShape3 and 4 give solid colours an alpha byte; earlier versions are RGB.
        fill.colour = version >= 3 ? ReadRgba(bits) : ReadRgb(bits);
        return bits.ok();
    case 0x10:
    case 0x12:
    case 0x13:
        fill.kind = type == 0x10   ? FillKind::LinearGradient
                    : type == 0x12 ? FillKind::RadialGradient
                                   : FillKind::FocalGradient;
        // Gradient fills have their matrix before the gradient record; bitmap fills have it after
        // the bitmap id.
        fill.matrix = ReadMatrix(bits);
        return ReadGradient(bits, version >= 3, type == 0x13, fill);
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        if (!ReadBitmapFill(bits, type, fill))
            return false;
        fill.matrix = ReadMatrix(bits);
        return bits.ok();
    default:
        return false;
    }
}

// A style array's count: one byte, or 0xFF and two more from DefineShape2 on.
std::size_t ReadStyleCount(SwfBits& bits, int version) {
    // In DefineShape a count byte of 0xFF means 255 styles. From DefineShape2 on, it means a
    // 16-bit count follows.
    std::size_t count = bits.u8();
    if (count == 0xFF && version >= 2)
        count = bits.u16();
    return count;
}

// Ways a shape's records end: their end record, a broken record, a bound.
enum class RecordsEnd { Done, Broken, OverBound };

// One allowance of MaxShapeStyles, shared by all style arrays of one shape, including those added
// by new-style records. take() refuses a count larger than what remains and spends nothing then.
struct StyleBudget {
    std::size_t stylesLeft = MaxShapeStyles;
    bool take(std::size_t count) {
        if (count > stylesLeft)
            return false;
        stylesLeft -= count;
        return true;
    }
};

// Before DefineShape4 a line is a width and a colour. From version 4 a 16-bit flag field comes
// first, then an optional miter limit, then a fill or an RGBA colour.
RecordsEnd ReadLineStyle(SwfBits& bits, int version, LineStyle& line) {
    line.width = bits.u16();
    if (version < 4) {
        line.colour = version >= 3 ? ReadRgba(bits) : ReadRgb(bits);
        return bits.ok() ? RecordsEnd::Done : RecordsEnd::Broken;
    }
    const std::uint32_t cap = bits.bits(2);
    const std::uint32_t join = bits.bits(2);
    line.hasFill = bits.bits(1);
    bits.bits(3); // no horizontal or vertical scaling, pixel hinting
    bits.bits(5);
    bits.bits(1); // no close
    bits.bits(2); // end cap: one cap serves both ends
    line.cap = cap == 1 ? CapStyle::None : cap == 2 ? CapStyle::Square : CapStyle::Round;
    line.join = join == 1 ? JoinStyle::Bevel : join == 2 ? JoinStyle::Miter : JoinStyle::Round;
    // The miter limit is present only for miter joins, as 8.8 fixed: 0x0300 is 3.0.
    if (line.join == JoinStyle::Miter)
        line.miterLimit = bits.u16() / 256.0;
    // A filled line takes its paint from the fill style, and its colour is not read.
    if (line.hasFill) {
        if (!ReadFillStyle(bits, version, line.fill))
            return RecordsEnd::Broken;
    } else {
        line.colour = ReadRgba(bits);
    }
    return bits.ok() ? RecordsEnd::Done : RecordsEnd::Broken;
}

RecordsEnd ReadStyles(SwfBits& bits, int version, StyleBudget& budget, ShapeGroup& group) {
    const std::size_t fills = ReadStyleCount(bits, version);
    // The budget is checked before resize, so a 16-bit count of 65535 fails without allocating.
    if (!budget.take(fills))
        return RecordsEnd::OverBound;
    group.fills.resize(fills);
    // A fill that fails leaves the rest of the array default-built. Finish then returns false and
    // the shape is not kept.
    for (FillStyle& fill : group.fills) {
        if (!ReadFillStyle(bits, version, fill))
            return RecordsEnd::Broken;
    }
    const std::size_t lines = ReadStyleCount(bits, version);
    if (!budget.take(lines))
        return RecordsEnd::OverBound;
    group.lines.resize(lines);
    for (LineStyle& line : group.lines) {
        const RecordsEnd end = ReadLineStyle(bits, version, line);
        if (end != RecordsEnd::Done)
            return end;
    }
    return RecordsEnd::Done;
}

// The edge records that follow the style arrays. `version` 0 reads a glyph or
// the end edges of a morph shape, which bring no new styles.
RecordsEnd ReadRecords(SwfBits& bits, int version, ReadContext& context, StyleBudget& budget,
                       std::vector<ShapeGroup>& groups) {
    // Edge records start on a byte boundary with the bit widths of the fill and line indices.
    bits.align();
    int fillBits = static_cast<int>(bits.bits(4));
    int lineBits = static_cast<int>(bits.bits(4));
    // Positions accumulate in 64 bits: moves set them and edges add deltas.
    std::int64_t x = 0, y = 0;
    // Style indices carry over from one edge to the next until a style-change record sets them.
    std::uint16_t fill0 = 0, fill1 = 0, line = 0;
    std::size_t records = 0;
    while (bits.ok()) {
        // Every record counts toward the bound, style changes included, so a long run of moves
        // still stops.
        if (++records > MaxShapeRecords)
            return RecordsEnd::OverBound;
        if (bits.bits(1) == 0) {
            const std::uint32_t flags = bits.bits(5);
            // A non-edge record with no flags is the end record.
            if (flags == 0)
                return bits.ok() ? RecordsEnd::Done : RecordsEnd::Broken;
            if (flags & 0x01) {
                // A move is absolute, not added to the current position. Its two values share one
                // width of up to 31 bits.
                const int size = static_cast<int>(bits.bits(5));
                x = bits.signedBits(size);
                y = bits.signedBits(size);
            }
            // Glyphs and morph shapes, read as version 0, never read new style arrays.
            const bool newStyles = (flags & 0x10) && version > 0;
            if (newStyles)
                fill0 = fill1 = line = 0;
            if (flags & 0x02)
                fill0 = static_cast<std::uint16_t>(bits.bits(fillBits));
            if (flags & 0x04)
                fill1 = static_cast<std::uint16_t>(bits.bits(fillBits));
            if (flags & 0x08)
                line = static_cast<std::uint16_t>(bits.bits(lineBits));
            if (newStyles) {
                groups.emplace_back();
                const RecordsEnd end = ReadStyles(bits, version, budget, groups.back());
                if (end != RecordsEnd::Done)
                    return end;
                // New arrays bring new index widths, read right after them.
                fillBits = static_cast<int>(bits.bits(4));
                lineBits = static_cast<int>(bits.bits(4));
            }
            continue;
        }
        Edge edge;
        // The edge starts at the position left by the previous record.
        edge.from = {Clamped(x), Clamped(y)};
        const bool straight = bits.bits(1);
        // Deltas are 2 to 17 bits wide: the 4-bit field plus 2.
        const int size = static_cast<int>(bits.bits(4)) + 2;
        if (straight) {
            std::int64_t dx = 0, dy = 0;
            // A general line has both deltas. Otherwise one bit picks a vertical line (dy only) or
            // a horizontal one (dx only).
            if (bits.bits(1)) {
                dx = bits.signedBits(size);
                dy = bits.signedBits(size);
            } else if (bits.bits(1)) {
                dy = bits.signedBits(size);
            } else {
                dx = bits.signedBits(size);
            }
            x += dx;
            y += dy;
            edge.control = {Clamped(x), Clamped(y)};
        } else {
            // A curve's control point is relative to its start, and its anchor is relative to the
            // control point.
            x += bits.signedBits(size);
            y += bits.signedBits(size);
            edge.control = {Clamped(x), Clamped(y)};
            x += bits.signedBits(size);
            y += bits.signedBits(size);
            edge.curved = true;
        }
        // Clamping the running position makes the next edge start where this one was stored: x =
        // 2^30 - 10 plus dx = 100 is stored and kept as 2^30.
        x = Clamped(x);
        y = Clamped(y);
        edge.to = {Clamped(x), Clamped(y)};
        edge.fill0 = fill0;
        edge.fill1 = fill1;
        edge.line = line;
        // The edge budget is movie-wide, so one large shape uses up what later shapes and glyphs
        // may take.
        if (context.edgesLeft == 0)
            return RecordsEnd::OverBound;
        --context.edgesLeft;
        // Edges go to the newest group, so callers must pass at least one group.
        groups.back().edges.push_back(edge);
    }
    // Reached when the bits run out before the end record.
    return RecordsEnd::Broken;
}

// Turns how the records ended into a report note and a result; only Done gives true.
bool Finish(RecordsEnd end, ReadContext& context, const char* what) {
    if (end == RecordsEnd::OverBound)
        context.report().note(std::string(what) + ": over a bound", true);
    else if (end == RecordsEnd::Broken)
        context.report().note(std::string(what) + ": broken records");
    return end == RecordsEnd::Done;
}

bool ReadMorphFill(SwfBits& bits, MorphFillStyle& fill) {
    const std::uint8_t type = bits.u8();
    switch (type) {
    case 0x00:
        // A solid morph fill is a start and an end RGBA colour.
        fill.start.colour = ReadRgba(bits);
        fill.end.colour = ReadRgba(bits);
        return bits.ok();
    case 0x10:
    case 0x12:
    case 0x13: {
        const FillKind kind = type == 0x10   ? FillKind::LinearGradient
                              : type == 0x12 ? FillKind::RadialGradient
                                             : FillKind::FocalGradient;
        fill.start.kind = fill.end.kind = kind;
        fill.start.matrix = ReadMatrix(bits);
        fill.end.matrix = ReadMatrix(bits);
        // Spread and interpolation share the byte with the count, as in a
        // shape's gradient.
        const std::uint8_t packed = bits.u8();
        // A byte of 0x42 gives spread 1 (Reflect), interpolation 0 and two stop pairs.
        const int spread = packed >> 6;
        fill.start.spread = fill.end.spread = spread == 1   ? SpreadMode::Reflect
                                              : spread == 2 ? SpreadMode::Repeat
                                                            : SpreadMode::Pad;
        fill.start.linearRgb = fill.end.linearRgb = ((packed >> 4) & 3) == 1;
        const int count = packed & 0x0F;
        // Each pair is a start ratio and colour, then an end ratio and colour, so the start and
        // end stop lists always have the same length.
        for (int i = 0; i < count && bits.ok(); ++i) {
            GradientStop start, end;
            start.ratio = bits.u8();
            start.colour = ReadRgba(bits);
            end.ratio = bits.u8();
            end.colour = ReadRgba(bits);
            fill.start.stops.push_back(start);
            fill.end.stops.push_back(end);
        }
        // Focal gradients end with a start and an end focal point, each held to [-1, 1].
        if (type == 0x13) {
            fill.start.focalPoint = std::clamp(bits.fixed8(), -1.0, 1.0);
            fill.end.focalPoint = std::clamp(bits.fixed8(), -1.0, 1.0);
        }
        return bits.ok();
    }
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        if (!ReadBitmapFill(bits, type, fill.start))
            return false;
        // The end shares the start's bitmap id and flags; only the two matrices differ.
        fill.end = fill.start;
        fill.start.matrix = ReadMatrix(bits);
        fill.end.matrix = ReadMatrix(bits);
        return bits.ok();
    default:
        return false;
    }
}

bool ReadMorphLine(SwfBits& bits, int version, MorphLineStyle& line) {
    line.start.width = bits.u16();
    line.end.width = bits.u16();
    // DefineMorphShape2 adds a 16-bit flag field after the widths. Cap, join and miter limit are
    // read once and given to both ends.
    if (version >= 2) {
        const std::uint32_t cap = bits.bits(2);
        const std::uint32_t join = bits.bits(2);
        const bool hasFill = bits.bits(1);
        // Passes over the rest of the 16 flag bits after cap, join and fill.
        bits.bits(11);
        LineStyle& start = line.start;
        start.cap = cap == 1 ? CapStyle::None : cap == 2 ? CapStyle::Square : CapStyle::Round;
        start.join = join == 1 ? JoinStyle::Bevel : join == 2 ? JoinStyle::Miter : JoinStyle::Round;
        if (start.join == JoinStyle::Miter)
            start.miterLimit = bits.u16() / 256.0;
        line.end.cap = start.cap;
        line.end.join = start.join;
        line.end.miterLimit = start.miterLimit;
        // A filled line takes its paint from a morph fill and has no colours to read.
        if (hasFill) {
            MorphFillStyle fill;
            if (!ReadMorphFill(bits, fill))
                return false;
            line.start.hasFill = line.end.hasFill = true;
            line.start.fill = fill.start;
            line.end.fill = fill.end;
            return bits.ok();
        }
    }
    // Version 1 lines, and version 2 lines without a fill, end with a start and an end RGBA
    // colour.
    line.start.colour = ReadRgba(bits);
    line.end.colour = ReadRgba(bits);
    return bits.ok();
}

} // namespace

// Reads the bounds, then the first group's style arrays, then the edge records, which may add more
// groups. Only a Done end keeps the shape.
bool ReadShapeTag(SwfBits& bits, int version, ReadContext& context, Shape& shape) {
    shape.bounds = ReadRect(bits);
    if (version >= 4) {
        // The DefineShape4 edge bounds are read only to reach the flag byte.
        ReadRect(bits); // edge bounds
        const std::uint8_t flags = bits.u8();
        // Only the 0x04 flag bit is used, as the winding rule.
        shape.windingRule = flags & 0x04;
    }
    StyleBudget budget;
    shape.groups.emplace_back();
    RecordsEnd end = ReadStyles(bits, version, budget, shape.groups.back());
    if (end == RecordsEnd::Done)
        end = ReadRecords(bits, version, context, budget, shape.groups);
    return Finish(end, context, "shape");
}

// Glyphs have no style arrays, so one empty group takes the edges. The edges are handed out even
// when the read fails; the result says whether to trust them.
bool ReadGlyphShape(SwfBits& bits, ReadContext& context, std::vector<Edge>& edges) {
    StyleBudget budget;
    std::vector<ShapeGroup> groups(1);
    const RecordsEnd end = ReadRecords(bits, 0, context, budget, groups);
    edges = std::move(groups.front().edges);
    return Finish(end, context, "glyph");
}

bool ReadMorphShapeTag(SwfBits& bits, int version, ReadContext& context, MorphShape& shape) {
    shape.startBounds = ReadRect(bits);
    shape.endBounds = ReadRect(bits);
    if (version >= 2) {
        ReadRect(bits);
        ReadRect(bits);
        bits.u8(); // stroke scaling flags
    }
    // The offset counts from just after its own four bytes to the start of the end edges.
    const std::uint32_t offset = bits.u32();
    const std::size_t endEdgesAt = bits.position() + offset;
    // A copy at that point lets the end edges be reached by the offset, whatever length the start
    // records turned out to have.
    SwfBits whole = bits; // to find the end edges by their offset

    StyleBudget budget;
    // Morph style counts are always read with the 16-bit extended form allowed.
    const std::size_t fills = ReadStyleCount(bits, 2);
    if (!budget.take(fills))
        return Finish(RecordsEnd::OverBound, context, "morph shape");
    shape.fills.resize(fills);
    for (MorphFillStyle& fill : shape.fills) {
        if (!ReadMorphFill(bits, fill))
            return Finish(RecordsEnd::Broken, context, "morph shape");
    }
    const std::size_t lines = ReadStyleCount(bits, 2);
    if (!budget.take(lines))
        return Finish(RecordsEnd::OverBound, context, "morph shape");
    shape.lines.resize(lines);
    for (MorphLineStyle& line : shape.lines) {
        if (!ReadMorphLine(bits, version, line))
            return Finish(RecordsEnd::Broken, context, "morph shape");
    }

    std::vector<ShapeGroup> start(1);
    // Start edges are read as version 0, so no new-style record adds a group and all edges land in
    // the one group.
    RecordsEnd end = ReadRecords(bits, 0, context, budget, start);
    if (end != RecordsEnd::Done)
        return Finish(end, context, "morph shape");
    // The end edges are where the offset says; a wrong offset (0 is common)
    // leaves them right after the start edges.
    if (offset != 0 && endEdgesAt >= whole.position() && whole.skip(endEdgesAt - whole.position()))
        bits = whole;
    // The end edges draw on the same edge budget as the start edges.
    std::vector<ShapeGroup> finish(1);
    end = ReadRecords(bits, 0, context, budget, finish);
    // Only a bound failure rejects the shape here. Broken end records keep the edges read before
    // the break.
    if (end == RecordsEnd::OverBound)
        return Finish(end, context, "morph shape");
    // Counted before the move, so the loop below knows where the end edges that were read stop.
    const std::size_t endCount = finish.front().edges.size();
    shape.startEdges = std::move(start.front().edges);
    shape.endEdges = std::move(finish.front().edges);
    // Producers that lose end edges still leave a drawable start shape.
    if (shape.endEdges.size() != shape.startEdges.size()) {
        context.report().note("morph shape: start and end edges differ in number");
        // Extra end edges are dropped, and missing ones are copied from the start edges, so those
        // parts stay still. With 10 start and 6 end edges, end edges 6 to 9 become copies of start
        // edges 6 to 9.
        shape.endEdges.resize(shape.startEdges.size());
        for (std::size_t i = endCount; i < shape.startEdges.size(); ++i)
            shape.endEdges[i] = shape.startEdges[i];
    }
    return true;
}

} // namespace movie
