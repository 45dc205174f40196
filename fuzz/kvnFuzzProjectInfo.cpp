// The project information record ("ProjectInfo.json") as the project manager reads it.
#include "kvnFuzzBodies.h"
#include "kvnFuzzQtJsonLeaks.h"

#include "kvnProjectInfo.h"

int kvnFuzzProjectInfo(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  QJsonObject info;
  info.insert(QStringLiteral("Kept"), QStringLiteral("yes"));
  const QJsonObject before = info;
  QString reason;
  bool read;
  {
    const kvnFuzzQtJsonLeaksIgnored qtJsonLeaks;
    read = readProjectInfo(bytes, &info, &reason);
  }
  if (!read)
  {
    if (reason.isEmpty() || info != before)
      kvnFuzzFail("a refused record gave no reason or was half taken over");
    return 0;
  }
  // What was read writes and reads again to the same record.
  QJsonObject again;
  if (!readProjectInfo(writeProjectInfo(info), &again, &reason) || again != info)
    kvnFuzzFail("a record read does not read again");
  return 0;
}
