#include "kvnSitePropSource.h"

#include <QObject>

const OdString& kvnSitePropSource::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr(m_objectName)), m_displayName, getPageId());
}
