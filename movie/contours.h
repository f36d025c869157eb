#pragma once
// Turns a shape's edges into closed contours, one set per fill style. Each
// edge carries the fill on its left (fill0) and on its right (fill1); an
// edge between two fills belongs to both, and the edges of one fill, taken
// with that fill on their right, join end to start into loops. Holes come out
// turning the other way, so a fill drawn from its loops keeps them open.

#include "movie/movie_model.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace movie {

struct ContourPiece {
    std::size_t edge = 0;
    bool reversed = false; // walked from `to` back to `from`
};
using Contour = std::vector<ContourPiece>;

// The contours of every fill style used by `edges`, by 1-based fill index.
// With `anyFill` every nonzero fill counts as fill 1 (glyphs).
std::map<std::uint16_t, std::vector<Contour>> AssembleFills(const std::vector<Edge>& edges,
                                                            bool anyFill = false);

} // namespace movie
