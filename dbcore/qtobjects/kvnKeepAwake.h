#ifndef KVN_KEEP_AWAKE_H
#define KVN_KEEP_AWAKE_H

// Asks the desktop to keep the machine (and the screen) awake while a
// preview, a production or an image export runs: a screensaver inhibit on the session bus and
// a sleep inhibit of the login manager. Nothing happens where D-Bus or these
// services are missing, or without a display (offscreen runs).
#include <functional>

namespace kvnKeepAwake
{
enum Level
{
  kNone = 0,           // the system may sleep and blank the screen
  kSystem = 1,         // the system keeps running, the screen may blank
  kSystemAndDisplay = 2
};

// Holds the level until the next request; kNone releases every hold.
void request(Level level);
Level current();

// Tests see the requests here in place of the desktop's services; an empty
// function restores them.
void setBackend(std::function<void(Level)> backend);
} // namespace kvnKeepAwake

#endif
