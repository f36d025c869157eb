/*
 * Plays a movie's nested timelines as display lists of objects keyed by depth. start and tick
 * change frames through gotoFrame, which applies place and remove tags and queues the target
 * frame's actions; runActions then drains that queue, and an action that jumps may queue more.
 * Each sprite instance is owned by the DisplayObject that shows it (the root by m_root) and is
 * listed by id in m_live. A queued action whose timeline has since been released is therefore
 * skipped. m_count counts live objects across the whole tree: every placement adds one and every
 * release takes one off.
 */
#include "movie/display_tree.h"

#include "movie/movie_limits.h"

#include <algorithm>

namespace movie {

DisplayTree::DisplayTree(const Movie& movie) : m_movie(movie) {}

DisplayTree::~DisplayTree() = default;

// Ids only grow, so an id is never reused once its instance has been released. bornTick lets
// advance skip instances created during the current tick.
std::unique_ptr<TimelineInstance> DisplayTree::makeInstance(const Timeline& timeline, int nesting) {
    auto instance = std::make_unique<TimelineInstance>();
    instance->timeline = &timeline;
    instance->nesting = nesting;
    instance->id = ++m_nextId;
    instance->bornTick = m_tick;
    m_live.emplace(instance->id, instance.get());
    return instance;
}

// The root starts at frame -1, so gotoFrame applies frame 0's tags and queues its actions. Sprites
// placed there enter their own frame 0 the same way.
void DisplayTree::start() {
    m_root = makeInstance(m_movie.timeline, 0);
    m_pending.clear();
    gotoFrame(*m_root, 0);
    runActions();
}

// Without a prior start there is no root, and tick returns false. m_changed is reset here and set
// by every frame change and action.
bool DisplayTree::tick() {
    if (!m_root)
        return false;
    ++m_tick;
    m_changed = false;
    advance(*m_root);
    runActions();
    return m_changed;
}

void DisplayTree::advance(TimelineInstance& instance) {
    const std::size_t count = instance.timeline->frames.size();
    if (instance.playing && count > 0) {
        // frame is -1 only before the first frame. After start it is at least 0, so next is at
        // least 1 here.
        std::size_t next = static_cast<std::size_t>(instance.frame + 1);
        if (next >= count) {
            // A movie whose script, video or sound is not played shows what
            // it has and rests on its last frame.
            if (&instance == m_root.get() && m_movie.needsUnplayedParts)
                instance.playing = false;
            // Wrapping to 0 goes through gotoFrame's backward path, which rebuilds the list from
            // frame 0. A stopped root skips that because playing is now false.
            next = 0;
        }
        if (instance.playing)
            gotoFrame(instance, next);
    }
    // Children advance even when their parent is stopped. A sprite created during this tick
    // already entered its frame 0 and is not moved again.
    for (auto& [depth, object] : instance.objects) {
        if (object.sprite && object.sprite->bornTick != m_tick)
            advance(*object.sprite);
    }
}

// Example: at frame 2, a target of 5 applies frames 3, 4 and 5; a target of 1 rebuilds frames 0
// and 1. Only the target frame's actions are queued, never those of the frames passed through. An
// empty timeline keeps frame -1.
void DisplayTree::gotoFrame(TimelineInstance& instance, std::size_t target) {
    const std::vector<Frame>& frames = instance.timeline->frames;
    if (frames.empty())
        return;
    // A target past the end is clamped to the last frame.
    target = std::min(target, frames.size() - 1);
    const int current = instance.frame;
    if (static_cast<int>(target) == current)
        return;
    if (static_cast<int>(target) < current) {
        // Back: the list is built again from the first frame; a sprite still
        // at its depth keeps playing where it was.
        std::map<std::uint16_t, DisplayObject> previous = std::move(instance.objects);
        // The moved-from map is emptied so the rebuild starts from nothing. Objects that the
        // rebuild does not take over are released afterwards.
        instance.objects.clear();
        for (std::size_t f = 0; f <= target; ++f)
            applyFrame(instance, frames[f], &previous);
        // A sprite taken over by the rebuild was moved out, so releasing its old entry only takes
        // one off m_count. The rebuild already counted the new entry.
        for (auto& [depth, object] : previous)
            release(object);
    } else {
        // current + 1 is 0 when the instance has shown nothing yet.
        for (std::size_t f = static_cast<std::size_t>(current + 1); f <= target; ++f)
            applyFrame(instance, frames[f], nullptr);
    }
    instance.frame = static_cast<int>(target);
    m_changed = true;
    for (const ControlTag& tag : frames[target].tags) {
        if (const auto* actions = std::get_if<FrameActions>(&tag))
            m_pending.emplace_back(instance.id, actions);
    }
}

// Tags run in file order. A remove for an empty depth does nothing.
void DisplayTree::applyFrame(TimelineInstance& instance, const Frame& frame,
                             std::map<std::uint16_t, DisplayObject>* previous) {
    for (const ControlTag& tag : frame.tags) {
        if (const auto* placeTag = std::get_if<PlaceObject>(&tag)) {
            place(instance, *placeTag, previous);
        } else if (const auto* remove = std::get_if<RemoveObject>(&tag)) {
            auto it = instance.objects.find(remove->depth);
            if (it != instance.objects.end()) {
                release(it->second);
                instance.objects.erase(it);
            }
        }
    }
}

// A move tag on an occupied depth changes only the fields its flags name. Swapping the character
// restarts the sprite. A move tag on an empty depth falls through and places a new object if it
// names a character.
void DisplayTree::place(TimelineInstance& instance, const PlaceObject& tag,
                        std::map<std::uint16_t, DisplayObject>* previous) {
    auto it = instance.objects.find(tag.depth);
    if (tag.move && it != instance.objects.end()) {
        DisplayObject& object = it->second;
        if (tag.hasCharacter && tag.character != object.character) {
            releaseSprite(object);
            object.character = tag.character;
            startSprite(instance, object);
        }
        if (tag.hasMatrix)
            object.matrix = tag.matrix;
        if (tag.hasColorTransform)
            object.colorTransform = tag.colorTransform;
        if (tag.hasRatio)
            object.ratio = tag.ratio;
        if (tag.hasClipDepth)
            object.clipDepth = tag.clipDepth;
        if (tag.hasVisible)
            object.visible = tag.visible;
        return;
    }
    // Without a character, a place tag can only change an existing object.
    if (!tag.hasCharacter)
        return;
    // A new object on a taken depth takes its place.
    if (it != instance.objects.end()) {
        release(it->second);
        instance.objects.erase(it);
    }
    // At the bound the tag is dropped and the depth stays empty. Any old object there has already
    // been released.
    if (m_count >= MaxDisplayObjects) {
        m_overBound = true;
        return;
    }
    DisplayObject object;
    object.character = tag.character;
    object.matrix = tag.matrix;
    object.colorTransform = tag.colorTransform;
    object.ratio = tag.ratio;
    object.clipDepth = tag.clipDepth;
    object.visible = tag.visible;
    ++m_count;
    // Only a backward rebuild passes `previous`. The same character at the same depth keeps its
    // running sprite instead of starting over.
    if (previous) {
        auto kept = previous->find(tag.depth);
        if (kept != previous->end() && kept->second.character == tag.character &&
            kept->second.sprite) {
            object.sprite = std::move(kept->second.sprite);
        }
    }
    auto placed = instance.objects.emplace(tag.depth, std::move(object)).first;
    // A non-sprite character gets no sprite in startSprite, so this is safe to call for any
    // object.
    if (!placed->second.sprite)
        startSprite(instance, placed->second);
}

// An unknown id or any character other than a sprite leaves the object without a timeline. Past
// MaxSpriteNesting it is shown without one and the bound is flagged.
void DisplayTree::startSprite(const TimelineInstance& parent, DisplayObject& object) {
    const Character* character = m_movie.character(object.character);
    const auto* sprite = character ? std::get_if<Sprite>(character) : nullptr;
    if (!sprite)
        return;
    if (parent.nesting + 1 > MaxSpriteNesting) {
        m_overBound = true;
        return;
    }
    object.sprite = makeInstance(sprite->timeline, parent.nesting + 1);
    // Also queues the sprite's frame-0 actions, which the next runActions call picks up.
    gotoFrame(*object.sprite, 0);
}

// Releases the whole subtree depth-first, taking each descendant off m_count and out of m_live
// before the instance itself is destroyed.
void DisplayTree::releaseSprite(DisplayObject& object) {
    if (!object.sprite)
        return;
    for (auto& [depth, child] : object.sprite->objects)
        release(child);
    m_live.erase(object.sprite->id);
    object.sprite.reset();
}

// Every object that place counted must pass through here exactly once, or m_count drifts.
void DisplayTree::release(DisplayObject& object) {
    releaseSprite(object);
    --m_count;
}

// Entries appended while running, by gotos and by sprites those gotos place, are handled in the
// same call. The loop rereads the size on every pass. At most MaxActionRunsPerTick lists run; the
// rest are dropped when the queue is cleared.
void DisplayTree::runActions() {
    int runs = 0;
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        if (++runs > MaxActionRunsPerTick) {
            m_overBound = true;
            break;
        }
        // Copied out, because gotoFrame may append to m_pending and move its storage.
        const auto [id, list] = m_pending[i];
        auto live = m_live.find(id);
        if (live == m_live.end())
            continue; // its timeline was removed by an earlier action
        TimelineInstance& instance = *live->second;
        const std::size_t count = instance.timeline->frames.size();
        for (const Action& action : list->actions) {
            switch (action.kind) {
            case ActionKind::Stop:
                instance.playing = false;
                break;
            case ActionKind::Play:
                instance.playing = true;
                break;
            case ActionKind::GotoFrame:
                // Every goto-style action stops the timeline, as Stop does. Only Play sets it
                // moving again.
                instance.playing = false;
                gotoFrame(instance, action.frame);
                break;
            case ActionKind::GotoLabel: {
                const auto& labels = instance.timeline->labels;
                auto label = std::find_if(labels.begin(), labels.end(),
                                          [&](const auto& l) { return l.first == action.label; });
                // An unknown label still stops the timeline. If several labels share a name, the
                // first wins.
                instance.playing = false;
                if (label != labels.end())
                    gotoFrame(instance, label->second);
                break;
            }
            case ActionKind::NextFrame:
                instance.playing = false;
                // NextFrame at the last frame, or PreviousFrame at frame 0, only stops the
                // timeline.
                if (static_cast<std::size_t>(instance.frame + 1) < count)
                    gotoFrame(instance, static_cast<std::size_t>(instance.frame + 1));
                break;
            case ActionKind::PreviousFrame:
                instance.playing = false;
                if (instance.frame > 0)
                    gotoFrame(instance, static_cast<std::size_t>(instance.frame - 1));
                break;
            }
            // Set for every action, even one that changed nothing.
            m_changed = true;
        }
    }
    m_pending.clear();
}

} // namespace movie
