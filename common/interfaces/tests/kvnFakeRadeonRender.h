#ifndef KVN_FAKE_RADEON_RENDER_H
#define KVN_FAKE_RADEON_RENDER_H

// A GPU path tracer whose frame answers are members a test sets. Register it
// as "kvn.IRadeonRender".
#include "IkvnRadeonRenderModule.h"

#include <QObject>

class kvnFakeRadeonRender : public QObject, public IkvnRadeonRenderModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnRadeonRenderModule)

public:
  QJsonObject settings;
  bool frameComplete = false;
  int progress = 0;

  void suspendSessionDbReactors() override {}
  void resumeSessionDbReactors() override {}
  QJsonObject* renderSettings() override { return &settings; }
  void applyRenderSettings() override {}
  bool isFrameComplete() const override { return frameComplete; }
  int progressCount() const override { return progress; }
};

#endif
