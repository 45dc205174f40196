// The project information record ("ProjectInfo.json") as the project manager reads it.
#include "kvnFuzzBodies.h"

#include "kvnProjectInfo.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define KVN_QT_JSON_LEAKS_IGNORED 1
#endif
#endif

int kvnFuzzProjectInfo(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  QJsonObject info;
  info.insert(QStringLiteral("Kept"), QStringLiteral("yes"));
  const QJsonObject before = info;
  QString reason;
  bool read;
  {
#ifdef KVN_QT_JSON_LEAKS_IGNORED
    // Qt 5's JSON parser leaks the replaced array or object of a key given
    // twice; that is the library's, not ours, and must not end every run.
    __lsan::ScopedDisabler qtJsonLeaks;
#endif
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
