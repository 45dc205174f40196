/*
 * Issues numbers that stand for drops in progress and resolves them through one process-wide
 * registry. keepCopy has to run between beginDrop and endDrop, because it reads the live data;
 * copiedData then answers from the copy after the drop is over.
 */
#include "kvnLiveDrops.h"

#include <QHash>
#include <QList>
#include <QMimeData>
#include <QPair>
#include <QPointer>
#include <QStringList>

namespace {

struct Copy
{
  quint64 handle;
  QString format;
  QByteArray data;
};

struct Registry
{
  // Starts at 1, leaving 0 free for handleOf to mean no drop.
  quint64 next = 1;
  // A QPointer turns null by itself should the data object die before endDrop.
  QHash<quint64, QPointer<const QMimeData>> live;
  QList<Copy> copies;
};

Registry& registry()
{
  static Registry instance;
  return instance;
}

} // namespace

namespace kvnLiveDrops {

quint64 beginDrop(const QMimeData* data)
{
  Registry& r = registry();
  const quint64 handle = r.next++;
  r.live.insert(handle, data);
  return handle;
}

void endDrop(quint64 handle)
{
  registry().live.remove(handle);
}

const QMimeData* mimeData(quint64 handle)
{
  return registry().live.value(handle).data();
}

bool keepCopy(quint64 handle, const QString& format)
{
  const QMimeData* data = mimeData(handle);
  if (!data || !data->hasFormat(format))
    return false;
  Registry& r = registry();
  r.copies.append(Copy{handle, format, data->data(format)});
  // The oldest copy sits in front, so a ninth copy pushes out the first.
  while (r.copies.size() > kKeptCopies)
    r.copies.removeFirst();
  return true;
}

QByteArray copiedData(quint64 handle, QString* format)
{
  for (const Copy& copy : registry().copies)
    if (copy.handle == handle)
    {
      if (format)
        *format = copy.format;
      return copy.data;
    }
  return QByteArray();
}

quint64 handleOf(const QString& value)
{
  const QStringList parts = value.split(QLatin1Char(':'));
  // "drop_data:2:17" passes and yields 17; "drop_data:17" has two parts and yields 0.
  if (parts.size() != 3 || parts.at(0) != QLatin1String("drop_data"))
    return 0;
  bool ok = false;
  const quint64 handle = parts.at(2).toULongLong(&ok);
  return ok ? handle : 0;
}

QString dropValue(int action, quint64 handle)
{
  return QStringLiteral("drop_data:%1:%2").arg(action).arg(handle);
}

} // namespace kvnLiveDrops
