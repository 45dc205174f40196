#include "OdPrcFile.h"

#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <QUuid>

#include <unordered_map>

ODRX_CONS_DEFINE_MEMBERS(OdPrcBaseTessData, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrc3dTess, OdPrcBaseTessData, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrcPolyBrepModel, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrcPartDefinition, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrcProductOccurrence, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrcCategory1LineStyle, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrcFileStructure, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrcFile, OdRxObject, RXIMPL_CONSTR)

OdPrcUniqueId OdPrcUniqueId::generateUID()
{
  const QByteArray bytes = QUuid::createUuid().toRfc4122();
  OdUInt32 w[4] = {0, 0, 0, 0};
  for (int i = 0; i < 16; ++i)
    w[i / 4] = (w[i / 4] << 8) | OdUInt8(bytes[i]);
  OdPrcUniqueId id;
  id.id0 = w[0];
  id.id1 = w[1];
  id.id2 = w[2];
  id.id3 = w[3];
  return id;
}

OdRxObject* OdPrcObjectId::openObject() const
{
  return m_pStructure ? m_pStructure->object(m_index) : nullptr;
}

OdPrcObjectId OdPrcFileStructure::addObject(OdRxObject* pObject)
{
  if (!pObject)
    throw OdError(eNullObjectPointer);
  m_objects.push_back(OdRxObjectPtr(pObject));
  return OdPrcObjectId(this, OdUInt32(m_objects.size() - 1));
}

void OdPrcFile::addFileStructure(OdPrcFileStructure* pStructure)
{
  if (!pStructure)
    throw OdError(eNullObjectPointer);
  for (const OdPrcFileStructurePtr& p : m_structures)
    if (p.get() == pStructure)
      return;
  m_structures.push_back(OdPrcFileStructurePtr(pStructure));
}

namespace {

// A float triple by its bits: equal keys are the very same floats.
struct TripleKey
{
  OdUInt32 a, b, c;
  bool operator==(const TripleKey& o) const { return a == o.a && b == o.b && c == o.c; }
};
struct TripleHash
{
  size_t operator()(const TripleKey& k) const
  {
    return size_t(k.a) * 0x9E3779B97F4A7C15ull ^ (size_t(k.b) * 0xC2B2AE3D27D4EB4Full) ^ (size_t(k.c) + 0x165667B1u);
  }
};

TripleKey keyOf(const float* p)
{
  TripleKey k;
  std::memcpy(&k.a, p, 4);
  std::memcpy(&k.b, p + 1, 4);
  std::memcpy(&k.c, p + 2, 4);
  return k;
}

// The triples made unique; remap[old offset / 3] = new offset.
void mergeTriples(OdPrcFloatArray& values, std::vector<OdUInt32>& remap)
{
  const OdUInt32 n = values.size() / 3;
  remap.assign(n, 0);
  std::unordered_map<TripleKey, OdUInt32, TripleHash> seen;
  seen.reserve(n);
  OdPrcFloatArray merged;
  merged.reserve(values.size());
  const float* p = values.getPtr();
  for (OdUInt32 i = 0; i < n; ++i)
  {
    const auto found = seen.emplace(keyOf(p + 3 * i), merged.size());
    if (found.second)
      for (int k = 0; k < 3; ++k)
        merged.push_back(p[3 * i + k]);
    remap[i] = found.first->second;
  }
  values = merged;
}

} // namespace

void OdPrc3dTess::optimize(double tolerance)
{
  // Only exact merging is done: a positive tolerance merges nothing more.
  (void)tolerance;
  if (m_indices.size() % 2)
    return;
  std::vector<OdUInt32> pointMap, normalMap;
  mergeTriples(coordinates(), pointMap);
  mergeTriples(m_normals, normalMap);
  OdUInt32* idx = m_indices.asArrayPtr();
  for (OdUInt32 i = 0; i + 1 < m_indices.size(); i += 2)
  {
    if (idx[i] / 3 < normalMap.size())
      idx[i] = normalMap[idx[i] / 3];
    if (idx[i + 1] / 3 < pointMap.size())
      idx[i + 1] = pointMap[idx[i + 1] / 3];
  }
}

void odPrcInitialize()
{
  if (OdPrcFile::desc())
    return;
  OdPrcBaseTessData::rxInit();
  OdPrc3dTess::rxInit();
  OdPrcPolyBrepModel::rxInit();
  OdPrcPartDefinition::rxInit();
  OdPrcProductOccurrence::rxInit();
  OdPrcCategory1LineStyle::rxInit();
  OdPrcFileStructure::rxInit();
  OdPrcFile::rxInit();
}

void odPrcUninitialize()
{
  if (!OdPrcFile::desc())
    return;
  OdPrcFile::rxUninit();
  OdPrcFileStructure::rxUninit();
  OdPrcCategory1LineStyle::rxUninit();
  OdPrcProductOccurrence::rxUninit();
  OdPrcPartDefinition::rxUninit();
  OdPrcPolyBrepModel::rxUninit();
  OdPrc3dTess::rxUninit();
  OdPrcBaseTessData::rxUninit();
}
