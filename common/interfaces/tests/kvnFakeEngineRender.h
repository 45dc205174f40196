#ifndef KVN_FAKE_ENGINE_RENDER_H
#define KVN_FAKE_ENGINE_RENDER_H

// An engine renderer whose asset library is a folder of the test's choice.
// Register it as "kvn.IUnrealRender".
#include "IkvnEngineRender.h"

#include <QList>
#include <QObject>

class kvnFakeEngineRender : public QObject, public IkvnEngineRender
{
  Q_OBJECT
  Q_INTERFACES(IkvnEngineRender)

public:
  QString library;
  // The game times the viewer was set to, in order.
  QList<float> gameTimes;
  QString assetsLibraryPath() override { return library; }
  void setGameTimeSeconds(float seconds) override { gameTimes << seconds; }
  void setSceneSettings(const QString&, const QVariant&, bool, bool) override {}
};

#endif
