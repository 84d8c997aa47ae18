#ifndef ORVENA2VERSION_H
#define ORVENA2VERSION_H

// The front end's own version. It names the per-user directories
// ("~/.BEX/Orvena2/v2.14.1") and is reported to the modules and the Controller
// checks, so it is kept in one place.
namespace Orvena2Version {
constexpr int major = 2;
constexpr int minor = 14;
constexpr int patch = 1;
constexpr const char *suffix = "";         // build suffix, empty for a release
constexpr const char *buildDate = "2018-07-24";
}

#endif
