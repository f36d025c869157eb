#pragma once
// Every bound the movie reader and the player keep. A movie file lies beside
// the program and anyone may replace it, so nothing in it is trusted: a size,
// count or depth over one of these fails the part that claims it.

#include <cstddef>
#include <cstdint>

namespace movie {

// The file on disk and the movie once inflated (CWS, ZWS). A splash movie is
// a few kilobytes; these leave room for a large one and stop a bomb early.
inline constexpr std::size_t MaxFileBytes = 16u << 20;
inline constexpr std::size_t MaxInflatedBytes = 32u << 20;
// The LZMA dictionary is never larger than the whole inflated movie can use.
inline constexpr std::uint32_t MaxLzmaDictionary = MaxInflatedBytes;

// One bitmap, decoded: 4096 × 4096 pixels at most (64 MiB of ARGB).
inline constexpr std::uint64_t MaxBitmapPixels = 4096ull * 4096ull;
// Bitmap bytes decoded in the whole movie.
inline constexpr std::uint64_t MaxBitmapBytesPerMovie = 128ull << 20;

// Shapes: edges and style changes in one shape, styles in one shape (with
// every new style array), and edges in the whole movie (shapes, morph shapes
// and glyphs together).
inline constexpr std::size_t MaxShapeRecords = 1u << 17;
inline constexpr std::size_t MaxShapeStyles = 1u << 14;
inline constexpr std::size_t MaxEdgesPerMovie = 1u << 21;

// Texts: glyphs in one text (a font holds at most 65 535, its count being
// 16 bits wide).
inline constexpr std::size_t MaxGlyphsPerText = 1u << 14;

// Timelines: frames in one timeline (the player's own limit of old), and
// control tags in one timeline.
inline constexpr std::size_t MaxFrames = 16000;
inline constexpr std::size_t MaxControlTagsPerTimeline = 1u << 18;

// The display tree: sprites inside sprites, objects alive at once in the
// whole tree (a sprite that places itself twice would double at every level),
// and frame actions run in one tick (a goto may run the actions of its target,
// which may go on).
inline constexpr int MaxSpriteNesting = 16;
inline constexpr std::size_t MaxDisplayObjects = 4096;
inline constexpr int MaxActionRunsPerTick = 32;

// Frame rate: a rate of 0 or under 1 frame a second would freeze the movie,
// and one over 120 only burns time.
inline constexpr double MinFrameRate = 1.0;
inline constexpr double MaxFrameRate = 120.0;
inline constexpr double DefaultFrameRate = 12.0;

} // namespace movie
