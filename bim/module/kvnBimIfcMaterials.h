#ifndef KVN_BIM_IFC_MATERIALS_H
#define KVN_BIM_IFC_MATERIALS_H

// The drawing materials IFC geometry is drawn with: "IfcDefaultMaterial" and
// one material per IFC class of a fixed table, keyed by the lower-case class
// name, requested from the material service ("kvn.IPhysicsMaterials") on
// demand. A drawing counts as done once its whole set is recorded; a request
// that fails keeps what was made and the next one asks only for the rest.
// Materials of those names that the drawing holds already are reused, so a
// drawing holds each of them once. A drawing's entries go when it does.
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"
#include "OdString.h"

#include <QColor>

#include <string>
#include <unordered_map>
#include <vector>

class kvnBimIfcMaterials
{
public:
  struct ClassMaterial
  {
    const char* className;
    QColor diffuse;
    double opacity;
  };
  // The class materials in the order they are requested, each once.
  static const std::vector<ClassMaterial>& classMaterials();
  static const char* defaultMaterialName() { return "IfcDefaultMaterial"; }
  // One material from the service: no textures, no library lookup, a drawing
  // material of the name reused unchanged, matte black emission and specular.
  // Null without the service or when it gives none.
  static OdDbObjectId requestMaterial(OdDbDatabase* pDb, const QString& name, const QColor& diffuse, double opacity);

  kvnBimIfcMaterials();
  ~kvnBimIfcMaterials();
  kvnBimIfcMaterials(const kvnBimIfcMaterials&) = delete;
  kvnBimIfcMaterials& operator=(const kvnBimIfcMaterials&) = delete;

  // True when the drawing's set is all there, made now where missing; false
  // for no drawing, no material service or a request that gave no material.
  bool createIfNeeded(OdDbDatabase* pDb);
  // Whether any class material of the drawing is recorded.
  bool hasClassMaterials(OdDbDatabase* pDb) const;
  // The recorded material of the class (compared exactly); null when none.
  OdDbObjectId classMaterial(OdDbDatabase* pDb, const OdString& className) const;
  OdDbObjectId defaultMaterial(OdDbDatabase* pDb) const;
  // The number of drawings with recorded materials.
  std::size_t drawingCount() const { return m_drawings.size(); }

private:
  class Reactor;
  struct Drawing
  {
    OdDbObjectId defaultId;
    std::unordered_map<std::wstring, OdDbObjectId> classIds;
  };
  void forget(const OdDbDatabase* pDb);
  Drawing& recordFor(OdDbDatabase* pDb);

  std::unordered_map<const OdDbDatabase*, Drawing> m_drawings;
  OdSmartPtr<Reactor> m_reactor;
};

#endif
