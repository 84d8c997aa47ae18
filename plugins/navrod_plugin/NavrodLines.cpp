/*
 * Parses the three text formats of Navrod data into a vector of device records. Each device parser
 * checks the keyword and reads a device count. It then resets the records through prepare, so
 * every device starts with no data (quality -1), and fills only the devices that appear in the
 * line, indexed by their id. A malformed header, count, id or block makes a parser return -1.
 * parseMuh_line only reports whether the head target is tracked.
 */
#include "NavrodLines.h"

#include "BlockReader.h"

#include <cstring>

namespace {

char *read_count(char *line, const char *keyWithBlank, int *count)
{
    const size_t n = std::strlen(keyWithBlank);
    *count = 0;
    // The keyword is matched with its trailing blank, so "6d " does not match a line starting with
    // "6df".
    if (!line || std::strncmp(line, keyWithBlank, n) != 0)
        return nullptr;
    return string_get_i(line + n, count);
}

inline bool countOk(int n)
{
    return n >= 0 && n <= kMaxNavrodCount;
}

inline bool idOk(int id, const std::vector<orvena_navrod_type> &records)
{
    return id >= 0 && static_cast<size_t>(id) < records.size();
}

// Resizes to `count` (new records zeroed), then marks every record "no data".
void prepare(std::vector<orvena_navrod_type> &records, int count)
{
    // When the count has not changed, records keep their old button and pose values; only quality
    // and id are reset.
    if (static_cast<size_t>(count) != records.size())
        records.resize(count, orvena_navrod_type{});
    for (int i = 0; i < count; ++i) {
        records[i].quality = -1.0f;
        records[i].id = i;
    }
}

} // namespace

void resetNavrodRecords(std::vector<orvena_navrod_type> &records, int count)
{
    records.assign(count < 0 ? 0 : count, orvena_navrod_type{});
    prepare(records, count < 0 ? 0 : count);
}

int parse6df2_line(char *line, std::vector<orvena_navrod_type> &records, int *maxButtons)
{
    int defined = 0;
    char *p = read_count(line, "6df2 ", &defined);
    if (!p || !countOk(defined))
        return -1;
    int inLine = 0;
    p = string_get_i(p, &inLine);
    // The line may carry fewer devices than are defined, never more.
    if (!p || !countOk(inLine) || inLine > defined)
        return -1;
    prepare(records, defined);
    if (maxButtons)
        *maxButtons = 0;
    for (int d = 0; d < inLine; ++d) {
        // [id quality buttons controllers]
        int idAndCounts[3] = {0, 0, 0};
        float qual[1] = {0.0f};
        p = string_get_block(p, "ifii", idAndCounts, qual);
        if (!p)
            return -1;
        const int id = idAndCounts[0];
        const int buttons = idAndCounts[1];
        const int controllers = idAndCounts[2];
        if (!idOk(id, records))
            return -1;
        orvena_navrod_type &r = records[id];
        r.id = id;
        r.quality = qual[0];
        // Counts beyond 16 buttons or 8 controllers reject the whole line.
        if (buttons < 0 || buttons > 16 || controllers < 0 || controllers > 8)
            return -1;
        r.numButtons = buttons;
        r.numControllers = controllers;
        if (maxButtons && *maxButtons < buttons)
            *maxButtons = buttons;
        float xyz[3];
        float rotation[9];
        p = string_get_pose(p, xyz, rotation);
        if (!p)
            return -1;
        r.x = xyz[0];
        r.y = xyz[1];
        r.z = xyz[2];
        std::memcpy(r.rotation, rotation, sizeof rotation);
        // One word per started 32 buttons (at most one), one real per controller.
        char format[1 + 8 + 1];
        int k = 0;
        if (buttons > 0)
            format[k++] = 'i';
        for (int c = 0; c < controllers; ++c)
            format[k++] = 'f';
        format[k] = '\0';
        int word = 0;
        float values[8];
        char *next = string_get_block(p, format, &word, values);
        // A missing trailing block ends parsing with success; devices not yet read stay marked as
        // having no data.
        if (!next)
            return 0;
        p = next;
        std::memcpy(r.controllers, values, sizeof(float) * controllers);
        // Only the low eight bits of the button word are used: a word of 5 sets buttons 1 and 3
        // (bits 0 and 2).
        for (int b = 0; b < 8; ++b)
            r.buttons[b] = (word >> b) & 1;
    }
    return 0;
}

int parseOld6df_line(char *line, std::vector<orvena_navrod_type> &records)
{
    int n = 0;
    char *p = read_count(line, "6df ", &n);
    if (!p || !countOk(n))
        return -1;
    prepare(records, n);
    for (int d = 0; d < n; ++d) {
        int ints[2] = {0, 0};
        float quality = 0.0f;
        p = string_get_block(p, "ifi", ints, &quality);
        if (!p || !idOk(ints[0], records))
            return -1;
        orvena_navrod_type &r = records[ints[0]];
        const int byte = ints[1];
        r.id = ints[0];
        r.quality = quality;
        r.numButtons = 4;
        r.numControllers = 2;
        for (int b = 0; b < 4; ++b)
            r.buttons[b] = (byte >> b) & 1;
        // Bits 0 to 3 are the buttons. 0x20 and 0x80 give jx -1 and +1, 0x10 and 0x40 give jy -1
        // and +1, and the minus bit wins. Example: byte 0xA1 means button 1 is pressed, jx is -1
        // despite 0x80, and jy is 0.
        r.controllers[0] = (byte & 0x20) ? -1.0f : ((byte & 0x80) ? 1.0f : 0.0f);
        r.controllers[1] = (byte & 0x10) ? -1.0f : ((byte & 0x40) ? 1.0f : 0.0f);
        float xyz[3];
        float rotation[9];
        p = string_get_pose(p, xyz, rotation);
        if (!p)
            return -1;
        r.x = xyz[0];
        r.y = xyz[1];
        r.z = xyz[2];
        std::memcpy(r.rotation, rotation, sizeof rotation);
    }
    return 0;
}

int parseMuh_line(char *line, bool *headTracked)
{
    *headTracked = false;
    int n = 0;
    char *p = read_count(line, "6d ", &n);
    if (!p)
        return -1;
    if (n <= 0)
        return 0;
    int id = 0;
    float quality = 0.0f;
    if (!string_get_block(p, "if", &id, &quality))
        return -1;
    *headTracked = id == 0 && quality == 1.0f;
    return 0;
}
