/*
 * Splits a shape's edges into pieces per fill style, each oriented so that its fill lies on the
 * right, then chains the pieces end to start into contours. AssembleFills does the splitting and
 * hands each fill's pieces to Join. Join indexes the pieces by start point and follows the
 * lowest-numbered unused piece that starts where the current one ends. A contour stops when it
 * gets back to its start or when no piece continues it, so open runs come out as well as closed
 * loops.
 */
#include "movie/contours.h"

#include <unordered_map>

namespace movie {

namespace {

// Packs x into the high 32 bits and y into the low 32 bits, so every distinct point gets its own
// key, negative coordinates included.
std::uint64_t Key(Point p) {
    return std::uint64_t(std::uint32_t(p.x)) << 32 | std::uint32_t(p.y);
}

// The point a piece is walked from: `to` for a reversed piece, `from` otherwise.
Point Start(const std::vector<Edge>& edges, const ContourPiece& piece) {
    const Edge& edge = edges[piece.edge];
    return piece.reversed ? edge.to : edge.from;
}

Point End(const std::vector<Edge>& edges, const ContourPiece& piece) {
    const Edge& edge = edges[piece.edge];
    return piece.reversed ? edge.from : edge.to;
}

// Returns one contour per chain, and every piece lands in exactly one contour. A chain that starts
// partway along an open run still begins with the lowest unused piece.
std::vector<Contour> Join(const std::vector<Edge>& edges, const std::vector<ContourPiece>& pieces) {
    // Maps each start-point key to the indices of the pieces starting there. Each list is held as
    // a stack.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> startingAt;
    startingAt.reserve(pieces.size());
    // Pushed in reverse so that the pieces come off in file order.
    for (std::size_t i = pieces.size(); i-- > 0;)
        startingAt[Key(Start(edges, pieces[i]))].push_back(i);
    std::vector<bool> used(pieces.size(), false);
    // Pops until it finds an unused piece that starts at `at`. Entries already used are dropped
    // for good. pieces.size() is the "nothing continues here" result.
    auto takeFrom = [&](Point at) -> std::size_t {
        auto it = startingAt.find(Key(at));
        if (it == startingAt.end())
            return pieces.size();
        std::vector<std::size_t>& list = it->second;
        while (!list.empty()) {
            const std::size_t next = list.back();
            list.pop_back();
            if (!used[next])
                return next;
        }
        return pieces.size();
    };

    std::vector<Contour> contours;
    for (std::size_t first = 0; first < pieces.size(); ++first) {
        if (used[first])
            continue;
        used[first] = true;
        // A contour always holds at least its first piece, so it is never empty.
        Contour contour{pieces[first]};
        const Point start = Start(edges, pieces[first]);
        Point at = End(edges, pieces[first]);
        // An open run (a producer's gap) ends where no edge goes on; the
        // painter closes it with a straight line.
        while (!(at == start)) {
            const std::size_t next = takeFrom(at);
            if (next == pieces.size())
                break;
            used[next] = true;
            contour.push_back(pieces[next]);
            at = End(edges, pieces[next]);
        }
        contours.push_back(std::move(contour));
    }
    return contours;
}

} // namespace

// Example: an edge with fill0 = 2 and fill1 = 3 gives piece {i, false} to fill 3 and {i, true} to
// fill 2. Walking it backwards puts fill 2 on its right.
std::map<std::uint16_t, std::vector<Contour>> AssembleFills(const std::vector<Edge>& edges,
                                                            bool anyFill) {
    std::map<std::uint16_t, std::vector<ContourPiece>> pieces;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        std::uint16_t left = edges[i].fill0;
        std::uint16_t right = edges[i].fill1;
        // Folds every style into fill 1, so an edge between two different nonzero fills then
        // counts as inside and is skipped.
        if (anyFill) {
            left = left ? 1 : 0;
            right = right ? 1 : 0;
        }
        // The same fill on both sides: the edge lies inside it and bounds
        // nothing.
        if (left == right)
            continue;
        // Fill 0 means no fill, so that side adds no piece.
        if (right)
            pieces[right].push_back({i, false});
        if (left)
            pieces[left].push_back({i, true});
    }
    std::map<std::uint16_t, std::vector<Contour>> contours;
    for (const auto& [fill, list] : pieces)
        contours.emplace(fill, Join(edges, list));
    return contours;
}

} // namespace movie
