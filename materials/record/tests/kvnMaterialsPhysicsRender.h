#ifndef KVN_MATERIALS_PHYSICS_RENDER_H
#define KVN_MATERIALS_PHYSICS_RENDER_H

// The fake physics renderer of the material tests: its pictures are all 7 by
// 5 (the paths it loaded are kept), and it records the XML materials handed
// to it, on which thread and with which id, answering madeId when set.
#include "kvnFakePhysicsRender.h"

#include <QPixmap>
#include <QThread>

class kvnMaterialsPhysicsRender : public kvnFakePhysicsRender
{
public:
  mutable QStringList loaded;
  QStringList imported;
  QThread* importThread = nullptr;
  OdDbObjectId receivedId;
  OdDbObjectId madeId;

  QPixmap loadImage(const QString& path) const override
  {
    loaded << path;
    QPixmap pixmap(7, 5);
    pixmap.fill(Qt::green);
    return pixmap;
  }
  bool renderMaterialFromXML(OdRxObject*, const QString& path, OdDbObjectId& material, bool,
                             const QMap<QString, QString>&) override
  {
    imported << path;
    importThread = QThread::currentThread();
    receivedId = material;
    if (!madeId.isNull())
      material = madeId;
    return true;
  }
};

#endif
