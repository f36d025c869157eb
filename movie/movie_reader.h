#pragma once
// Reads a SWF movie from the bytes of its file: FWS (plain), CWS (zlib) and
// ZWS (LZMA). The header's file length and frame count are not believed (real
// producers write them wrong); the tags themselves say where the movie ends
// and how many frames it has.

#include "movie/movie_model.h"

#include <cstddef>
#include <cstdint>

namespace movie {

// False when the bytes are no SWF movie at all (wrong signature, no room for
// the frame area and rate). Otherwise `movie` holds every tag that could be
// read, and `movie.report` says what was dropped and why.
bool ReadMovie(const std::uint8_t* data, std::size_t size, Movie& movie);

// Whether any timeline of the movie places a character that it defines:
// a movie without one has nothing to show.
bool HasDrawableContent(const Movie& movie);

} // namespace movie
