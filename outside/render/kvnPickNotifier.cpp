/*
 * Asks the render session what lies at a device point and signals listeners only on a hit.
 */
#include "kvnPickNotifier.h"

#include "kvnRenderSession.h"

#include <QJsonObject>

kvnPickNotifier::kvnPickNotifier(kvnRenderSession* pSession, QObject* parent)
  : QObject(parent)
  , m_pSession(pSession)
{
}

bool kvnPickNotifier::pick(const QString& requestId, const QPoint& device)
{
  OdGePoint3d world;
  QString entity, material;
  const bool hit = m_pSession->pickAt(device, world, entity, material);
  // Misses are journalled too, with a null result. The entry comes before the emit, ahead of what
  // directly connected slots do.
  m_pSession->journal(QStringLiteral("pick"),
                      QJsonObject{{QStringLiteral("requestId"), requestId}, {QStringLiteral("x"), device.x()},
                                  {QStringLiteral("y"), device.y()}},
                      hit ? QJsonValue(entity) : QJsonValue());
  if (hit)
    emit onEntityPicked(requestId, entity, material);
  return hit;
}
