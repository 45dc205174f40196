/*
 * Appends a new scene wrapper to the drawing and then has it load the FBX file, erasing it again
 * when the load fails. The path checks come first, so a null result for a missing file leaves the
 * drawing untouched. Render sessions stay suspended from just after those checks until the return.
 */
#include "kvnDbFbxImport.h"

#include "IkvnGraphics.h"
#include "IkvnConsole.h"
#include "kvnDbFbxSceneWrapper.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbViewport.h"

#include <QFileInfo>

#include <exception>

namespace
{
// Suspends the render sessions for its lifetime.
class RenderSessionPause
{
public:
  explicit RenderSessionPause(IkvnGraphics* app) : m_app(app)
  {
    if (m_app)
      m_app->suspendRenderSessions();
  }
  ~RenderSessionPause()
  {
    if (m_app)
      m_app->resumeRenderSessions();
  }
  RenderSessionPause(const RenderSessionPause&) = delete;
  RenderSessionPause& operator=(const RenderSessionPause&) = delete;

private:
  IkvnGraphics* m_app;
};

// Paper space with an active viewport numbered above 1 means the user works through a floating
// viewport, so the wrapper goes to model space; number 1 is the sheet itself.
OdDbObjectId targetSpace(OdDbDatabase* pDb)
{
  OdDbObjectId space = pDb->currentSpaceId();
  if (space == pDb->getPaperSpaceId())
  {
    OdDbViewportPtr pViewport = OdDbViewport::cast(pDb->activeViewportId().openObject(OdDb::kForRead));
    if (!pViewport.isNull() && pViewport->number() > 1)
      space = pDb->getModelSpaceId();
  }
  return space;
}
}

OdDbEntityPtr kvnImportFbx(OdDbDatabase* pDb, const OdString& path, bool importMaterials, bool useMaterialAliases,
                           bool useHeuristicMaterialMatch, bool useExistingMaterialsIfAny,
                           bool preserveImportedMapsAndColors, IkvnGraphics* app,
                           const std::function<void(const QString&)>& report)
{
  const QString file = path.toQString();
  if (!pDb || file.isEmpty() || !QFileInfo(file).isFile())
    return OdDbEntityPtr();
  RenderSessionPause pause(app);

  kvnDbFbxSceneWrapperPtr pWrapper = kvnDbFbxSceneWrapper::createObject();
  pWrapper->setDatabaseDefaults(pDb);
  pWrapper->setMaterialsImportOptions(importMaterials, useMaterialAliases, useHeuristicMaterialMatch,
                                      useExistingMaterialsIfAny, preserveImportedMapsAndColors);
  OdDbBlockTableRecordPtr pSpace = targetSpace(pDb).safeOpenObject(OdDb::kForWrite);
  pSpace->appendOdDbEntity(pWrapper);
  // Releases the block record before the load, so it is not held open for write while the file is
  // read.
  pSpace = nullptr;
  QString reason;
  // Only the load is guarded: an exception from opening the space or appending reaches the caller,
  // with the sessions still resumed by the destructor.
  try
  {
    if (pWrapper->setSourceFile(path))
      return pWrapper;
    reason = pWrapper->lastLoadError();
  }
  catch (const OdError& e)
  {
    reason = e.description().toQString();
  }
  catch (const std::exception& e)
  {
    reason = QString::fromUtf8(e.what());
  }

  const QString message = QStringLiteral("cannot read %1: %2").arg(file, reason);
  if (report)
    report(message);
  else if (IkvnConsole* console = getConsole())
    console->printMessage(message);
  // The wrapper is already in the drawing here, so returning null alone would leave an empty one
  // behind.
  pWrapper->erase(true);
  return OdDbEntityPtr();
}
