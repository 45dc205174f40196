// A drag payload of another program dropped on the property tree: the
// "text/plain" data stream of drag texts.
#include "kvnFuzzBodies.h"

#include "OdqPropertyModel.h"

#include <QDataStream>
#include <QMimeData>

int kvnFuzzDragPayload(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  QMimeData payload;
  payload.setData(QStringLiteral("text/plain"), bytes);
  const QStringList texts = OdqPropertyModel::dragTexts(&payload);
  // The texts read are whole strings from the front of the stream.
  QByteArray again;
  {
    QDataStream stream(&again, QIODevice::WriteOnly);
    for (const QString& text : texts)
      stream << text;
  }
  if (!bytes.startsWith(again))
    kvnFuzzFail("the drag texts are not the front of the payload");
  QMimeData other;
  other.setData(QStringLiteral("application/octet-stream"), bytes);
  if (!OdqPropertyModel::dragTexts(&other).isEmpty())
    kvnFuzzFail("a payload without text gave drag texts");
  return 0;
}
