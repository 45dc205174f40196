#include "kvnDbIfcReprProxy.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbTaggedFiler.h"
#include "OdGeExtents3d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "kvnFiledCounts.h"

#include <QByteArray>
#include <QString>

#include <unistd.h>

ODRX_DEFINE_MEMBERS_EX(kvnDbIfcReprProxy, OdDbEntity, DBOBJECT_CONSTR, 23, 0, 3069, OD_T("KVNDBIFCREPRPROXY"),
                       OD_T("kvnDbIfcReprProxy | Description : KVN Custom Object"))

namespace
{
// The least a held entity takes in a record: a class name that is not empty
// and the entity's own fields.
const OdUInt64 kEntityRecordBytes = 8;

// How deep proxies are being read inside proxies on this thread.
thread_local int t_nesting = 0;

struct NestingScope
{
  NestingScope() { ++t_nesting; }
  ~NestingScope() { --t_nesting; }
};
} // namespace

kvnDbIfcReprProxy::kvnDbIfcReprProxy() = default;
kvnDbIfcReprProxy::~kvnDbIfcReprProxy() = default;

#define KVN_PROXY_TEXT(Name, member)                                                                                   \
  void kvnDbIfcReprProxy::set##Name(const OdString& text)                                                              \
  {                                                                                                                    \
    assertWriteEnabled();                                                                                              \
    member = text;                                                                                                     \
  }                                                                                                                    \
  OdString kvnDbIfcReprProxy::get##Name() const                                                                        \
  {                                                                                                                    \
    assertReadEnabled();                                                                                               \
    return member;                                                                                                     \
  }
KVN_PROXY_TEXT(IfcClassInstance, m_ifcClassInstance)
KVN_PROXY_TEXT(IfcGlobalId, m_ifcGlobalId)
KVN_PROXY_TEXT(IfcName, m_ifcName)
KVN_PROXY_TEXT(IfcDescription, m_ifcDescription)
KVN_PROXY_TEXT(IfcProjectName, m_ifcProjectName)
KVN_PROXY_TEXT(IfcSiteName, m_ifcSiteName)
KVN_PROXY_TEXT(IfcBuildingName, m_ifcBuildingName)
KVN_PROXY_TEXT(IfcBuildingStoreyName, m_ifcBuildingStoreyName)
#undef KVN_PROXY_TEXT

void kvnDbIfcReprProxy::appendDbEntity(OdSmartPtr<OdDbEntity> entity)
{
  assertWriteEnabled();
  if (entity.isNull())
    throw OdError(eNullPtr);
  m_dbEntities.append(entity);
}

OdArray<OdSmartPtr<OdDbEntity>> kvnDbIfcReprProxy::getDbEntities() const
{
  assertReadEnabled();
  return m_dbEntities;
}

void kvnDbIfcReprProxy::dumpDebug() const
{
  assertReadEnabled();
  QString text = QStringLiteral(">>>>>\n");
  const std::pair<const char*, const OdString*> lines[] = {
    {"m_ifcGlobalId", &m_ifcGlobalId},       {"m_ifcName", &m_ifcName},
    {"m_ifcDescription", &m_ifcDescription}, {"m_ifcProjectName", &m_ifcProjectName},
    {"m_ifcSiteName", &m_ifcSiteName},       {"m_ifcBuildingName", &m_ifcBuildingName},
    {"m_ifcBuildingStoreyName", &m_ifcBuildingStoreyName}};
  for (const auto& line : lines)
    text += QString::fromLatin1(line.first) + QStringLiteral(": ") + line.second->toQString() + QLatin1Char('\n');
  text += QStringLiteral("m_dbEntities.size(): %1\n").arg(m_dbEntities.size());
  // The system's text encoding, whether the output is a terminal, a file or a pipe.
  const QByteArray bytes = text.toLocal8Bit();
  const char* at = bytes.constData();
  for (qint64 left = bytes.size(); left > 0;)
  {
    const ssize_t n = ::write(STDOUT_FILENO, at, size_t(left));
    if (n <= 0)
      return;
    at += n;
    left -= n;
  }
}

bool kvnDbIfcReprProxy::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  for (const OdSmartPtr<OdDbEntity>& entity : m_dbEntities)
    pWd->geometry().draw(entity.get());
  return true;
}

OdResult kvnDbIfcReprProxy::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  OdArray<OdSmartPtr<OdDbEntity>> moved;
  moved.reserve(m_dbEntities.size());
  for (const OdSmartPtr<OdDbEntity>& entity : m_dbEntities)
  {
    OdDbEntityPtr copy;
    const OdResult res = entity->getTransformedCopy(xform, copy);
    if (res != eOk)
      return res;
    moved.append(copy);
  }
  m_dbEntities = moved;
  return eOk;
}

OdResult kvnDbIfcReprProxy::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  OdGeExtents3d all;
  for (const OdSmartPtr<OdDbEntity>& entity : m_dbEntities)
  {
    OdGeExtents3d e;
    if (entity->getGeomExtents(e) == eOk)
      all.addExt(e);
  }
  if (!all.isValidExtents())
    return eInvalidExtents;
  extents = all;
  return eOk;
}

void kvnDbIfcReprProxy::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbEntity::dwgOutFields(filer);
  filer->wrInt64(kVersion);
  filer->wrString(m_ifcGlobalId);
  filer->wrString(m_ifcName);
  filer->wrString(m_ifcDescription);
  filer->wrString(m_ifcProjectName);
  filer->wrString(m_ifcSiteName);
  filer->wrString(m_ifcBuildingName);
  filer->wrString(m_ifcBuildingStoreyName);
  filer->wrString(m_ifcClassInstance);
  // The entities; into a pack, only while it stays within what a reader takes.
  const auto writeEntities = [this](OdDbDwgFiler* to, const OdDbTaggedFiler* pack) {
    to->wrInt32(OdInt32(m_dbEntities.size()));
    for (const OdSmartPtr<OdDbEntity>& entity : m_dbEntities)
    {
      to->wrString(entity->isA()->name());
      entity->dwgOutFields(to);
      if (pack && pack->length() > kMaxPackedBytes)
        return false;
    }
    return true;
  };
  // A drawing file holds the meshes packed: their records repeat much (zero
  // texture coordinates, like normals, one material). Other filers keep
  // references and ids, which only they translate: in line.
  OdSmartPtr<OdDbTaggedFiler> packed;
  if (filer->filerType() == OdDb::kFileFiler)
  {
    packed = OdDbTaggedFiler::create(OdDb::kFileFiler, filer->database());
    if (!writeEntities(packed, packed.get()))
      packed.release();
  }
  // A pack larger than a reader takes goes in line too, the pack given up
  // at the entity that passed the bound.
  if (packed.isNull())
  {
    filer->wrInt8(kEntitiesInLine);
    writeEntities(filer, nullptr);
    return;
  }
  filer->wrInt8(kEntitiesZstdPacked);
  packed->writePackedTo(filer, 0, OdDbTaggedFiler::Packing::kZstd);
}

// Read into temporaries and taken over only when the whole record was read.
OdResult kvnDbIfcReprProxy::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  const OdResult base = OdDbEntity::dwgInFields(filer);
  if (base != eOk)
    return base;
  const OdInt64 stamp = filer->rdInt64();
  if (stamp != kVersion && stamp != kVersionInLine && stamp != kVersionWithoutClass)
    return eInvalidDrawing;
  OdString texts[7];
  for (OdString& text : texts)
    text = filer->rdString();
  const OdString className = stamp != kVersionWithoutClass ? filer->rdString() : OdString();
  OdInt8 form = kEntitiesInLine;
  if (stamp == kVersion)
    form = filer->rdInt8();
  if (form != kEntitiesInLine && form != kEntitiesPacked && form != kEntitiesZstdPacked)
    return eInvalidDrawing;
  OdSmartPtr<OdDbTaggedFiler> packed;
  OdDbDwgFiler* from = filer;
  if (form != kEntitiesInLine)
  {
    packed = OdDbTaggedFiler::readPackedFrom(filer, kMaxPackedBytes,
                                             form == kEntitiesZstdPacked ? OdDbTaggedFiler::Packing::kZstd
                                                                         : OdDbTaggedFiler::Packing::kDeflate);
    from = packed.get();
  }
  const OdInt32 count = from->rdInt32();
  if (!kvnFiledCountFits(from, count, kEntityRecordBytes))
    return eInvalidInput;
  if (count > 0 && t_nesting >= kMaxNesting)
    return eInvalidInput;
  NestingScope nesting;
  OdDbDatabase* pDb = filer->database();
  const OdRxClass* entityClass = OdDbEntity::desc();
  OdArray<OdSmartPtr<OdDbEntity>> entities;
  entities.reserve(OdUInt32(count));
  for (OdInt32 i = 0; i < count; ++i)
  {
    // Only entity classes are made: the name is looked up before anything is
    // created. Every slot holds an entity (an empty name has no record of its own).
    const OdString name = from->rdString();
    OdRxClass* cls = name.isEmpty() ? nullptr : odrxGetClass(name);
    if (!cls || !entityClass || !cls->isDerivedFrom(entityClass))
      return eNotThatKindOfClass;
    OdSmartPtr<OdDbEntity> entity = OdDbEntity::cast(cls->create());
    if (entity.isNull())
      return eNotThatKindOfClass;
    if (pDb)
      entity->setDatabaseDefaults(pDb);
    const OdResult res = entity->dwgInFields(from);
    if (res != eOk)
      return res;
    entities.append(entity);
  }
  // A packed record holds the entities and nothing after them.
  if (packed && !packed->atEnd())
    return eInvalidDrawing;
  m_ifcGlobalId = texts[0];
  m_ifcName = texts[1];
  m_ifcDescription = texts[2];
  m_ifcProjectName = texts[3];
  m_ifcSiteName = texts[4];
  m_ifcBuildingName = texts[5];
  m_ifcBuildingStoreyName = texts[6];
  m_ifcClassInstance = className;
  m_dbEntities = entities;
  return eOk;
}
