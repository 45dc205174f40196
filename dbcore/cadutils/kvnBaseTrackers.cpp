/*
 * Gives a tracker that draws itself a graphics model made by a view's device, and turns world
 * points into device pixels. Adding the tracker to a view first makes the model if none is held,
 * and a state change then marks that model as modified. The template bodies live here and are
 * instantiated at the end of the file.
 */
#include "kvnBaseTrackers.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "OdGsDevice.h"
#include "OdGsView.h"
#include "OdResBuf.h"

#include <cmath>

namespace kvn {
namespace utils {
namespace tracker {

void TrackerModel::setModel(OdGsModelPtr model)
{
  if (model.get() != m_pModel.get())
    m_pModel = model;
}

void TrackerModel::makeModel(OdGsView* pView, bool force)
{
  if (!pView || (!force && hasModel()) || !pView->device())
    return;
  setModel(pView->device()->createModel());
  if (hasModel())
  {
    m_pModel->setRenderType(OdGsModel::kDirect);
    m_pModel->setEnableViewExtentsCalculation(false);
  }
}

void TrackerModel::invalidateModel(OdGiDrawable* pDrawable)
{
  if (hasModel())
    m_pModel->onModified(pDrawable, static_cast<OdGiDrawable*>(nullptr));
}

OdInt32 roundToDeviceCoordinate(double value)
{
  // Half a unit is added away from zero before the fraction is cut: 2.5 becomes 3, -2.5 becomes -3
  // and 2.4 becomes 2.
  const double rounded = std::trunc(value >= 0.0 ? value + 0.5 : value - 0.5);
  // NaN fails both tests too.
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
    throw OdError(OdResult(310));
  return OdInt32(rounded);
}

void pickBox(OdGsView* pView, OdDbDatabase* pDb, const OdGePoint3d& point, OdGsDCPoint box[2])
{
  const OdGePoint3d device = pView->worldToDeviceMatrix() * point;
  // With PICKBOX 3 and a device x of 10, half is 1.5, so the box runs from 8.5 to 11.5, rounded to
  // 9 and 12.
  const double half = pDb->getSysVar(OD_T("PICKBOX"))->getInt16() * 0.5;
  box[0] = OdGsDCPoint(roundToDeviceCoordinate(device.x - half), roundToDeviceCoordinate(device.y - half));
  box[1] = OdGsDCPoint(roundToDeviceCoordinate(device.x + half), roundToDeviceCoordinate(device.y + half));
}

namespace {

OdDbDatabase* checked(OdDbDatabase* pDb)
{
  if (!pDb)
    throw OdError(OdResult(418));
  return pDb;
}

} // namespace

template <class TTracker>
DrawableTracker<TTracker>::DrawableTracker(OdDbDatabase* pDb) : m_pDb(checked(pDb))
{
}

template <class TTracker> int DrawableTracker<TTracker>::addDrawables(OdGsView* pView)
{
  makeModel(pView, false);
  if (pView)
    pView->add(drawable(), model());
  return 1;
}

template <class TTracker> void DrawableTracker<TTracker>::removeDrawables(OdGsView* pView)
{
  if (pView)
    pView->erase(drawable());
}

// Another tracker kind needs its own line here, or its users will not link.
template class DrawableTracker<OdEdPointTracker>;
template class DrawableTracker<OdEdPointDefTracker>;
template class DrawableTracker<OdSSetTracker>;

} // namespace tracker
} // namespace utils
} // namespace kvn
