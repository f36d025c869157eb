/*
 * Inflates zlib and SWF-style LZMA bodies into a vector grown chunk by chunk, never beyond a
 * caller's limit. Both decoders use the same loop. It grows the buffer when full, or stops with
 * OverLimit once the buffer has reached the limit. It then points the decoder at the free room,
 * counts what came out, and sorts the status into Complete or Cut. `out` is always resized to the
 * bytes actually produced, so callers can use a partial result.
 */
#include "movie/inflate.h"

#include "movie/movie_limits.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace movie {

namespace {

constexpr std::size_t Chunk = 64 * 1024;

// Grows `out` by one chunk, never past `limit`; returns the new room.
std::size_t Grow(std::vector<std::uint8_t>& out, std::size_t used, std::size_t limit) {
    // Doubles the size, but by at least one chunk and capped at the limit. Example: 0 becomes 64
    // KiB, 64 KiB becomes 128 KiB, 3 MiB becomes 6 MiB, and with a 32 MiB limit 20 MiB becomes 32
    // MiB.
    const std::size_t size = std::min(limit, std::max(used + Chunk, used * 2));
    out.resize(size);
    return size - used;
}

} // namespace

InflateEnd InflateZlib(const std::uint8_t* data, std::size_t size, std::size_t limit,
                       std::vector<std::uint8_t>& out) {
    out.clear();
    z_stream stream{};
    // A failed init returns Cut with `out` empty.
    if (inflateInit(&stream) != Z_OK)
        return InflateEnd::Cut;
    std::size_t used = 0;
    InflateEnd end = InflateEnd::Cut;
    // zlib counts in unsigned int; feed the input in slices that fit.
    std::size_t fed = 0;
    for (;;) {
        // Refills only when zlib has used up the previous slice, so no input byte is skipped or
        // fed twice.
        if (stream.avail_in == 0 && fed < size) {
            const std::size_t slice = std::min<std::size_t>(size - fed, 1u << 30);
            stream.next_in = const_cast<Bytef*>(data + fed);
            stream.avail_in = static_cast<uInt>(slice);
            fed += slice;
        }
        // The buffer is never larger than the limit. Once it is full at the limit the stream still
        // wanted room, so decoding stops there.
        if (used == out.size()) {
            if (used >= limit) {
                end = InflateEnd::OverLimit;
                break;
            }
            Grow(out, used, limit);
        }
        stream.next_out = out.data() + used;
        // Output room is capped like the input, so the unsigned int counters never overflow.
        stream.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - used, 1u << 30));
        const uInt before = stream.avail_out;
        const int status = inflate(&stream, Z_NO_FLUSH);
        // avail_out only shrinks during a call, so the difference is exactly what this call wrote.
        used += before - stream.avail_out;
        if (status == Z_STREAM_END) {
            end = InflateEnd::Complete;
            break;
        }
        // Z_BUF_ERROR means no progress was possible. With room in the buffer and all input fed,
        // that can only mean the data ran out.
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && fed >= size)
            break; // input ended before the stream did
        // Z_DATA_ERROR, Z_MEM_ERROR and the like end the loop as Cut.
        if (status != Z_OK && status != Z_BUF_ERROR)
            break;
    }
    // The stream is ended on every path after a successful init.
    inflateEnd(&stream);
    out.resize(used);
    // A full buffer right at the end of the stream is not over the limit.
    if (end == InflateEnd::OverLimit && used < limit)
        end = InflateEnd::Cut;
    return end;
}

InflateEnd InflateSwfLzma(const std::uint8_t* properties, const std::uint8_t* data,
                          std::size_t size, std::size_t limit, std::vector<std::uint8_t>& out) {
    out.clear();
    // A raw LZMA1 decoder: the filter chain ends with LZMA_VLI_UNKNOWN.
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    // Reads the dictionary size and the lc/lp/pb settings from the five property bytes.
    if (lzma_properties_decode(&filters[0], nullptr, properties, 5) != LZMA_OK)
        return InflateEnd::Cut;
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    // Keeps the decoder's dictionary allocation within MaxLzmaDictionary, whatever the file
    // claims.
    options->dict_size =
        std::clamp<std::uint32_t>(options->dict_size, LZMA_DICT_SIZE_MIN, MaxLzmaDictionary);
    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret started = lzma_raw_decoder(&stream, filters);
    // The options block is freed whether or not the decoder started.
    std::free(filters[0].options);
    if (started != LZMA_OK)
        return InflateEnd::Cut;

    stream.next_in = data;
    stream.avail_in = size;
    std::size_t used = 0;
    InflateEnd end = InflateEnd::Cut;
    for (;;) {
        if (used == out.size()) {
            if (used >= limit) {
                end = InflateEnd::OverLimit;
                break;
            }
            Grow(out, used, limit);
        }
        stream.next_out = out.data() + used;
        stream.avail_out = out.size() - used;
        const std::size_t before = stream.avail_out;
        const lzma_ret status = lzma_code(&stream, LZMA_RUN);
        used += before - stream.avail_out;
        if (status == LZMA_STREAM_END) {
            end = InflateEnd::Complete;
            break;
        }
        // Any error other than the end marker, LZMA_DATA_ERROR for example, ends the loop as Cut.
        if (status != LZMA_OK)
            break;
        // Without an end marker the data simply stops: all of it read and
        // nothing more came out.
        if (stream.avail_in == 0 && stream.avail_out != 0) {
            // With room still in the buffer and no input left, nothing more can come out, so the
            // result counts as whole.
            end = InflateEnd::Complete;
            break;
        }
    }
    lzma_end(&stream);
    out.resize(used);
    if (end == InflateEnd::OverLimit && used < limit)
        end = InflateEnd::Cut;
    return end;
}

} // namespace movie
