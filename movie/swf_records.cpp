/*
 * Decodes the common SWF value records (rectangles, matrices, colour transforms and colours) from
 * a SwfBits reader. Each reader aligns before and after its bit fields, so the byte reads that
 * follow start cleanly. Colour transforms also get their arithmetic here, together with problem
 * bookkeeping and the starting budgets of a ReadContext.
 */
#include "movie/movie_limits.h"
#include "movie/read_context.h"

#include <algorithm>

namespace movie {

namespace {

std::uint8_t Channel(double value) {
    // Clamps to 0..255, then rounds half up by truncating value + 0.5, so 127.6 becomes 128 and -5
    // becomes 0.
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0) + 0.5);
}

} // namespace

Rgba ColorTransform::apply(Rgba colour) const {
    return {Channel(colour.r * mulR + addR), Channel(colour.g * mulG + addG),
            Channel(colour.b * mulB + addB), Channel(colour.a * mulA + addA)};
}

ColorTransform ColorTransform::after(const ColorTransform& inner) const {
    ColorTransform both;
    both.mulR = mulR * inner.mulR;
    both.mulG = mulG * inner.mulG;
    both.mulB = mulB * inner.mulB;
    both.mulA = mulA * inner.mulA;
    both.addR = mulR * inner.addR + addR;
    both.addG = mulG * inner.addG + addG;
    both.addB = mulB * inner.addB + addB;
    both.addA = mulA * inner.addA + addA;
    return both;
}

bool ColorTransform::isIdentity() const {
    return isOpacityOnly() && mulA == 1;
}

// mulA may differ from 1, so alpha alone may be scaled; addA must still be 0.
bool ColorTransform::isOpacityOnly() const {
    return mulR == 1 && mulG == 1 && mulB == 1 && addR == 0 && addG == 0 && addB == 0 && addA == 0;
}

void ReadReport::note(std::string problem, bool bound) {
    // overBound, once set, stays set, and it is set even when the message itself is dropped
    // because 32 problems are already kept.
    if (bound)
        overBound = true;
    if (problems.size() < 32)
        problems.push_back(std::move(problem));
}

ReadContext::ReadContext(Movie& target)
    : movie(target), edgesLeft(MaxEdgesPerMovie), bitmapBytesLeft(MaxBitmapBytesPerMovie) {}

Rect ReadRect(SwfBits& bits) {
    bits.align();
    // One 5-bit width serves all four signed fields; width 0 reads no bits and yields zeros.
    const int size = static_cast<int>(bits.bits(5));
    Rect rect;
    rect.xMin = bits.signedBits(size);
    rect.xMax = bits.signedBits(size);
    rect.yMin = bits.signedBits(size);
    rect.yMax = bits.signedBits(size);
    bits.align();
    return rect;
}

Matrix ReadMatrix(SwfBits& bits) {
    bits.align();
    Matrix matrix;
    // Scale and skew parts each hide behind a one-bit flag with their own 5-bit width, and an
    // absent part keeps the Matrix default. Both are 16.16 fixed point, while the translation is
    // always present and in whole units.
    if (bits.bits(1)) {
        const int size = static_cast<int>(bits.bits(5));
        matrix.a = bits.fixedBits(size);
        matrix.d = bits.fixedBits(size);
    }
    if (bits.bits(1)) {
        const int size = static_cast<int>(bits.bits(5));
        matrix.b = bits.fixedBits(size);
        matrix.c = bits.fixedBits(size);
    }
    const int size = static_cast<int>(bits.bits(5));
    matrix.tx = bits.signedBits(size);
    matrix.ty = bits.signedBits(size);
    bits.align();
    return matrix;
}

ColorTransform ReadColorTransform(SwfBits& bits, bool withAlpha) {
    bits.align();
    ColorTransform transform;
    // The add flag comes before the multiply flag, the opposite of the order in which the values
    // follow.
    const bool hasAdd = bits.bits(1);
    const bool hasMul = bits.bits(1);
    const int size = static_cast<int>(bits.bits(4));
    if (hasMul) {
        // Multipliers are 8.8 fixed point: 256 reads as 1.0 and 128 as 0.5.
        transform.mulR = bits.signedBits(size) / 256.0;
        transform.mulG = bits.signedBits(size) / 256.0;
        transform.mulB = bits.signedBits(size) / 256.0;
        if (withAlpha)
            transform.mulA = bits.signedBits(size) / 256.0;
    }
    if (hasAdd) {
        transform.addR = bits.signedBits(size);
        transform.addG = bits.signedBits(size);
        transform.addB = bits.signedBits(size);
        if (withAlpha)
            transform.addA = bits.signedBits(size);
    }
    bits.align();
    return transform;
}

Rgba ReadRgb(SwfBits& bits) {
    // Only three bytes are read; alpha keeps the Rgba default.
    Rgba colour;
    colour.r = bits.u8();
    colour.g = bits.u8();
    colour.b = bits.u8();
    return colour;
}

Rgba ReadRgba(SwfBits& bits) {
    Rgba colour = ReadRgb(bits);
    colour.a = bits.u8();
    return colour;
}

} // namespace movie
