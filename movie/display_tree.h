#pragma once
// The movie playing: the display list of each timeline (the movie's own and
// every placed sprite's), moved on frame by frame, with the few frame
// actions a logo movie uses. Bounded: sprites nest at most MaxSpriteNesting
// deep and at most MaxDisplayObjects objects live in the whole tree, so a
// sprite that places itself stops growing at the bound instead of exploding.

#include "movie/movie_model.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace movie {

struct TimelineInstance;

// One object on a display list, as its place tags left it.
struct DisplayObject {
    std::uint16_t character = 0;
    Matrix matrix;
    ColorTransform colorTransform;
    std::uint16_t ratio = 0;
    std::uint16_t clipDepth = 0; // masks the depths above it up to this one
    bool visible = true;
    std::unique_ptr<TimelineInstance> sprite; // for a sprite: its own timeline
};

struct TimelineInstance {
    const Timeline* timeline = nullptr;
    int frame = -1; // 0-based; -1 before the first
    bool playing = true;
    int nesting = 0;
    std::uint64_t id = 0;
    std::uint64_t bornTick = 0;
    std::map<std::uint16_t, DisplayObject> objects; // by depth, drawn upwards
};

class DisplayTree {
public:
    explicit DisplayTree(const Movie& movie);
    ~DisplayTree();
    DisplayTree(const DisplayTree&) = delete;
    DisplayTree& operator=(const DisplayTree&) = delete;

    // Enters the first frame and runs its actions.
    void start();
    // Moves every playing timeline on by one frame; true when anything
    // shown may have changed.
    bool tick();

    const Movie& movie() const { return m_movie; }
    const TimelineInstance& root() const { return *m_root; }
    int frame() const { return m_root->frame; }
    bool rootPlaying() const { return m_root->playing; }
    std::size_t objectCount() const { return m_count; }
    // A bound of the tree was reached (nesting, objects, actions per tick).
    bool overBound() const { return m_overBound; }

private:
    std::unique_ptr<TimelineInstance> makeInstance(const Timeline& timeline, int nesting);
    void gotoFrame(TimelineInstance& instance, std::size_t target);
    void applyFrame(TimelineInstance& instance, const Frame& frame,
                    std::map<std::uint16_t, DisplayObject>* previous);
    void place(TimelineInstance& instance, const PlaceObject& tag,
               std::map<std::uint16_t, DisplayObject>* previous);
    void startSprite(const TimelineInstance& parent, DisplayObject& object);
    void release(DisplayObject& object);
    void releaseSprite(DisplayObject& object);
    void advance(TimelineInstance& instance);
    void runActions();

    const Movie& m_movie;
    std::unique_ptr<TimelineInstance> m_root;
    std::unordered_map<std::uint64_t, TimelineInstance*> m_live;
    std::vector<std::pair<std::uint64_t, const FrameActions*>> m_pending;
    std::uint64_t m_nextId = 0;
    std::uint64_t m_tick = 0;
    std::size_t m_count = 0;
    bool m_overBound = false;
    bool m_changed = false;
};

} // namespace movie
