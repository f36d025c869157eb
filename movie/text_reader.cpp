// DefineFont 1 to 3 with DefineFontInfo, DefineText 1 and 2, DefineEditText.

#include "movie/movie_limits.h"
#include "movie/read_context.h"

#include <algorithm>

namespace movie {

namespace {

// Reads the glyph shapes found at `offsets` (from the start of `table`),
// each up to the next offset or `end`.
bool ReadGlyphs(const SwfBits& table, const std::vector<std::uint32_t>& offsets, std::size_t end,
                ReadContext& context, Font& font) {
    // Each glyph i is the slice from offsets[i] up to offsets[i + 1], and the last one runs up to
    // `end`; with offsets {8, 20} and end 30 the slices are 8..20 and 20..30. The glyph count
    // always equals the offset count.
    font.glyphs.resize(offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const std::size_t from = offsets[i];
        const std::size_t to = i + 1 < offsets.size() ? offsets[i + 1] : end;
        // Offsets must not decrease and must stay within `end`. Offsets {20, 8} fail here, and
        // glyphs read before the failure stay in font.glyphs.
        if (from > to || to > end) {
            context.report().note("font: glyph offsets out of order");
            return false;
        }
        // Each glyph starts from a fresh copy of `table`, because the offsets count from its
        // start; the caller's cursor never moves.
        SwfBits glyph = table;
        if (!glyph.skip(from))
            return false;
        SwfBits shape = glyph.take(to - from);
        // One glyph that will not parse fails the whole font.
        if (!ReadGlyphShape(shape, context, font.glyphs[i].edges))
            return false;
    }
    return true;
}

// A font's name, `length` bytes. One producer (FreeHEP) writes the length,
// then the name with a two-byte length of its own before it (Java's UTF
// form); a name never starts with a zero byte, so that form is known by it.
std::string ReadFontName(SwfBits& bits, std::size_t length) {
    // The prefix is only taken when both bytes can be read and they spell `length` high byte
    // first. For length 5, bytes 00 05 are skipped and the next 5 bytes are taken.
    if (bits.remaining() >= length + 2 && length > 0 && bits.current()[0] == 0 &&
        bits.current()[1] == length)
        bits.skip(2);
    const SwfBits name = bits.take(length);
    if (!bits.ok())
        return {};
    std::string text(reinterpret_cast<const char*>(name.current()), length);
    // Everything from the first zero byte on is cut, so a name stored with a terminator keeps only
    // its text.
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    return text;
}

} // namespace

// In version 1 the first offset also gives the size of the offset table, since each entry is two
// bytes. First = 8 means 4 glyphs, so three more offsets are read, and the last glyph ends at the
// tag's end. A first offset of 0 or 1 gives no glyphs and succeeds.
bool ReadFontTag(SwfBits& bits, int version, ReadContext& context, Font& font) {
    if (version == 1) {
        const SwfBits table = bits;
        const std::uint16_t first = bits.u16();
        const std::size_t count = first / 2;
        std::vector<std::uint32_t> offsets;
        if (count > 0)
            offsets.push_back(first);
        for (std::size_t i = 1; i < count && bits.ok(); ++i)
            offsets.push_back(bits.u16());
        if (!bits.ok())
            return false;
        return ReadGlyphs(table, offsets, table.remaining(), context, font);
    }

    const std::uint8_t flags = bits.u8();
    const bool hasLayout = flags & 0x80;
    const bool wideOffsets = flags & 0x08;
    const bool wideCodes = flags & 0x04;
    font.italic = flags & 0x02;
    font.bold = flags & 0x01;
    // Version 3 outlines use 20480 units to the em; versions 1 and 2 use 1024.
    font.emSquare = version == 3 ? 20480 : 1024;
    bits.u8(); // language
    // The length byte is read before ReadFontName starts on the name.
    font.name = ReadFontName(bits, bits.u8());
    const std::uint16_t count = bits.u16();
    // Offsets and the code table position count from here, the start of the offset table, not from
    // the tag's start.
    const SwfBits table = bits;
    std::vector<std::uint32_t> offsets(count);
    for (std::uint32_t& offset : offsets)
        offset = wideOffsets ? bits.u32() : bits.u16();
    // With no glyphs some producers leave the code table offset out.
    const std::uint32_t codesAt = count == 0 && bits.remaining() < 2 ? 0
                                  : wideOffsets                      ? bits.u32()
                                                                     : bits.u16();
    if (!bits.ok())
        return false;
    // The last glyph ends at the code table, clipped to what the tag holds.
    if (!ReadGlyphs(table, offsets, std::min<std::size_t>(codesAt, table.remaining()), context,
                    font))
        return false;
    SwfBits codes = table;
    // With no glyphs the skip is not done, because codesAt may be 0 or missing.
    if (count > 0 && !codes.skip(codesAt))
        return false;
    font.codes.resize(count);
    // Codes are 16 bits wide with the wide-codes flag, otherwise 8 bits; there is one code per
    // glyph.
    for (std::uint16_t& code : font.codes)
        code = wideCodes ? codes.u16() : codes.u8();
    if (!codes.ok())
        return false;
    // Layout data follows the code table directly, so it is read through `codes`. Its advances are
    // one signed 16-bit value per glyph, in glyph order.
    if (hasLayout) {
        codes.u16(); // ascent
        codes.u16(); // descent
        codes.s16(); // leading
        for (Glyph& glyph : font.glyphs)
            glyph.advance = codes.s16();
        // Bounds and kerning are not needed to draw.
    }
    return true;
}

// Reads one code per glyph already in `font`, so the font's glyphs must be read first. The name
// and style flags replace those from the font tag. A short read stops the codes early, keeping
// only those read.
void ReadFontInfoTag(SwfBits& bits, int version, Font& font) {
    font.name = ReadFontName(bits, bits.u8());
    const std::uint8_t flags = bits.u8();
    font.italic = flags & 0x04;
    font.bold = flags & 0x02;
    // Version 2 always uses 16-bit codes and carries a language byte.
    const bool wideCodes = version == 2 || (flags & 0x01);
    if (version == 2)
        bits.u8(); // language
    std::vector<std::uint16_t> codes;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const std::uint16_t code = wideCodes ? bits.u16() : bits.u8();
        if (!bits.ok())
            break;
        codes.push_back(code);
    }
    font.codes = std::move(codes);
}

bool ReadTextTag(SwfBits& bits, int version, ReadContext& context, StaticText& text) {
    text.bounds = ReadRect(bits);
    text.matrix = ReadMatrix(bits);
    const int glyphBits = bits.u8();
    const int advanceBits = bits.u8();
    if (glyphBits > 32 || advanceBits > 32) {
        context.report().note("text: field widths over 32 bits");
        return false;
    }
    // `pen` carries font, colour, position and height from one record to the next. Each record
    // changes only the fields it flags, and each glyph is a copy of the pen.
    PlacedGlyph pen;
    while (bits.ok()) {
        // Glyph entries are bit-packed, so each record starts on the next whole byte.
        bits.align();
        const std::uint8_t flags = bits.u8();
        // A zero byte ends the records; a stream that runs out first ends in the false below.
        if (flags == 0)
            return bits.ok();
        if (!(flags & 0x80)) {
            context.report().note("text: unknown record");
            return false;
        }
        // Flag 0x08 brings both the font id and, after the offsets, the height, in that order.
        if (flags & 0x08)
            pen.font = bits.u16();
        if (flags & 0x04)
            pen.colour = version >= 2 ? ReadRgba(bits) : ReadRgb(bits);
        if (flags & 0x01)
            pen.x = bits.s16();
        if (flags & 0x02)
            pen.y = bits.s16();
        if (flags & 0x08)
            pen.height = bits.u16();
        const std::uint8_t count = bits.u8();
        // Each entry places a glyph at pen.x, then moves pen.x by its advance. From x 100 with
        // advances 200 and 180, glyphs land at 100 and 300 and the pen ends at 480.
        for (int i = 0; i < count && bits.ok(); ++i) {
            // The limit counts glyphs over all records of the text.
            if (text.glyphs.size() >= MaxGlyphsPerText) {
                context.report().note("text: too many glyphs", true);
                return false;
            }
            pen.glyph = bits.bits(glyphBits);
            const std::int32_t advance = bits.signedBits(advanceBits);
            if (bits.ok())
                text.glyphs.push_back(pen);
            pen.x += advance;
        }
    }
    return false;
}

bool ReadEditTextTag(SwfBits& bits, EditText& text) {
    text.bounds = ReadRect(bits);
    // Two flag bytes; the first one read is the high byte.
    const std::uint16_t flags = static_cast<std::uint16_t>(bits.u8() << 8 | bits.u8());
    const bool hasText = flags & 0x8000;
    text.wordWrap = flags & 0x4000;
    text.multiline = flags & 0x2000;
    text.password = flags & 0x1000;
    const bool hasColour = flags & 0x0400;
    const bool hasMaxLength = flags & 0x0200;
    text.hasFont = flags & 0x0100;
    const bool hasFontClass = flags & 0x0080;
    const bool hasLayout = flags & 0x0020;
    text.border = flags & 0x0008;
    text.html = flags & 0x0002;
    if (text.hasFont)
        text.font = bits.u16();
    // The font class name is read only to step past it. A height follows either a font id or a
    // class.
    if (hasFontClass)
        bits.string();
    if (text.hasFont || hasFontClass)
        text.height = bits.u16();
    if (hasColour)
        text.colour = ReadRgba(bits);
    if (hasMaxLength)
        bits.u16();
    if (hasLayout) {
        const std::uint8_t align = bits.u8();
        // Values 1, 2 and 3 pick right, centre and justify; 0 or any other value reads as left.
        text.align = align == 1   ? TextAlign::Right
                     : align == 2 ? TextAlign::Center
                     : align == 3 ? TextAlign::Justify
                                  : TextAlign::Left;
        text.leftMargin = bits.u16();
        text.rightMargin = bits.u16();
        text.indent = bits.u16();
        text.leading = bits.s16();
    }
    // The variable name is skipped; the initial text, when flagged, comes after it.
    bits.string(); // variable name
    if (hasText)
        text.text = bits.string();
    return bits.ok();
}

} // namespace movie
