// The application-properties file: loaded into the property store, every key
// read and typed, one value set, saved and loaded again.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdqXmlUtils.h"

int kvnFuzzAppProps(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const QString path =
    kvnFuzzWrite(QStringLiteral("appProps.xml"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
  OdqXmlUtils store;
  // loadFile answers with the error's text; an empty one means the file was loaded.
  if (!store.loadFile(path).isEmpty())
  {
    if (store.isLoaded())
      kvnFuzzFail("a refused properties file was taken");
    return 0;
  }
  const QStringList paths = store.propertyPaths();
  for (const QString& key : paths)
  {
    QVariant value;
    store.findVariable(key, value);
    store.propertyTypeCode(key);
  }
  // A file without keys gets a new one; otherwise the first key is overwritten with an int,
  // whatever type it had.
  store.setPropertyValue(paths.isEmpty() ? QStringLiteral("Vars/fuzz") : paths.first(), OdVariant(OdInt32(7)),
                         QStringLiteral("int"));
  // Takes no path, and the second store then loads the same file again.
  if (!store.saveFile())
    kvnFuzzFail("a loaded properties file cannot be saved");
  OdqXmlUtils again;
  const QString error = again.loadFile(path);
  if (!error.isEmpty())
  {
    // Printed first, because the failure message below is fixed and does not carry the reason.
    fprintf(stderr, "kvnFuzz: %s\n", qPrintable(error));
    kvnFuzzFail("a saved properties file does not load again");
  }
  return 0;
}
