/*
 * Writes SWF data, the mirror of SwfBits. SwfWriter appends little-endian bytes and top-bit-first
 * bit fields to a byte vector, where m_free counts the unused low bits of the last byte; any
 * whole-byte write or align() closes that byte. SwfTag wraps a body in a tag header, and SwfFile
 * adds the movie header and optionally packs it with zlib or LZMA. PlaceObjectTag and DoActionTag
 * build those tags, and ShapeWriter collects style groups and pen-relative edge records, then
 * serialises them as a shape tag or a bare glyph outline.
 */
#include "movie/swf_writer.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace movie {

namespace {

// Rounds to the nearest 16.16 fixed-point value, so 1.5 becomes 98304.
std::int32_t Fixed16(double value) {
    return static_cast<std::int32_t>(std::lround(value * 65536.0));
}

} // namespace

void SwfWriter::u8(std::uint8_t value) {
    // Closes any open bit byte, so the value starts on a byte boundary.
    align();
    m_data.push_back(value);
}

void SwfWriter::u16(std::uint16_t value) {
    // Low byte first, as SwfBits::u16 reads it.
    u8(value & 0xFF);
    u8(value >> 8);
}

void SwfWriter::u32(std::uint32_t value) {
    u16(value & 0xFFFF);
    u16(value >> 16);
}

void SwfWriter::bits(std::uint32_t value, int count) {
    // Pushes a fresh zero byte whenever the last one is full, then sets bits from position 7 down.
    // bits(5, 3) on an empty writer gives byte 0xA0 with 5 bits still free.
    for (int i = count - 1; i >= 0; --i) {
        if (m_free == 0) {
            m_data.push_back(0);
            m_free = 8;
        }
        --m_free;
        if ((value >> i) & 1u)
            m_data.back() |= static_cast<std::uint8_t>(1u << m_free);
    }
}

void SwfWriter::signedBits(std::int32_t value, int count) {
    // Masks the two's-complement value to count bits, so -2 in 3 bits becomes 0b110; the 32-bit
    // case is handled apart because shifting 1u by 32 is undefined.
    bits(static_cast<std::uint32_t>(value) & (count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1),
         count);
}

void SwfWriter::align() {
    // Padding needs no writing: the open byte was pushed as zero, and the next bit field pushes a
    // new one.
    m_free = 0;
}

void SwfWriter::bytes(const std::vector<std::uint8_t>& data) {
    align();
    m_data.insert(m_data.end(), data.begin(), data.end());
}

void SwfWriter::string(const std::string& text) {
    align();
    m_data.insert(m_data.end(), text.begin(), text.end());
    // The terminator is what SwfBits::string searches for.
    m_data.push_back(0);
}

int SwfWriter::unsignedBitsNeeded(std::uint32_t value) {
    // Gives the smallest width that holds value, never below 1: 5 needs 3 bits, and 0 needs 1.
    int count = 1;
    while (count < 32 && (value >> count) != 0)
        ++count;
    return count;
}

int SwfWriter::signedBitsNeeded(std::int64_t value) {
    int count = 1;
    // Grows count until value lies in [-2^(count-1), 2^(count-1)), stopping at 32; -2 needs 2
    // bits, 2 needs 3 and 0 needs 1.
    while (count < 32 &&
           (value < -(std::int64_t(1) << (count - 1)) || value >= (std::int64_t(1) << (count - 1))))
        ++count;
    return count;
}

void SwfWriter::rect(const Rect& r) {
    align();
    // One width, stored in a 5-bit field, serves all four edges, so it must be the widest any of
    // them needs.
    const int size = std::max({signedBitsNeeded(r.xMin), signedBitsNeeded(r.xMax),
                               signedBitsNeeded(r.yMin), signedBitsNeeded(r.yMax)});
    bits(size, 5);
    for (std::int32_t v : {r.xMin, r.xMax, r.yMin, r.yMax})
        signedBits(v, size);
    align();
}

void SwfWriter::matrix(const Matrix& m) {
    align();
    // Scale is written only when it differs from 1, so otherwise the reader keeps its defaults;
    // each optional part carries its own width.
    const bool scaled = m.a != 1 || m.d != 1;
    bits(scaled, 1);
    if (scaled) {
        const int size = std::max(signedBitsNeeded(Fixed16(m.a)), signedBitsNeeded(Fixed16(m.d)));
        bits(size, 5);
        signedBits(Fixed16(m.a), size);
        signedBits(Fixed16(m.d), size);
    }
    const bool rotated = m.b != 0 || m.c != 0;
    bits(rotated, 1);
    if (rotated) {
        const int size = std::max(signedBitsNeeded(Fixed16(m.b)), signedBitsNeeded(Fixed16(m.c)));
        bits(size, 5);
        signedBits(Fixed16(m.b), size);
        signedBits(Fixed16(m.c), size);
    }
    const auto tx = static_cast<std::int32_t>(std::lround(m.tx));
    const auto ty = static_cast<std::int32_t>(std::lround(m.ty));
    // Width 0 when there is no translation; the reader turns that back into zeros without reading
    // any bits.
    const int size = tx == 0 && ty == 0 ? 0 : std::max(signedBitsNeeded(tx), signedBitsNeeded(ty));
    bits(size, 5);
    signedBits(tx, size);
    signedBits(ty, size);
    align();
}

void SwfWriter::colorTransform(const ColorTransform& t, bool withAlpha) {
    align();
    // Multipliers go out as 8.8 fixed point (0.5 becomes 128), and offsets as rounded integers.
    auto mul = [](double v) { return static_cast<std::int32_t>(std::lround(v * 256)); };
    auto add = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
    std::vector<std::int32_t> muls = {mul(t.mulR), mul(t.mulG), mul(t.mulB)};
    std::vector<std::int32_t> adds = {add(t.addR), add(t.addG), add(t.addB)};
    if (withAlpha) {
        muls.push_back(mul(t.mulA));
        adds.push_back(add(t.addA));
    }
    // A part is left out when every channel is neutral: all multipliers 256 (that is, 1.0), or all
    // offsets 0.
    const bool hasMul =
        std::any_of(muls.begin(), muls.end(), [](std::int32_t v) { return v != 256; });
    const bool hasAdd =
        std::any_of(adds.begin(), adds.end(), [](std::int32_t v) { return v != 0; });
    // The shared 4-bit width covers only the parts actually written; a multiplier of 1.0 (256)
    // alone needs 10 bits.
    int size = 1;
    for (std::int32_t v : muls)
        size = hasMul ? std::max(size, signedBitsNeeded(v)) : size;
    for (std::int32_t v : adds)
        size = hasAdd ? std::max(size, signedBitsNeeded(v)) : size;
    // Add flag before multiply flag, as ReadColorTransform expects, even though the multiplier
    // values are written first.
    bits(hasAdd, 1);
    bits(hasMul, 1);
    bits(size, 4);
    if (hasMul)
        for (std::int32_t v : muls)
            signedBits(v, size);
    if (hasAdd)
        for (std::int32_t v : adds)
            signedBits(v, size);
    align();
}

void SwfWriter::rgb(Rgba c) {
    u8(c.r);
    u8(c.g);
    u8(c.b);
}

void SwfWriter::rgba(Rgba c) {
    rgb(c);
    u8(c.a);
}

const std::vector<std::uint8_t>& SwfWriter::data() {
    // Closing the open byte here makes any later bit write start a new byte; the returned
    // reference belongs to this writer.
    align();
    return m_data;
}

std::vector<std::uint8_t> SwfTag(int code, const std::vector<std::uint8_t>& body, bool longHeader) {
    SwfWriter out;
    // The header keeps the code in the upper 10 bits and the length in the lower 6. A 6-bit length
    // of 0x3F means a 32-bit length follows, so bodies of 63 bytes or more, or a forced long
    // header, use that form. Code 12 with a 5-byte body gives 12 << 6 | 5 = 773.
    if (body.size() >= 0x3F || longHeader) {
        out.u16(static_cast<std::uint16_t>(code << 6 | 0x3F));
        out.u32(static_cast<std::uint32_t>(body.size()));
    } else {
        out.u16(static_cast<std::uint16_t>(code << 6 | body.size()));
    }
    out.bytes(body);
    return out.data();
}

std::vector<std::uint8_t> SwfFile(const Rect& area, double frameRate, std::uint16_t frameCount,
                                  const std::vector<std::uint8_t>& tags, int version,
                                  SwfPacking packing) {
    SwfWriter body;
    // Everything after the 8-byte file header, which is the part that may be packed: frame area,
    // frame rate as 8.8 fixed point (24 fps becomes 6144), frame count, then the tags.
    body.rect(area);
    body.u16(static_cast<std::uint16_t>(std::lround(frameRate * 256)));
    body.u16(frameCount);
    body.bytes(tags);
    // A reference into body's buffer, valid while body lives, which is until this function
    // returns.
    const std::vector<std::uint8_t>& plain = body.data();

    SwfWriter file;
    // The first signature byte tells how the rest is stored.
    file.u8(packing == SwfPacking::None ? 'F' : packing == SwfPacking::Zlib ? 'C' : 'Z');
    file.u8('W');
    file.u8('S');
    file.u8(static_cast<std::uint8_t>(version));
    // Always the unpacked length plus the 8 header bytes, whichever packing is used.
    file.u32(static_cast<std::uint32_t>(plain.size() + 8));
    if (packing == SwfPacking::None) {
        file.bytes(plain);
    } else if (packing == SwfPacking::Zlib) {
        // compressBound gives room for the worst case; size comes back as the number of bytes
        // actually written, and the buffer is cut to that.
        uLongf size = compressBound(static_cast<uLong>(plain.size()));
        std::vector<std::uint8_t> packed(size);
        compress2(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size()), 9);
        packed.resize(size);
        file.bytes(packed);
    } else {
        lzma_options_lzma options;
        lzma_lzma_preset(&options, 6);
        // Raw LZMA1 at preset 6 with a 64 KiB dictionary. The raw stream has no header of its own,
        // so the packed length and the encoded filter properties are written ahead of it.
        options.dict_size = 1u << 16;
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
        // Output room of one and a half times the input plus 1024 bytes; written receives the real
        // length.
        std::vector<std::uint8_t> packed(plain.size() + plain.size() / 2 + 1024);
        std::size_t written = 0;
        lzma_raw_buffer_encode(filters, nullptr, plain.data(), plain.size(), packed.data(),
                               &written, packed.size());
        packed.resize(written);
        std::uint32_t propertiesSize = 0;
        lzma_properties_size(&propertiesSize, &filters[0]);
        std::vector<std::uint8_t> properties(propertiesSize);
        lzma_properties_encode(&filters[0], properties.data());
        file.u32(static_cast<std::uint32_t>(packed.size()));
        file.bytes(properties);
        file.bytes(packed);
    }
    return file.data();
}

std::vector<std::uint8_t> PlaceObjectTag(const PlaceObject& place, int version) {
    SwfWriter out;
    std::uint8_t flags = 0;
    // One flag bit per optional field; each set flag adds its field below, in this same order.
    flags |= place.move ? 0x01 : 0;
    flags |= place.hasCharacter ? 0x02 : 0;
    flags |= place.hasMatrix ? 0x04 : 0;
    flags |= place.hasColorTransform ? 0x08 : 0;
    flags |= place.hasRatio ? 0x10 : 0;
    flags |= place.hasClipDepth ? 0x40 : 0;
    out.u8(flags);
    // Version 3 adds a second flag byte, in which 0x20 announces the visible field written at the
    // end.
    if (version == 3)
        out.u8(place.hasVisible ? 0x20 : 0);
    out.u16(place.depth);
    if (place.hasCharacter)
        out.u16(place.character);
    if (place.hasMatrix)
        out.matrix(place.matrix);
    if (place.hasColorTransform)
        out.colorTransform(place.colorTransform, true);
    if (place.hasRatio)
        out.u16(place.ratio);
    if (place.hasClipDepth)
        out.u16(place.clipDepth);
    if (version == 3 && place.hasVisible) {
        out.u8(place.visible ? 1 : 0);
        out.rgba(Rgba{0, 0, 0, 0});
    }
    // Tag code 70 for version 3, and 26 otherwise.
    return SwfTag(version == 3 ? 70 : 26, out.data());
}

std::vector<std::uint8_t> DoActionTag(const std::vector<Action>& actions) {
    SwfWriter out;
    for (const Action& action : actions) {
        // Codes below 0x80 are a single byte; codes from 0x80 up carry a 16-bit payload length and
        // then the payload.
        switch (action.kind) {
        case ActionKind::NextFrame:
            out.u8(0x04);
            break;
        case ActionKind::PreviousFrame:
            out.u8(0x05);
            break;
        case ActionKind::Play:
            out.u8(0x06);
            break;
        case ActionKind::Stop:
            out.u8(0x07);
            break;
        case ActionKind::GotoFrame:
            out.u8(0x81);
            out.u16(2);
            // The frame number is truncated to 16 bits.
            out.u16(static_cast<std::uint16_t>(action.frame));
            break;
        case ActionKind::GotoLabel:
            out.u8(0x8C);
            // The length counts the terminating zero that string() appends.
            out.u16(static_cast<std::uint16_t>(action.label.size() + 1));
            out.string(action.label);
            break;
        }
    }
    // A zero byte ends the action list.
    out.u8(0);
    return SwfTag(12, out.data());
}

// Starts with one group, whose styles go into the shape's own style arrays ahead of any records.
ShapeWriter::ShapeWriter(int version) : m_version(version), m_groups(1) {}

int ShapeWriter::addFill(const FillStyle& fill) {
    // The fill joins the latest group and gets a 1-based index within it, 0 meaning no style, so a
    // group's first fill is 1.
    m_groups.back().fills.push_back(fill);
    return static_cast<int>(m_groups.back().fills.size());
}

int ShapeWriter::addLine(const LineStyle& line) {
    m_groups.back().lines.push_back(line);
    return static_cast<int>(m_groups.back().lines.size());
}

void ShapeWriter::newStyles() {
    // Records after this index into the new group, so the switch record also resets all three
    // styles to 0.
    m_groups.emplace_back();
    Record record{Record::Style};
    record.group = static_cast<int>(m_groups.size() - 1);
    record.fill0 = record.fill1 = record.line = 0;
    m_records.push_back(record);
}

void ShapeWriter::moveTo(std::int32_t x, std::int32_t y) {
    Record record{Record::Style};
    record.move = true;
    // Move targets are absolute, and they become the pen position for the deltas that follow.
    record.x = m_x = x;
    record.y = m_y = y;
    m_records.push_back(record);
}

void ShapeWriter::setStyles(int fill0, int fill1, int line) {
    Record record{Record::Style};
    record.fill0 = fill0;
    record.fill1 = fill1;
    record.line = line;
    m_records.push_back(record);
}

void ShapeWriter::lineTo(std::int32_t x, std::int32_t y) {
    Record record{Record::Straight};
    // Stored as a delta from the pen: with the pen at (10, 10), lineTo(30, 10) stores (20, 0).
    record.x = x - m_x;
    record.y = y - m_y;
    m_x = x;
    m_y = y;
    m_records.push_back(record);
}

void ShapeWriter::curveTo(std::int32_t controlX, std::int32_t controlY, std::int32_t x,
                          std::int32_t y) {
    Record record{Record::Curve};
    // The control point is relative to the pen, and the anchor relative to the control point, as
    // the curve record stores them.
    record.cx = controlX - m_x;
    record.cy = controlY - m_y;
    record.x = x - controlX;
    record.y = y - controlY;
    m_x = x;
    m_y = y;
    m_records.push_back(record);
}

void ShapeWriter::rectangle(std::int32_t x, std::int32_t y, std::int32_t width,
                            std::int32_t height) {
    // Four edges lead from (x, y) back to (x, y), so the path closes exactly.
    moveTo(x, y);
    lineTo(x + width, y);
    lineTo(x + width, y + height);
    lineTo(x, y + height);
    lineTo(x, y);
}

namespace {

void WriteFill(SwfWriter& out, int version, const FillStyle& fill) {
    switch (fill.kind) {
    case FillKind::Solid:
        // Solid fill type; its colour carries alpha only from version 3 on.
        out.u8(0x00);
        if (version >= 3)
            out.rgba(fill.colour);
        else
            out.rgb(fill.colour);
        return;
    case FillKind::LinearGradient:
    case FillKind::RadialGradient:
    case FillKind::FocalGradient: {
        out.u8(fill.kind == FillKind::LinearGradient   ? 0x10
               : fill.kind == FillKind::RadialGradient ? 0x12
                                                       : 0x13);
        out.matrix(fill.matrix);
        // Spread (reflect 1, repeat 2, otherwise 0), the interpolation flag and the stop count
        // fill exactly one byte after the aligned matrix; the count field holds up to 15.
        out.bits(fill.spread == SpreadMode::Reflect  ? 1
                 : fill.spread == SpreadMode::Repeat ? 2
                                                     : 0,
                 2);
        out.bits(fill.linearRgb ? 1 : 0, 2);
        out.bits(static_cast<std::uint32_t>(fill.stops.size()), 4);
        for (const GradientStop& stop : fill.stops) {
            out.u8(stop.ratio);
            if (version >= 3)
                out.rgba(stop.colour);
            else
                out.rgb(stop.colour);
        }
        if (fill.kind == FillKind::FocalGradient)
            out.u16(static_cast<std::uint16_t>(std::lround(fill.focalPoint * 256)));
        return;
    }
    case FillKind::Bitmap:
        // Bitmap type 0x40, plus bit 0 when not repeating and bit 1 when not smoothed: repeating
        // and smoothed is 0x40, clipped and unsmoothed is 0x43.
        out.u8(static_cast<std::uint8_t>(0x40 | (fill.repeat ? 0 : 1) | (fill.smooth ? 0 : 2)));
        out.u16(fill.bitmap);
        out.matrix(fill.matrix);
        return;
    }
}

} // namespace

void ShapeWriter::writeStyles(SwfWriter& out, const Group& group) const {
    auto count = [&](std::size_t n) {
        // From version 2, a count of 255 or more is escaped as 0xFF followed by a 16-bit count.
        if (n >= 0xFF && m_version >= 2) {
            out.u8(0xFF);
            out.u16(static_cast<std::uint16_t>(n));
        } else {
            out.u8(static_cast<std::uint8_t>(n));
        }
    };
    count(group.fills.size());
    for (const FillStyle& fill : group.fills)
        WriteFill(out, m_version, fill);
    count(group.lines.size());
    for (const LineStyle& line : group.lines) {
        out.u16(line.width);
        if (m_version >= 4) {
            // Maps cap and join kinds to their 2-bit codes; every other kind writes 0.
            const int cap = line.cap == CapStyle::None ? 1 : line.cap == CapStyle::Square ? 2 : 0;
            const int join = line.join == JoinStyle::Bevel   ? 1
                             : line.join == JoinStyle::Miter ? 2
                                                             : 0;
            // Sixteen flag bits: start cap, join, fill flag, three cleared flags, 5 zero bits, one
            // more cleared flag, and an end cap that repeats the start cap. As this is exactly two
            // bytes, the fields after it stay aligned.
            out.bits(cap, 2);
            out.bits(join, 2);
            out.bits(line.hasFill, 1);
            out.bits(0, 3);
            out.bits(0, 5);
            out.bits(0, 1);
            out.bits(cap, 2);
            // Miter limit only for join code 2, in 8.8 fixed point.
            if (join == 2)
                out.u16(static_cast<std::uint16_t>(std::lround(line.miterLimit * 256)));
            if (line.hasFill)
                WriteFill(out, m_version, line.fill);
            else
                out.rgba(line.colour);
        } else if (m_version >= 3) {
            out.rgba(line.colour);
        } else {
            out.rgb(line.colour);
        }
    }
}

void ShapeWriter::writeRecords(SwfWriter& out, bool withStyles) const {
    auto bitsFor = [](const Group& group, bool fills) {
        const std::size_t n = fills ? group.fills.size() : group.lines.size();
        // Index width for a group: 0 when it has no styles, otherwise the bits for its count,
        // which is also its largest 1-based index; 3 fills need 2 bits.
        return n == 0 ? 0 : SwfWriter::unsignedBitsNeeded(static_cast<std::uint32_t>(n));
    };
    // Glyph outlines have no style arrays and are written as if with one fill and no lines, giving
    // 1 fill bit and 0 line bits.
    const Group glyphGroup{{FillStyle()}, {}};
    const Group& first = withStyles ? m_groups.front() : glyphGroup;
    int fillBits = bitsFor(first, true);
    int lineBits = bitsFor(first, false);
    out.bits(fillBits, 4);
    out.bits(lineBits, 4);
    for (const Record& record : m_records) {
        if (record.kind == Record::Style) {
            // In a style record, a non-negative field means the value changes and negative fields
            // are left out; group >= 0 marks a switch to new style arrays.
            const bool fresh = record.group >= 0;
            // After the 0 type bit the flags come in order: new styles, line, fill 1, fill 0,
            // move.
            out.bits(0, 1);
            out.bits(fresh, 1);
            out.bits(record.line >= 0, 1);
            out.bits(record.fill1 >= 0, 1);
            out.bits(record.fill0 >= 0, 1);
            out.bits(record.move, 1);
            if (record.move) {
                const int size = std::max(SwfWriter::signedBitsNeeded(record.x),
                                          SwfWriter::signedBitsNeeded(record.y));
                out.bits(size, 5);
                out.signedBits(record.x, size);
                out.signedBits(record.y, size);
            }
            if (record.fill0 >= 0)
                out.bits(record.fill0, fillBits);
            if (record.fill1 >= 0)
                out.bits(record.fill1, fillBits);
            if (record.line >= 0)
                out.bits(record.line, lineBits);
            // The new arrays and widths follow the indices, and every later index uses the new
            // widths.
            if (fresh) {
                const Group& group = m_groups[record.group];
                writeStyles(out, group);
                fillBits = bitsFor(group, true);
                lineBits = bitsFor(group, false);
                out.bits(fillBits, 4);
                out.bits(lineBits, 4);
            }
        } else if (record.kind == Record::Straight) {
            // The width is at least 2 because it is stored minus 2 in 4 bits; the delta (20, 0)
            // needs 6 bits and is stored as 4.
            const int size = std::max(
                {SwfWriter::signedBitsNeeded(record.x), SwfWriter::signedBitsNeeded(record.y), 2});
            // Edge type bit and straight bit, both 1.
            out.bits(1, 1);
            out.bits(1, 1);
            out.bits(size - 2, 4);
            out.bits(1, 1); // general line
            out.signedBits(record.x, size);
            out.signedBits(record.y, size);
        } else {
            const int size = std::max(
                {SwfWriter::signedBitsNeeded(record.cx), SwfWriter::signedBitsNeeded(record.cy),
                 SwfWriter::signedBitsNeeded(record.x), SwfWriter::signedBitsNeeded(record.y), 2});
            // Edge type 1 with straight bit 0 marks a curve: control delta, then anchor delta, all
            // at one width.
            out.bits(1, 1);
            out.bits(0, 1);
            out.bits(size - 2, 4);
            out.signedBits(record.cx, size);
            out.signedBits(record.cy, size);
            out.signedBits(record.x, size);
            out.signedBits(record.y, size);
        }
    }
    // Six zero bits form a non-edge record with no flags set, which ends the shape.
    out.bits(0, 6);
    out.align();
}

std::vector<std::uint8_t> ShapeWriter::tag(std::uint16_t id, const Rect& bounds) const {
    SwfWriter out;
    out.u16(id);
    out.rect(bounds);
    // From version 4, edge bounds repeating the shape bounds follow, then a zero flag byte.
    if (m_version >= 4) {
        out.rect(bounds);
        out.u8(0);
    }
    // The first group goes into the tag's own style arrays; later groups are emitted inline by
    // writeRecords.
    writeStyles(out, m_groups.front());
    writeRecords(out, true);
    // Tag code by version: 1 gives 2, 2 gives 22, 3 gives 32, and anything else gives 83.
    const int code = m_version == 1 ? 2 : m_version == 2 ? 22 : m_version == 3 ? 32 : 83;
    return SwfTag(code, out.data());
}

std::vector<std::uint8_t> ShapeWriter::glyph() const {
    SwfWriter out;
    // Only the records, with no id, bounds, style arrays or tag header.
    writeRecords(out, false);
    return out.data();
}

} // namespace movie
