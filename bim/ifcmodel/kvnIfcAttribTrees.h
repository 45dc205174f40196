#ifndef KVN_IFC_ATTRIB_TREES_H
#define KVN_IFC_ATTRIB_TREES_H

// The attribute data trees of IFC instances: their own attribute rows, their
// property and quantity sets with the value rows, their material node, their
// relations, their type object with its sets and, for a project, its units.
// Drawing objects answer the same collectors through IReprItemData
// (kvnIfcDataTree.h); AttribDataNode::getDataTree builds the whole tree.
//
//   std::shared_ptr<AttribDataNode> tree = AttribDataNode::getDataTree(wallId);
#include "kvnIfcDataTree.h"

#include "OdDAIModel.h"
#include "OdDAISchema.h"

#include <QString>

namespace kvn
{
namespace ifc
{
// The text of one value of the given kind; handled tells whether the kind has one.
QString getValueText(const OdRxValue& value, int kind, bool& handled);
// The same with the kind the value holds (a select's or a defined type's value inside it).
QString valueText(const OdRxValue& value);

// The type object of the instance with its sets, material and relations under "typedby".
bool collectTypedBy(const std::shared_ptr<AttribDataNode>& node, unsigned long part, Version version);

// The groups besides "properties" (kvnIfcDataTree.h), each found by its data type among the parent's children before one is made.
std::shared_ptr<AttribDataNode> makeInversesDataNodeIfAny(const std::shared_ptr<AttribDataNode>& parent);
std::shared_ptr<AttribDataNode> makeTypedByDataNodeIfAny(const std::shared_ptr<AttribDataNode>& parent);
// A new "qsets" group under the parent's "properties".
std::shared_ptr<AttribDataNode> makeQSetsNode(const std::shared_ptr<AttribDataNode>& parent);

// Relation rows under a group: the object the relation's attribute names
// (name, tag, type), and the other row kinds of the element relations.
void addRelatedElementRow(const std::shared_ptr<AttribDataNode>& group, const OdDAI::ApplicationInstance* relation,
                          const char* attribute);
void addFilledOpeningRow(const std::shared_ptr<AttribDataNode>& group, const OdDAI::ApplicationInstance* relation);
void addConnectionRealizationRow(const std::shared_ptr<AttribDataNode>& group,
                                 const OdDAI::ApplicationInstance* relation);
void addBoundedSpaceRow(const std::shared_ptr<AttribDataNode>& group, const OdDAI::ApplicationInstance* relation);
void addCoveringRows(const std::shared_ptr<AttribDataNode>& group, const OdDAI::ApplicationInstance* relation);
void addSurfaceFeatureRows(const std::shared_ptr<AttribDataNode>& group, const OdDAI::ApplicationInstance* relation);
} // namespace ifc
} // namespace kvn

#endif
