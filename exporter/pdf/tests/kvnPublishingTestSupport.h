#ifndef KVN_PUBLISHING_TEST_SUPPORT_H
#define KVN_PUBLISHING_TEST_SUPPORT_H

// The publishing model's tests: the console, the terrain modeller (placed
// objects, meshes, FBX scenes) and the PRC modules with the PDF export
// service; an entity whose IFC visualisation data the test sets; nodes.
#include "kvnBimIfcInterfaces.h"
#include "kvnTestBlocks.h"
#include "kvnBimRepresentationTree.h"
#include "kvnConsoleService.h"
#include "kvnModuleTest.h"
#include "kvnPolyMeshRecords.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdGiWorldDraw.h"
#include "OdPrcExport.h"
#include "OdRxDynamicLinker.h"

#include <vector>

// An entity with visualisation data per sub-entity (triangulated or not).
class kvnTestIfcEntity : public OdDbEntity, public kvnIBimIfcRepresentationData
{
public:
  ODDB_DECLARE_MEMBERS(kvnTestIfcEntity);

  struct Part
  {
    bool triangulated = true;
    std::vector<kvn::polymesh::VisualizationData> data;
  };
  std::vector<Part> parts;
  OdGeMatrix3d transform;
  // Whether it draws its triangulated data as shells (in its own material).
  bool drawsItsData = false;

  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    if (!drawsItsData)
      return OdDbEntity::subWorldDraw(pWd);
    for (const Part& part : parts)
      for (const kvn::polymesh::VisualizationData& v : part.data)
        if (part.triangulated)
          pWd->geometry().shell(OdInt32(v.vertexList.size()), v.vertexList.asArrayPtr(), OdInt32(v.faceList.size()),
                                v.faceList.asArrayPtr());
    return true;
  }

  bool isHighlighted() const override { return false; }
  bool isSelected() const override { return false; }
  void setIsSelected(bool) override {}
  void setTransformation(const OdGeMatrix3d& xform) override { transform = xform; }
  OdGeMatrix3d getTransformation() const override { return transform; }
  bool areVisDataTriangulated(unsigned long s) const override { return s < parts.size() && parts[s].triangulated; }
  unsigned long getVisDataCount(unsigned long s) const override
  {
    return s < parts.size() ? (unsigned long)parts[s].data.size() : 0;
  }
  const kvn::polymesh::VisualizationData* getVisDataAt(unsigned long k, unsigned long s) const override
  {
    return s < parts.size() && k < parts[s].data.size() ? &parts[s].data[k] : nullptr;
  }
  unsigned long getVisDataSubentCount() const override { return (unsigned long)parts.size(); }
};
typedef OdSmartPtr<kvnTestIfcEntity> kvnTestIfcEntityPtr;

// Visualisation data of the points with one normal each and the face list.
inline kvn::polymesh::VisualizationData visData(const std::vector<OdGePoint3d>& points,
                                                const std::vector<OdGeVector3d>& normals,
                                                const std::vector<OdInt32>& faces)
{
  kvn::polymesh::VisualizationData v;
  for (const OdGePoint3d& p : points)
    v.vertexList.append(p);
  for (const OdGeVector3d& n : normals)
    v.vertexData.normals.append(n);
  for (OdInt32 f : faces)
    v.faceList.append(f);
  return v;
}

class PublishingTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    startEditor(OD_T("kvnPublishingTests"));
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnTerrainModeller")).isNull());
    odPrcRegisterModules();
    for (const OdChar* name : {OD_T("OdPrcModule"), OD_T("OdPrcBaseExport"), OD_T("OdDwg2PrcExport")})
      m_prc.push_back(odrxDynamicLinker()->loadModule(name, false));
    kvnTestIfcEntity::rxInit();
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    ASSERT_NE(m_console, nullptr);
    m_console->executeCommand(QStringLiteral("qnew"));
    m_pDb = OdDbDatabase::cast(m_console->currentDatabase());
    ASSERT_FALSE(m_pDb.isNull());
  }
  void TearDown() override
  {
    m_pDb.release();
    kvnTestIfcEntity::rxUninit();
    m_prc.clear();
    for (const OdChar* name : {OD_T("OdDwg2PrcExport"), OD_T("OdPrcBaseExport"), OD_T("OdPrcModule")})
      odrxDynamicLinker()->unloadModule(name);
    m_console = nullptr;
    stopPlatform();
  }

  OdDbObjectId append(const OdDbObjectId& blockId, OdDbEntity* entity)
  {
    return kvn::testing::appendTo(blockId, entity);
  }
  OdDbObjectId appendToModel(OdDbEntity* entity) { return append(m_pDb->getModelSpaceId(), entity); }

  static std::shared_ptr<kvn::ifc::model::RepresentationNode> node(const OdString& type, const OdString& name,
                                                                   const OdDbObjectId& drawn = OdDbObjectId())
  {
    auto n = kvn::ifc::model::RepresentationNode::create();
    n->setType(type);
    n->setName(name);
    n->setReprInstId(drawn, true);
    n->setDataType(kvnIBimRepresentationNode::Product);
    return n;
  }
  static void adopt(const std::shared_ptr<kvn::ifc::model::RepresentationNode>& parent,
                    const std::shared_ptr<kvnIBimRepresentationNode>& child)
  {
    child->setParent(parent);
    parent->getChildren().push_back(child);
  }

  std::vector<OdRxModulePtr> m_prc;
  kvnConsoleService* m_console = nullptr;
  OdDbDatabasePtr m_pDb;
};

#endif
