#pragma once
// What the tag readers share: the common records (rectangle, matrix, colour
// transform, colours) and the movie-wide budgets they draw on.

#include "movie/movie_model.h"
#include "movie/swf_bits.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace movie {

// Budgets spent across the whole movie, and the tables one tag may need from
// an earlier one.
struct ReadContext {
    Movie& movie;
    std::size_t edgesLeft;
    std::uint64_t bitmapBytesLeft;
    std::vector<std::uint8_t> jpegTables;

    explicit ReadContext(Movie& target);
    ReadReport& report() { return movie.report; }
};

Rect ReadRect(SwfBits& bits);
Matrix ReadMatrix(SwfBits& bits);
ColorTransform ReadColorTransform(SwfBits& bits, bool withAlpha);
Rgba ReadRgb(SwfBits& bits);
Rgba ReadRgba(SwfBits& bits);

// DefineShape 1 to 4 (`version`), glyph shapes (version 0: no styles) and
// morph shapes. Each returns false for a broken or over-bound record and
// notes why.
bool ReadShapeTag(SwfBits& bits, int version, ReadContext& context, Shape& shape);
bool ReadGlyphShape(SwfBits& bits, ReadContext& context, std::vector<Edge>& edges);
bool ReadMorphShapeTag(SwfBits& bits, int version, ReadContext& context, MorphShape& shape);

// DefineFont (1), DefineFont2 (2), DefineFont3 (3); DefineFontInfo 1 and 2
// add to a DefineFont already read.
bool ReadFontTag(SwfBits& bits, int version, ReadContext& context, Font& font);
void ReadFontInfoTag(SwfBits& bits, int version, Font& font);
bool ReadTextTag(SwfBits& bits, int version, ReadContext& context, StaticText& text);
bool ReadEditTextTag(SwfBits& bits, EditText& text);

// DefineBits (with the JPEG tables), DefineBitsJPEG2 to 4 and
// DefineBitsLossless 1 and 2, by tag code.
bool ReadBitmapTag(SwfBits& bits, int code, ReadContext& context, Bitmap& bitmap);

// A JPEG as the old producers stored it, made whole: stray end and start
// markers before the image (the erroneous header FF D9 FF D8, tables ended
// with their own FF D9) are dropped. Other bytes are returned unchanged.
std::vector<std::uint8_t> NormalizeJpeg(const std::uint8_t* data, std::size_t size);

} // namespace movie
