#pragma once
// Writes SWF movies: the bit and byte fields, tags, the file with its header
// (plain, zlib or LZMA), and shapes built edge by edge. The splash logo is
// made with it, and the tests make with it the few hand-made movies that no
// other producer here writes.

#include "movie/movie_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace movie {

class SwfWriter {
public:
    void u8(std::uint8_t value);
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void bits(std::uint32_t value, int count);
    void signedBits(std::int32_t value, int count);
    void align();
    void bytes(const std::vector<std::uint8_t>& data);
    void string(const std::string& text);

    void rect(const Rect& rect);
    void matrix(const Matrix& matrix);
    void colorTransform(const ColorTransform& transform, bool withAlpha);
    void rgb(Rgba colour);
    void rgba(Rgba colour);

    // Bits that hold every value given (at least 1).
    static int unsignedBitsNeeded(std::uint32_t value);
    static int signedBitsNeeded(std::int64_t value);

    const std::vector<std::uint8_t>& data();

private:
    std::vector<std::uint8_t> m_data;
    int m_free = 0; // unused low bits of the last byte
};

// A tag: its header (long when the body is 63 bytes or more, or asked for)
// and its body.
std::vector<std::uint8_t> SwfTag(int code, const std::vector<std::uint8_t>& body,
                                 bool longHeader = false);

enum class SwfPacking { None, Zlib, Lzma };

// A whole file around `tags` (which should end with an End tag). The header
// states the true length and `frameCount`.
std::vector<std::uint8_t> SwfFile(const Rect& area, double frameRate, std::uint16_t frameCount,
                                  const std::vector<std::uint8_t>& tags, int version = 8,
                                  SwfPacking packing = SwfPacking::None);

// PlaceObject2 (or 3 when `version` is 3) from a record.
std::vector<std::uint8_t> PlaceObjectTag(const PlaceObject& place, int version = 2);

// DoAction with the given actions.
std::vector<std::uint8_t> DoActionTag(const std::vector<Action>& actions);

// A shape drawn edge by edge, written as DefineShape `version` (1 to 4).
// Style indices are 1-based; 0 is none.
class ShapeWriter {
public:
    explicit ShapeWriter(int version = 3);

    int addFill(const FillStyle& fill);
    int addLine(const LineStyle& line);
    // Starts new style arrays: later indices count in the new ones.
    void newStyles();

    void moveTo(std::int32_t x, std::int32_t y);
    void setStyles(int fill0, int fill1, int line);
    void lineTo(std::int32_t x, std::int32_t y);
    void curveTo(std::int32_t controlX, std::int32_t controlY, std::int32_t x, std::int32_t y);
    void rectangle(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    // The whole tag, or just the SHAPE records (a glyph).
    std::vector<std::uint8_t> tag(std::uint16_t id, const Rect& bounds) const;
    std::vector<std::uint8_t> glyph() const;

private:
    struct Record {
        enum Kind { Style, Straight, Curve } kind;
        bool move = false;
        std::int32_t x = 0, y = 0, cx = 0, cy = 0;
        int fill0 = -1, fill1 = -1, line = -1; // -1: unchanged
        int group = -1;                        // new style arrays
    };
    struct Group {
        std::vector<FillStyle> fills;
        std::vector<LineStyle> lines;
    };
    void writeStyles(SwfWriter& out, const Group& group) const;
    void writeRecords(SwfWriter& out, bool withStyles) const;

    int m_version;
    std::vector<Group> m_groups;
    std::vector<Record> m_records;
    std::int32_t m_x = 0, m_y = 0;
};

} // namespace movie
