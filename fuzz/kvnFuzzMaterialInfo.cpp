// The information keys of a material file: read under two locales, written,
// read back, and the file's keys.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnMaterialFiles.h"

#include <QJsonDocument>

// Reads keys through both the full path and the bare stem, writes one localized key, then checks
// the file according to what the input was: an object must hold the new key, anything else must
// keep its bytes.
int kvnFuzzMaterialInfo(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const QString path = kvnFuzzWrite(QStringLiteral("info.jsinfo"), bytes);
  // Drops the seven characters of ".jsinfo", so "info.jsinfo" becomes "info".
  const QString stem = path.left(path.size() - 7);
  using namespace kvnMaterialFiles;
  for (const char* key : {"DisplayName", "Description", ""})
  {
    (void)getMaterialInfo(path, QLatin1String(key), QStringLiteral("de_DE"));
    (void)getMaterialInfo(stem, QLatin1String(key), QStringLiteral("en_GB"));
  }
  (void)getMaterialInfoKeys(stem);
  (void)getMaterialInfoKeys(path);
  // Decided from the input before the write below can alter the file.
  const bool isObject = QJsonDocument::fromJson(bytes).isObject();
  setMaterialInfo(path, QStringLiteral("DisplayName"), QStringLiteral("Fuzzed"), QStringLiteral("de_DE"));
  const QVariant back = getMaterialInfo(path, QStringLiteral("DisplayName"), QStringLiteral("de_DE"));
  if (isObject && back.toString() != QLatin1String("Fuzzed"))
    kvnFuzzFail("a written information key does not read back");
  if (!isObject && kvnFuzzReadFile(path) != bytes)
    kvnFuzzFail("a file that is not an object was changed");
  // The stored key joins name and locale with an underscore: DisplayName and de_DE.
  if (isObject && !getMaterialInfoKeys(stem).contains(QStringLiteral("DisplayName_de_DE")))
    kvnFuzzFail("a written key is not among the file's keys");
  return 0;
}
