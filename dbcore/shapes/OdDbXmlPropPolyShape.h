#ifndef OD_DB_XML_PROP_POLY_SHAPE_H
#define OD_DB_XML_PROP_POLY_SHAPE_H
// Palette pages of the area shapes: the last report, the hatch page and one
// page per source (through a contained-entity provider); the boolean shape
// adds its operation and result type. The string manager names the source
// pages and the engines.
#include "OdPropBase.h"
#include "kvnDbPolyShape.h"

#include <map>
#include <memory>
#include <vector>

class kvnXmlPropNResEntity;

class IResourceStrings
{
public:
  virtual ~IResourceStrings() = default;
  virtual OdString text(OdInt32 id, const OdString& fallback) const = 0;
  virtual OdString text(OdInt32 id) const = 0;
};

class IPolyShapeBaseStringManager : public IResourceStrings
{
public:
  virtual OdString sourceKey(OdUInt64 index) const = 0;
  virtual OdString sourceVisibleName(OdUInt64 index) const = 0;
  // The source of a page letter; false for an empty or unknown letter.
  virtual bool sourceIndex(const OdString& letter, OdUInt64& index) const = 0;
  virtual OdString engineName(kvnDbPolyShapeBase::GeomEngine engine) const = 0;
  virtual kvnDbPolyShapeBase::GeomEngine engineFromName(const OdString& text) const = 0;
};

class CPolyShapeBaseResourceStrings : public IResourceStrings
{
public:
  CPolyShapeBaseResourceStrings();
  OdString text(OdInt32 id, const OdString& fallback) const override;
  OdString text(OdInt32 id) const override;

private:
  std::map<OdInt32, OdString> m_texts;
};

class CPolyShapeBaseStringManager : public IPolyShapeBaseStringManager
{
public:
  explicit CPolyShapeBaseStringManager(const CPolyShapeBaseResourceStrings* strings) : m_strings(strings) {}
  OdString text(OdInt32 id, const OdString& fallback) const override { return m_strings->text(id, fallback); }
  OdString text(OdInt32 id) const override { return m_strings->text(id); }
  OdString sourceKey(OdUInt64 index) const override;
  OdString sourceVisibleName(OdUInt64 index) const override;
  bool sourceIndex(const OdString& letter, OdUInt64& index) const override;
  OdString engineName(kvnDbPolyShapeBase::GeomEngine engine) const override;
  kvnDbPolyShapeBase::GeomEngine engineFromName(const OdString& text) const override;

private:
  const CPolyShapeBaseResourceStrings* m_strings;
};

// The module's one manager.
IPolyShapeBaseStringManager* polyShapeBaseStringManager();

class OdDbXmlPropPolyShapeBase : public OdPropBase
{
public:
  static OdPropBasePtr create();
  ~OdDbXmlPropPolyShapeBase() override;

  ODPROP_SOURCE_CHOICE_OVERRIDES;

  // Shows the given shape instead of the bound object.
  void SetLocalObject(OdSmartPtr<kvnDbPolyShapeBase> shape);
  void InitExtra();
  void setHatchPageExpanded(bool expanded) { m_hatchExpanded = expanded; }

protected:
  kvnXmlPropNResEntity* shapePropsProviderAt(OdUInt64 index) const;
  // The page of the source a path head names; null for a source without a
  // known letter (the eleventh on) or without a page.
  kvnXmlPropNResEntity* sourceShapeProvider(IPolyShapeBaseStringManager* strings, const OdString& head) const;
  OdUInt64 shapePropsProviderSize() const { return m_providers.size(); }
  // The shape shown: the local object, else the bound object (of the base class).
  OdSmartPtr<kvnDbPolyShapeBase> shapeOf(OdDb::OpenMode mode) const;
  // The shape shown and its strings; null (nothing to show or edit) without either.
  IPolyShapeBaseStringManager* shapeWithStrings(OdDb::OpenMode mode, OdSmartPtr<kvnDbPolyShapeBase>& shape) const;
  static void splitPath(const OdString& path, OdString& head, OdString& rest);

private:
  mutable std::vector<std::unique_ptr<kvnXmlPropNResEntity>> m_providers;
  OdSmartPtr<kvnDbPolyShapeBase> m_local;
  bool m_hatchExpanded = false;
};

class OdDbXmlPropPolyShape : public OdDbXmlPropPolyShapeBase
{
public:
  static OdPropBasePtr create();

  ODPROP_SOURCE_CHOICE_OVERRIDES;

  static OdString opTypeToString(kvnDbPolyShape::kvnPolyShapeOperation op);
  static kvnDbPolyShape::kvnPolyShapeOperation stringToOpType(const OdString& text);
  static OdString resultTypeToString(kvnDbPolyShape::EResultType type);
  static kvnDbPolyShape::EResultType stringToResultType(const OdString& text, kvnDbPolyShape::EResultType fallback);
};

#endif
