// A file opened in the text editor: read as text or read-only, and a text
// file written back unchanged gives the same bytes.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnTextDocument.h"

#include <QFile>

int kvnFuzzTextDocument(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const QString path = kvnFuzzWrite(QStringLiteral("document.txt"), bytes);
  kvnTextDocument document;
  QString error;
  if (!document.load(path, &error))
  {
    if (error.isEmpty())
      kvnFuzzFail("a refused document without a message");
    return 0;
  }
  if (document.isReadOnly())
    return 0;
  if (!document.save(document.text(), &error))
    return 0;
  QFile written(path);
  if (!written.open(QIODevice::ReadOnly) || written.readAll() != bytes)
    kvnFuzzFail("a document saved unchanged gives other bytes");
  return 0;
}
