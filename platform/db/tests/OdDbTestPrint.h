#ifndef OD_DB_TEST_PRINT_H
#define OD_DB_TEST_PRINT_H

// Readable test output for platform strings.
#include "OdString.h"

#include <ostream>

inline void PrintTo(const OdString& s, std::ostream* os) { *os << '"' << s.toUtf8() << '"'; }

#endif
