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
// The text of an attribute value as the data access gives it: a text as it
// stands (empty stays empty), any other value as valueText gives it.
QString attributeText(const OdRxValue& value);
// The plain value a select holds, by its kind: integers, reals, booleans,
// logicals, binaries, strings, enumerations and numbers convert; kinds 0, 6,
// 7, 13 and 14 give the empty value and still convert; an instance, a nested
// select or an aggregate gives the empty value and does not convert.
OdRxValue getSelectValue(const OdDAI::Select& select, bool& converted);
// The text of a single value's nominal value (a select): false when it holds
// no plain value. `include` tells whether the kind has a text; "ifc...(x)"
// gives x, and an empty text reads "N/A".
bool getNominalValueText(const OdRxValue& nominal, QString& text, bool& include);

// The measured value of a simple quantity as text (reals 'g' 6, an integer
// count in decimal) and its measure type; empty for another kind.
QString getQuantityValueText(const OdDAI::ApplicationInstance* quantity, QString* type = nullptr);

// A row (name, text, type, data type) under the parent when the instance has
// the attribute set and neither the name nor its text is empty.
void addAttributeNodeIfSet(const OdDAI::ApplicationInstance* instance, const char* attribute, const QString& type,
                           const std::shared_ptr<AttribDataNode>& parent, int dataType = AttribDataNode::Attribute);
inline void appendAttribNode(const OdDAI::ApplicationInstance* instance, const char* attribute, const QString& type,
                             const std::shared_ptr<AttribDataNode>& parent, int dataType = AttribDataNode::Attribute)
{
  addAttributeNodeIfSet(instance, attribute, type, parent, dataType);
}

// The type object of the instance with its sets, material and relations under "typedby".
bool collectTypedBy(const std::shared_ptr<AttribDataNode>& node, unsigned long part, Version version);

// The groups besides "properties" (kvnIfcDataTree.h), each found by its data type among the parent's children before one is made.
std::shared_ptr<AttribDataNode> makeInversesDataNodeIfAny(const std::shared_ptr<AttribDataNode>& parent);
std::shared_ptr<AttribDataNode> makeTypedByDataNodeIfAny(const std::shared_ptr<AttribDataNode>& parent);
std::shared_ptr<AttribDataNode> makeMaterialsDataNodeIfAny(const std::shared_ptr<AttribDataNode>& parent);
// A new "qsets" group under the parent's "properties".
std::shared_ptr<AttribDataNode> makeQSetsNode(const std::shared_ptr<AttribDataNode>& parent);

// Relation rows under a group, each for a relationship id: the relationship
// itself (name, connection type), the object the named attribute points at
// (name, tag), the opening filled (name, predefined type), the space bounded
// (name, else long name, else "n/a"), and each covering.
void addConnectionRealizationNode(const std::shared_ptr<AttribDataNode>& group, const OdDAIObjectId& relation);
void addRelatedElementNode(const std::shared_ptr<AttribDataNode>& group, const OdDAIObjectId& relation,
                           const OdString& attribute);
void addFillingOpeningNode(const std::shared_ptr<AttribDataNode>& group, const OdDAIObjectId& relation);
void addBoundingSpaceNode(const std::shared_ptr<AttribDataNode>& group, const OdDAIObjectId& relation);
void addCoveringNodes(const std::shared_ptr<AttribDataNode>& group, const OdDAIObjectId& relation);
// Each surface feature the adhesion names (name, predefined type).
void addSurfaceFeatureRows(const std::shared_ptr<AttribDataNode>& group, const OdDAI::ApplicationInstance* relation);

// The same readers under the names the collectors use, taking the open relation.
void addRelatedElementRow(const std::shared_ptr<AttribDataNode>& group, const OdDAI::ApplicationInstance* relation,
                          const char* attribute);
void addFilledOpeningRow(const std::shared_ptr<AttribDataNode>& group, const OdDAI::ApplicationInstance* relation);
void addConnectionRealizationRow(const std::shared_ptr<AttribDataNode>& group,
                                 const OdDAI::ApplicationInstance* relation);
void addBoundedSpaceRow(const std::shared_ptr<AttribDataNode>& group, const OdDAI::ApplicationInstance* relation);
void addCoveringRows(const std::shared_ptr<AttribDataNode>& group, const OdDAI::ApplicationInstance* relation);

// Every IfcElement of the model below the root: "domains", a node per domain
// in byte order of the keys, a group per class ("walls"), untyped elements in
// it and typed ones under "typed" and their type object, each element and
// type object with its sets, material and relations. False, adding nothing,
// without a model, a root or any element.
bool collectModelElements(OdSmartPtr<OdDAI::Model> model, const std::shared_ptr<AttribDataNode>& root);
} // namespace ifc
} // namespace kvn

#endif
