// The file: its header and packed body, the tag stream, the timelines with
// their control tags, and the definitions handed to the other readers.

#include "movie/movie_reader.h"

#include "movie/inflate.h"
#include "movie/movie_limits.h"
#include "movie/read_context.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

namespace movie {

namespace {

// Tag codes come from the upper ten bits of each tag header. A code that no case below names
// reaches defineCharacter's default in the main timeline and is ignored there.
enum TagCode : int {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    FreeCharacter = 3,
    PlaceObjectTag = 4,
    RemoveObjectTag = 5,
    DefineBits = 6,
    DefineButton = 7,
    JpegTables = 8,
    SetBackgroundColor = 9,
    DefineFont = 10,
    DefineText = 11,
    DoAction = 12,
    DefineFontInfo = 13,
    DefineSound = 14,
    SoundStreamHead = 18,
    DefineBitsLossless = 20,
    DefineBitsJpeg2 = 21,
    DefineShape2 = 22,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineShape3 = 32,
    DefineText2 = 33,
    DefineButton2 = 34,
    DefineBitsJpeg3 = 35,
    DefineBitsLossless2 = 36,
    DefineEditText = 37,
    DefineSprite = 39,
    FrameLabel = 43,
    SoundStreamHead2 = 45,
    DefineMorphShape = 46,
    DefineFont2 = 48,
    DefineVideoStream = 60,
    DefineFontInfo2 = 62,
    PlaceObject3 = 70,
    DoAbc = 72,
    DefineFont3 = 75,
    DoAbc2 = 82,
    DefineShape4 = 83,
    DefineMorphShape2 = 84,
    DefineBitsJpeg4 = 90,
};

// Skips a PlaceObject3 filter list; false when it is broken.
bool SkipFilters(SwfBits& bits) {
    // The filter count is one byte, so at most 255 filters are skipped. The loop stops once the
    // reader fails, and the result also reflects the reader's state after every skip.
    const std::uint8_t count = bits.u8();
    for (int i = 0; i < count && bits.ok(); ++i) {
        const std::uint8_t filter = bits.u8();
        switch (filter) {
        case 0:
            bits.skip(23);
            break; // drop shadow
        case 1:
            bits.skip(9);
            break; // blur
        case 2:
            bits.skip(15);
            break; // glow
        case 3:
            bits.skip(27);
            break; // bevel
        case 4:    // gradient glow and gradient bevel
        // Both gradient filters share one layout: a colour count byte, then five bytes per colour
        // plus a fixed tail. For example, 3 colours skip 3*5+19 = 34 bytes.
        case 7: {
            const std::uint8_t colours = bits.u8();
            bits.skip(std::size_t(colours) * 5 + 19);
            break;
        }
        case 5: { // convolution
            // Rows and columns are widened to size_t before multiplying, so the byte count stays
            // exact: at most 255*255*4 plus the fixed bytes.
            const std::size_t columns = bits.u8();
            const std::size_t rows = bits.u8();
            bits.skip(8 + columns * rows * 4 + 5);
            break;
        }
        case 6:
            bits.skip(80);
            break; // colour matrix
        // Any other filter id leaves the length of the rest unknown, so the whole list counts as
        // broken.
        default:
            return false;
        }
    }
    return bits.ok();
}

// Reads the three PlaceObject layouts into one PlaceObject. It returns false only when the bytes
// run out before the fields the flags announce.
bool ReadPlaceObject(SwfBits& bits, int version, PlaceObject& place) {
    // Version 1 always names a character and a matrix. Its colour transform has no flag, exists
    // only when bytes remain in the tag, and carries no alpha.
    if (version == 1) {
        place.hasCharacter = true;
        place.character = bits.u16();
        place.depth = bits.u16();
        place.hasMatrix = true;
        place.matrix = ReadMatrix(bits);
        if (bits.ok() && bits.remaining() > 0) {
            place.hasColorTransform = true;
            place.colorTransform = ReadColorTransform(bits, false);
        }
        return bits.ok();
    }
    // From version 2 a flag byte says which fields follow, in a fixed order. Version 3 adds a
    // second flag byte right after it.
    const std::uint8_t flags = bits.u8();
    const std::uint8_t more = version == 3 ? bits.u8() : 0;
    place.depth = bits.u16();
    place.move = flags & 0x01;
    place.hasCharacter = flags & 0x02;
    place.hasMatrix = flags & 0x04;
    place.hasColorTransform = flags & 0x08;
    place.hasRatio = flags & 0x10;
    const bool hasName = flags & 0x20;
    place.hasClipDepth = flags & 0x40;
    // The class name, when present, sits before the character id, so it must be read and dropped
    // first to keep the later fields in place.
    if (version == 3 && ((more & 0x08) || ((more & 0x10) && place.hasCharacter)))
        bits.string(); // class name
    if (place.hasCharacter)
        place.character = bits.u16();
    if (place.hasMatrix)
        place.matrix = ReadMatrix(bits);
    if (place.hasColorTransform)
        place.colorTransform = ReadColorTransform(bits, true);
    if (place.hasRatio)
        place.ratio = bits.u16();
    if (hasName)
        bits.string();
    if (place.hasClipDepth)
        place.clipDepth = bits.u16();
    // Everything a place needs is read by this point; a failure after it never discards the place.
    if (!bits.ok())
        return false;
    // Filters, blend mode and bitmap caching are not drawn; they are read only
    // to reach the visibility flag after them. A broken list keeps the rest.
    if (version == 3) {
        // A copy is read from, so the optional trailing fields are parsed on their own; a failure
        // in them only leaves hasVisible false.
        SwfBits rest = bits;
        // A broken filter list makes the visibility byte unreachable, so the place is kept without
        // it.
        if ((more & 0x01) && !SkipFilters(rest))
            return true;
        if (more & 0x02)
            rest.u8();
        if (more & 0x04)
            rest.u8();
        if (more & 0x20) {
            const std::uint8_t visible = rest.u8();
            if (rest.ok()) {
                place.hasVisible = true;
                place.visible = visible != 0;
            }
        }
    }
    return true;
}

// The few actions a logo movie uses; the rest is passed over. Actions aimed
// at another timeline (SetTarget) are passed over too, since only the
// timeline that runs them is known here.
FrameActions ReadActions(SwfBits& bits) {
    // Collects only the actions this timeline can follow, in file order.
    FrameActions list;
    // A SetTarget with a non-empty name sets this and one with an empty name clears it. While it
    // is set, every action is dropped.
    bool elsewhere = false;
    while (bits.ok() && bits.remaining() > 0) {
        const std::uint8_t code = bits.u8();
        // Action code 0 ends the list even if bytes remain in the tag.
        if (code == 0)
            break;
        SwfBits data;
        // Codes from 0x80 up carry a 16-bit length and that many bytes, split off into `data`. An
        // action not understood here is passed over whole: a length of 5 skips exactly five bytes.
        if (code >= 0x80)
            data = bits.take(bits.u16());
        if (!bits.ok())
            break;
        if (code == 0x8B) { // SetTarget
            elsewhere = !data.string().empty();
            continue;
        }
        if (elsewhere)
            continue;
        Action action;
        // Action kinds not named in this switch are dropped by the default case. GotoFrame and
        // GotoLabel are also dropped when their data is too short.
        switch (code) {
        case 0x04:
            action.kind = ActionKind::NextFrame;
            break;
        case 0x05:
            action.kind = ActionKind::PreviousFrame;
            break;
        case 0x06:
            action.kind = ActionKind::Play;
            break;
        case 0x07:
            action.kind = ActionKind::Stop;
            break;
        case 0x81:
            action.kind = ActionKind::GotoFrame;
            action.frame = data.u16();
            if (!data.ok())
                continue;
            break;
        case 0x8C:
            action.kind = ActionKind::GotoLabel;
            action.label = data.string();
            if (!data.ok())
                continue;
            break;
        default:
            continue;
        }
        list.actions.push_back(std::move(action));
    }
    return list;
}

// Keeps only the parts shown in the button's up state. Returns true once the zero flag byte that
// ends the part list is read.
bool ReadButton(SwfBits& bits, int version, Button& button) {
    // DefineButton2 has these two fields before the parts; they are read only to move past them.
    if (version == 2) {
        bits.u8();  // menu flag
        bits.u16(); // action offset
    }
    while (bits.ok()) {
        const std::uint8_t flags = bits.u8();
        if (flags == 0)
            return bits.ok();
        ButtonPart part;
        part.character = bits.u16();
        part.depth = bits.u16();
        part.matrix = ReadMatrix(bits);
        if (version == 2) {
            part.colorTransform = ReadColorTransform(bits, true);
            // A broken filter list leaves the next part's start unknown, so the whole button
            // fails.
            if ((flags & 0x10) && !SkipFilters(bits))
                return false;
            if (flags & 0x20)
                bits.u8();
        }
        if (bits.ok() && (flags & 0x01))
            button.up.push_back(part);
        // The bound is checked on every pass, so a long part list stops growing the vector once it
        // passes MaxDisplayObjects.
        if (button.up.size() > MaxDisplayObjects)
            return false;
    }
    // Reached when the bytes fail before the end byte: a button cut short is broken.
    return false;
}

// Reads the tag stream of one timeline. The same reader serves the main timeline and, through
// DefineSprite, each sprite's timeline.
class TagReader {
public:
    explicit TagReader(ReadContext& context) : m_context(context) {}

    // Reads the tags of a timeline up to its End tag or the end of `bits`.
    void readTimeline(SwfBits& bits, Timeline& timeline, bool isSprite);

private:
    void defineCharacter(int code, SwfBits& tag);
    void brokenTag(int code, const char* why);

    ReadContext& m_context;
    // Ids freed by FreeCharacter in the main timeline. Each one lets one later definition of that
    // id be kept as a new version instead of being refused.
    std::unordered_set<std::uint16_t> m_freed;
};

// Counts the tag as broken and notes why; the timeline goes on with the next tag.
void TagReader::brokenTag(int code, const char* why) {
    ++m_context.report().brokenTags;
    m_context.report().note("tag " + std::to_string(code) + ": " + why);
}

void TagReader::readTimeline(SwfBits& bits, Timeline& timeline, bool isSprite) {
    Movie& movie = m_context.movie;
    // The frame being filled. ShowFrame moves it into the timeline and starts an empty one.
    Frame frame;
    // Counts this timeline's tags other than ShowFrame and End, so each sprite has its own
    // allowance.
    std::size_t controlTags = 0;
    // Two bytes are the least a tag header needs; fewer ends the timeline as if End had been read.
    while (bits.remaining() >= 2) {
        // The low six bits are the length and the rest the code. 0x0040 is ShowFrame with length
        // 0, while 0x02BF is DefineFont whose length 0x3F means a 32-bit length follows.
        const std::uint16_t header = bits.u16();
        const int code = header >> 6;
        std::size_t length = header & 0x3F;
        if (length == 0x3F)
            length = bits.u32();
        if (!bits.ok() || length > bits.remaining()) {
            // The rest of the file cannot hold the tag: it fails, and no tag
            // after it can be found.
            brokenTag(code, "longer than the bytes left");
            m_context.report().truncated = true;
            break;
        }
        // The tag's bytes are split off, so a reader that stops early or runs past its fields
        // cannot misplace the next tag header.
        SwfBits tag = bits.take(length);
        if (code == End)
            break;
        if (code == ShowFrame) {
            // Reaching the frame bound ends the timeline at once, and tags still waiting in
            // `frame` are dropped.
            if (timeline.frames.size() >= MaxFrames) {
                m_context.report().note("timeline: too many frames", true);
                return;
            }
            timeline.frames.push_back(std::move(frame));
            frame = Frame();
            continue;
        }
        // Over the tag bound the timeline also ends at once. The frames already shown are kept,
        // but not the one being filled.
        if (++controlTags > MaxControlTagsPerTimeline) {
            m_context.report().note("timeline: too many tags", true);
            return;
        }
        switch (code) {
        case PlaceObjectTag:
        case PlaceObject2:
        case PlaceObject3: {
            PlaceObject place;
            // Maps the tag code to the layout number ReadPlaceObject expects: 4 gives 1, 26 gives
            // 2, 70 gives 3.
            const int version = code == PlaceObjectTag ? 1 : code == PlaceObject2 ? 2 : 3;
            if (ReadPlaceObject(tag, version, place))
                frame.tags.emplace_back(place);
            else
                brokenTag(code, "broken");
            break;
        }
        case RemoveObjectTag:
        case RemoveObject2: {
            // RemoveObject starts with a character id that is not needed; only the depth is kept.
            if (code == RemoveObjectTag)
                tag.u16();
            RemoveObject remove;
            remove.depth = tag.u16();
            if (tag.ok())
                frame.tags.emplace_back(remove);
            else
                brokenTag(code, "broken");
            break;
        }
        case DoAction: {
            FrameActions actions = ReadActions(tag);
            // An action list with nothing this player follows adds no tag to the frame.
            if (!actions.actions.empty())
                frame.tags.emplace_back(std::move(actions));
            break;
        }
        case FrameLabel: {
            const std::string name = tag.string();
            if (tag.ok())
                timeline.labels.emplace_back(name,
                                             static_cast<std::uint32_t>(timeline.frames.size()));
            break;
        }
        case SetBackgroundColor:
            // Only the main timeline sets the background, and the colour is kept only if all three
            // bytes were read.
            if (!isSprite) {
                const Rgba colour = ReadRgb(tag);
                if (tag.ok())
                    movie.background = colour;
            }
            break;
        case FreeCharacter: {
            const std::uint16_t id = tag.u16();
            // A FreeCharacter inside a sprite is read but ignored.
            if (tag.ok() && !isSprite)
                m_freed.insert(id);
            break;
        }
        case DoAbc:
        case DoAbc2:
        case DefineVideoStream:
        case DefineSound:
        case SoundStreamHead:
        case SoundStreamHead2:
            // These tags are not played; the flag only records that the movie holds such parts.
            movie.needsUnplayedParts = true;
            break;
        default:
            // Definitions belong to the movie, never to a sprite.
            if (!isSprite)
                defineCharacter(code, tag);
            break;
        }
    }
    // Tags after the last shown frame (a movie cut short, or a producer that
    // forgot the last ShowFrame) still make a frame.
    if (!frame.tags.empty() && timeline.frames.size() < MaxFrames)
        timeline.frames.push_back(std::move(frame));
}

// Reads one definition tag of the main timeline and files it under its id in movie.characters.
void TagReader::defineCharacter(int code, SwfBits& tag) {
    Movie& movie = m_context.movie;
    // The shared JPEG tables are kept whole, replacing any earlier ones, for the DefineBits tags
    // that follow.
    if (code == JpegTables) {
        m_context.jpegTables.assign(tag.current(), tag.current() + tag.remaining());
        return;
    }
    // Font info adds to the newest version of a font already defined. An unknown id, or one whose
    // newest version is no font, leaves everything as it was.
    if (code == DefineFontInfo || code == DefineFontInfo2) {
        const std::uint16_t id = tag.u16();
        auto it = movie.characters.find(id);
        if (tag.ok() && it != movie.characters.end() &&
            std::holds_alternative<Font>(it->second.back().definition))
            ReadFontInfoTag(tag, code == DefineFontInfo ? 1 : 2,
                            std::get<Font>(it->second.back().definition));
        return;
    }
    Character character;
    // Each definition starts with its character id.
    const std::uint16_t id = tag.u16();
    bool read = false;
    switch (code) {
    case DefineShape:
    case DefineShape2:
    case DefineShape3:
    case DefineShape4: {
        const int version = code == DefineShape    ? 1
                            : code == DefineShape2 ? 2
                            : code == DefineShape3 ? 3
                                                   : 4;
        Shape shape;
        read = ReadShapeTag(tag, version, m_context, shape);
        character = std::move(shape);
        break;
    }
    case DefineMorphShape:
    case DefineMorphShape2: {
        MorphShape shape;
        read = ReadMorphShapeTag(tag, code == DefineMorphShape ? 1 : 2, m_context, shape);
        character = std::move(shape);
        break;
    }
    case DefineBits:
    case DefineBitsJpeg2:
    case DefineBitsJpeg3:
    case DefineBitsJpeg4:
    case DefineBitsLossless:
    case DefineBitsLossless2: {
        Bitmap bitmap;
        read = ReadBitmapTag(tag, code, m_context, bitmap);
        character = std::move(bitmap);
        break;
    }
    case DefineFont:
    case DefineFont2:
    case DefineFont3: {
        Font font;
        read = ReadFontTag(tag,
                           code == DefineFont    ? 1
                           : code == DefineFont2 ? 2
                                                 : 3,
                           m_context, font);
        character = std::move(font);
        break;
    }
    case DefineText:
    case DefineText2: {
        StaticText text;
        read = ReadTextTag(tag, code == DefineText ? 1 : 2, m_context, text);
        character = std::move(text);
        break;
    }
    case DefineEditText: {
        EditText text;
        read = ReadEditTextTag(tag, text);
        character = std::move(text);
        break;
    }
    case DefineButton:
    case DefineButton2: {
        Button button;
        read = ReadButton(tag, code == DefineButton ? 1 : 2, button);
        character = std::move(button);
        break;
    }
    case DefineSprite: {
        Sprite sprite;
        // The sprite id was read above; this is the declared frame count, read only to reach the
        // tags. The sprite's tags go through this same reader with isSprite set, so definitions
        // inside it are dropped.
        tag.u16(); // frame count, not believed
        read = tag.ok();
        if (read)
            readTimeline(tag, sprite.timeline, true);
        character = std::move(sprite);
        break;
    }
    default:
        // Unknown codes return before movie.characters is touched, so no empty entry is made for
        // their id.
        return; // a tag that draws nothing here
    }
    // A broken definition is dropped before the id is looked up, so it never adds a version.
    if (!read) {
        brokenTag(code, "broken");
        return;
    }
    // The first definition of an id stands, as in the player of old, unless
    // the id was freed since.
    std::vector<CharacterVersion>& versions = movie.characters[id];
    // Each version records how many main-timeline frames were shown before its definition: a
    // character defined after three ShowFrame tags gets frame 3.
    const auto frame = static_cast<std::uint32_t>(movie.timeline.frames.size());
    // A repeated definition of an id is kept only when a FreeCharacter for it came since. Erasing
    // the freed id means one free allows one redefinition.
    if (versions.empty() || m_freed.erase(id))
        versions.push_back({frame, std::move(character)});
    else
        m_context.report().note("character " + std::to_string(id) + " defined twice");
}

// Each sprite is looked into once, so a sprite that places itself ends the
// search instead of repeating it.
bool PlacesDefined(const Movie& movie, const Timeline& timeline,
                   std::unordered_set<std::uint16_t>& seenSprites) {
    // Returns at the first place of a drawable character, searching sprites depth-first.
    for (const Frame& frame : timeline.frames) {
        for (const ControlTag& tag : frame.tags) {
            const auto* place = std::get_if<PlaceObject>(&tag);
            if (!place || !place->hasCharacter)
                continue;
            const Character* character = movie.character(place->character);
            // Places of undefined ids, bitmaps and fonts are passed over.
            if (!character || std::holds_alternative<Bitmap>(*character) ||
                std::holds_alternative<Font>(*character))
                continue;
            if (const auto* sprite = std::get_if<Sprite>(character)) {
                // A sprite counts only through what its own timeline places. A false from insert()
                // means the sprite was already searched.
                if (seenSprites.insert(place->character).second &&
                    PlacesDefined(movie, sprite->timeline, seenSprites))
                    return true;
                continue;
            }
            // Any other defined character, such as a shape, text or button, counts as content.
            return true;
        }
    }
    return false;
}

} // namespace

// Resets `movie` first, so a false return never leaves parts of an earlier movie.
bool ReadMovie(const std::uint8_t* data, std::size_t size, Movie& movie) {
    movie = Movie();
    // Byte 0 gives the packing, and bytes 1 and 2 must read "WS". The eight bytes are the fixed
    // header: signature, version and the 32-bit length.
    if (size < 8 || std::memcmp(data + 1, "WS", 2) != 0)
        return false;
    const char kind = static_cast<char>(data[0]);
    if (kind != 'F' && kind != 'C' && kind != 'Z')
        return false;
    // Checked after the signature, so only files that look like SWF get a report note.
    if (size > MaxFileBytes) {
        movie.report.note("file: over the size bound", true);
        return false;
    }
    movie.version = data[3];
    // The declared length only says how much the body would take unpacked;
    // it is often wrong, so it bounds nothing and is not checked.
    std::vector<std::uint8_t> unpacked;
    const std::uint8_t* body = data + 8;
    std::size_t bodySize = size - 8;
    // FWS bodies are read in place. The other two are unpacked into `unpacked`, up to
    // MaxInflatedBytes, and read from there.
    if (kind != 'F') {
        InflateEnd end;
        if (kind == 'C') {
            end = InflateZlib(body, bodySize, MaxInflatedBytes, unpacked);
        } else {
            // ZWS: the packed length (4 bytes), the LZMA properties (5), data.
            if (size < 17)
                return false;
            // The packed length at bytes 8 to 11 is passed over. The properties start at byte 12
            // and the packed data at byte 17.
            end = InflateSwfLzma(data + 12, data + 17, size - 17, MaxInflatedBytes, unpacked);
        }
        if (end == InflateEnd::OverLimit) {
            movie.report.note("file: unpacks past the size bound", true);
            return false;
        }
        // A cut body is kept: the tags found in what was unpacked are still read, and the movie is
        // marked truncated.
        if (end == InflateEnd::Cut) {
            movie.report.note("file: packed body ends early");
            movie.report.truncated = true;
        }
        body = unpacked.data();
        bodySize = unpacked.size();
    }

    SwfBits bits(body, bodySize);
    movie.frameArea = ReadRect(bits);
    // The frame rate is 8.8 fixed point: 0x1800 is 24.0 frames per second and 0x0C80 is 12.5.
    const std::uint16_t rate = bits.u16();
    movie.declaredFrameCount = bits.u16();
    // Frame area, rate and count must all fit; a body too short for them is no movie.
    if (!bits.ok())
        return false;
    const double framesPerSecond = rate / 256.0;
    // A zero rate takes the default; any other rate is held between the minimum and maximum rates.
    movie.frameRate = framesPerSecond <= 0
                          ? DefaultFrameRate
                          : std::clamp(framesPerSecond, MinFrameRate, MaxFrameRate);

    ReadContext context(movie);
    TagReader reader(context);
    // Past the header, each failure is noted in the report and ReadMovie still returns true.
    reader.readTimeline(bits, movie.timeline, false);
    return true;
}

// Needs both a positive frame area and a placed drawable character.
bool HasDrawableContent(const Movie& movie) {
    if (movie.frameArea.width() <= 0 || movie.frameArea.height() <= 0)
        return false;
    std::unordered_set<std::uint16_t> seenSprites;
    return PlacesDefined(movie, movie.timeline, seenSprites);
}

} // namespace movie
