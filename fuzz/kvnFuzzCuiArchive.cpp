// A customisation archive (".cuix"): its members read through the safe
// archive reader, each checked as a customisation file.
#include "kvnFuzzBodies.h"

#include "OdqCuiFile.h"
#include "kvnSafeArchive.h"

#include <QBuffer>

int kvnFuzzCuiArchive(const uint8_t* data, size_t size)
{
  QBuffer buffer;
  buffer.setData(reinterpret_cast<const char*>(data), int(size));
  buffer.open(QIODevice::ReadOnly);
  QStringList refused;
  QString error;
  kvnReadArchive(
    &buffer,
    [](const kvnArchiveMember& member) {
      if (!kvnIsSafeArchiveMemberName(member.name))
        kvnFuzzFail("an unsafe member name reached the caller");
      if (member.data.size() > kKvnArchiveMaxMemberBytes)
        kvnFuzzFail("a member passed the size cap");
      QString group, reason;
      odqReadCuiGroupName(member.data, group, reason);
      return true;
    },
    &refused, &error);
  return 0;
}
