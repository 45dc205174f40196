#ifndef KVN_IFC_ATTRIB_READERS_H
#define KVN_IFC_ATTRIB_READERS_H

// Display rows of a loaded IFC model: (label, value text) pairs in reading
// order, the label a path of attribute names ("objectplacement/location",
// "HasCoverings[0]/RelatedCoverings[1]/Name"). The 3D PDF export writes them
// per product: the attribute walk, the identity rows, the relation rows per
// inverse attribute, the property and quantity set rows, and the door and
// window data. Readers only append; none lets an error of the model out.
//
//   DisplayRows attributes, history, placement, units;
//   getAttributes(wallId, attributes, history, placement, units);
#include "kvnBimRepresentationTree.h"
#include "kvnIfcDataTree.h"

#include "OdDAIModel.h"

#include <QString>

#include <array>
#include <bitset>
#include <memory>
#include <utility>
#include <vector>

namespace kvn
{
namespace ifc
{
typedef std::vector<std::pair<QString, QString>> DisplayRows;

// The walk's guard: no instance twice on one path, at most this depth of
// nested references and this many instances per walk.
const int kAttributeWalkDepth = 32;
const int kAttributeWalkBudget = 20000;

// The explicit attributes of the instance, each set one as a row: owner
// history, object placement and units in context in their own lists with
// their top-level name cut off, references walked into. False for a null or
// erased id or an instance without an entity definition.
bool getAttributes(const OdDAIObjectId& id, DisplayRows& attributes, DisplayRows& ownerHistory,
                   DisplayRows& objectPlacement, DisplayRows& unitsInContext);
// The walk itself; a null list drops its rows; nested rows are labelled
// prefix + "/" + name.
bool getAttributeRows(const OdDAIObjectId& id, DisplayRows* attributes, DisplayRows* ownerHistory,
                      DisplayRows* objectPlacement, DisplayRows* unitsInContext, bool nested, const QString& prefix);
// "GlobalId", "Name", "Description", "ObjectType" where set; empty (never
// null) for a null or erased id.
std::unique_ptr<DisplayRows> getProductAttributes(const OdDAIObjectId& id);

// A profile definition's "ProfileType" and "ProfileName" rows, and the same as typed rows.
void getIfcProfileDefAttrs(const OdDAI::ApplicationInstance* profile, DisplayRows& rows, const QString& prefix);
void collectIfcProfileDefAttrs(const OdDAI::ApplicationInstance* profile, const std::shared_ptr<AttribDataNode>& parent);

// One attribute (name looked up ignoring case) as (name as passed, text)
// when it is set and its text is not empty.
void appendAttribPair(const OdDAI::ApplicationInstance* instance, const OdString& attribute, DisplayRows& rows);
inline void addAttributeRowIfSet(const OdDAI::ApplicationInstance* instance, const OdString& attribute,
                                 DisplayRows& rows)
{
  appendAttribPair(instance, attribute, rows);
}

// Path readers of relationships and the objects they name, each appending
// below the prefix: identity (GlobalId, Name, Description), a spatial
// element (and LongName), an element (and Tag), an opening (and
// PredefinedType), an object at the other end of a relation, and the five
// relationship kinds the inverse readers meet.
void appendIdentityAttribs(const OdDAI::ApplicationInstance* instance, DisplayRows& rows, const QString& prefix);
void appendSpatialElementAttribs(const OdDAI::ApplicationInstance* element, DisplayRows& rows, const QString& prefix);
void getIfcElementAttrs(const OdDAI::ApplicationInstance* element, DisplayRows& rows, const QString& prefix);
void getIfcOpeningElementAttrs(const OdDAI::ApplicationInstance* opening, DisplayRows& rows, const QString& prefix);
void getRelatedObjectAttrs(const OdDAI::ApplicationInstance* object, DisplayRows& rows, const QString& prefix);
void appendVoidsAttribs(const OdDAI::ApplicationInstance* relation, DisplayRows& rows, const QString& prefix);
void appendConnectionRealizationAttribs(const OdDAI::ApplicationInstance* relation, DisplayRows& rows,
                                        const QString& prefix);
void appendSpaceBoundaryAttribs(const OdDAI::ApplicationInstance* relation, DisplayRows& rows, const QString& prefix);
void appendCoveringsAttribs(const OdDAI::ApplicationInstance* relation, DisplayRows& rows, const QString& prefix);
void appendSurfaceFeaturesAttribs(const OdDAI::ApplicationInstance* relation, DisplayRows& rows,
                                  const QString& prefix);

// The same readers under their other names.
inline void getIfcRootAttrs(const OdDAI::ApplicationInstance* i, DisplayRows& rows, const QString& prefix)
{
  appendIdentityAttribs(i, rows, prefix);
}
inline void getIfcSpatialElementAttrs(const OdDAI::ApplicationInstance* i, DisplayRows& rows, const QString& prefix)
{
  appendSpatialElementAttribs(i, rows, prefix);
}
inline void getIfcRelVoidsElementAttrs(const OdDAI::ApplicationInstance* i, DisplayRows& rows, const QString& prefix)
{
  appendVoidsAttribs(i, rows, prefix);
}
inline void getIfcRelConnectsWithRealizingElementsAttrs(const OdDAI::ApplicationInstance* i, DisplayRows& rows,
                                                        const QString& prefix)
{
  appendConnectionRealizationAttribs(i, rows, prefix);
}
inline void getIfcRelSpaceBoundaryAttrs(const OdDAI::ApplicationInstance* i, DisplayRows& rows, const QString& prefix)
{
  appendSpaceBoundaryAttribs(i, rows, prefix);
}
inline void getIfcRelCoversBldgElementsAttrs(const OdDAI::ApplicationInstance* i, DisplayRows& rows,
                                             const QString& prefix)
{
  appendCoveringsAttribs(i, rows, prefix);
}
inline void getIfcRelAdheresToElementAttrs(const OdDAI::ApplicationInstance* i, DisplayRows& rows,
                                           const QString& prefix)
{
  appendSurfaceFeaturesAttribs(i, rows, prefix);
}

// One object an element is related to: the flat label of the inverse, its
// type name ("ifcopeningelement"), name, tag and global id.
struct ElementInversesAttrData
{
  OdString inverseName, typeName, name, tag, globalId, extraInfo;
  ElementInversesAttrData();
};

// Which of the twelve inverse attributes to read, and a list per attribute.
class ElementInversesData
{
public:
  enum Flag
  {
    FillsVoids,
    ConnectedTo,
    IsInterferedByElements,
    InterferesElements,
    HasProjections,
    HasOpenings,
    IsConnectionRealization,
    ProvidesBoundaries,
    ConnectedFrom,
    ContainedInStructure,
    HasCoverings,
    HasSurfaceFeatures
  };
  static const int kConfItemCount = 12;
  typedef std::array<std::shared_ptr<DisplayRows>, kConfItemCount> Lists;

  ElementInversesData(std::shared_ptr<Lists> lists, bool all);
  // A flag above 11 throws std::out_of_range ("invalid bitset position").
  bool get(Flag flag) const;
  void set(Flag flag, bool value);
  bool anyFlagIsSet() const { return m_flags.any(); }
  // The list of a set flag; empty for a clear one.
  std::shared_ptr<DisplayRows> getAttribs(Flag flag);

private:
  std::bitset<kConfItemCount> m_flags;
  std::shared_ptr<Lists> m_lists;
};

// One record per object the element's relations reach (containment left
// out); false for a null or erased id or an instance that is no IfcElement.
bool getElementInversesAttrs(const OdDAIObjectId& element, std::vector<ElementInversesAttrData>& records);
// Rows per inverse attribute whose flag is set, each relation under
// "<Name>[i]/"; also false when no flag is set.
bool getElementInversesAttrs(const OdDAIObjectId& element, ElementInversesData& data);
void appendElementInversesAttrData(const OdDAI::ApplicationInstance* object, const OdString& inverseName,
                                   std::vector<ElementInversesAttrData>& records);

// A property set's identity rows and one row per single value (a
// predefined set without "hasproperties" is walked); false for a null id,
// another entity, or a member that is no property (the rows so far stay).
bool getPSetProperty(const OdDAIObjectId& set, DisplayRows& rows);
// A quantity set's identity and method rows and one row per simple
// quantity; false without "quantities" or for an unexpected member.
bool getQSetProperty(const OdDAIObjectId& set, DisplayRows& rows);
// The text of the set's first single value of that name (any case); empty when none.
QString getPSetPropertyValue(const OdDAI::ApplicationInstance* set, const OdString& name);
// One property as a display row or a typed row (at most one).
void getIfcPropertyAttrs(const OdDAI::ApplicationInstance* property, DisplayRows& rows, const QString& prefix);
void collectIfcPropertyAttrs(const OdDAI::ApplicationInstance* property,
                             const std::shared_ptr<AttribDataNode>& parent);

// "Sill Height" of the "constraints" sets and "Area" of the "dimensions"
// sets of a door's or window's representation node, in set order; false for
// a null node or a set node of those names whose instance is gone.
bool getMainViewAdditionalDataForDoor(const kvnIBimRepresentationNode* node, DisplayRows& rows);
bool getMainViewAdditionalDataForWindow(const kvnIBimRepresentationNode* node, DisplayRows& rows);
} // namespace ifc
} // namespace kvn

#endif
