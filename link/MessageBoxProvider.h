#ifndef MESSAGEBOXPROVIDER_H
#define MESSAGEBOXPROVIDER_H

#include <QString>

// Shows message boxes for the link from any thread (the implementation queues
// them to the GUI thread). kind: 1 warning, 2 critical, otherwise information.
class MessageBoxProvider
{
public:
    virtual void openMessageBox(int kind, QString title, QString text) = 0;

protected:
    ~MessageBoxProvider() = default;
};

#endif
