#ifndef IKVN_RADEON_RENDER_MODULE_H
#define IKVN_RADEON_RENDER_MODULE_H

// The GPU path tracer service ("kvn.IRadeonRender", renderer "RadeonRender").
#include "kvnServices.h"

#include <QJsonObject>
#include <QtPlugin>

#define KVN_IRADEONRENDER_IID "kvn.IRadeonRender"

// The views of the path tracer derive from this beside their vectorize view
// base; a block drawn in such a view shows Render3D.
class kvnRadeonRenderView
{
public:
  virtual ~kvnRadeonRenderView() = default;

protected:
  kvnRadeonRenderView() = default;
  kvnRadeonRenderView(const kvnRadeonRenderView&) = default;
  kvnRadeonRenderView& operator=(const kvnRadeonRenderView&) = default;
};

class IkvnRadeonRenderModule
{
public:
  virtual ~IkvnRadeonRenderModule() = default;

  static constexpr const char* serviceId() { return KVN_IRADEONRENDER_IID; }

  virtual void suspendSessionDbReactors() = 0;
  virtual void resumeSessionDbReactors() = 0;
  // Sun keys are applied; "Latitude", "Longitude", "North" and "DateTime" are kept only.
  virtual QJsonObject* renderSettings() = 0;
  virtual void applyRenderSettings() = 0;
  virtual bool isFrameComplete() const = 0;
  virtual int progressCount() const = 0;
};

Q_DECLARE_INTERFACE(IkvnRadeonRenderModule, KVN_IRADEONRENDER_IID)

// The GPU path tracer of the running application, or null.
inline IkvnRadeonRenderModule* getRadeonRenderModule() { return kvnFindService<IkvnRadeonRenderModule>(); }

#endif
