#ifndef KVN_IFC_MATERIAL_READERS_H
#define KVN_IFC_MATERIAL_READERS_H

// The material definitions of a loaded IFC model, in two forms: display rows
// (label paths such as "MaterialLayers[1]/Material/Name", which the 3D PDF
// export writes per product) and typed rows of the attribute data tree (a row per
// attribute, a reference node per referenced entity, a collection node per
// list). Thirteen kinds, tested subtypes first; an attribute of another shape
// than its declaration gives no rows and the reader goes on.
#include "kvnIfcAttribReaders.h"

namespace kvn
{
namespace ifc
{
// The rows of one material definition; false for a null or erased id or an
// entity of none of the thirteen kinds.
bool getMaterialAttrs(OdDAIObjectId material, DisplayRows& rows);
// The rows of the element's own material, else of its building element
// type's; false when neither has one.
bool getMaterialAttrsIfAny(const OdDAIObjectId& element, DisplayRows& rows);
// The rows of the material an element or a type object is associated with.
bool getAssociatedMaterialAttrs(const OdDAI::ApplicationInstance* object, DisplayRows& rows);
// The typed rows of the material definition the node names, under the node.
void collectMaterialDefinition(const std::shared_ptr<AttribDataNode>& node);

// The "name" text, and the same with a fallback when it is unset or empty.
QString getInstanceName(const OdDAI::ApplicationInstance* instance);
QString getInstanceNameOr(const OdDAI::ApplicationInstance* instance, const QString& fallback);
// "Mid-depth centre" for 5 and so on; other numbers in decimal.
QString cardinalPointText(int point);

// The readers of each kind: display rows below a prefix, typed rows below a parent.
typedef void (*MaterialRowsReader)(const OdDAI::ApplicationInstance*, DisplayRows&, const QString&);
typedef void (*MaterialNodeReader)(const OdDAI::ApplicationInstance*, const std::shared_ptr<AttribDataNode>&);
void getIfcMaterialAttrs(const OdDAI::ApplicationInstance* material, DisplayRows& rows, const QString& prefix);
void getIfcMaterialPropertiesAttrs(const OdDAI::ApplicationInstance* properties, DisplayRows& rows,
                                   const QString& prefix);
void getIfcMaterialListAttrs(const OdDAI::ApplicationInstance* list, DisplayRows& rows, const QString& prefix);
void getIfcMaterialConstituentAttrs(const OdDAI::ApplicationInstance* constituent, DisplayRows& rows,
                                    const QString& prefix);
void getIfcMaterialConstituentSetAttrs(const OdDAI::ApplicationInstance* set, DisplayRows& rows,
                                       const QString& prefix);
void getIfcMaterialLayerAttrs(const OdDAI::ApplicationInstance* layer, DisplayRows& rows, const QString& prefix);
void getIfcMaterialLayerWithOffsetsAttrs(const OdDAI::ApplicationInstance* layer, DisplayRows& rows,
                                         const QString& prefix);
void getIfcMaterialLayerSetAttrs(const OdDAI::ApplicationInstance* set, DisplayRows& rows, const QString& prefix);
void getIfcMaterialLayerSetUsageAttrs(const OdDAI::ApplicationInstance* usage, DisplayRows& rows,
                                      const QString& prefix);
void getIfcMaterialProfileAttrs(const OdDAI::ApplicationInstance* profile, DisplayRows& rows, const QString& prefix);
void getIfcMaterialProfileWithOffsetsAttrs(const OdDAI::ApplicationInstance* profile, DisplayRows& rows,
                                           const QString& prefix);
void getIfcMaterialProfileSetAttrs(const OdDAI::ApplicationInstance* set, DisplayRows& rows, const QString& prefix);
void getIfcCompositeProfileDefAttrs(const OdDAI::ApplicationInstance* profile, DisplayRows& rows,
                                    const QString& prefix);
void getIfcMaterialProfileSetUsageAttrs(const OdDAI::ApplicationInstance* usage, DisplayRows& rows,
                                        const QString& prefix);
void getIfcMaterialProfileSetUsageTaperingAttrs(const OdDAI::ApplicationInstance* usage, DisplayRows& rows,
                                                const QString& prefix);

// The IfcMaterial reader reads the material the node names.
void collectIfcMaterialAttrs(const std::shared_ptr<AttribDataNode>& node);
void collectIfcMaterialPropertiesAttrs(const OdDAI::ApplicationInstance* properties,
                                       const std::shared_ptr<AttribDataNode>& parent);
void collectIfcMaterialListAttrs(const OdDAI::ApplicationInstance* list, const std::shared_ptr<AttribDataNode>& parent);
void collectIfcMaterialConstituentAttrs(const OdDAI::ApplicationInstance* constituent,
                                        const std::shared_ptr<AttribDataNode>& parent);
void collectIfcMaterialConstituentSetAttrs(const OdDAI::ApplicationInstance* set,
                                           const std::shared_ptr<AttribDataNode>& parent);
void collectIfcMaterialLayerAttrs(const OdDAI::ApplicationInstance* layer, const std::shared_ptr<AttribDataNode>& parent);
void collectIfcMaterialLayerWithOffsetsAttrs(const OdDAI::ApplicationInstance* layer,
                                             const std::shared_ptr<AttribDataNode>& parent);
void collectIfcMaterialLayerSetAttrs(const OdDAI::ApplicationInstance* set,
                                     const std::shared_ptr<AttribDataNode>& parent);
void collectIfcMaterialLayerSetUsageAttrs(const OdDAI::ApplicationInstance* usage,
                                          const std::shared_ptr<AttribDataNode>& parent);
void collectIfcMaterialProfileAttrs(const OdDAI::ApplicationInstance* profile,
                                    const std::shared_ptr<AttribDataNode>& parent);
void collectIfcMaterialProfileWithOffsetsAttrs(const OdDAI::ApplicationInstance* profile,
                                               const std::shared_ptr<AttribDataNode>& parent);
void collectIfcMaterialProfileSetAttrs(const OdDAI::ApplicationInstance* set,
                                       const std::shared_ptr<AttribDataNode>& parent);
void collectIfcCompositeProfileDefAttrs(const OdDAI::ApplicationInstance* profile,
                                        const std::shared_ptr<AttribDataNode>& parent);
void collectIfcMaterialProfileSetUsageAttrs(const OdDAI::ApplicationInstance* usage,
                                            const std::shared_ptr<AttribDataNode>& parent);
void collectIfcMaterialProfileSetUsageTaperingAttrs(const OdDAI::ApplicationInstance* usage,
                                                    const std::shared_ptr<AttribDataNode>& parent);
} // namespace ifc
} // namespace kvn

#endif
