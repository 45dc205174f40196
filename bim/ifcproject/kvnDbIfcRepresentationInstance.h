#ifndef KVN_DB_IFC_REPRESENTATION_INSTANCE_H
#define KVN_DB_IFC_REPRESENTATION_INSTANCE_H

// The entity that draws one IFC product of a linked IFC file: polygon meshes
// that belong to no database, placed by one transformation and filed inside
// the entity's own record. The BIM panels read and set its selection, the
// model update its highlight, the 3D PDF export its meshes.
#include "kvnBimIfcInterfaces.h"

#include "OdDbEntity.h"
#include "OdGeMatrix3d.h"

#include <vector>

class kvnDbPolyMesh;

class kvnDbIfcRepresentationInstance : public OdDbEntity, public kvnIBimIfcRepresentationData
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbIfcRepresentationInstance);

  static constexpr OdInt64 K_VERSION_202301101231 = 202301101231LL;
  static constexpr OdInt64 K_CURRENT_VERSION = K_VERSION_202301101231;

  kvnDbIfcRepresentationInstance();
  ~kvnDbIfcRepresentationInstance() override;

  // Shares the mesh with the caller; eNullPtr (418) thrown for null.
  void appendPolyMesh(kvnDbPolyMesh* mesh);
  const std::vector<OdSmartPtr<kvnDbPolyMesh>>& polyMeshes() const;

  // kvnIBimIfcRepresentationData
  bool isHighlighted() const override { return m_isHighlighted; }
  bool isSelected() const override { return m_isSelected; }
  // No open-state check and no undo record: the panels' state, not the drawing's.
  void setIsSelected(bool selected) override { m_isSelected = selected; }
  void setTransformation(const OdGeMatrix3d& xform) override;
  OdGeMatrix3d getTransformation() const override;
  bool areVisDataTriangulated(unsigned long) const override { return true; }
  unsigned long getVisDataCount(unsigned long subentIndex) const override;
  const kvn::polymesh::VisualizationData* getVisDataAt(unsigned long index,
                                                      unsigned long subentIndex) const override;
  unsigned long getVisDataSubentCount() const override { return 1; }

  // Read whole or refused: eNullPtr without a database, eInvalidFileVersion
  // for a newer stamp, eInvalidInput for a mesh count the record cannot hold,
  // a mesh's own refusal; the entity keeps what it held then.
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* wd) const override;
  void subHighlight(bool bDoIt, const OdDbFullSubentPath* pSubId, bool highlightAll) const override;

private:
  OdGeMatrix3d m_transformation;
  std::vector<OdSmartPtr<kvnDbPolyMesh>> m_polyMeshes;
  mutable bool m_isHighlighted = false;
  bool m_isSelected = false;
};
typedef OdSmartPtr<kvnDbIfcRepresentationInstance> kvnDbIfcRepresentationInstancePtr;

#endif
