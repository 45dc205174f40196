// A DXF file (ASCII or binary; the seeds are ezdxf's files of every entity
// kind, made by tools/dxfcheck/check.py): read into a drawing, or refused
// with nothing read; read again in small parts on several threads, with its
// common block references read the general way, it gives the same drawing
// or the same refusal; a drawing read is asked for its
// entities' DXF data and extents, saved as DXF and read back, and written as
// R2000.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbDxfFile.h"
#include "OdDbDxfFiler.h"
#include "OdDbEntity.h"

int kvnFuzzDxf(const uint8_t* data, size_t size)
{
  OdDbHostAppServices* pServices = kvnFuzzPlatform();
  kvnFuzzRegisterHelpEntities();
  const QString path =
    kvnFuzzWrite(QStringLiteral("input.dxf"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
  OdDbDatabasePtr pDb = OdDbDatabase::createObject();
  pDb->setAppServices(pServices);
  OdString refusal;
  try
  {
    pDb->readFile(OdString::fromQString(path), false, Oda::kShareDenyNo);
  }
  catch (const OdError& e)
  {
    if (pDb->numObjects() != 0)
      kvnFuzzFail("a refused DXF file left objects behind");
    refusal = e.description();
  }
  if (OdDbDxfFile::looksLikeDxf(data, size))
  {
    OdDbDatabasePtr pParts = OdDbDatabase::createObject();
    pParts->setAppServices(pServices);
    OdString partsRefusal;
    try
    {
      OdDbDxfFile::readInto(pParts, data, size, OdString::fromQString(path), OdDbDxfFile::ReadParts{16, 1, 4, false});
    }
    catch (const OdError& e)
    {
      partsRefusal = e.description();
    }
    if (partsRefusal != refusal)
    {
      fprintf(stderr, "kvnFuzz: \"%s\" against \"%s\"\n", refusal.toUtf8().c_str(), partsRefusal.toUtf8().c_str());
      kvnFuzzFail("a DXF file read in parts is not read as it is whole");
    }
    if (refusal.isEmpty())
    {
      std::string whole, parts;
      try
      {
        OdDbDxfFile::write(pDb, whole, OdDb::kDHL_CURRENT);
        OdDbDxfFile::write(pParts, parts, OdDb::kDHL_CURRENT);
      }
      catch (const OdError& e)
      {
        fprintf(stderr, "kvnFuzz: %s\n", e.description().toUtf8().c_str());
        kvnFuzzFail("a DXF file that was read cannot be written as DXF");
      }
      if (whole != parts)
        kvnFuzzFail("a DXF file read in parts gives another drawing");
    }
  }
  if (!refusal.isEmpty())
    return 0;
  kvnFuzzForEachEntity(pDb, [](OdDbBlockTableRecord*, OdDbEntity* pEnt) {
    oddbEntGet(pEnt->objectId());
    OdGeExtents3d ext;
    pEnt->getGeomExtents(ext);
  });
  // What was read is saved as DXF, and what was saved reads again.
  const OdString saved = OdString::fromQString(kvnFuzzPath(QStringLiteral("saved.dxf")));
  try
  {
    pDb->writeFile(saved, OdDb::kDxf);
  }
  catch (const OdError& e)
  {
    fprintf(stderr, "kvnFuzz: %s\n", e.description().toUtf8().c_str());
    kvnFuzzFail("a DXF file that was read cannot be saved");
  }
  try
  {
    OdDbDatabasePtr pAgain = odDbReadDrawing(saved, pServices);
  }
  catch (const OdError& e)
  {
    fprintf(stderr, "kvnFuzz: %s\n", e.description().toUtf8().c_str());
    kvnFuzzFail("a saved DXF file cannot be read again");
  }
  // Also as R2000 (the modeller data of ACDSDATA converted into the entities' text).
  try
  {
    std::string older;
    OdDbDxfFile::write(pDb, older, OdDb::kDHL_1015);
  }
  catch (const OdError& e)
  {
    fprintf(stderr, "kvnFuzz: %s\n", e.description().toUtf8().c_str());
    kvnFuzzFail("a DXF file that was read cannot be written as R2000");
  }
  return 0;
}
