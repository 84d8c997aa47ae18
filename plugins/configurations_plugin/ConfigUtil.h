#ifndef CONFIGUTIL_H
#define CONFIGUTIL_H

#include <QString>

class IOManager;

// Small helpers shared by the configuration dialogs.
namespace ConfigUtil {

// Owner, description and password fields accept only these characters.
extern const char *const kAllowedCharacters;

// Tells every module that the stored configurations changed.
void announceActiveConfigurationChanged(IOManager *io);

// Configures the next command unless a configuration is still pending from a
// configured command that failed: the link keeps that one in force for the
// next command, and configuring again from the same thread would wait forever
// for its permit.
void configureNextCommand(IOManager *io, int timeoutMs, bool noErrorBox);

// Local date and time as "yyyyMMddHHmmssz" for new configuration identifiers.
// Two stamps made by this process never repeat: within one millisecond the
// second waits for the clock to move on.
QString uniqueTimeStamp();

// True when the whole text consists of the allowed field characters (an
// empty text is accepted; callers that need content check for it).
bool isAllowedFieldText(const QString &text);

// True when the text may be sent as a command value: one line of printable
// ASCII without quotes, backslashes or control characters.
bool isSafeCommandValue(const QString &text);

// Removes every double quote.
QString withoutDoubleQuotes(const QString &text);

// Length of "orvena2 set " + parameter text, for the 200-character line limit.
bool fitsSetLine(const QByteArray &parameterText);

} // namespace ConfigUtil

// Shows the application-wide wait cursor for its lifetime, so that every way
// out of a long operation removes it.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    void release();

private:
    bool active;
};

#endif
