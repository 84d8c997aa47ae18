// What the body adjustment takes from the tracking-data lines: the latest
// pose of the edited standard body ("6d") or Navrod ("6df", "6df2"), read on
// the link's dispatch thread into records guarded by a lock that the parsers
// only try (a line arriving while the GUI thread reads is dropped), and the
// decoding of the body list's entry data. Plain C++.
#pragma once

#include "bsMatrix.h"
#include "bsVector.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

// The last pose of the edited standard body.
struct standard_body_type
{
    int id = -1;
    float quality = -1.0f;
    bsVector pos;
    bsMatrix rot = bsMatrix::getIdentityMatrix();
};

// The last pose of the edited Navrod.
struct navrod_type
{
    int id = -1;
    float quality = -1.0f;
    int button_word = 0;
    bsVector pos;
    bsMatrix rot = bsMatrix::getIdentityMatrix();
};

// A body list entry's data text "type|number|calibrated|target", decoded.
struct BodyEntry
{
    std::string type;
    int number = 0;
    bool calibrated = false;
    std::string target;
};

// False (type empty, number 0, target left as it was) for fewer than four fields.
bool decodeBodyEntry(const std::string &data, BodyEntry &entry);

class BodyTracking
{
public:
    // Characters of a line, its terminating zero included, that are read;
    // a longer line is dropped.
    static constexpr int kLineBufferSize = 10000;
    enum Kind { None = 0, Standard = 1, Navrod = 2 };

    // Called on the dispatch thread with whether the edited body was seen
    // tracked; the dialog hands it on as a queued signal.
    std::function<void(bool)> set_chosen_body_tracked;

    // Dispatch thread. 0, or -1 for a line that cannot be read (what was
    // stored before the fault stays).
    int set_ascii_data(const char *key, const char *line);

    // Set by the GUI thread.
    void setBody(Kind kind, int bodyIndex)
    {
        kind_ = kind;
        bodyIndex_ = bodyIndex;
    }
    void setMultiUserWithHead(bool on) { withHead_ = on; }
    // GUI thread, when a body is (re)loaded: both records count as not tracked.
    void resetQuality();

    // GUI thread: copies of the records under the lock.
    standard_body_type standardBody();
    navrod_type navrod();
    // Holds the lock as update_track() does while it copies (tests).
    std::mutex &trackMutex() { return track_mutex; }

    int parse_6d(char *s);
    int parse_6df(char *s);
    int parse_6df2(char *s);

private:
    // The edited device's entry (called with the lock held).
    void takeNavrod(int id, float quality, int buttonWord, const float *p, const float *r);
    void tracked(bool on)
    {
        if (set_chosen_body_tracked)
            set_chosen_body_tracked(on);
    }

    std::atomic<int> kind_{None};
    std::atomic<int> bodyIndex_{-1};
    std::atomic<bool> withHead_{false};
    std::mutex track_mutex;
    standard_body_type standard_body;
    navrod_type navrod_;
    char line_buffer[kLineBufferSize];
};
