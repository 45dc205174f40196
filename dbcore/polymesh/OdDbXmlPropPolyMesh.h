#ifndef OD_DB_XML_PROP_POLY_MESH_H
#define OD_DB_XML_PROP_POLY_MESH_H

// The polygon mesh's page: drawing parameters, texture placement and, for a
// mesh reached along an instance path and selected alone, one panel per
// material with its thumbnail and buttons. A mesh of another drawing (an
// external reference) gets a warning page.
#include "OdPropBase.h"

#include "kvnDbPolyMesh.h"

#include <QtGlobal>

#include <functional>

class OdDbXmlPropPolyMesh : public OdPropBase
{
public:
  static OdPropBasePtr create();

  ODPROP_SOURCE_CHOICE_OVERRIDES;

  // The question before a library material replaces a project material of
  // its name: true for Yes. Tests put their answer here.
  typedef std::function<bool()> OverwriteQuestion;
  static void setOverwriteQuestion(OverwriteQuestion question);
  static bool askOverwrite();
  // The milliseconds the click guard of "Edit", "Replace" and "Inject" reads
  // (a monotonic clock; null puts it back).
  static void setClickClock(std::function<qint64()> clock);

  // The panel title of a material: "Material", and " - " with its
  // description cut before its last backslash or line break.
  static OdString materialTitle(const OdDbObjectId& material);

private:
  kvnDbPolyMeshPtr mesh() const;
  bool setMaterialValue(kvnDbPolyMesh* mesh, const OdString& item, int index);
  OdDbObjectId pickMaterial(OdDbDatabase* db, bool& asked);
};

#endif
