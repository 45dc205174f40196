// A customisation file as "cuiload" checks it before the customisation
// manager takes it.
#include "kvnFuzzBodies.h"

#include "OdqCuiFile.h"

#include <QByteArray>

int kvnFuzzCuiFile(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  QString group, error;
  const bool read = odqReadCuiGroupName(bytes, group, error);
  if (read && group.trimmed().isEmpty())
    kvnFuzzFail("a customisation file was taken without a group name");
  if (!read && (!group.isEmpty() || error.isEmpty()))
    kvnFuzzFail("a refused customisation file gave a group or no reason");
  return 0;
}
