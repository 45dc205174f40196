// A file opened in the text editor: read as text or read-only; a text file
// written back unchanged reads back as the same text, and again the same bytes.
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
  // Mixed line endings come back in the file's one style: the text stays,
  // and a second round gives the same bytes.
  kvnTextDocument again;
  if (!again.load(path, &error) || again.text() != document.text())
    kvnFuzzFail("a document saved unchanged reads back another text");
  QFile first(path);
  if (!first.open(QIODevice::ReadOnly))
    kvnFuzzFail("a saved document cannot be read");
  const QByteArray once = first.readAll();
  first.close();
  if (!again.save(again.text(), &error))
    kvnFuzzFail("a document saved once cannot be saved again");
  QFile second(path);
  if (!second.open(QIODevice::ReadOnly) || second.readAll() != once)
    kvnFuzzFail("a document saved twice gives other bytes");
  return 0;
}
