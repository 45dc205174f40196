/*
 * Turns a camera and a rectangle of the device into the matrices that map world points to pixels,
 * and keeps the list of drawables shown through models. The camera and viewport setters store
 * their values and clear m_valid; the matrices are worked out from those values at each call, so
 * none can go stale. add registers a drawable as a root of a model, update brings the models in
 * use up to date and then sets m_valid. The models see the camera, clipping and layers through the
 * viewport object, which reads them back from the view.
 */
#include "OdGsViewImpl.h"

#include "OdGsDatabaseLink.h"
#include "OdGsDevice.h"
#include "OdRxClass.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsView, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsViewImpl, OdGsView)


// The view as a viewport ---------------------------------------------------------

OdGeMatrix3d OdGsViewportOfView::getWorldToEyeTransform() const { return m_pView->viewingMatrix(); }
OdGeMatrix3d OdGsViewportOfView::getEyeToWorldTransform() const { return m_pView->viewingMatrix().inverse(); }
bool OdGsViewportOfView::isPerspective() const { return m_pView->isPerspective(); }

// Divides x and y by the perspective weight of the point's depth, or
// multiplies them back; false for a point at or behind the eye.
static bool applyPerspective(const OdGsViewImpl& view, OdGePoint3d& point, bool inverse)
{
  // Without perspective the weight is 1 everywhere, so the point stays as it is.
  if (!view.isPerspective())
    return true;
  // The point is in eye coordinates, with the target at z = 0 and the eye at z = d. For d = 10 and
  // z = 5 the weight is 0.5, so an x of 3 becomes 6; at the target's depth nothing changes.
  // projectionMatrix puts the same weight into its last row.
  const double d = (view.position() - view.target()).length();
  const double w = 1.0 - point.z / d;
  if (w <= 1e-9)
    return false;
  // z is left alone in both directions, so the inverse finds the same weight again and undoes the
  // division.
  if (inverse)
  {
    point.x *= w;
    point.y *= w;
  }
  else
  {
    point.x /= w;
    point.y /= w;
  }
  return true;
}

bool OdGsViewportOfView::doPerspective(OdGePoint3d& point) const { return applyPerspective(*m_pView, point, false); }

bool OdGsViewportOfView::doInversePerspective(OdGePoint3d& point) const
{
  return applyPerspective(*m_pView, point, true);
}

// The point is not looked at: the density is the one at the target's depth, the same in x and y.
// At 0.25 world units a pixel it is 4.
void OdGsViewportOfView::getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& pixelDensity, bool) const
{
  const double unit = m_pView->worldPerPixel();
  const double density = unit > 0.0 ? 1.0 / unit : 1.0;
  pixelDensity.set(density, density);
}

OdGePoint3d OdGsViewportOfView::getCameraLocation() const { return m_pView->position(); }
OdGePoint3d OdGsViewportOfView::getCameraTarget() const { return m_pView->target(); }
OdGeVector3d OdGsViewportOfView::getCameraUpVector() const { return m_pView->upVector(); }
// The id is narrowed to 32 unsigned bits, so the default of -1 reads as 4294967295.
OdUInt32 OdGsViewportOfView::viewportId() const { return OdUInt32(m_pView->clientViewInfo().viewportId); }

void OdGsViewportOfView::getViewportDcCorners(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const
{
  double x0, y0, x1, y1;
  m_pView->deviceBox(x0, y0, x1, y1);
  // Device y runs down, so the lower left corner takes the larger y of the box.
  lowerLeft.set(x0, y1);
  upperRight.set(x1, y0);
}

bool OdGsViewportOfView::getFrontAndBackClipValues(bool& bClipFront, bool& bClipBack, double& front,
                                                   double& back) const
{
  bClipFront = m_pView->isFrontClipped();
  bClipBack = m_pView->isBackClipped();
  front = m_pView->frontClip();
  back = m_pView->backClip();
  // Both distances are filled in even when their plane is off; callers must look at the two flags
  // before using them.
  return bClipFront || bClipBack;
}
bool OdGsViewportOfView::layerVisible(OdDbStub* layerId) const { return m_pView->isLayerVisible(layerId); }
OdDbStub* OdGsViewportOfView::getViewportObjectId() const { return m_pView->clientViewInfo().viewportObjectId; }

// View ---------------------------------------------------------------------------------

OdGsViewImpl::OdGsViewImpl() : m_viewport(this) {}

OdGsViewImpl::~OdGsViewImpl()
{
  // Takes the view out of its models and gives back the references that add took, while the
  // members are still alive.
  eraseAll();
}

void OdGsViewImpl::init(OdGsDevice* pDevice, const OdGsClientViewInfo* pViewInfo, bool)
{
  m_pDevice = pDevice;
  if (pViewInfo)
    m_viewInfo = *pViewInfo;
  if (pDevice)
  {
    OdGsDCRect rect;
    pDevice->getSize(rect);
    // Places the viewport within the device's present size; until a size is known there are no
    // pixels to map to.
    onDeviceSize(rect);
    // A context set on the view beforehand wins over the device's.
    if (!m_pContext)
      m_pContext = pDevice->userGiContext();
  }
}

OdGiContext* OdGsViewImpl::userGiContext() const
{
  if (m_pContext)
    return m_pContext;
  return m_pDevice ? m_pDevice->userGiContext() : nullptr;
}

// The normalised corners stay as they are and the pixel rectangle follows from them, so the view
// grows and shrinks with the device.
void OdGsViewImpl::onDeviceSize(const OdGsDCRect& outputRect)
{
  m_outputRect = outputRect;
  recomputeViewport();
}

// Each corner is rounded on its own, so views that share a normalised edge share the pixel edge
// too. On an 800 by 600 device at the origin, the corners (0, 0) and (0.5, 0.5) give x from 0 to
// 400, a bottom at 600 and a top at 300.
void OdGsViewImpl::recomputeViewport()
{
  const OdGsDCRect out = m_outputRect.normalized();
  const double w = double(out.m_max.x - out.m_min.x), h = double(out.m_max.y - out.m_min.y);
  const long x0 = out.m_min.x + std::lround(m_vpLowerLeft.x * w);
  const long x1 = out.m_min.x + std::lround(m_vpUpperRight.x * w);
  const long yBottom = out.m_max.y - std::lround(m_vpLowerLeft.y * h);
  const long yTop = out.m_max.y - std::lround(m_vpUpperRight.y * h);
  m_dcRect = OdGsDCRect(OdGsDCPoint(x0, yBottom), OdGsDCPoint(x1, yTop));
  m_valid = false;
}

void OdGsViewImpl::setViewport(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight)
{
  m_vpLowerLeft = lowerLeft;
  m_vpUpperRight = upperRight;
  recomputeViewport();
}

void OdGsViewImpl::getViewport(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const
{
  lowerLeft = m_vpLowerLeft;
  upperRight = m_vpUpperRight;
}

void OdGsViewImpl::setViewport(const OdGsDCRect& screenRect)
{
  const OdGsDCRect r = screenRect.normalized();
  // Made from the lower left and the upper right corner, as recomputeViewport does, so y goes from
  // the larger value to the smaller. deviceBox puts the two in order for the matrices.
  m_dcRect = OdGsDCRect(OdGsDCPoint(r.m_min.x, r.m_max.y), OdGsDCPoint(r.m_max.x, r.m_min.y));
  const OdGsDCRect out = m_outputRect.normalized();
  const double w = double(out.m_max.x - out.m_min.x), h = double(out.m_max.y - out.m_min.y);
  // The fractions are kept up to date for the next change of the device's size. An output without
  // an area has no fractions to give, so the former ones stay.
  if (w > 0.0 && h > 0.0)
  {
    m_vpLowerLeft.set((r.m_min.x - out.m_min.x) / w, (out.m_max.y - r.m_max.y) / h);
    m_vpUpperRight.set((r.m_max.x - out.m_min.x) / w, (out.m_max.y - r.m_min.y) / h);
  }
  m_valid = false;
}

void OdGsViewImpl::getViewport(OdGsDCRect& screenRect) const { screenRect = m_dcRect; }

void OdGsViewImpl::deviceBox(double& xMin, double& yMin, double& xMax, double& yMax) const
{
  const OdGsDCRect r = m_dcRect.normalized();
  xMin = double(r.m_min.x);
  yMin = double(r.m_min.y);
  xMax = double(r.m_max.x);
  yMax = double(r.m_max.y);
}

void OdGsViewImpl::setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
                           double fieldWidth, double fieldHeight, Projection projectionType)
{
  m_position = position;
  m_target = target;
  // The up vector needs neither unit length nor a right angle to the view direction, as
  // viewingMatrix sees to both; only a zero vector is replaced.
  m_up = upVector.isZeroLength() ? OdGeVector3d::kYAxis : upVector;
  m_fieldWidth = fieldWidth > 0.0 ? fieldWidth : 1.0;
  m_fieldHeight = fieldHeight > 0.0 ? fieldHeight : 1.0;
  m_perspective = projectionType == kPerspective;
  // An eye on its target would leave no view direction and a zero distance to divide by in the
  // perspective, so it is moved one unit along z.
  if (m_position.isEqualTo(m_target))
    m_position = m_target + OdGeVector3d::kZAxis;
  m_valid = false;
}

void OdGsViewImpl::setViewportClipRegion(int numContours, const int* numVertices, const OdGePoint2d* vertices)
{
  if (numContours < 0 || (numContours > 0 && (!numVertices || !vertices)))
    return;
  // The loops are gathered in locals first, so a negative count halfway leaves the former region
  // whole.
  OdIntArray counts;
  OdGePoint2dArray points;
  // vertices runs on from one loop to the next: counts of 4 and 3 read seven points in a row. Zero
  // contours leave both arrays empty, which amounts to no region.
  for (int c = 0; c < numContours; ++c)
  {
    if (numVertices[c] < 0)
      return;
    counts.push_back(numVertices[c]);
    for (int i = 0; i < numVertices[c]; ++i)
      points.push_back(*vertices++);
  }
  m_clipCounts = counts;
  m_clipPoints = points;
  m_valid = false;
}

void OdGsViewImpl::viewportClipRegion(OdIntArray& counts, OdGePoint2dArray& vertices) const
{
  counts = m_clipCounts;
  vertices = m_clipPoints;
}

void OdGsViewImpl::removeViewportClipRegion()
{
  m_clipCounts.clear();
  m_clipPoints.clear();
  m_valid = false;
}

void OdGsViewImpl::setLensLength(double lensLength)
{
  if (lensLength > 0.0)
    m_lensLength = lensLength;
  m_valid = false;
}

bool OdGsViewImpl::setMode(RenderMode mode)
{
  // kNone lies below kBoundingBox and is refused: it means no override for a model and is no mode
  // for a view.
  if (mode < kBoundingBox || mode > kGouraudShadedWithWireframe)
    return false;
  m_mode = mode;
  m_valid = false;
  return true;
}

OdGeMatrix3d OdGsViewImpl::viewingMatrix() const
{
  OdGeVector3d z = m_position - m_target;
  z = z.isZeroLength() ? OdGeVector3d::kZAxis : z.normal();
  // Takes from the up vector its part along z. With z = (0, 0, 1) and up = (0, 1, 1), y becomes
  // (0, 1, 0) and x (1, 0, 0). An up vector along the view direction leaves nothing, so some
  // perpendicular of z stands in.
  OdGeVector3d y = m_up - z * m_up.dotProduct(z);
  y = y.isZeroLength() ? z.perpVector().normal() : y.normal();
  const OdGeVector3d x = y.crossProduct(z);
  OdGeMatrix3d eyeToWorld;
  eyeToWorld.setCoordSystem(m_target, x, y, z);
  // The axes and the target describe the way from eye to world; callers want the opposite one.
  return eyeToWorld.inverse();
}

OdGeMatrix3d OdGsViewImpl::projectionMatrix() const
{
  double x0, y0, x1, y1;
  deviceBox(x0, y0, x1, y1);
  // At least one pixel each way, so that a collapsed viewport does not divide by zero.
  const double w = std::max(1.0, x1 - x0), h = std::max(1.0, y1 - y0);
  double fw = m_fieldWidth, fh = m_fieldHeight;
  // Only the side that is too short is widened, so the whole requested field stays visible. A 10
  // by 10 field in a 200 by 100 viewport becomes 20 by 10, with scales of 0.1 and 0.2. The stored
  // field is not touched and fits itself again when the viewport changes.
  if (fw / fh > w / h)
    fh = fw * h / w;
  else
    fw = fh * w / h;
  OdGeMatrix3d m;
  m.entry[0][0] = 2.0 / fw;
  m.entry[1][1] = 2.0 / fh;
  // Gives a point the weight 1 - z / d, with d the distance from eye to target: 1 at the target, 0
  // at the eye.
  if (m_perspective)
    m.entry[3][2] = -1.0 / (m_position - m_target).length();
  return m;
}

OdGeMatrix3d OdGsViewImpl::screenMatrix() const
{
  double x0, y0, x1, y1;
  deviceBox(x0, y0, x1, y1);
  OdGeMatrix3d m;
  m.entry[0][0] = (x1 - x0) / 2.0;
  m.entry[0][3] = (x0 + x1) / 2.0;
  // Negative because the field's y runs up and the device's down: for a box of 200 by 100 at the
  // origin, (-1, 1) lands on (0, 0) and (1, -1) on (200, 100).
  m.entry[1][1] = -(y1 - y0) / 2.0;
  m.entry[1][3] = (y0 + y1) / 2.0;
  m.entry[2][2] = -1.0;  // device z: smaller is nearer
  return m;
}

// Read from right to left: world to eye, eye to the unit square, the square to pixels.
OdGeMatrix3d OdGsViewImpl::worldToDeviceMatrix() const { return screenMatrix() * projectionMatrix() * viewingMatrix(); }

bool OdGsViewImpl::toDevice(const OdGePoint3d& p, OdGePoint3d& d) const
{
  // Built anew for each point, so code that maps many points does better to fetch
  // worldToDeviceMatrix once.
  const OdGeMatrix3d m = worldToDeviceMatrix();
  const double w = m.entry[3][0] * p.x + m.entry[3][1] * p.y + m.entry[3][2] * p.z + m.entry[3][3];
  // At or behind the eye the division would blow up or mirror the point, so d is left as it was
  // and the caller has to check the result.
  if (w <= 1e-9)
    return false;
  d.set((m.entry[0][0] * p.x + m.entry[0][1] * p.y + m.entry[0][2] * p.z + m.entry[0][3]) / w,
        (m.entry[1][0] * p.x + m.entry[1][1] * p.y + m.entry[1][2] * p.z + m.entry[1][3]) / w,
        (m.entry[2][0] * p.x + m.entry[2][1] * p.y + m.entry[2][2] * p.z + m.entry[2][3]) / w);
  return true;
}

double OdGsViewImpl::worldPerPixel() const
{
  const OdGeMatrix3d m = screenMatrix() * projectionMatrix();
  // Only the x scale is needed, as the widened field makes pixels square. A field 20 wide over 200
  // pixels gives 0.1; in perspective this holds at the target's depth. A viewport without width
  // answers 1.
  return m.entry[0][0] != 0.0 ? 1.0 / std::fabs(m.entry[0][0]) : 1.0;
}

// Camera moves ---------------------------------------------------------------------------

void OdGsViewImpl::zoom(double zoomFactor)
{
  if (zoomFactor <= 0.0)
    return;
  // A factor of 2 halves the field, so things look twice as large; eye and target do not move,
  // even in perspective.
  m_fieldWidth /= zoomFactor;
  m_fieldHeight /= zoomFactor;
  m_valid = false;
}

void OdGsViewImpl::zoomExtents(const OdGePoint3d& minPt, const OdGePoint3d& maxPt)
{
  const OdGeMatrix3d toEye = viewingMatrix();
  OdGeExtents3d box(minPt, maxPt);
  // The box is measured along the eye's axes, so the fit holds for a turned camera as well.
  box.transformBy(toEye);
  const OdGePoint3d c = box.center();
  const OdGeMatrix3d toWorld = toEye.inverse();
  // Only the eye's x and y are moved, so the target keeps its depth. The difference of two mapped
  // points drops the matrix's translation and leaves a plain world vector.
  const OdGeVector3d eyeShift = toWorld * OdGePoint3d(c.x, c.y, 0.0) - toWorld * OdGePoint3d::kOrigin;
  const OdGeVector3d dir = m_position - m_target;
  m_target += eyeShift;
  m_position = m_target + dir;
  const double w = box.maxPoint().x - box.minPoint().x, h = box.maxPoint().y - box.minPoint().y;
  const double size = std::max(w, h);
  // A flat box borrows its other side: 0 by 5 gives a field of 5 by 5. A single point gets 1 by 1.
  m_fieldWidth = w > 1e-12 ? w : (size > 1e-12 ? size : 1.0);
  m_fieldHeight = h > 1e-12 ? h : (size > 1e-12 ? size : 1.0);
  m_valid = false;
}

void OdGsViewImpl::dolly(const OdGeVector3d& v) { dolly(v.x, v.y, v.z); }

void OdGsViewImpl::dolly(double x, double y, double z)
{
  const OdGeMatrix3d toWorld = viewingMatrix().inverse();
  const OdGeVector3d shift = toWorld * OdGePoint3d(x, y, z) - toWorld * OdGePoint3d::kOrigin;
  // Eye and target move by the same vector, so view direction and distance stay the same.
  m_position += shift;
  m_target += shift;
  m_valid = false;
}

void OdGsViewImpl::pan(double xPan, double yPan) { dolly(xPan, yPan, 0.0); }

void OdGsViewImpl::orbit(double xOrbit, double yOrbit)
{
  const OdGeMatrix3d toWorld = viewingMatrix().inverse();
  // Both axes are taken before the camera moves, so the second turn does not use an axis tilted by
  // the first.
  const OdGeVector3d xAxis = toWorld.getCsXAxis(), yAxis = toWorld.getCsYAxis();
  OdGeMatrix3d rot = OdGeMatrix3d::rotation(yOrbit, yAxis, m_target) * OdGeMatrix3d::rotation(xOrbit, xAxis, m_target);
  m_position = rot * m_position;
  // rot turns about the target and so also translates; the up vector is therefore turned as the
  // difference of two points. Without turning it along with the eye, an orbit over the top would
  // flip the picture.
  m_up = rot * (m_target + m_up) - rot * m_target;
  m_valid = false;
}

void OdGsViewImpl::roll(double rollAngle)
{
  const OdGeVector3d dir = (m_position - m_target).normal();
  // Only the up vector turns, about the line from target to eye; both of those points stay.
  m_up = OdGeMatrix3d::rotation(rollAngle, dir) * m_up;
  m_valid = false;
}

// Drawables -------------------------------------------------------------------------------

bool OdGsViewImpl::add(OdGiDrawable* pSceneGraph, OdGsModel* pModel)
{
  if (!pSceneGraph)
    return false;
  // No model, or one that is not an OdGsModelImpl, sends the drawable to the view's own model,
  // made at its first use.
  OdGsModelImpl* pImpl = dynamic_cast<OdGsModelImpl*>(pModel);
  if (!pImpl)
  {
    if (m_pOwnModel.isNull())
      m_pOwnModel = OdRxObjectImpl<OdGsModelImpl>::createObject();
    pImpl = m_pOwnModel.get();
  }
  Added entry;
  entry.id = OdGsModelImpl::persistentId(pSceneGraph);
  // A drawable without a persistent id cannot be opened again later, so the entry holds on to the
  // object itself.
  if (!entry.id)
    entry.transient = pSceneGraph;
  // Null stands for the own model, which the view holds anyway; erase, eraseAll and models read it
  // the same way.
  entry.pModel = pImpl == m_pOwnModel.get() ? nullptr : pImpl;
  const void* key = entry.id ? static_cast<const void*>(entry.id) : static_cast<const void*>(pSceneGraph);
  const auto found = m_addedByKey.find(key);
  const bool known = found != m_addedByKey.end();
  if (known)
  {
    // The same drawable in the same model counts as added already and succeeds without a second
    // entry. In another model it gets an entry of its own under the same key.
    if (found->second.first->pModel == entry.pModel)
      return true;
    for (const auto& it : found->second.more)
      if (it->pModel == entry.pModel)
        return true;
  }
  pImpl->setContext(userGiContext());
  pImpl->setViewport(&viewport());
  // The entry holds a bare pointer, so it needs a reference of its own, which erase or eraseAll
  // releases.
  if (entry.pModel)
    entry.pModel->addRef();
  pImpl->addRoot(pSceneGraph, this);
  // List iterators stay good while other entries come and go, which lets m_addedByKey refer
  // straight into the list.
  const std::list<Added>::iterator added = m_added.insert(m_added.end(), entry);
  // Looked up again: adding the root may have added to the view.
  if (known)
    m_addedByKey.find(key)->second.more.push_back(added);
  else
    m_addedByKey.emplace(key, AddedOfKey{added, {}});
  m_valid = false;
  return true;
}

bool OdGsViewImpl::erase(OdGiDrawable* sceneGraph)
{
  if (!sceneGraph)
    return false;
  OdDbStub* id = OdGsModelImpl::persistentId(sceneGraph);
  // The key has to be formed as in add: the persistent id when there is one, otherwise the
  // object's address.
  auto found = m_addedByKey.find(id ? static_cast<const void*>(id) : static_cast<const void*>(sceneGraph));
  if (found == m_addedByKey.end())
    return false;
  // The first added of that drawable, whatever its model.
  const std::list<Added>::iterator it = found->second.first;
  if (found->second.more.empty())
    m_addedByKey.erase(found);
  else
  {
    // The next entry in order of adding moves up, so a drawable added to two models needs two
    // calls to vanish from the view.
    found->second.first = found->second.more.front();
    found->second.more.erase(found->second.more.begin());
  }
  OdGsModelImpl* pImpl = it->pModel ? it->pModel : m_pOwnModel.get();
  if (pImpl)
    pImpl->removeRoot(sceneGraph, this);
  // Copied before the entry goes; the release comes last because it may destroy the model.
  OdGsModelImpl* pHeld = it->pModel;
  m_added.erase(it);
  if (pHeld)
    pHeld->release();
  m_valid = false;
  return true;
}

void OdGsViewImpl::eraseAll()
{
  std::list<Added> added;
  // The list is emptied before any model is called, so the view already shows nothing while they
  // let go of it.
  added.swap(m_added);
  m_addedByKey.clear();
  for (Added& a : added)
  {
    OdGsModelImpl* pImpl = a.pModel ? a.pModel : m_pOwnModel.get();
    // One call per entry, so a model with several drawables hears it several times; its references
    // must still be released once per entry.
    if (pImpl)
      pImpl->removeView(this);
    if (a.pModel)
      a.pModel->release();
  }
  m_valid = false;
}

OdGiDrawablePtr OdGsViewImpl::openAdded(const Added& added) const
{
  // Transient drawables are handed out as they are. Persistent ones are opened by id, first
  // through the context, which may supply its own, then through the database link if that gives
  // nothing.
  if (!added.transient.isNull())
    return added.transient;
  OdGiContext* pContext = userGiContext();
  if (pContext)
  {
    OdGiDrawablePtr p = pContext->openDrawable(added.id);
    if (!p.isNull())
      return p;
  }
  return odgsDatabaseLink().open(added.id);
}

std::vector<OdGsModelImpl*> OdGsViewImpl::models() const
{
  const OdGiRegenType type = recordingRegenType();
  std::vector<OdGsModelImpl*> result;
  for (const Added& a : m_added)
    if (a.pModel)
    {
      OdGsModelImpl* pModel = a.pModel->forRegenType(type);
      // Several drawables may share a model, which should be listed and updated once. The order is
      // that of first adding, with the own model last.
      if (std::find(result.begin(), result.end(), pModel) == result.end())
        result.push_back(pModel);
    }
  if (!m_pOwnModel.isNull())
    result.push_back(m_pOwnModel->forRegenType(type));
  return result;
}

OdGiRegenType OdGsViewImpl::recordingRegenType() const
{
  // The four shaded modes ask drawables for their rendering geometry; the others, hidden line
  // included, for the standard display. models picks by this type, so a change of mode can switch
  // to other recordings.
  switch (m_mode)
  {
  case kFlatShaded:
  case kGouraudShaded:
  case kFlatShadedWithWireframe:
  case kGouraudShadedWithWireframe:
    return kOdGiRenderCommand;
  default:
    return kOdGiStandardDisplay;
  }
}

// Runs whether or not the view is valid. The own model is invalidated before the loop so that its
// update records everything again, and m_valid is set only once the models are done.
void OdGsViewImpl::update()
{
  // Drawables without a model are drawn anew at every update.
  if (!m_pOwnModel.isNull())
    m_pOwnModel->invalidate(OdGsModel::kInvalidateAll);
  for (OdGsModelImpl* pModel : models())
  {
    // Set again each time, since the context may have changed since the drawables were added.
    pModel->setContext(userGiContext());
    pModel->update();
  }
  m_valid = true;
}

bool OdGsViewImpl::isLayerVisible(OdDbStub* layerId) const
{
  // Freezing is kept as a set of the frozen ids, so a layer not found there is visible, and so is
  // a null id.
  return !layerId || m_frozenLayers.find(layerId) == m_frozenLayers.end();
}

void OdGsViewImpl::getSnapShot(OdGiRasterImagePtr& pImage, const OdGsDCRect& region)
{
  const OdGsDCRect r = region.normalized();
  // At least one pixel each way, as a QImage without a size is a null image.
  QImage image(int(std::max(1L, r.width())), int(std::max(1L, r.height())), QImage::Format_ARGB32);
  const ODCOLORREF bg = m_pDevice ? m_pDevice->getBackgroundColor() : 0;
  image.fill(QColor(ODGETRED(bg), ODGETGREEN(bg), ODGETBLUE(bg)));
  pImage = odgiCreateRasterImage(image);
}
