// The thumbnail cache: a cache file read back (the file it names is never
// opened here), written and read again the same; the
// same bytes as an archive whose stored picture the cache reads.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnThumbnails.h"

int kvnFuzzThumbnailCache(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  ThumbnailEntry cached;
  cached.load(kvnFuzzWrite(QStringLiteral("entry.cache"), bytes));
  if (!cached.images.empty())
  {
    const QString again = kvnFuzzPath(QStringLiteral("again.cache"));
    if (!cached.write(again))
      kvnFuzzFail("a record read cannot be written");
    ThumbnailEntry reread;
    reread.load(again);
    if (reread.path != cached.path || reread.images.size() != cached.images.size())
      kvnFuzzFail("a record written reads back otherwise");
  }
  const QString archive = kvnFuzzWrite(QStringLiteral("package.kvnObj"), bytes);
  for (const char* member : {"thumbnail.jpg", "preview.jpg"})
    kvnArchivePicture(archive, member);
  return 0;
}
