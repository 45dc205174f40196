/*
 * Checks the kernel's memory and file streams: reading, writing, seeking, copying between streams,
 * run-time class queries and the errors raised for bad positions or paths. The tests share a
 * fixture that starts the kernel services before the test body and stops them afterwards, and
 * gives file tests a temporary directory. Expected failures go through one helper that compares
 * the code of the thrown OdError. The file tests rest on one rule: a target file changes only when
 * its writer completes, not while bytes are being put.
 */
#include "OdStaticRxObject.h"
#include "OdStreamBuf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace
{
class StreamTest : public ::testing::Test
{
protected:
  // A fatal assertion here skips the test body, but gtest still calls TearDown, so starting the
  // services first keeps the start and stop paired.
  void SetUp() override
  {
    odrxInitialize(&m_services);
    ASSERT_TRUE(m_dir.isValid());
  }
  void TearDown() override
  {
    odrxUninitialize();
  }
  OdString path(const char* name) const { return OdString::fromQString(m_dir.filePath(QString::fromUtf8(name))); }
  // A file that cannot be opened yields a marker text, so a comparison can tell a missing file
  // from an empty one.
  static QByteArray contents(const OdString& file)
  {
    QFile f(file.toQString());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Passes only when f throws an OdError carrying exactly this code. Returning normally is
  // recorded as a failure without ending the test.
  static void expectError(const std::function<void()>& f, OdResult code)
  {
    try
    {
      f();
      ADD_FAILURE() << "no exception";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), code) << OdString(e.description()).toUtf8();
    }
  }

  // A member rather than a local of SetUp, because it has to live until TearDown has stopped the
  // kernel.
  OdStaticRxObject<ExSystemServices> m_services;
  QTemporaryDir m_dir;
};
}

TEST_F(StreamTest, MemoryStreamReadsWritesAndSeeks)
{
  OdMemoryStreamPtr s = OdMemoryStream::createNew(16);
  EXPECT_EQ(s->length(), 0u);
  EXPECT_TRUE(s->isEof());
  s->putBytes("abcdef", 6);
  s->putByte('g');
  EXPECT_EQ(s->tell(), 7u);
  EXPECT_EQ(s->length(), 7u);
  s->rewind();
  EXPECT_EQ(s->getByte(), 'a');
  char buf[4] = {};
  s->getBytes(buf, 3);
  EXPECT_STREQ(buf, "bcd");
  // The length is 7, so two back from the end is 5, the 'f'. Reading it moves to 6, and three back
  // from there is 3.
  EXPECT_EQ(s->seek(-2, OdDb::kSeekFromEnd), 5u);
  EXPECT_EQ(s->getByte(), 'f');
  EXPECT_EQ(s->seek(-3, OdDb::kSeekFromCurrent), 3u);
  // Cuts at the current position 3, which drops "defg" and leaves the stream at its end.
  s->truncate();
  EXPECT_EQ(s->length(), 3u);
  EXPECT_TRUE(s->isEof());

  // Writing past the end fills the gap with zeros.
  s->seek(5, OdDb::kSeekFromStart);
  // The length is 3 and the position 5, so bytes 3 and 4 become zeros, 'z' lands at 5 and the
  // length grows to 6.
  s->putByte('z');
  ASSERT_EQ(s->length(), 6u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->data()), 6), std::string("abc\0\0z", 6));

  expectError([&] { s->getByte(); }, eEndOfFile);
  s->seek(4, OdDb::kSeekFromStart);
  // From position 4 only two of the six bytes remain, one fewer than asked for.
  expectError([&] { s->getBytes(buf, 3); }, eEndOfFile);
  EXPECT_EQ(s->tell(), 4u);  // a failed read moves nothing
  expectError([&] { s->seek(-1, OdDb::kSeekFromStart); }, eInvalidInput);
  expectError([&] { s->seek(-7, OdDb::kSeekFromEnd); }, eInvalidInput);
}

TEST_F(StreamTest, CopyDataToKeepsTheSourcePosition)
{
  OdMemoryStreamPtr src = OdMemoryStream::createNew();
  src->putBytes("0123456789", 10);
  src->seek(4, OdDb::kSeekFromStart);
  OdMemoryStreamPtr dst = OdMemoryStream::createNew();
  dst->putBytes("[", 1);
  // The end is exclusive: 2 to 6 copies "2345". The call without a range copies the whole source,
  // whatever its position.
  src->copyDataTo(dst, 2, 6);
  src->copyDataTo(dst);
  EXPECT_EQ(src->tell(), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(dst->data()), 15), "[23450123456789");
  expectError([&] { src->copyDataTo(dst, 5, 11); }, eInvalidInput);
}

TEST_F(StreamTest, StreamsAreRunTimeClasses)
{
  OdStreamBufPtr s = OdMemoryStream::createNew();
  EXPECT_TRUE(s->isKindOf(OdStreamBuf::desc()));
  EXPECT_EQ(s->isA(), OdMemoryStream::desc());
  EXPECT_FALSE(OdMemoryStream::cast(s).isNull());
  EXPECT_TRUE(OdRdFileBuf::cast(s).isNull());
}

TEST_F(StreamTest, FileWrittenOnlyWhenComplete)
{
  const OdString file = path("drawing.dwg");
  {
    // The inner block matters: the file is completed when the last pointer to the writer goes
    // away.
    OdStreamBufPtr w = odrxCreateFileStream(file, Oda::kFileWrite, Oda::kCreateAlways);
    w->putBytes("HEADER--", 8);
    w->seek(6, OdDb::kSeekFromStart);
    w->putBytes("42", 2);
    EXPECT_FALSE(QFile::exists(file.toQString()));  // nothing replaced before the end
    EXPECT_EQ(w->fileName(), file);
  }
  EXPECT_EQ(contents(file), QByteArray("HEADER42"));

  OdStreamBufPtr r = odrxCreateFileStream(file, Oda::kFileRead);
  EXPECT_EQ(r->length(), 8u);
  r->seek(6, OdDb::kSeekFromStart);
  EXPECT_EQ(r->getByte(), '4');
  EXPECT_EQ(r->getByte(), '2');
  EXPECT_TRUE(r->isEof());
  expectError([&] { r->getByte(); }, eEndOfFile);
  r.release();

  // A write that fails half way leaves the old file as it was.
  try
  {
    OdStreamBufPtr w = odrxCreateFileStream(file, Oda::kFileWrite, Oda::kCreateAlways);
    w->putBytes("BROKEN", 6);
    // Unwinding destroys the writer while the exception is in flight, and that must not count as
    // completion.
    throw OdError(eFileWriteError);
  }
  catch (const OdError&)
  {
  }
  EXPECT_EQ(contents(file), QByteArray("HEADER42"));

  OdSmartPtr<OdWrFileBuf> w = OdWrFileBuf::open(file);
  w->putBytes("X", 1);
  w->discard();
  w.release();
  EXPECT_EQ(contents(file), QByteArray("HEADER42"));

  w = OdWrFileBuf::open(file);
  w->putBytes("NEW", 3);
  // Completes the file at once, without waiting for the release; later writes are refused.
  w->commit();
  EXPECT_EQ(contents(file), QByteArray("NEW"));
  expectError([&] { w->putByte('x'); }, eInvalidOpenState);
}

TEST_F(StreamTest, OpeningErrors)
{
  const OdString missing = path("missing.dwg");
  const OdString existing = path("existing.dwg");
  {
    QFile f(existing.toQString());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  try
  {
    OdRdFileBuf::open(missing);
    FAIL();
  }
  catch (const OdError_FileNotFound& e)
  {
    EXPECT_EQ(e.code(), eFileNotFound);
    EXPECT_EQ(e.fileName(), missing);
  }
  expectError([&] { odrxCreateFileStream(missing, Oda::kFileRead); }, eFileNotFound);
  // A folder exists but cannot be read as a file, so the code differs from that of a missing path.
  expectError([&] { odrxCreateFileStream(OdString::fromQString(m_dir.path()), Oda::kFileRead); }, eCantOpenFile);
  expectError([&] { odrxCreateFileStream(path("no/such/folder/a.dwg"), Oda::kFileWrite, Oda::kCreateAlways); },
              eCantOpenFile);
  expectError([&] { odrxCreateFileStream(existing, Oda::kFileWrite, Oda::kCreateNew); }, eCantOpenFile);
  expectError([&] { odrxCreateFileStream(missing, Oda::kFileWrite, Oda::kTruncateExisting); }, eFileNotFound);
  EXPECT_EQ(contents(existing), QByteArray("x"));
}
