#ifndef KVN_BIM_IFC_INTERFACES_H
#define KVN_BIM_IFC_INTERFACES_H

// The three interfaces of drawing entities that take part in IFC: membership
// in the drawing's default IFC project, the visualisation data the BIM panels
// draw and select, and the items an IFC export asks for.
#include "OdGeMatrix3d.h"
#include "OdResult.h"
#include "OdString.h"

#include <memory>

class OdDbStub;
class OdDAIObjectId;

namespace OdDAI
{
class Model;
}
namespace kvn
{
namespace polymesh
{
struct VisualizationData;
}
namespace ifc
{
class AttribDataNode;

// The IFC schema an export writes.
enum Version : int
{
  kVersionUnknown = 0,
  kIfc2x3 = 1,
  kIfc4 = 2,
  kIfc4x3 = 3
};
} // namespace ifc
} // namespace kvn

class kvnIBimIfcDefaultProjectRepresentation
{
public:
  virtual ~kvnIBimIfcDefaultProjectRepresentation() = default;
  // Enters the entity in the project's representation tree, or takes it out.
  virtual OdResult appendToProject(OdDbStub* project) = 0;
  virtual OdResult removeFromProject(OdDbStub* project) = 0;
};

class kvnIBimIfcRepresentationData
{
public:
  virtual ~kvnIBimIfcRepresentationData() = default;
  virtual bool isHighlighted() const = 0;
  // Selected in the BIM panels, not in the drawing.
  virtual bool isSelected() const = 0;
  virtual void setIsSelected(bool selected) = 0;
  virtual void setTransformation(const OdGeMatrix3d& xform) = 0;
  virtual OdGeMatrix3d getTransformation() const = 0;
  virtual bool areVisDataTriangulated(unsigned long subentIndex) const = 0;
  virtual unsigned long getVisDataCount(unsigned long subentIndex) const = 0;
  // Null for an index past the data.
  virtual const kvn::polymesh::VisualizationData* getVisDataAt(unsigned long index,
                                                              unsigned long subentIndex) const = 0;
  virtual unsigned long getVisDataSubentCount() const = 0;
};

namespace kvn
{
namespace ifc
{
class IReprItemData
{
public:
  virtual ~IReprItemData() = default;
  virtual bool collectElementAttrs(const std::shared_ptr<AttribDataNode>& node, unsigned long index,
                                   Version version) = 0;
  virtual bool collectPSetsAndQSets(const std::shared_ptr<AttribDataNode>& node, unsigned long index,
                                    Version version) = 0;
  virtual bool collectMaterial(const std::shared_ptr<AttribDataNode>& node, unsigned long index,
                               Version version) = 0;
  virtual bool collectInverses(const std::shared_ptr<AttribDataNode>& node, unsigned long index,
                               Version version) = 0;
  virtual unsigned long getSubentCount() const = 0;
  virtual OdString getSubentVisName(unsigned long index) const = 0;
  // Adds the entity's IFC entities to the model under the representation context.
  virtual OdResult createIfcEntities(OdDAI::Model* model, Version version, unsigned long index,
                                     OdDAIObjectId& context) = 0;
  virtual OdAnsiString getGUID(unsigned long index) const = 0;
};
} // namespace ifc
} // namespace kvn

#endif
