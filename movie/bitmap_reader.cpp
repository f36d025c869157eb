// The bitmap tags: JPEG data made whole (DefineBits with its tables, the
// erroneous header of old producers), PNG and GIF passed on, and the lossless
// formats decoded to premultiplied ARGB.

#include "movie/inflate.h"
#include "movie/movie_limits.h"
#include "movie/read_context.h"

#include <algorithm>
#include <cstring>

namespace movie {

namespace {

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t length) {
    return size >= length && std::memcmp(data, magic, length) == 0;
}

bool IsPngOrGif(const std::uint8_t* data, std::size_t size) {
    return StartsWith(data, size, "\x89PNG", 4) || StartsWith(data, size, "GIF8", 4);
}

std::uint32_t Premultiplied(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
}

// Premultiplied already (DefineBitsLossless2): a channel above its alpha is
// kept to it, so the pixel stays valid.
std::uint32_t KeptPremultiplied(std::uint32_t a, std::uint32_t r, std::uint32_t g,
                                std::uint32_t b) {
    return a << 24 | std::min(r, a) << 16 | std::min(g, a) << 8 | std::min(b, a);
}

bool ReadLossless(SwfBits& bits, bool withAlpha, ReadContext& context, Bitmap& bitmap) {
    const std::uint8_t format = bits.u8();
    const std::uint32_t width = bits.u16();
    const std::uint32_t height = bits.u16();
    const std::uint32_t tableSize = format == 3 ? bits.u8() + 1u : 0u;
    if (!bits.ok() || (format != 3 && format != 4 && format != 5))
        return false;
    const std::uint64_t pixels = std::uint64_t(width) * height;
    if (pixels == 0)
        return false;
    if (pixels > MaxBitmapPixels || pixels * 4 > context.bitmapBytesLeft) {
        context.report().note("bitmap: " + std::to_string(width) + " x " + std::to_string(height) +
                                  " pixels is over the bound",
                              true);
        return false;
    }
    context.bitmapBytesLeft -= pixels * 4;

    const std::size_t entry = withAlpha ? 4 : 3;
    const std::size_t rowBytes = format == 3   ? (width + 3) / 4 * 4
                                 : format == 4 ? (width * 2 + 3) / 4 * 4
                                               : width * 4;
    const std::size_t expected = tableSize * entry + rowBytes * height;
    std::vector<std::uint8_t> data;
    const InflateEnd end = InflateZlib(bits.current(), bits.remaining(), expected, data);
    if (data.size() < expected) {
        context.report().note("bitmap: pixel data ends early");
        context.report().truncated = true;
        if (end == InflateEnd::OverLimit)
            return false;
    }
    data.resize(expected, 0); // what is missing stays transparent

    bitmap.width = static_cast<int>(width);
    bitmap.height = static_cast<int>(height);
    bitmap.pixels.assign(pixels, 0);
    std::vector<std::uint32_t> table(tableSize);
    for (std::size_t i = 0; i < tableSize; ++i) {
        const std::uint8_t* c = &data[i * entry];
        table[i] = withAlpha ? KeptPremultiplied(c[3], c[0], c[1], c[2])
                             : Premultiplied(255, c[0], c[1], c[2]);
    }
    const std::uint8_t* rows = data.data() + tableSize * entry;
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = rows + y * rowBytes;
        std::uint32_t* out = &bitmap.pixels[std::size_t(y) * width];
        for (std::uint32_t x = 0; x < width; ++x) {
            if (format == 3) {
                out[x] = row[x] < tableSize ? table[row[x]] : 0;
            } else if (format == 4) {
                const std::uint32_t pix = std::uint32_t(row[2 * x]) << 8 | row[2 * x + 1];
                const std::uint32_t r = (pix >> 10) & 31, g = (pix >> 5) & 31, b = pix & 31;
                out[x] = Premultiplied(255, r * 255 / 31, g * 255 / 31, b * 255 / 31);
            } else {
                const std::uint8_t* p = row + 4 * x;
                out[x] = withAlpha ? KeptPremultiplied(p[0], p[1], p[2], p[3])
                                   : Premultiplied(255, p[1], p[2], p[3]);
            }
        }
    }
    return true;
}

void TakeImage(const std::uint8_t* data, std::size_t size, Bitmap& bitmap) {
    if (IsPngOrGif(data, size))
        bitmap.encoded.assign(data, data + size);
    else
        bitmap.encoded = NormalizeJpeg(data, size);
}

} // namespace

std::vector<std::uint8_t> NormalizeJpeg(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out = {0xFF, 0xD8};
    std::size_t at = 0;
    while (at + 1 < size) {
        if (data[at] != 0xFF)
            break;
        const std::uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        if (marker == 0xD8 || marker == 0xD9) {
            at += 2; // a stray start or end before the image
            continue;
        }
        if (marker == 0xDA) { // the scan runs to the end of the data
            out.insert(out.end(), data + at, data + size);
            return out;
        }
        if (at + 3 >= size)
            break;
        const std::size_t length = std::size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2 || at + 2 + length > size)
            break;
        out.insert(out.end(), data + at, data + at + 2 + length);
        at += 2 + length;
    }
    // No scan: not a JPEG this can mend; the decoder may still know it.
    return std::vector<std::uint8_t>(data, data + size);
}

bool ReadBitmapTag(SwfBits& bits, int code, ReadContext& context, Bitmap& bitmap) {
    switch (code) {
    case 6: { // DefineBits: the image without its tables
        std::vector<std::uint8_t> whole = context.jpegTables;
        whole.insert(whole.end(), bits.current(), bits.current() + bits.remaining());
        bitmap.encoded = NormalizeJpeg(whole.data(), whole.size());
        return !bitmap.encoded.empty();
    }
    case 21: // DefineBitsJPEG2
        TakeImage(bits.current(), bits.remaining(), bitmap);
        return !bitmap.encoded.empty();
    case 35: // DefineBitsJPEG3 and 4: the image, then its alpha plane
    case 90: {
        const std::uint32_t alphaAt = bits.u32();
        if (code == 90)
            bits.u16(); // deblocking
        if (!bits.ok())
            return false;
        // An offset of 0 (FreeHEP writes it) or past the end: the image has
        // no alpha plane that can be found, and its decoder stops at its end.
        if (alphaAt == 0 || alphaAt > bits.remaining()) {
            TakeImage(bits.current(), bits.remaining(), bitmap);
            return !bitmap.encoded.empty();
        }
        const SwfBits image = bits.take(alphaAt);
        TakeImage(image.current(), image.remaining(), bitmap);
        if (!IsPngOrGif(image.current(), image.remaining()))
            bitmap.packedAlpha.assign(bits.current(), bits.current() + bits.remaining());
        return !bitmap.encoded.empty();
    }
    case 20:
        return ReadLossless(bits, false, context, bitmap);
    case 36:
        return ReadLossless(bits, true, context, bitmap);
    default:
        return false;
    }
}

} // namespace movie
