// What the test programs include: compiled once and used by every test program.
// No header that defines Qt's keyword macros (signals, slots, emit): some tests
// use those names.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
