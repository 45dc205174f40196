#ifndef KVN_SCENE_RENDERER_H
#define KVN_SCENE_RENDERER_H

// Renders a drawing's active view shaded into an image through the bitmap
// device: the drawing's recorded geometry, Gouraud shaded with the device's
// directional light and depth buffer. Nothing more: no shadows, no
// materials' maps, no global illumination. The last rendering is kept so
// that a point of the image can be picked.
#include "kvnRenderDevice.h"

#include "OdDbObjectId.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsLayoutHelper.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

class OdDbDatabase;
class OdGsView;

// A camera taken from a view that shows the drawing.
struct kvnSceneCamera
{
  bool valid = false;
  OdGePoint3d position = OdGePoint3d(0.0, 0.0, 1.0);
  OdGePoint3d target;
  OdGeVector3d up = OdGeVector3d::kYAxis;
  double fieldWidth = 1.0;
  double fieldHeight = 1.0;
  bool perspective = false;

  static kvnSceneCamera fromView(const OdGsView* pView);
};

class kvnSceneRenderer
{
public:
  explicit kvnSceneRenderer(kvnRenderDevice::ViewMaker maker = kvnRenderDevice::ViewMaker());
  ~kvnSceneRenderer();
  kvnSceneRenderer(const kvnSceneRenderer&) = delete;
  kvnSceneRenderer& operator=(const kvnSceneRenderer&) = delete;

  // The largest side of an image; larger requests are refused.
  static constexpr int kMaxSide = 8192;

  // Renders the drawing's active view at the size. Without a valid camera the
  // view of the active viewport is kept in direction and zoomed to the
  // extents of what model space holds. False, with the reason, when the
  // size is unusable or the graphics could not be set up.
  bool render(OdDbDatabase* pDb, const QSize& size, const kvnSceneCamera& camera, QImage& image,
              QString& error);

  // The top-level entity under a device point of the last rendering, its
  // world point on the view plane; false when nothing is there.
  bool pick(const QPoint& device, OdDbObjectId& entity, OdGePoint3d& world) const;

  // The drawing of the last rendering (null after release()).
  OdDbDatabase* database() const { return m_pDb; }
  // Drops the graphics of the last rendering (the drawing is going away).
  void release();

private:
  kvnRenderDevice::ViewMaker m_maker;
  OdRxModulePtr m_pBitmapModule;
  OdDbDatabase* m_pDb = nullptr;
  OdSmartPtr<kvnRenderDevice> m_pDevice;
  OdGiContextForDbDatabasePtr m_pContext;
  OdGsLayoutHelperPtr m_pHelper;
};

#endif
