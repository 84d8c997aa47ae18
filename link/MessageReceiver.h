#ifndef MESSAGERECEIVER_H
#define MESSAGERECEIVER_H

// Subscriber of the in-process message bus. Runs on the sender's thread with
// the bus lock held: hand GUI work to the GUI thread and return.
class MessageReceiver
{
public:
    // The result is ignored by the bus.
    virtual int transmit_message(int type, const char *sender, const char *text) = 0;

protected:
    // The bus never deletes a receiver; owners delete their own type.
    ~MessageReceiver() = default;
};

#endif
