#ifndef KVN_LOCAL_TIME_ZONE_H
#define KVN_LOCAL_TIME_ZONE_H

// The local time zone named once at start-up. With TZ unset the C library
// looks at its zone file again for every local time it works out (a file
// dialog does so for each entry of a folder it reads again); with TZ set it
// keeps the zone it read. TZ becomes the zone the system has: the name the
// zone file links to below a "zoneinfo" folder, or ":<zone file>", so local
// times stay as they were. Does nothing when TZ is set or no zone file
// exists; answers whether it set TZ. Call it before any thread starts.
#include <QString>

bool kvnSettleLocalTimeZone(const QString& zoneFile = QStringLiteral("/etc/localtime"));

#endif
