/*
 * Gives help entities their common layer, linetype and colour, and holds the shared first steps of
 * reading their records. applyHelpLook() first makes sure that the linetype and layer exist and
 * then sets only what the drawing has. The reading helpers build on readEntityAndVersion(), so the
 * version word sits in the same place in every record read through them.
 */
#include "kvnHelpLook.h"

#include "IkvnConsole.h"
#include "IkvnProjectManager.h"

#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdError.h"

#include <QCoreApplication>

namespace HL {

const OdString& helpLayerName()
{
  static const OdString name(OD_T("Help lines"));
  return name;
}

const OdString& helpLinetypeName()
{
  static const OdString name(OD_T("Dashed"));
  return name;
}

namespace {

void tellLayerFailure(const QString& text)
{
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(text), 0);
}

} // namespace

bool ensureHelpLayer(OdDbDatabase* db, const OdString& name)
{
  if (!db)
    return false;
  OdDbSymbolTablePtr table = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  if (!table->has(name))
  {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    try
    {
      layer->setName(name);
      table->add(layer);
    }
    catch (const OdError& error)
    {
      tellLayerFailure(QCoreApplication::translate("kvnDbHelpCurve", "Fail to add layer : ") +
                       error.description().toQString());
    }
    catch (...)
    {
      tellLayerFailure(QCoreApplication::translate("kvnDbHelpCurve", "Fail to add layer"));
    }
  }
  // Asked again because a failed add was caught above and only told to the user.
  return table->has(name);
}

bool ensureHelpLinetype(OdDbDatabase* db, const OdString& name)
{
  if (!db)
    return false;
  OdDbSymbolTablePtr table = db->getLinetypeTableId().safeOpenObject(OdDb::kForRead);
  if (!table->has(name))
  {
    const QString file = kvnTemplatesFolder() + QStringLiteral("/acadiso.lin");
    db->loadLineTypeFile(name, OdString::fromQString(file), OdDb::kDltIgnore, OdDb::kTextFileEncodingDefault);
  }
  return table->has(name);
}

void applyHelpLook(OdDbEntity* entity, const OdCmColor& color)
{
  try
  {
    // An entity outside a drawing gives a null database; both calls below then answer false and
    // only the colour is set.
    OdDbDatabase* db = entity->database();
    const bool linetype = ensureHelpLinetype(db, helpLinetypeName());
    const bool layer = ensureHelpLayer(db, helpLayerName());
    entity->setColor(color, true);
    if (linetype)
    {
      entity->setLinetype(helpLinetypeName(), true);
      entity->setLinetypeScale(kHelpLinetypeScale, true);
    }
    if (layer)
      entity->setLayer(helpLayerName(), true, false);
  }
  catch (const OdError&)
  {
  }
}

OdResult readEntityAndVersion(OdDbEntity* entity, OdDbDwgFiler* pFiler, OdInt64& version)
{
  // The qualified call is needed: a virtual one would enter the entity's own dwgInFields(), which
  // may itself have called this function, as kvnDbHelpPoint does, and would recurse.
  const OdResult res = entity->OdDbEntity::dwgInFields(pFiler);
  if (res == eOk)
    version = pFiler->rdInt64();
  return res;
}

bool readRecordStart(OdDbEntity* entity, OdDbDwgFiler* pFiler, OdInt64 known, OdResult& res)
{
  OdInt64 version = 0;
  res = readEntityAndVersion(entity, pFiler, version);
  if (res != eOk)
    return false;
  // With a known version of 10, a record of 11 is refused, while 9 keeps eOk and still answers
  // false.
  if (version > known)
    res = eInvalidFileVersion;
  return version == known;
}

OdResult readEmbeddedEntity(OdDbEntity* entity, OdDbDwgFiler* pFiler)
{
  entity->setDatabaseDefaults(pFiler->database(), false);
  const OdResult res = entity->dwgInFields(pFiler);
  // A read that ran past the end may show only in the filer's status, so that is what a successful
  // read returns.
  return res == eOk ? pFiler->filerStatus() : res;
}

} // namespace HL
