#ifndef KVN_TEST_FIFO_H
#define KVN_TEST_FIFO_H

// A FIFO for the tests of readers that must refuse one.
#include <QByteArray>
#include <QString>

#include <functional>

namespace kvn
{
namespace testing
{
// Makes a FIFO at path and runs body; while body runs, a writer gives any
// reader that opens the FIFO the content, then its end. A reader that refuses
// the FIFO never blocks; one that opens it reads content and goes on, so a
// test sees what it read rather than hanging.
void withFifo(const QString& path, const QByteArray& content, const std::function<void()>& body);
} // namespace testing
} // namespace kvn

#endif
