#ifndef KVN_TRIANGULATION_HELPER_H
#define KVN_TRIANGULATION_HELPER_H

// Single entities into triangles for a receiver, through a private shaded
// device over the drawing whose output is in model coordinates.
#include "kvnCustomGeometrySimplifier.h"

#include "OdDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsLayoutHelper.h"

class OdDbEntity;

class kvnTriangulatorView : public OdGsBaseVectorizeViewDef, public OdGiDeviation
{
public:
  static constexpr double kDefaultDeviation = 0.8;

  void setDeviationValue(double deviation) { m_deviation = deviation; }
  double deviationValue() const { return m_deviation; }

  RenderMode mode() const override { return kGouraudShaded; }
  OdGiRegenType regenType() const override { return kOdGiHideOrShadeCommand; }
  void update() override;
  void beginViewVectorization() override;
  double deviation(const OdGiDeviationType deviationType, const OdGePoint3d& pointOnCurve) const override;
  void draw(const OdGiDrawable* pDrawable) override;

private:
  double m_deviation = kDefaultDeviation;
};

class kvnTriangulatorDevice : public OdGsBaseVectorizeDevice
{
public:
  ODRX_DECLARE_MEMBERS(kvnTriangulatorDevice);
  void setSimplifier(const OdSharedPtr<kvnCustomGeometrySimplifier>& simplifier) { m_simplifier = simplifier; }
  const OdSharedPtr<kvnCustomGeometrySimplifier>& simplifier() const { return m_simplifier; }
  // A shaded view drawing into the simplifier, with the camera of the active document view.
  OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr,
                         bool enableLayerVisibilityPerView = false) override;

private:
  OdSharedPtr<kvnCustomGeometrySimplifier> m_simplifier;
};
typedef OdSmartPtr<kvnTriangulatorDevice> kvnTriangulatorDevicePtr;

class kvnTriangulationHelper
{
public:
  // Empty with a null database or receiver.
  kvnTriangulationHelper(OdDbDatabase* database, kvnIGeometryReceiver* receiver, double deviation);
  kvnTriangulationHelper(const kvnTriangulationHelper&) = default;
  kvnTriangulationHelper& operator=(const kvnTriangulationHelper&) = default;
  virtual ~kvnTriangulationHelper();

  bool isReady() const { return m_view != nullptr; }
  // Every triangle of the entity reaches the receiver before this returns.
  void triangulate(OdDbEntity* entity);

private:
  OdDbDatabasePtr m_database;
  kvnTriangulatorDevicePtr m_device;
  OdGsLayoutHelperPtr m_layoutHelper;
  kvnTriangulatorView* m_view = nullptr;
};

#endif
