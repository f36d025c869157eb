#pragma once
// Unpacks the zlib and LZMA streams of a movie, never past a given size.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace movie {

enum class InflateEnd {
    Complete,  // the stream ended where it should
    Cut,       // the input ended or broke first: `out` holds what came before
    OverLimit, // `limit` bytes came out and the stream wanted to go on
};

// A zlib stream (RFC 1950) into at most `limit` bytes.
InflateEnd InflateZlib(const std::uint8_t* data, std::size_t size, std::size_t limit,
                       std::vector<std::uint8_t>& out);

// The LZMA stream of a ZWS movie: five property bytes, then raw LZMA data
// with or without an end marker, into at most `limit` bytes. A dictionary
// larger than MaxLzmaDictionary is cut down to it (the output never needs
// more).
InflateEnd InflateSwfLzma(const std::uint8_t* properties, const std::uint8_t* data,
                          std::size_t size, std::size_t limit, std::vector<std::uint8_t>& out);

} // namespace movie
