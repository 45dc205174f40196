// For the picking benchmarks: a plain vectorizing device of 1000 x 1000
// pixels with one view of the scene's model space, and the view's selection
// timed with a counting reactor.
#pragma once

#include "kvnBenchGs.h"

#include "OdDbDatabase.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsModel.h"
#include "OdGsView.h"
#include "OdRxObjectImpl.h"

#include <benchmark/benchmark.h>

// What a picking scene holds: its drawing, and the device, view and model of
// its view of model space.
struct kvnBenchModelViewScene
{
  OdDbDatabasePtr pDb;
  OdGiContextForDbDatabasePtr pContext;
  OdGsDevicePtr pDevice;
  OdGsViewPtr pView;
  OdGsModelPtr pModel;
};

// One pick at the device's centre: records every entity and builds the index.
inline void kvnBenchPrimeSelection(OdGsView* view)
{
  kvnBenchHitCounter counter;
  const OdGsDCPoint p(500, 500);
  view->select(&p, 1, &counter, OdGsView::kPoint);
}

// The view from `position` onto `target` over `field` x `field` units: the
// scene holds pDb and gets pContext, pDevice, pView and pModel.
template <class Scene>
void kvnBenchViewModelSpace(Scene& scene, const OdGePoint3d& position, const OdGePoint3d& target, double field)
{
  scene.pContext = OdGiContextForDbDatabase::createObject();
  scene.pContext->setDatabase(scene.pDb);
  scene.pDevice = OdRxObjectImpl<OdGsBaseVectorizeDevice, OdGsDevice>::createObject();
  scene.pDevice->setUserGiContext(scene.pContext);
  scene.pDevice->onSize(OdGsDCRect(OdGsDCPoint(0, 1000), OdGsDCPoint(1000, 0)));
  scene.pView = scene.pDevice->createView();
  scene.pDevice->addView(scene.pView);
  scene.pView->setView(position, target, OdGeVector3d::kYAxis, field, field);
  scene.pModel = scene.pDevice->createModel();
  OdDbObjectPtr pModelSpace = scene.pDb->getModelSpaceId().safeOpenObject();
  scene.pView->add(pModelSpace, scene.pModel);
}

// The view's selection of the points in that mode, timed; its hits counted.
inline void kvnBenchTimeSelect(benchmark::State& state, OdGsView* view, const OdGsDCPoint* points, int count,
                               OdGsView::SelectionMode mode)
{
  long hits = 0;
  for (auto _ : state)
  {
    kvnBenchHitCounter counter;
    view->select(points, count, &counter, mode);
    hits = counter.hits;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = double(hits);
}
