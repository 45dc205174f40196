/*
 * Holds a visual style as plain face, edge and display settings, fills them from presets and files
 * them to DWG and DXF. Choosing a type resets the three groups and then changes what that preset
 * needs, so single settings have to be adjusted after the type is set. The readers work
 * differently: they set the type number and the settings separately and apply no preset, so a
 * style with edited settings comes back as it was saved. Old DWG records number some types
 * differently and are translated after reading.
 */
#include "OdDbVisualStyle.h"

#include "OdDbAccessors.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbDwgFields.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"

ODRX_DEFINE_MEMBERS_EX(OdDbVisualStyle, OdDbObject, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("VISUALSTYLE"), ODDB_ANNO_APP)

namespace
{
// 2: the types numbered as DXF numbers them (version 1 had 20 "Shades of
// Gray" to 25 "Empty" where DXF has 23 to 27 and 31).
const OdInt16 kVersion = 2;
// The upper bound both readers pass to the type check; a type added behind kEmptyStyle needs it
// raised.
const OdDbVisualStyle::Type kLastReadType = OdDbVisualStyle::kEmptyStyle;
} // namespace

// Calls applyPreset directly instead of setType, which would ask for write access on an object
// still being built.
OdDbVisualStyle::OdDbVisualStyle()
{
  applyPreset(k2DWireframe);
}

OdDbVisualStylePtr OdDbVisualStyle::createVisualStyle(Type type)
{
  OdDbVisualStylePtr pStyle = OdDbVisualStyle::createObject();
  // setType comes from the preset and does not touch the description, which is why the name is set
  // separately; it is empty for a type without one.
  pStyle->setType(type);
  pStyle->setDescription(presetName(type));
  return pStyle;
}

// These strings are names and not always the enumerator's spelling: k3DWireframe is "Wireframe",
// for example. Types that are no complete look, such as kDim or kByLayer, give an empty string.
OdString OdDbVisualStyle::presetName(Type type)
{
  switch (type)
  {
  case kFlat: return OD_T("Flat");
  case kFlatWithEdges: return OD_T("FlatWithEdges");
  case kGouraud: return OD_T("Gouraud");
  case kGouraudWithEdges: return OD_T("GouraudWithEdges");
  case k2DWireframe: return OD_T("2dWireframe");
  case k3DWireframe: return OD_T("Wireframe");
  case kHidden: return OD_T("Hidden");
  case kBasic: return OD_T("Basic");
  case kRealistic: return OD_T("Realistic");
  case kConceptual: return OD_T("Conceptual");
  case kShadesOfGray: return OD_T("Shades of Gray");
  case kSketchy: return OD_T("Sketchy");
  case kXRay: return OD_T("X-Ray");
  case kShadedWithEdges: return OD_T("Shaded with edges");
  case kShaded: return OD_T("Shaded");
  default: return OdString();
  }
}

// Changes the settings without checking for write access; that is left to the caller.
void OdDbVisualStyle::applyPreset(Type type)
{
  m_type = static_cast<OdInt16>(type);
  // All three groups go back to their defaults first, so nothing of the former preset shows
  // through. Types without a case below, such as kBasic or kSketchy, keep just these defaults:
  // Phong faces and isolines.
  m_face = OdDbVisualStyleFaceStyle();
  m_edge = OdDbVisualStyleEdgeStyle();
  m_display = OdDbVisualStyleDisplayStyle();
  switch (type)
  {
  // Faces are not drawn at all, which leaves the isolines as the whole picture.
  case k2DWireframe:
  case k3DWireframe:
    m_face.lightingModel = OdDbVisualStyleFaceStyle::kInvisible;
    m_face.lightingQuality = 0;
    m_edge.edgeModel = OdDbVisualStyleEdgeStyle::kIsolines;
    m_edge.edgeStyles = 1;
    break;
  // Faces are filled with the background colour, so they cover the edges behind them while staying
  // invisible themselves. Edge styles 1 | 2 show visible edges and silhouettes.
  case kHidden:
    m_face.lightingModel = OdDbVisualStyleFaceStyle::kConstant;
    m_face.colorMode = OdDbVisualStyleFaceStyle::kBackgroundColor;
    m_edge.edgeModel = OdDbVisualStyleEdgeStyle::kFacetEdges;
    m_edge.edgeStyles = 1 | 2;
    break;
  case kRealistic:
    m_face.lightingModel = OdDbVisualStyleFaceStyle::kPhong;
    m_face.lightingQuality = 2;
    m_edge.edgeModel = OdDbVisualStyleEdgeStyle::kNoEdges;
    // The sum is 15: background, lighting, textures and materials are all on. The other shaded
    // presets stop at background and lighting, 3.
    m_display.displaySettings = 1 | 2 | 4 | 8;
    break;
  case kConceptual:
    m_face.lightingModel = OdDbVisualStyleFaceStyle::kGooch;
    m_face.lightingQuality = 2;
    m_edge.edgeModel = OdDbVisualStyleEdgeStyle::kFacetEdges;
    m_edge.edgeStyles = 1 | 2;
    m_display.displaySettings = 1 | 2;
    break;
  case kShaded:
  case kGouraud:
  case kFlat:
    m_face.lightingModel = OdDbVisualStyleFaceStyle::kPhong;
    // Flat is lit per face (1), the smooth variants per vertex (2); otherwise the three types
    // share one look.
    m_face.lightingQuality = type == kFlat ? 1 : 2;
    m_edge.edgeModel = OdDbVisualStyleEdgeStyle::kNoEdges;
    m_display.displaySettings = 1 | 2;
    break;
  // The same lighting as the group above, with facet edges drawn over it.
  case kShadedWithEdges:
  case kGouraudWithEdges:
  case kFlatWithEdges:
    m_face.lightingModel = OdDbVisualStyleFaceStyle::kPhong;
    m_face.lightingQuality = type == kFlatWithEdges ? 1 : 2;
    m_edge.edgeModel = OdDbVisualStyleEdgeStyle::kFacetEdges;
    m_edge.edgeStyles = 1;
    m_display.displaySettings = 1 | 2;
    break;
  case kXRay:
    m_face.lightingModel = OdDbVisualStyleFaceStyle::kPhong;
    // Bit 1 marks the opacity as in use, so it goes together with the value of 0.5 below.
    m_face.modifiers = 1;
    m_face.opacity = 0.5;
    m_edge.edgeModel = OdDbVisualStyleEdgeStyle::kFacetEdges;
    m_edge.edgeStyles = 1;
    break;
  default:
    break;
  }
}

ODDB_GET_SET_REF(OdDbVisualStyle, OdString, description, setDescription, m_description)
OdDbVisualStyle::Type OdDbVisualStyle::type() const
{
  assertReadEnabled();
  return static_cast<Type>(m_type);
}
// Overwrites face, edge and display settings made before, including the colours; the description
// and the internal-use flag stay.
void OdDbVisualStyle::setType(Type type)
{
  assertWriteEnabled();
  applyPreset(type);
}
ODDB_GET_SET(OdDbVisualStyle, bool, isInternalUseOnly, setInternalUseOnly, m_internalUseOnly)
ODDB_GET_SET_REF(OdDbVisualStyle, OdDbVisualStyleFaceStyle, faceStyle, setFaceStyle, m_face)
ODDB_GET_SET_REF(OdDbVisualStyle, OdDbVisualStyleEdgeStyle, edgeStyle, setEdgeStyle, m_edge)
ODDB_GET_SET_REF(OdDbVisualStyle, OdDbVisualStyleDisplayStyle, displayStyle, setDisplayStyle, m_display)

template <class Self, class Io>
void OdDbVisualStyle::fileFields(Self& self, const Io& io)
{
  auto& face = self.m_face;
  auto& edge = self.m_edge;
  auto& display = self.m_display;
  // The order of these calls is the DWG record layout in both directions, so a field cannot be
  // moved without a new version. The type goes through a range check from kFlat to kLastReadType.
  io(self.m_description, odDbDwgCheckedEnum(self.m_type, kFlat, kLastReadType, L"the visual style type"),
     self.m_internalUseOnly);
  io(face.lightingModel, face.lightingQuality, face.colorMode, face.modifiers, face.monoColor, face.opacity,
     face.specularAmount);
  io(edge.edgeModel, edge.edgeStyles, edge.edgeColor, edge.intersectionColor, edge.obscuredColor, edge.edgeWidth,
     edge.silhouetteWidth, edge.isolines, edge.creaseAngle);
  io(display.displaySettings, display.brightness, display.shadowType);
}

OdResult OdDbVisualStyle::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdInt16 version = kVersion;
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbVisualStyle"), version))
    return pFiler->filerStatus();
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  // Works on the number just read: 22 becomes numbered[2], which is kXRay (25), and 25 becomes
  // kEmptyStyle (31). The version test is essential, because in a version 2 record 22 already
  // means kEdgeColorOff and must stay.
  if (version < 2 && m_type >= 20 && m_type <= 25)
  {
    const OdInt16 numbered[] = {kShadesOfGray, kSketchy, kXRay, kShadedWithEdges, kShaded, kEmptyStyle};
    m_type = numbered[m_type - 20];
  }
  return pFiler->filerStatus();
}

void OdDbVisualStyle::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  // Written as the current version whatever was read, since m_type has been translated by then.
  pFiler->wrInt16(kVersion);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
}

void OdDbVisualStyle::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbVisualStyle"));
  pFiler->wrString(2, m_description);
  // The enumerators are the DXF numbers, so the type goes out without translation.
  pFiler->wrInt16(70, m_type);
  pFiler->wrInt16(71, m_face.lightingModel);
  pFiler->wrInt16(72, m_face.lightingQuality);
  pFiler->wrInt16(73, m_face.colorMode);
  pFiler->wrInt32(90, m_face.modifiers);
  pFiler->wrDouble(40, m_face.opacity);
  pFiler->wrDouble(41, m_face.specularAmount);
  pFiler->wrInt16(74, m_edge.edgeModel);
  pFiler->wrInt32(91, m_edge.edgeStyles);
  pFiler->wrDouble(42, m_edge.creaseAngle);
  pFiler->wrInt16(75, m_edge.edgeWidth);
  pFiler->wrInt16(77, m_edge.silhouetteWidth);
  pFiler->wrInt16(78, m_edge.isolines);
  pFiler->wrInt32(92, m_display.displaySettings);
  pFiler->wrDouble(44, m_display.brightness);
  pFiler->wrInt16(79, m_display.shadowType);
  pFiler->wrBool(291, m_internalUseOnly);
}

OdResult OdDbVisualStyle::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbObject::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  // Without its subclass marker the data is refused before any member changes.
  if (!pFiler->atSubclassData(OD_T("AcDbVisualStyle")))
    return eBadSubclassMarker;
  // Values go straight into the members as they come, so a group the file leaves out keeps its
  // present value.
  while (!pFiler->atEOF())
  {
    switch (pFiler->nextItem())
    {
    case 2: m_description = pFiler->rdString(); break;
    // Only the number is set. Calling applyPreset here would wipe settings whose groups came
    // earlier in the file.
    case 70: m_type = OdInt16(odDbCheckedEnum(pFiler->rdInt16(), kFlat, kLastReadType, L"the visual style type")); break;
    case 71: m_face.lightingModel = pFiler->rdInt16(); break;
    case 72: m_face.lightingQuality = pFiler->rdInt16(); break;
    case 73: m_face.colorMode = pFiler->rdInt16(); break;
    case 90: m_face.modifiers = pFiler->rdInt32(); break;
    case 40: m_face.opacity = pFiler->rdDouble(); break;
    case 41: m_face.specularAmount = pFiler->rdDouble(); break;
    case 74: m_edge.edgeModel = pFiler->rdInt16(); break;
    case 91: m_edge.edgeStyles = pFiler->rdInt32(); break;
    case 42: m_edge.creaseAngle = pFiler->rdDouble(); break;
    case 75: m_edge.edgeWidth = pFiler->rdInt16(); break;
    case 77: m_edge.silhouetteWidth = pFiler->rdInt16(); break;
    case 78: m_edge.isolines = pFiler->rdInt16(); break;
    case 92: m_display.displaySettings = pFiler->rdInt32(); break;
    case 44: m_display.brightness = pFiler->rdDouble(); break;
    case 79: m_display.shadowType = pFiler->rdInt16(); break;
    case 291: m_internalUseOnly = pFiler->rdBool(); break;
    // The first unknown group ends the reading without an error and is pushed back, so that
    // whatever reads next starts with it.
    default: pFiler->pushBackItem(); return eOk;
    }
  }
  return eOk;
}
