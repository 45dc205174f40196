// A reduced drawing: the drawing itself or a copy of it read back from a
// file in a fresh temporary folder.
#include "kvnMeshReducer.h"

#include "IkvnApplication.h"

#include "OdDbHostAppServices.h"
#include "OdStreamBuf.h"

#include <QDir>
#include <QTemporaryDir>

// The copy keeps the drawing's file name: it is written through a stream,
// which leaves the name alone.
OdDbDatabasePtr kvnMeshReducer::copyDrawing(OdDbDatabase* pDb)
{
  QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("kvnMeshReduce-XXXXXX")));
  if (!folder.isValid())
    throw OdError(eCantOpenFile, L"no temporary folder for the drawing's copy");
  const QString path = folder.filePath(QStringLiteral("tempDb.dwg"));
  const OdString odPath = OdString::fromQString(path);
  {
    OdSmartPtr<OdWrFileBuf> pStream = OdWrFileBuf::open(odPath);
    pDb->writeFile(pStream.get(), OdDb::kDwg, OdDb::kDHL_CURRENT, true);
  }
  OdDbHostAppServices* pServices = pDb->appServices();
  if (!pServices)
    throw OdError(eNoDatabase);
  OdDbDatabasePtr pCopy = pServices->readFile(odPath, false, false, Oda::kShareDenyNo, OdPassword());
  if (IkvnApplication* app = IkvnApplication::instance())
    app->setDrawingUnits(pCopy, app->drawingUnits(pDb));
  return pCopy;
}

OdDbDatabasePtr kvnMeshReducer::makeDbReducedCopy(OdDbDatabasePtr pDb, const MeshReductionParams& params,
                                                  QString& report, bool makeCopy, bool threaded, QWidget* parent)
{
  if (pDb.isNull())
    return pDb;
  OdDbDatabasePtr pWork = makeCopy ? copyDrawing(pDb) : pDb;
  OdArray<OdDbObjectId> ids;
  ids.append(pWork->getModelSpaceId());
  // Every change to the drawing is made on this thread, so a threaded run
  // reduces here too, with nothing open on another thread.
  (void)threaded;
  (void)parent;
  reduceDbEntities(ids, params, report);
  return pWork;
}
