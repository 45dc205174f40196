// For the picking benchmarks: a plain vectorizing device of 1000 x 1000
// pixels with one view of the scene's model space, from `position` onto
// `target` over `field` x `field` units. The scene holds pDb and gets
// pContext, pDevice, pView and pModel.
#pragma once

#include "OdDbDatabase.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsModel.h"
#include "OdGsView.h"
#include "OdRxObjectImpl.h"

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
