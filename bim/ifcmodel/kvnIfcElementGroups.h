#ifndef KVN_IFC_ELEMENT_GROUPS_H
#define KVN_IFC_ELEMENT_GROUPS_H

// The one grouping of a model's elements that both model trees (the
// representation tree and the attribute tree) show: by schema domain in byte
// order of the keys, by class in the order of the class's first element, and
// typed elements under their type object's node, made once for the whole
// model below the "typed" node of the class that reached it first. The
// trees' node makers fill the nodes:
//
//   Node domains();                                    made and attached
//   Node domain(const Node& domains, const OdString& key);   made and attached
//   Node classGroup(const Node& domain, const OdString& classText);  made and attached
//   Node typed(const Node& classGroup);                made and attached
//   Node element(const OdDAI::ApplicationInstance* element);  made, not attached
//   Node type(const OdDAI::ApplicationInstance* type, const OdDAI::ApplicationInstance* element);
//                                                      made and filled, not attached
//   void attach(const Node& parent, const Node& child);
//   void placed(const Node& elementNode);              after the element is attached
#include "kvnIfcModelLookups.h"

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kvn
{
namespace ifc
{
template <class Node, class Makers>
bool groupModelElements(const OdDAI::Model* model, Makers& makers)
{
  if (!model)
    return false;
  const OdDAIObjectIds elements = model->getEntityExtent("IfcElement");
  if (elements.isEmpty())
    return false;
  const Node domains = makers.domains();

  // Byte order of the domain keys; each list in extent order.
  std::map<std::string, std::vector<OdDAI::ApplicationInstancePtr>> byDomain;
  for (const OdDAIObjectId& id : elements)
  {
    if (id.isNull() || id.isErased())
      continue;
    OdDAI::ApplicationInstancePtr element = id.openObject();
    if (const char* domain = classifyDomain(element))
      byDomain[domain].push_back(element);
  }

  std::unordered_map<OdDbStub*, Node> typeNodes;
  for (const auto& domain : byDomain)
  {
    const Node domainNode = makers.domain(domains, OdString(domain.first.c_str()));
    // Per class text: the class group and its "typed" node.
    std::unordered_map<std::wstring, std::pair<Node, Node>> groups;
    for (const OdDAI::ApplicationInstancePtr& element : domain.second)
    {
      const OdString classText = typeText(element);
      auto& group = groups[std::wstring(classText.c_str())];
      if (!group.first)
        group.first = makers.classGroup(domainNode, classText);
      const Node elementNode = makers.element(element);

      const OdDAIObjectId typeId = getTypeObjectId(element);
      const OdDAI::ApplicationInstancePtr typeObject =
          typeId.isNull() || typeId.isErased() ? OdDAI::ApplicationInstancePtr() : typeId.openObject();
      if (typeObject.isNull())
      {
        makers.attach(group.first, elementNode);
        makers.placed(elementNode);
        continue;
      }
      Node& typeNode = typeNodes[typeId.getNested()];
      if (!typeNode)
      {
        typeNode = makers.type(typeObject, element);
        if (!group.second)
          group.second = makers.typed(group.first);
        makers.attach(group.second, typeNode);
      }
      makers.attach(typeNode, elementNode);
      makers.placed(elementNode);
    }
  }
  return true;
}
} // namespace ifc
} // namespace kvn

#endif
