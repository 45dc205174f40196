#ifndef KVN_SOLID_KIND_H
#define KVN_SOLID_KIND_H

// What the kinds of solid share: their names, the material manager a kind's
// class makes, its one metal slot, and the face groups of the common shapes.
#include "kvnParametricSolid.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class TopoDS_Shape;
class TopoDS_Wire;

// The names of the kind called after its class kvnDb<Name>: "Box" gives the
// build caller L"kvnDbBox::Build", the IFC tree key "box", the settings
// section "kvnDbBox" and the IFC texts Box, CustomBox and KVNCUSTOMBOX.
struct kvnSolidKindNames
{
  explicit kvnSolidKindNames(const char* name);
  explicit kvnSolidKindNames(const QString& name);

  std::wstring buildCaller;
  OdString treeKey;
  OdString section;
  kvnSolidIfcData ifc;
};

template <class TSolid, class... T>
class kvnSolidValues;

// A kind of solid on its frame, named TSolid::kKindName ("Box", untranslated):
// the frame's material manager is the one TSolid::createMaterialManager makes.
template <class TSolid, class TFrame = kvnParametricSolid<OdDbEntity>>
class kvnSolidKind : public TFrame
{
  template <class, class...>
  friend class kvnSolidValues;

public:
  // "kvnDb<Name>".
  static OdString getIniSectionName() { return names().section; }
  // The one slot (<Name>, a brushed aluminium of the metals) under the section.
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* pDb)
  {
    return kvnSolidMetalSlot(pDb, getIniSectionName().toQString(), TSolid::kKindName);
  }

protected:
  // The numbers of the kind's table (TSolid::kindTable), starting at their initial values.
  kvnSolidKind()
    : TFrame({TSolid::kKindName, names().buildCaller.c_str(), names().treeKey.c_str()}, names().ifc,
             TSolid::kindTable())
  {
  }

  std::shared_ptr<kvnOCMaterialManager> newMaterialManager(OdDbDatabase* pDb) const override
  {
    return TSolid::createMaterialManager(pDb);
  }

  // The stored numbers into out, in filing order (a count as its integer).
  template <class... T>
  void unpackParameters(T&... out) const
  {
    const std::vector<double> v = this->parameterValues();
    size_t i = 0;
    ((out = T(v[i++])), ...);
  }

private:
  static const kvnSolidKindNames& names()
  {
    static const kvnSolidKindNames kindNames(TSolid::kKindName);
    return kindNames;
  }
};

// getParams and setParams of a kind TSolid whose numbers they take in filing
// order, of the types T (a count as its integer): setParams applies the
// table's limits and build rebuilds the meshes.
template <class TSolid, class... T>
class kvnSolidValues
{
public:
  void getParams(T&... out) const { static_cast<const TSolid*>(this)->unpackParameters(out...); }
  void setParams(const T&... values, bool build)
  {
    static_cast<TSolid*>(this)->setParameterValues({double(values)...}, build);
  }
};

// The one slot of a kind under its section: key, shown as its translation in
// the QObject context, of a brushed aluminium of the metals.
std::shared_ptr<kvnOCMaterialManager> kvnSolidMetalSlot(OdDbDatabase* pDb, const QString& section, const char* key);

// The shape as the solid in one face group without a texture space (the
// coordinates from the surfaces' own parameters); false when its faces give none.
bool kvnSolidOneFaceGroup(kvnOCTextureManager& textures, const TopoDS_Shape& shape);

// The face the closed outline bounds pushed up by height, in one face group;
// false when the modeller gives no prism.
bool kvnSolidRaisedOutline(kvnOCTextureManager& textures, const TopoDS_Wire& outline, double height);

// A round solid on the origin up to height: top disc 0 and bottom disc 1
// planar, the side 2 wrapped about the axis at radius.
void kvnSolidRoundGroups(kvnOCTextureManager& textures, const TopoDS_Shape& solid, double height, double radius);

#endif
