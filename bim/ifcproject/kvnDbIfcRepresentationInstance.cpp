/*
 * Holds a list of meshes and one matrix and gives them out in three ways: drawn under the matrix,
 * read one by one as visualization data, or carried through a filer. The two filer methods must
 * stay in step field for field: version stamp, sixteen matrix values row by row, mesh count, then
 * the fields of each mesh. The highlight and selection flags are not in that record, so reading
 * one leaves both as they were.
 */
#include "kvnDbIfcRepresentationInstance.h"

#include "kvnDbPolyMesh.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbIfcRepresentationInstance, OdDbEntity, DBOBJECT_CONSTR, 23, 0, 3069,
                       OD_T("KVNDBIFCREPRESENTATIONINSTANCE"),
                       OD_T("kvnDbIfcRepresentationInstance | Description : KVN Custom Object"))

namespace
{
// The least a filed mesh takes: its stamp.
const OdUInt64 kMeshRecordBytes = 8;
} // namespace

kvnDbIfcRepresentationInstance::kvnDbIfcRepresentationInstance() = default;
kvnDbIfcRepresentationInstance::~kvnDbIfcRepresentationInstance() = default;

void kvnDbIfcRepresentationInstance::appendPolyMesh(kvnDbPolyMesh* mesh)
{
  assertWriteEnabled();
  // Nulls are kept out here and by the isNull test in dwgInFields, which is why drawing, filing
  // and getVisDataAt use the list's pointers without testing them.
  if (!mesh)
    throw OdError(eNullPtr);
  m_polyMeshes.push_back(OdSmartPtr<kvnDbPolyMesh>(mesh));
}

const std::vector<OdSmartPtr<kvnDbPolyMesh>>& kvnDbIfcRepresentationInstance::polyMeshes() const
{
  return m_polyMeshes;
}

void kvnDbIfcRepresentationInstance::setTransformation(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  m_transformation = xform;
}

OdGeMatrix3d kvnDbIfcRepresentationInstance::getTransformation() const
{
  assertReadEnabled();
  return m_transformation;
}

unsigned long kvnDbIfcRepresentationInstance::getVisDataCount(unsigned long) const
{
  return static_cast<unsigned long>(m_polyMeshes.size());
}

const kvn::polymesh::VisualizationData* kvnDbIfcRepresentationInstance::getVisDataAt(unsigned long index,
                                                                                     unsigned long) const
{
  // Valid indexes run from 0 to getVisDataCount() - 1: with two meshes, index 2 gives null, and so
  // does index 0 on an empty list. The second argument plays no part, as there is one subentity.
  if (index >= m_polyMeshes.size())
    return nullptr;
  return &m_polyMeshes[index]->getVisData();
}

bool kvnDbIfcRepresentationInstance::subWorldDraw(OdGiWorldDraw* wd) const
{
  assertReadEnabled();
  // Must be paired with the pop below, or the matrix would also act on what is drawn after this
  // entity.
  wd->geometry().pushModelTransform(m_transformation);
  for (const OdSmartPtr<kvnDbPolyMesh>& mesh : m_polyMeshes)
    wd->geometry().draw(mesh.get());
  wd->geometry().popModelTransform();
  return true;
}

void kvnDbIfcRepresentationInstance::subHighlight(bool bDoIt, const OdDbFullSubentPath* pSubId,
                                                  bool highlightAll) const
{
  m_isHighlighted = bDoIt;
  OdDbEntity::subHighlight(bDoIt, pSubId, highlightAll);
}

void kvnDbIfcRepresentationInstance::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbEntity::dwgOutFields(filer);
  filer->wrInt64(K_CURRENT_VERSION);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      filer->wrDouble(m_transformation(row, column));
  filer->wrInt64(OdInt64(m_polyMeshes.size()));
  for (const OdSmartPtr<kvnDbPolyMesh>& mesh : m_polyMeshes)
    mesh->dwgOutFields(filer);
}

// Read into fresh meshes and taken over only when the whole record was read,
// so an undo replaces the meshes and a refused record changes nothing.
OdResult kvnDbIfcRepresentationInstance::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  const OdResult base = OdDbEntity::dwgInFields(filer);
  if (base != eOk)
    return base;
  OdDbDatabase* pDb = filer->database();
  if (!pDb)
    return eNullPtr;
  if (filer->rdInt64() > K_CURRENT_VERSION)
    return eInvalidFileVersion;
  OdGeMatrix3d xform;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      xform(row, column) = filer->rdDouble();
  const OdInt64 count = filer->rdInt64();
  // The sign is tested first because a negative count would turn into a huge unsigned one.
  // Dividing the bytes left, not multiplying the count, cannot overflow: with 80 bytes left, 80 /
  // 8 allows 10 meshes, and a count of 11 is refused before a mesh is made.
  if (count < 0 || OdUInt64(count) > filer->bytesLeft() / kMeshRecordBytes)
    return eInvalidInput;
  OdRxClass* meshClass = kvnDbPolyMesh::desc();
  if (count > 0 && !meshClass)
    throw OdError(eNotInitializedYet, OD_T("kvnDbPolyMesh is not registered"));
  std::vector<OdSmartPtr<kvnDbPolyMesh>> meshes;
  for (OdInt64 i = 0; i < count; ++i)
  {
    OdSmartPtr<kvnDbPolyMesh> mesh = kvnDbPolyMesh::cast(meshClass->create());
    if (mesh.isNull())
      throw OdError(eNotInitializedYet, OD_T("kvnDbPolyMesh cannot be made"));
    mesh->setDatabaseDefaults(pDb);
    const OdResult res = mesh->dwgInFields(filer);
    if (res != eOk)
      return res;
    meshes.push_back(mesh);
  }
  m_transformation = xform;
  // The former meshes end up in the local vector, which drops its references to them on return.
  m_polyMeshes.swap(meshes);
  return eOk;
}
