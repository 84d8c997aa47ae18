/*
 * Turns the Controller's tracking-data lines into records held in per-kind vectors. parseLine
 * matches the line's key against a table and hands the text behind it to one parse_ member. Each
 * of those reads a count and then bracket blocks through the OrvenaParse readers, growing or
 * resizing its vector and filling records in place. The frame values and the numCal/numOld
 * counters are reset by startFrame, set by the lines and settled by endFrame, which sizes the body
 * and hand lists from the "6dcal"/"glcal" counts. The getters are bounded by the num counters, not
 * by the vector sizes, since a vector may hold more records than its count.
 */
#include "OrvenaParser.h"

#include "OrvenaParse.h"

#include <cstring>

using namespace OrvenaSDK_Datatypes;
using OrvenaSDK_Parse::string_get_block;
using OrvenaSDK_Parse::string_get_d;
using OrvenaSDK_Parse::string_get_i;
using OrvenaSDK_Parse::string_get_ui;

namespace {

// A count that sizes a list: 0 .. MaxItems.
inline bool countOk(int n)
{
    // A count may equal MaxItems, while idOk keeps ids below it: a list of 1000 records holds ids
    // 0 .. 999.
    return n >= 0 && n <= OrvenaParser::MaxItems;
}

// An id that indexes or grows a list.
inline bool idOk(int id)
{
    return id >= 0 && id < OrvenaParser::MaxItems;
}

// The records are plain values without constructors, so clearing every byte gives zero in every
// int and 0.0 in every double.
template <typename T>
inline void zero(T& record)
{
    std::memset(static_cast<void*>(&record), 0, sizeof(T));
}

// Format of a button-word block: one "i" per started group of 32 buttons,
// then one "d" per controller. Buttons are at most 16 and controllers at
// most 8 here, so 16 characters suffice.
void buttonFormat(char* fmt, int buttons, int controllers)
{
    // One "i" per started group of 32, e.g. buttons 8 and controllers 2 give (8 + 31) / 32 = 1
    // word, so "idd"; buttons 0 give no "i". The callers pass at most 16 buttons and 8
    // controllers, so at most 10 characters with the NUL.
    int n = 0;
    for (int g = 0; g < (buttons + 31) / 32; ++g)
        fmt[n++] = 'i';
    for (int c = 0; c < controllers; ++c)
        fmt[n++] = 'd';
    fmt[n] = '\0';
}

// A pose: the block of the position [x y z], then the block of the
// rotation matrix [r0 .. r8].
char* string_get_pose(char* p, double* position, double* rotation)
{
    // Each block reader searches forward for the next "[" and returns past its "]", ignoring
    // numbers beyond those fmt asks for. A "6d" position block of six numbers thus yields only x y
    // z. The rotation is read only when the position was.
    p = string_get_block(p, "ddd", nullptr, nullptr, position);
    return p ? string_get_block(p, "ddddddddd", nullptr, nullptr, rotation) : nullptr;
}

inline int buttonBit(const int* words, int k)
{
    // The word is shifted as unsigned, so bit 31 of a negative word reads as 1 without sign
    // extension. Example: k = 5 reads bit 5 of words[0]; the callers have only one word, and their
    // k stays below 16.
    return static_cast<int>((static_cast<unsigned int>(words[k / 32]) >> (k % 32)) & 1u);
}

// The older device lines ("6df", "6dmt"): a count, then per device
// [id quality button-word][position][rotation], ids numbered 0, 1, ...
// fill sets what the button word means for the kind of device.
template <typename Device, typename Fill>
char* parseOldDevices(char* s, std::vector<Device>& list, int& num, int& numOld, Fill fill)
{
    // The count is checked before anything is stored. numOld is set before the devices are read,
    // so endFrame subtracts it even when a later block fails.
    int n = 0;
    char* p = string_get_i(s, &n);
    if (!p || !countOk(n))
        return nullptr;
    numOld = n;
    // Records are resized only when the count changes and are otherwise reused; fill and the pose
    // overwrite the fields they set.
    if (num != n) {
        list.resize(n);
        num = n;
    }
    for (int i = 0; i < n; ++i) {
        int ints[2] = { 0, 0 };
        double quality = 0.0;
        p = string_get_block(p, "idi", ints, nullptr, &quality);
        // Devices must come in the order 0, 1, ...; a line listing 0 then 2 fails at the second
        // device.
        if (!p || ints[0] != i)
            return nullptr;
        Device& d = list[i];
        d.id = i;
        d.quality = quality;
        fill(d, static_cast<unsigned int>(ints[1]));
        p = string_get_pose(p, d.position, d.rotation);
        if (!p)
            return nullptr;
    }
    return p;
}

} // namespace

// numCalBody and numCalHand at -1 mean no "6dcal"/"glcal" line was seen, so endFrame leaves the
// body and hand counts alone. A timeStamp of -1.0 means none was read.
OrvenaParser::OrvenaParser()
    : frameCounter(0), timeStamp(-1.0),
      numBody(0), numNavRod(0), numMeaTool(0), numMeaRef(0),
      numHand(0), numHuman(0), numInertial(0), numMarker(0),
      numCalBody(-1), numCalHand(-1), numOldNavRod(0), numOldMeaTool(0)
{
}

OrvenaParser::~OrvenaParser() = default;

// Only the per-frame values are reset. Record counts and lists carry over, so a kind without a
// line in this frame keeps its last records.
void OrvenaParser::startFrame()
{
    frameCounter = 0;
    timeStamp = -1.0;
    numCalBody = -1;
    numCalHand = -1;
    numOldNavRod = 0;
    numOldMeaTool = 0;
}

void OrvenaParser::endFrame()
{
    // The "6dcal" count also covers the devices and tools of the old formats.
    if (numCalBody >= 0) {
        // Example: "6dcal 5" with one "6df" device and two "6dmt" tools gives 5 - 1 - 2 = 2
        // standard bodies. Bodies added here are reset to quality -1. A smaller m only lowers
        // numBody; the vector keeps its storage.
        int m = numCalBody - numOldNavRod - numOldMeaTool;
        if (m < 0)
            m = 0;
        if (m > numBody) {
            bodies.resize(m);
            for (int k = numBody; k < m; ++k)
                resetBody(k);
        }
        numBody = m;
    }
    if (numCalHand >= 0) {
        // Unlike the bodies, the hand count is taken as it stands; hands added here are reset to
        // quality -1.
        const int h = numCalHand;
        if (h > numHand) {
            hands.resize(h);
            for (int k = numHand; k < h; ++k)
                resetHand(k);
        }
        numHand = h;
    }
}

bool OrvenaParser::parseLine(char** line)
{
    if (!line || !*line)
        return false;

    // Each reader gets the text behind the key and returns the position behind what it read, or
    // null for a malformed line.
    typedef char* (OrvenaParser::*Reader)(char*);
    struct Key { const char* text; size_t length; Reader reader; };
    // The blank belongs to the key, so no key is a prefix of another.
    static const Key keys[] = {
        { "fr ", 3, &OrvenaParser::parse_fr },
        { "ts ", 3, &OrvenaParser::parse_ts },
        { "6dcal ", 6, &OrvenaParser::parse_6dcal },
        { "6d ", 3, &OrvenaParser::parse_6d },
        { "6df ", 4, &OrvenaParser::parse_6df },
        { "6df2 ", 5, &OrvenaParser::parse_6df2 },
        { "6dmt ", 5, &OrvenaParser::parse_6dmt },
        { "6dmt2 ", 6, &OrvenaParser::parse_6dmt2 },
        { "6dmtr ", 6, &OrvenaParser::parse_6dmtr },
        { "glcal ", 6, &OrvenaParser::parse_glcal },
        { "gl ", 3, &OrvenaParser::parse_gl },
        { "6dj ", 4, &OrvenaParser::parse_6dj },
        { "6di ", 4, &OrvenaParser::parse_6di },
        { "3d ", 3, &OrvenaParser::parse_3d },
    };

    char* s = *line;
    for (const Key& key : keys) {
        // strncmp stops at the line's NUL, so a bare key never reads past it.
        if (std::strncmp(s, key.text, key.length) == 0) {
            // The reader's result is stored in *line even when it is null, which is how a
            // malformed line leaves the pointer null.
            char* end = (this->*key.reader)(s + key.length);
            *line = end;
            return end != nullptr;
        }
    }
    // A line with an unknown key is accepted and leaves *line where it was.
    return true; // not a line of ours
}

// Quality -1.0 marks a body the current "6d" line did not list; the id is kept so the slot stays
// addressable.
void OrvenaParser::resetBody(int i)
{
    zero(bodies[i]);
    bodies[i].id = i;
    bodies[i].quality = -1.0;
}

void OrvenaParser::resetHand(int i)
{
    zero(hands[i]);
    hands[i].id = i;
    hands[i].quality = -1.0;
}

void OrvenaParser::resetHuman(int i)
{
    zero(humans[i]);
    humans[i].id = i;
}

void OrvenaParser::resetInertial(int i)
{
    zero(inertials[i]);
    inertials[i].id = i;
}

char* OrvenaParser::parse_fr(char* s)
{
    unsigned int value = 0;
    char* p = string_get_ui(s, &value);
    // A counter that cannot be read becomes 0 while the line still fails.
    frameCounter = p ? value : 0;
    return p;
}

char* OrvenaParser::parse_ts(char* s)
{
    double value = 0.0;
    char* p = string_get_d(s, &value);
    // A time stamp that cannot be read falls back to -1.0, the value of "no time stamp".
    timeStamp = p ? value : -1.0;
    return p;
}

char* OrvenaParser::parse_6dcal(char* s)
{
    int value = 0;
    char* p = string_get_i(s, &value);
    // A bad count stores 0, not -1, so endFrame still acts: m is clamped to 0 and numBody becomes
    // 0.
    if (!p || !countOk(value)) {
        numCalBody = 0;
        return nullptr;
    }
    numCalBody = value;
    return p;
}

char* OrvenaParser::parse_glcal(char* s)
{
    int value = 0;
    char* p = string_get_i(s, &value);
    // As in parse_6dcal, a bad count leaves numCalHand at 0, so endFrame sets numHand to 0.
    if (!p || !countOk(value)) {
        numCalHand = 0;
        return nullptr;
    }
    numCalHand = value;
    return p;
}

char* OrvenaParser::parse_3d(char* s)
{
    int n = 0;
    char* p = string_get_i(s, &n);
    // numMarker is set before the markers are read, so it already counts n when a later block
    // fails.
    if (!p || !countOk(n)) {
        numMarker = 0;
        return nullptr;
    }
    numMarker = n;
    // The marker vector only grows; numMarker, not the size, limits what getMarker returns.
    if (n > static_cast<int>(markers.size()))
        markers.resize(n);
    for (int i = 0; i < n; ++i) {
        Orvena_Marker_Type_d& m = markers[i];
        p = string_get_block(p, "id", &m.id, nullptr, &m.quality);
        if (!p)
            return nullptr;
        p = string_get_block(p, "ddd", nullptr, nullptr, m.position);
        if (!p)
            return nullptr;
    }
    return p;
}

char* OrvenaParser::parse_6d(char* s)
{
    // Every known body is reset to quality -1 first, so a body missing from this line reads as
    // unlisted. A count of zero or less then returns with all of them reset.
    for (int i = 0; i < numBody; ++i)
        resetBody(i);

    int n = 0;
    char* p = string_get_i(s, &n);
    if (!p || n > MaxItems)
        return nullptr;
    if (n <= 0)
        return p;
    for (int i = 0; i < n; ++i) {
        int id = 0;
        double quality = 0.0;
        p = string_get_block(p, "id", &id, nullptr, &quality);
        if (!p || !idOk(id))
            return nullptr;
        // Ids may be sparse: with numBody 2 and id 5, bodies 2 to 5 are reset and numBody becomes
        // 6, leaving 2, 3 and 4 at quality -1.
        if (id >= numBody) {
            bodies.resize(id + 1);
            for (int k = numBody; k <= id; ++k)
                resetBody(k);
            numBody = id + 1;
        }
        Orvena_Body_Type_d& b = bodies[id];
        b.id = id;
        b.quality = quality;
        // The three angles after the position are skipped.
        p = string_get_pose(p, b.position, b.rotation);
        if (!p)
            return nullptr;
    }
    return p;
}

char* OrvenaParser::parse_6df(char* s)
{
    return parseOldDevices(s, navrods, numNavRod, numOldNavRod,
                           [](Orvena_NavRod_Type_d& r, unsigned int word) {
                               // The older line always carries 8 buttons in the low bits of the
                               // word and two joystick axes.
                               r.num_button = 8;
                               for (int k = 0; k < 8; ++k)
                                   r.button[k] = (word >> k) & 1u;
                               // Bits 4 to 7 are buttons and joystick directions at once.
                               r.num_controller = 2;
                               // Example: word 0x20 gives -1, 0x80 gives 1, and 0xA0 gives -1
                               // because 0x20 is tested first.
                               r.controller[0] = (word & 0x20u) ? -1.0 : (word & 0x80u) ? 1.0 : 0.0;
                               r.controller[1] = (word & 0x10u) ? -1.0 : (word & 0x40u) ? 1.0 : 0.0;
                           });
}

char* OrvenaParser::parse_6df2(char* s)
{
    // d counts the defined devices and sizes the list; n counts the devices listed in the line.
    int d = 0;
    char* p = string_get_i(s, &d);
    if (!p || !countOk(d))
        return nullptr;
    if (numNavRod != d) {
        navrods.resize(d);
        numNavRod = d;
    }
    int n = 0;
    p = string_get_i(p, &n);
    if (!p)
        return nullptr;
    if (n <= 0)
        return p;
    // Listed devices are numbered 0, 1, ... so they cannot outnumber the
    // defined ones.
    if (n > d)
        return nullptr;
    for (int i = 0; i < n; ++i) {
        int ints[3] = { 0, 0, 0 };
        double quality = 0.0;
        // The first block holds id, quality, button count and controller count; ints and the
        // quality have separate counters in the block reader.
        p = string_get_block(p, "idii", ints, nullptr, &quality);
        if (!p || ints[0] != i)
            return nullptr;
        Orvena_NavRod_Type_d& r = navrods[i];
        r.id = i;
        r.quality = quality;
        const int buttons = ints[1];
        const int controllers = ints[2];
        // At most 8 buttons keep one button word, and at most 8 controllers fit controller[8].
        if (buttons < 0 || buttons > 8 || controllers < 0 || controllers > 8)
            return nullptr;
        r.num_button = buttons;
        r.num_controller = controllers;
        p = string_get_pose(p, r.position, r.rotation);
        if (!p)
            return nullptr;
        char fmt[16];
        buttonFormat(fmt, buttons, controllers);
        int words[1] = { 0 };
        // Example: 3 buttons and 2 controllers give "idd", reading one button word into words and
        // two values into r.controller.
        p = string_get_block(p, fmt, words, nullptr, r.controller);
        if (!p)
            return nullptr;
        for (int k = 0; k < buttons; ++k)
            r.button[k] = buttonBit(words, k);
    }
    return p;
}

char* OrvenaParser::parse_6dmt(char* s)
{
    return parseOldDevices(s, meaTools, numMeaTool, numOldMeaTool,
                           [](Orvena_MeaTool_Type_d& t, unsigned int word) {
                               // The older tool line has 4 buttons in the low bits and no tip
                               // data, so the other buttons and the tip values are cleared.
                               t.num_button = 4;
                               for (int k = 0; k < 16; ++k)
                                   t.button[k] = k < 4 ? static_cast<int>((word >> k) & 1u) : 0;
                               t.tip_radius = 0.0;
                               for (double& v : t.tip)
                                   v = 0.0;
                           });
}

char* OrvenaParser::parse_6dmt2(char* s)
{
    int d = 0;
    char* p = string_get_i(s, &d);
    if (!p || !countOk(d))
        return nullptr;
    int n = 0;
    p = string_get_i(p, &n);
    if (!p || !countOk(n))
        return nullptr;
    // The new tool format clears the old-tool count, so endFrame no longer subtracts tools from
    // the "6dcal" count.
    numOldMeaTool = 0;
    if (numMeaTool != n) {
        meaTools.resize(n);
        numMeaTool = n;
    }
    for (int i = 0; i < n; ++i) {
        int ints[2] = { 0, 0 };
        double reals[2] = { 0.0, 0.0 };
        // "f" and "d" share one counter, so the quality lands in reals[0] and the tip radius in
        // reals[1].
        p = string_get_block(p, "idid", ints, nullptr, reals);
        if (!p || ints[0] != i)
            return nullptr;
        Orvena_MeaTool_Type_d& t = meaTools[i];
        t.id = i;
        t.quality = reals[0];
        int buttons = ints[1];
        if (buttons < 0)
            return nullptr;
        // The record holds 16 buttons; a line with more still gets one word read, and the rest of
        // that block is skipped at its "]".
        if (buttons > 16)
            buttons = 16;
        t.num_button = buttons;
        for (int k = buttons; k < 16; ++k)
            t.button[k] = 0;
        t.tip_radius = reals[1];
        p = string_get_pose(p, t.position, t.rotation);
        if (!p)
            return nullptr;
        char fmt[16];
        buttonFormat(fmt, buttons, 0);
        int words[1] = { 0 };
        p = string_get_block(p, fmt, words, nullptr, nullptr);
        if (!p)
            return nullptr;
        for (int k = 0; k < buttons; ++k)
            t.button[k] = buttonBit(words, k);
        p = string_get_block(p, "dddddd", nullptr, nullptr, t.tip);
        if (!p)
            return nullptr;
    }
    return p;
}

char* OrvenaParser::parse_6dmtr(char* s)
{
    int d = 0;
    char* p = string_get_i(s, &d);
    if (!p || !countOk(d))
        return nullptr;
    if (numMeaRef != d) {
        meaRefs.resize(d);
        numMeaRef = d;
    }
    // Every reference is marked unlisted before the line is read. Ids must lie below the defined
    // count d; this list never grows from an id.
    for (int k = 0; k < numMeaRef; ++k) {
        meaRefs[k].id = k;
        meaRefs[k].quality = -1.0;
    }
    int n = 0;
    p = string_get_i(p, &n);
    if (!p || n > MaxItems)
        return nullptr;
    if (n <= 0)
        return p;
    for (int i = 0; i < n; ++i) {
        int id = 0;
        double quality = 0.0;
        p = string_get_block(p, "id", &id, nullptr, &quality);
        if (!p || id < 0 || id >= d)
            return nullptr;
        Orvena_MeaRef_Type_d& r = meaRefs[id];
        r.quality = quality;
        p = string_get_pose(p, r.position, r.rotation);
        if (!p)
            return nullptr;
    }
    return p;
}

char* OrvenaParser::parse_gl(char* s)
{
    // As in parse_6d: all hands are reset first, and sparse ids grow the list up to id + 1.
    for (int i = 0; i < numHand; ++i)
        resetHand(i);

    int n = 0;
    char* p = string_get_i(s, &n);
    if (!p || n > MaxItems)
        return nullptr;
    if (n <= 0)
        return p;
    for (int i = 0; i < n; ++i) {
        int ints[3] = { 0, 0, 0 };
        double quality = 0.0;
        p = string_get_block(p, "idii", ints, nullptr, &quality);
        if (!p || !idOk(ints[0]))
            return nullptr;
        const int id = ints[0];
        if (id >= numHand) {
            hands.resize(id + 1);
            for (int k = numHand; k <= id; ++k)
                resetHand(k);
            numHand = id + 1;
        }
        Orvena_Hand_Type_d& h = hands[id];
        h.id = id;
        h.quality = quality;
        // The block gives id, quality, side and finger count; the finger count must fit the five
        // finger records.
        h.side = ints[1];
        const int fingers = ints[2];
        if (fingers < 0 || fingers > 5)
            return nullptr;
        h.num_finger = fingers;
        p = string_get_pose(p, h.position, h.rotation);
        if (!p)
            return nullptr;
        for (int f = 0; f < fingers; ++f) {
            Orvena_Finger_Type_d& fg = h.finger[f];
            p = string_get_pose(p, fg.position, fg.rotation);
            if (!p)
                return nullptr;
            double six[6];
            p = string_get_block(p, "dddddd", nullptr, nullptr, six);
            if (!p)
                return nullptr;
            fg.tip_radius = six[0];
            fg.phalanx_length[0] = six[1];
            fg.phalanx_angle[0] = six[2];
            fg.phalanx_length[1] = six[3];
            fg.phalanx_angle[1] = six[4];
            fg.phalanx_length[2] = six[5];
        }
    }
    return p;
}

char* OrvenaParser::parse_6dj(char* s)
{
    // The defined count d sizes the human list, and all humans are reset before the listed ones
    // are read.
    int d = 0;
    char* p = string_get_i(s, &d);
    if (!p || !countOk(d))
        return nullptr;
    if (numHuman != d) {
        humans.resize(d);
        numHuman = d;
    }
    for (int i = 0; i < numHuman; ++i)
        resetHuman(i);
    int n = 0;
    p = string_get_i(p, &n);
    if (!p || n > MaxItems)
        return nullptr;
    if (n <= 0)
        return p;
    for (int i = 0; i < n; ++i) {
        int ints[2] = { 0, 0 };
        p = string_get_block(p, "ii", ints, nullptr, nullptr);
        if (!p)
            return nullptr;
        const int id = ints[0];
        const int joints = ints[1];
        // Human ids must lie below the defined count, and joints are limited by the 20 joint
        // records.
        if (id < 0 || id >= numHuman || joints < 0 || joints > 20)
            return nullptr;
        Orvena_Human_Type_d& hm = humans[id];
        hm.id = id;
        hm.num_joint = joints;
        for (int j = 0; j < joints; ++j) {
            Orvena_Joint_Type_d& jt = hm.joint[j];
            p = string_get_block(p, "id", &jt.id, nullptr, &jt.quality);
            if (!p)
                return nullptr;
            double six[6];
            p = string_get_block(p, "dddddd", nullptr, nullptr, six);
            if (!p)
                return nullptr;
            // The first three numbers of the block are the position, the last three the angles.
            for (int k = 0; k < 3; ++k) {
                jt.position[k] = six[k];
                jt.angles[k] = six[3 + k];
            }
            p = string_get_block(p, "ddddddddd", nullptr, nullptr, jt.rotation);
            if (!p)
                return nullptr;
        }
    }
    return p;
}

char* OrvenaParser::parse_6di(char* s)
{
    // As in parse_6d: all hybrid bodies are reset first, and sparse ids grow the list, the new
    // ones reset.
    for (int i = 0; i < numInertial; ++i)
        resetInertial(i);

    int n = 0;
    char* p = string_get_i(s, &n);
    if (!p || n > MaxItems)
        return nullptr;
    if (n <= 0)
        return p;
    for (int i = 0; i < n; ++i) {
        int ints[2] = { 0, 0 };
        double value = 0.0;
        // "iid" reads id and state to ints and the state value to value.
        p = string_get_block(p, "iid", ints, nullptr, &value);
        if (!p || !idOk(ints[0]))
            return nullptr;
        const int id = ints[0];
        if (id >= numInertial) {
            inertials.resize(id + 1);
            for (int k = numInertial; k <= id; ++k)
                resetInertial(k);
            numInertial = id + 1;
        }
        Orvena_Inertial_Type_d& r = inertials[id];
        r.id = id;
        r.state = ints[1];
        r.state_value = value;
        p = string_get_pose(p, r.position, r.rotation);
        if (!p)
            return nullptr;
    }
    return p;
}

// The bound is the kind's count, not the vector size, because bodies, hands and markers can keep
// more records than their count; the const and non-const versions share one body.
#define ORVENA_GETTER(Type, name, count, list)                         \
    Type* OrvenaParser::name(int id)                                   \
    {                                                                  \
        return (id < 0 || id >= count) ? nullptr : &list[id];          \
    }                                                                  \
    const Type* OrvenaParser::name(int id) const                       \
    {                                                                  \
        return (id < 0 || id >= count) ? nullptr : &list[id];          \
    }

ORVENA_GETTER(Orvena_Body_Type_d, getBody, numBody, bodies)
ORVENA_GETTER(Orvena_NavRod_Type_d, getNavRod, numNavRod, navrods)
ORVENA_GETTER(Orvena_MeaTool_Type_d, getMeaTool, numMeaTool, meaTools)
ORVENA_GETTER(Orvena_MeaRef_Type_d, getMeaRef, numMeaRef, meaRefs)
ORVENA_GETTER(Orvena_Hand_Type_d, getHand, numHand, hands)
ORVENA_GETTER(Orvena_Human_Type_d, getHuman, numHuman, humans)
ORVENA_GETTER(Orvena_Inertial_Type_d, getInertial, numInertial, inertials)
ORVENA_GETTER(Orvena_Marker_Type_d, getMarker, numMarker, markers)

#undef ORVENA_GETTER
