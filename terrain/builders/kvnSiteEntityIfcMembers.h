#ifndef KVN_SITE_ENTITY_IFC_MEMBERS_H
#define KVN_SITE_ENTITY_IFC_MEMBERS_H

// The IFC members that site entities share: membership in the default IFC
// project's tree under the entity's key, the visualisation data of its mesh
// cache, and its items as one building element proxy with the five texts of
// its IFC record. The entity names its parts through the protected hooks.
#include "kvnBimIfcInterfaces.h"

#include "OdDbObjectId.h"
#include "OdSmartPtr.h"
#include "OdString.h"

class CEntityMeshManager;
class OdDbEntity;
class kvnDbPolyMesh;
struct kvnSiteEntityIfcData;

namespace OdIfc4x3_rc4
{
class IfcFaceBasedSurfaceModel;
class IfcFacetedBrep;
} // namespace OdIfc4x3_rc4

// The IFC 4.3 items of the walls, curbs and hedges: every mesh of the cache
// in order as one surface model, and the meshes merged into one as a faceted
// brep; null without a model or meshes.
OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> kvnIfcSurfaceModelOf(OdDAI::Model* model,
                                                                       const CEntityMeshManager& meshes);
OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep> kvnIfcFacetedBrepOf(OdDAI::Model* model, const CEntityMeshManager& meshes);

class kvnSiteEntityIfcMembers : public kvnIBimIfcDefaultProjectRepresentation,
                                public kvnIBimIfcRepresentationData,
                                public kvn::ifc::IReprItemData
{
public:
  // The five texts of the entity's IFC record.
  struct Texts
  {
    OdAnsiString guid;
    OdString name;
    OdString description;
    OdString objectType;
    OdString tag;
  };

  // kvnIBimIfcDefaultProjectRepresentation: eNullPtr for a null project,
  // eNullObjectId for a null id (and an erased one where the entity says so).
  OdResult appendToProject(OdDbStub* project) override;
  OdResult removeFromProject(OdDbStub* project) override;

  // kvnIBimIfcRepresentationData
  bool isHighlighted() const override { return m_ifcHighlighted; }
  bool isSelected() const override { return m_ifcSelected; }
  void setIsSelected(bool selected) override { m_ifcSelected = selected; }
  // Transforms the whole entity.
  void setTransformation(const OdGeMatrix3d& xform) override;
  // The first mesh's matrix; the identity without meshes.
  OdGeMatrix3d getTransformation() const override;
  bool areVisDataTriangulated(unsigned long) const override { return true; }
  unsigned long getVisDataCount(unsigned long subentIndex) const override;
  const kvn::polymesh::VisualizationData* getVisDataAt(unsigned long index,
                                                      unsigned long subentIndex) const override;
  unsigned long getVisDataSubentCount() const override { return 1; }

  // kvn::ifc::IReprItemData
  bool collectElementAttrs(const std::shared_ptr<kvn::ifc::AttribDataNode>& node, unsigned long index,
                           kvn::ifc::Version version) override;
  // Nothing to collect: false.
  bool collectPSetsAndQSets(const std::shared_ptr<kvn::ifc::AttribDataNode>&, unsigned long,
                            kvn::ifc::Version) override { return false; }
  bool collectMaterial(const std::shared_ptr<kvn::ifc::AttribDataNode>&, unsigned long,
                       kvn::ifc::Version) override { return false; }
  bool collectInverses(const std::shared_ptr<kvn::ifc::AttribDataNode>&, unsigned long,
                       kvn::ifc::Version) override { return false; }
  unsigned long getSubentCount() const override { return 1; }
  OdString getSubentVisName(unsigned long) const override { return ifcVisName(); }
  // The non-null meshes in order, as one building element proxy.
  OdResult createIfcEntities(OdDAI::Model* model, kvn::ifc::Version version, unsigned long index,
                             OdDAIObjectId& context) override;
  OdAnsiString getGUID(unsigned long) const override { return ifcTexts().guid; }

protected:
  ~kvnSiteEntityIfcMembers() override = default;

  virtual const OdDbEntity* ifcEntity() const = 0;
  // The meshes: the entity's mesh cache, or (without one) its own count and meshes.
  virtual const CEntityMeshManager* ifcMeshCache() const { return nullptr; }
  virtual int ifcMeshCount() const;
  virtual OdSmartPtr<kvnDbPolyMesh> ifcMeshAt(int index) const;
  virtual Texts ifcTexts() const = 0;
  // The lower-case key of the project tree ("cone") and the display name ("Cone").
  virtual OdString ifcTreeKey() const = 0;
  virtual OdString ifcVisName() const = 0;
  // The node's second text; the key unless the entity names a type.
  virtual OdString ifcTreeType() const { return ifcTreeKey(); }
  // Whether appendToProject refuses an entity whose id reads erased.
  virtual bool ifcAppendRefusesErased() const { return false; }

  // The owner and erase hooks, each after the entity's own step: an owner
  // change enters the entity in the default project, an erase takes it out
  // and an unerase puts it back; failures are logged, never returned.
  // ifcTakeOwner is false for the owner taken last (nothing to do).
  bool ifcTakeOwner(const OdDbObjectId& owner);
  void ifcOwnerChanged(const OdDbObjectId& owner);
  void ifcErased(bool erasing);
  // From subClose: an undone erase puts the entity back into the project; an
  // owner set by a path that does not call setOwnerId (a new entity's append)
  // counts as an owner change.
  void ifcClosed(bool undoing);
  // From subClose, after the parent's: ifcClosed outside a drawing's load;
  // true when the entity updates itself (modified and open for write in a
  // drawing, outside an undo and an id exchange; while the drawing loads only
  // when whileLoading says so).
  bool ifcClosedUpdating(bool whileLoading = false);
  // An entity's setOwnerId: the parent's step between the owner hooks, nothing
  // for the owner taken last.
  template <class Parent, class Entity>
  void ifcSetOwner(Entity& entity, const OdDbObjectId& owner)
  {
    if (!ifcTakeOwner(owner))
      return;
    entity.Parent::setOwnerId(owner);
    ifcOwnerChanged(owner);
  }
  // An entity's subErase after its parent's, whose result it returns: the
  // erase hook when the parent allowed it.
  OdResult ifcAfterErase(OdResult parentResult, bool erasing);
  // The five texts of a record filed as the site entities' IFC data.
  static Texts ifcTextsOf(const kvnSiteEntityIfcData& data);

  bool m_ifcHighlighted = false;
  bool m_ifcSelected = false;
  OdDbObjectId m_ifcLastOwnerId;
};

#endif
