/*
 * Ties an IFC file to the drawing layer: the context turns ids into drawables, and the manager
 * builds a layout helper around a device with one view of the file's contents. The context needs
 * its file from setDatabase before setupActiveLayoutViews runs, because the model and project come
 * from there.
 */
#include "OdIfcGsManager.h"

#include "OdRxObjectImpl.h"

OdSmartPtr<OdGiContextForIfcDatabase> OdGiContextForIfcDatabase::createObject()
{
  return OdRxObjectImpl<OdGiContextForIfcDatabase>::createObject();
}

void OdGiContextForIfcDatabase::setDatabase(OdIfcFile* pFile, bool bHold)
{
  m_pFile = pFile;
  // Without the hold only the raw pointer remains, so the caller must keep the file alive while
  // the context is in use.
  m_pHeld = bHold ? OdIfcFilePtr(pFile) : OdIfcFilePtr();
}

OdGiDrawablePtr OdGiContextForIfcDatabase::openDrawable(OdDbStub* drawableId)
{
  const OdDAIObjectId id(drawableId);
  // An id from another file's model is refused.
  if (!id.isValid() || !m_pFile || id.owningModel() != m_pFile->getModelInMode().get())
    return OdGiDrawablePtr();
  return OdGiDrawablePtr(OdIfc::drawableOf(id.openObject().get()));
}

OdGsIfcLayoutHelperPtr OdIfcGsManager::setupActiveLayoutViews(OdGsDevice* pDevice, OdGiContextForIfcDatabase* pContext)
{
  OdIfcFile* pFile = pContext ? pContext->getDatabase() : nullptr;
  OdDAI::Model* model = pFile ? pFile->getModelInMode().get() : nullptr;
  if (!pDevice || !model)
    return OdGsIfcLayoutHelperPtr();
  const OdDAIObjectId project = pFile->getProjectId();
  OdGsIfcLayoutHelperPtr pHelper = OdRxObjectImpl<OdGsIfcLayoutHelper>::createObject();
  pHelper->m_pDevice = pDevice;
  pHelper->m_pContext = pContext;
  pDevice->setUserGiContext(pContext);
  OdGsClientViewInfo info;
  info.viewportId = 1;
  OdGsViewPtr pView = pDevice->createView(&info, false);
  pView->setUserGiContext(pContext);
  pDevice->addView(pView.get());
  // The model stays null when the context wants none, and the add calls below pass that null on.
  if (pContext->useGsModel())
    pHelper->m_pModel = pDevice->createModel();
  if (!project.isNull())
    pView->add(OdIfc::drawableOf(project.openObject().get()), pHelper->m_pModel.get());
  else
    // No project, so no structure to walk: every product draws alone.
    for (const OdDAIObjectId& id : model->getEntityExtent("IfcProduct"))
      pView->add(OdIfc::drawableOf(id.openObject().get()), pHelper->m_pModel.get());
  pHelper->makeViewActive(pView.get());
  return pHelper;
}
