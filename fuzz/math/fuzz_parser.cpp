// Feeds tracking-data lines, alone or as whole frames, to OrvenaParser and
// checks the invariants a caller relies on: the line text is left as it was,
// the returned position lies inside the line, counts stay within bounds and
// every record below a count can be read.

#include "OrvenaParse.h"
#include "OrvenaParser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Aborts, so libFuzzer reports the broken invariant as a crash and keeps the input that caused it.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Checks one record kind: the count lies within 0..MaxItems, every index below it gives a record,
// and both count and -1, the first indices outside on either side, give null.
template <typename Getter>
void walk(int count, Getter get, size_t recordSize)
{
    check(count >= 0 && count <= OrvenaParser::MaxItems);
    // Volatile, so the XOR reads cannot be optimised away; stepping by 8 touches every 8-byte
    // stretch of each record for the sanitizer.
    volatile unsigned char sink = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned char* r = reinterpret_cast<const unsigned char*>(get(i));
        check(r != nullptr);
        for (size_t k = 0; k < recordSize; k += 8)
            sink = sink ^ r[k];
    }
    check(get(count) == nullptr);
    check(get(-1) == nullptr);
    (void)sink;
}

void checkParser(OrvenaParser& p)
{
    using namespace OrvenaSDK_Datatypes;
    walk(p.getNumBody(), [&](int i) { return p.getBody(i); }, sizeof(Orvena_Body_Type_d));
    walk(p.getNumNavRod(), [&](int i) { return p.getNavRod(i); }, sizeof(Orvena_NavRod_Type_d));
    walk(p.getNumMeaTool(), [&](int i) { return p.getMeaTool(i); }, sizeof(Orvena_MeaTool_Type_d));
    walk(p.getNumMeaRef(), [&](int i) { return p.getMeaRef(i); }, sizeof(Orvena_MeaRef_Type_d));
    walk(p.getNumHand(), [&](int i) { return p.getHand(i); }, sizeof(Orvena_Hand_Type_d));
    walk(p.getNumHuman(), [&](int i) { return p.getHuman(i); }, sizeof(Orvena_Human_Type_d));
    walk(p.getNumInertial(), [&](int i) { return p.getInertial(i); }, sizeof(Orvena_Inertial_Type_d));
    walk(p.getNumMarker(), [&](int i) { return p.getMarker(i); }, sizeof(Orvena_Marker_Type_d));
    // Sub-counts must stay within the arrays the readers index: 16 buttons, 8 controllers, 5
    // fingers and 20 joints.
    for (int i = 0; i < p.getNumNavRod(); ++i) {
        check(p.getNavRod(i)->num_button >= 0 && p.getNavRod(i)->num_button <= 16);
        check(p.getNavRod(i)->num_controller >= 0 && p.getNavRod(i)->num_controller <= 8);
    }
    for (int i = 0; i < p.getNumMeaTool(); ++i)
        check(p.getMeaTool(i)->num_button >= 0 && p.getMeaTool(i)->num_button <= 16);
    for (int i = 0; i < p.getNumHand(); ++i)
        check(p.getHand(i)->num_finger >= 0 && p.getHand(i)->num_finger <= 5);
    for (int i = 0; i < p.getNumHuman(); ++i)
        check(p.getHuman(i)->num_joint >= 0 && p.getHuman(i)->num_joint <= 20);
}

void parseOne(OrvenaParser& parser, const std::string& line)
{
    // Exactly the line's bytes and its NUL, so any read past the end is caught.
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    // A copy to compare against after parsing: parseLine may move the position but must not write
    // into the text.
    const std::vector<char> original = buffer;
    char* position = buffer.data();
    const bool ok = parser.parseLine(&position);
    check(buffer == original);
    // On success the position lies anywhere from the first byte up to the terminating NUL, which
    // buffer.size() counts; on failure it must be null.
    if (ok)
        check(position >= buffer.data() && position < buffer.data() + buffer.size());
    else
        check(position == nullptr);
}

void blockReader(const std::string& format, const std::string& text)
{
    // The format is cut to 64 characters, and each output array gets one slot more than the format
    // has characters.
    std::string fmt = format.substr(0, 64);
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    const std::vector<char> original = buffer;
    std::vector<int> ints(fmt.size() + 1);
    std::vector<float> floats(fmt.size() + 1);
    std::vector<double> doubles(fmt.size() + 1);
    char* end = OrvenaSDK_Parse::string_get_block(buffer.data(), fmt.c_str(), ints.data(), floats.data(), doubles.data());
    check(buffer == original);
    // A returned end lies right after a ']' of the text and at most at the terminating NUL.
    if (end)
        check(end > buffer.data() && end < buffer.data() + buffer.size() && end[-1] == ']');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Bit 7 of the first byte selects the block reader and bit 0 frame mode; the other bits are
    // ignored.
    const uint8_t mode = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<std::string> lines;
    size_t start = 0;
    // Every CR and LF ends a line, so "a\r\nb" gives "a", "", "b", and an empty text still gives
    // one empty line.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }

    // The block text starts after the first line's delimiter and keeps any later line breaks.
    if (mode & 0x80) {
        // First line is a block format, the rest is the text.
        if (lines.size() >= 2)
            blockReader(lines[0], text.substr(lines[0].size() + 1));
        return 0;
    }

    OrvenaParser parser;
    // In frame mode the lines are parsed between startFrame and endFrame, and the records are
    // checked after every line and after each frame ends.
    const bool frames = mode & 1;
    if (frames)
        parser.startFrame();
    for (const std::string& line : lines) {
        // A lone "#" ends one frame and starts the next.
        if (frames && line == "#") {
            parser.endFrame();
            checkParser(parser);
            parser.startFrame();
            continue;
        }
        parseOne(parser, line);
        checkParser(parser);
    }
    if (frames)
        parser.endFrame();
    checkParser(parser);
    return 0;
}
