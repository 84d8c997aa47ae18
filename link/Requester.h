#ifndef REQUESTER_H
#define REQUESTER_H

// Receiver of tracking-data lines and of measurement start and stop.
// set_ascii_data runs on the link's dispatch thread: keep it short, never
// block on the GUI, and never (un)register requests from inside it.
class Requester
{
public:
    // key: the line's key word; line: the whole line without its line end.
    // Both are valid only during the call. The result is ignored.
    virtual int set_ascii_data(const char *key, const char *line) = 0;
    virtual void set_mea_started() = 0;
    virtual void set_mea_stopped() = 0;

protected:
    // The link never deletes a Requester; owners delete their own type.
    ~Requester() = default;
};

#endif
