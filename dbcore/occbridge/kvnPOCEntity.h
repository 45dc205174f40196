#ifndef KVN_POC_ENTITY_H
#define KVN_POC_ENTITY_H

// Point-on-curve adapters: one per supported curve class, asked by the
// point-on-curve tracker and commands whether a curve is supported, where its
// point closest to the cursor lies and which stretch of it (between two
// vertices or knots) holds a point. Distances run along the curve from its
// start. Users walk the registry in order and take the first adapter that
// supports a curve; the adapters are shared, so a user calls reset or attach
// before starting on a new curve.
#include "OdDbCurve.h"
#include "OdDbEntity.h"
#include "OdDbPolyline.h"
#include "OdGePoint3d.h"

#include <cstddef>
#include <vector>

namespace POC
{

class IPOCMarkerSupport
{
public:
  virtual ~IPOCMarkerSupport() = default;
  // The attached curve, null when nothing is attached.
  virtual OdDbCurvePtr curve() = 0;
  // The point's distance along the curve and the distances of the start and
  // end of the stretch that holds it.
  virtual bool segmentRange(const OdGePoint3d& point, double& distance, double& start, double& end) = 0;
};

class IPOCEntity
{
public:
  virtual ~IPOCEntity() = default;
  virtual bool isSupported(const OdDbEntityPtr& pEntity) = 0;
  virtual void reset() = 0;
  // Throws the wrong-class error for an entity the adapter does not serve.
  virtual IPOCMarkerSupport* attach(const OdDbEntityPtr& pEntity) = 0;
  virtual bool closestPoint(const OdDbEntityPtr& pEntity, const OdGePoint3d& point, OdGePoint3d& closest) = 0;
};

class POCPolylineMarkerSupport : public IPOCMarkerSupport
{
public:
  OdDbCurvePtr curve() override;
  bool segmentRange(const OdGePoint3d& point, double& distance, double& start, double& end) override;

  OdDbPolylinePtr m_pEntity;
};

class POCPolylineEntity : public IPOCEntity
{
public:
  bool isSupported(const OdDbEntityPtr& pEntity) override;
  void reset() override;
  IPOCMarkerSupport* attach(const OdDbEntityPtr& pEntity) override;
  bool closestPoint(const OdDbEntityPtr& pEntity, const OdGePoint3d& point, OdGePoint3d& closest) override;

private:
  POCPolylineMarkerSupport m_marker;
};

// The registry, in the order users ask it. It starts with the polyline
// adapter; a module that brings an adapter adds it at load (position 0 puts
// it first) and removes it at unload.
const std::vector<IPOCEntity*>& adapters();
void addAdapter(IPOCEntity* pAdapter, std::size_t position = std::size_t(-1));
void removeAdapter(IPOCEntity* pAdapter);
// The first adapter that supports the entity, or null.
IPOCEntity* adapterFor(const OdDbEntityPtr& pEntity);

} // namespace POC

#endif
