#ifndef OD_DB_VISUAL_STYLE_H
#define OD_DB_VISUAL_STYLE_H

// A visual style of the visual style dictionary (ACAD_VISUALSTYLE): its
// type, description and the face, edge and display settings as data (the
// graphics layer reads them).
#include "OdCmColor.h"
#include "OdDbObject.h"

struct OdDbVisualStyleFaceStyle
{
  enum LightingModel { kInvisible = 0, kConstant = 1, kPhong = 2, kGooch = 3 };
  enum ColorMode { kNoColorMode = 0, kObjectColor = 1, kBackgroundColor = 2, kMono = 3, kTint = 4, kDesaturate = 5 };
  OdInt16 lightingModel = kPhong;
  OdInt16 lightingQuality = 1;  // 0 none, 1 per face, 2 per vertex
  OdInt16 colorMode = kObjectColor;
  OdInt32 modifiers = 0;        // opacity 1, specular 2
  OdCmEntityColor monoColor = OdCmEntityColor(255, 255, 255);
  double opacity = 1.0;
  double specularAmount = 30.0;

  bool operator==(const OdDbVisualStyleFaceStyle& o) const
  {
    return lightingModel == o.lightingModel && lightingQuality == o.lightingQuality && colorMode == o.colorMode &&
           modifiers == o.modifiers && monoColor == o.monoColor && opacity == o.opacity &&
           specularAmount == o.specularAmount;
  }
};

struct OdDbVisualStyleEdgeStyle
{
  enum EdgeModel { kNoEdges = 0, kIsolines = 1, kFacetEdges = 2 };
  OdInt16 edgeModel = kIsolines;
  OdInt32 edgeStyles = 0;       // visible 1, silhouette 2, obscured 4, intersection 8
  OdCmEntityColor edgeColor = OdCmEntityColor(OdCmEntityColor::kByBlock);
  OdCmEntityColor intersectionColor = OdCmEntityColor(OdCmEntityColor::kNone);
  OdCmEntityColor obscuredColor = OdCmEntityColor(OdCmEntityColor::kNone);
  OdInt16 edgeWidth = 1;
  OdInt16 silhouetteWidth = 3;
  OdInt16 isolines = 4;
  double creaseAngle = 1.0;

  bool operator==(const OdDbVisualStyleEdgeStyle& o) const
  {
    return edgeModel == o.edgeModel && edgeStyles == o.edgeStyles && edgeColor == o.edgeColor &&
           intersectionColor == o.intersectionColor && obscuredColor == o.obscuredColor &&
           edgeWidth == o.edgeWidth && silhouetteWidth == o.silhouetteWidth && isolines == o.isolines &&
           creaseAngle == o.creaseAngle;
  }
};

struct OdDbVisualStyleDisplayStyle
{
  enum ShadowType { kShadowsNone = 0, kShadowsGroundPlane = 1, kShadowsFull = 2 };
  OdInt32 displaySettings = 0;  // background 1, lighting 2, textures 4, materials 8
  double brightness = 0.0;
  OdInt16 shadowType = kShadowsNone;

  bool operator==(const OdDbVisualStyleDisplayStyle& o) const
  {
    return displaySettings == o.displaySettings && brightness == o.brightness && shadowType == o.shadowType;
  }
};

class OdDbVisualStyle;
typedef OdSmartPtr<OdDbVisualStyle> OdDbVisualStylePtr;

class OdDbVisualStyle : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbVisualStyle);

  // The numbers of the DXF reference (group 70), which the file keeps.
  enum Type
  {
    kFlat = 0,
    kFlatWithEdges = 1,
    kGouraud = 2,
    kGouraudWithEdges = 3,
    k2DWireframe = 4,
    k3DWireframe = 5,
    kHidden = 6,
    kBasic = 7,
    kRealistic = 8,
    kConceptual = 9,
    kCustom = 10,
    kDim = 11,
    kBrighten = 12,
    kThicken = 13,
    kLinePattern = 14,
    kFacePattern = 15,
    kColorChange = 16,
    kFaceOnly = 17,
    kEdgeOnly = 18,
    kDisplayOnly = 19,
    kJitterOff = 20,
    kOverhangOff = 21,
    kEdgeColorOff = 22,
    kShadesOfGray = 23,
    kSketchy = 24,
    kXRay = 25,
    kShadedWithEdges = 26,
    kShaded = 27,
    kByViewport = 28,
    kByLayer = 29,
    kByBlock = 30,
    kEmptyStyle = 31
  };

  // A new visual style (in no database) with the settings of a preset type.
  static OdDbVisualStylePtr createVisualStyle(Type type = k2DWireframe);
  // The dictionary name of a preset ("2dWireframe", "Realistic", ...), "" for kCustom.
  static OdString presetName(Type type);

  OdString description() const;
  void setDescription(const OdString& description);
  Type type() const;
  // Sets the type and the settings of its preset.
  void setType(Type type);
  bool isInternalUseOnly() const;
  void setInternalUseOnly(bool internalUseOnly);

  OdDbVisualStyleFaceStyle faceStyle() const;
  void setFaceStyle(const OdDbVisualStyleFaceStyle& style);
  OdDbVisualStyleEdgeStyle edgeStyle() const;
  void setEdgeStyle(const OdDbVisualStyleEdgeStyle& style);
  OdDbVisualStyleDisplayStyle displayStyle() const;
  void setDisplayStyle(const OdDbVisualStyleDisplayStyle& style);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbVisualStyle();

private:
  void applyPreset(Type type);

  OdString m_description;
  OdDbVisualStyleFaceStyle m_face;
  OdDbVisualStyleEdgeStyle m_edge;
  OdDbVisualStyleDisplayStyle m_display;
  OdInt16 m_type = k2DWireframe;
  bool m_internalUseOnly = false;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};

#endif
