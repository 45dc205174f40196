#ifndef OD_PRC_EXPORT_H
#define OD_PRC_EXPORT_H

// The PRC export modules: "OdPrcBaseExport" (the export context and its
// colour cache) and "OdDwg2PrcExport" (the contexts of the PDF export, the
// single-view context that turns a drawing's model space into one PRC file
// with one view, and the PDF export's service). "OdPrcModule" holds the
// object model of OdPrcFile.h.
//
//   odPrcRegisterModules();     // creators in place of the empty modules
//   odrxDynamicLinker()->loadModule(OD_T("OdDwg2PrcExport"), false);
//   OdRxObjectPtr p = odrxGetClass(OD_T("OdPrcContextForPdfExport_AllInSingleView"))->create();
#include "OdPrcFile.h"

#include "OdDbDatabase.h"
#include "OdCmColor.h"
#include "OdGeExtents3d.h"

#include <functional>
#include <map>
#include <memory>

class OdDbEntity;
struct OdPdf3dContent;

// The key of the colour cache: a packed entity colour and a packed
// transparency word (method in the high byte, alpha in the low byte).
struct DrawingColorNode
{
  OdUInt32 drawingColor = 0;
  OdUInt32 drawingTransparency = 0;

  bool operator<(const DrawingColorNode& o) const
  {
    return drawingColor != o.drawingColor ? drawingColor < o.drawingColor
                                          : drawingTransparency < o.drawingTransparency;
  }
};

class OdPrcExportContext : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdPrcExportContext);

  // The line style of the node's colour and transparency in that structure:
  // found in its cache, else (addIfMissing) a colour and a line style of it
  // added to the structure's globals. The id always names an object of the
  // structure asked for; null when it is missing and not to be added, or
  // for no structure.
  virtual OdPrcObjectId getLineStyleID(const DrawingColorNode& node, OdPrcFileStructure* pStructure,
                                       bool addIfMissing);

  // The cache of one structure.
  const std::map<DrawingColorNode, OdPrcObjectId>& colorCache(const OdPrcFileStructure* pStructure) const;

private:
  struct StructureCache
  {
    OdPrcFileStructurePtr pStructure;
    std::map<DrawingColorNode, OdPrcObjectId> colors;
  };
  std::map<const OdPrcFileStructure*, StructureCache> m_caches;
};
typedef OdSmartPtr<OdPrcExportContext> OdPrcExportContextPtr;

// A context of the PDF export: what it makes of a drawing for a layout.
class OdPrcContextForPdfExport : public OdPrcExportContext
{
public:
  ODRX_DECLARE_MEMBERS(OdPrcContextForPdfExport);

  // The PRC file and views of the drawing for the layout; false when the
  // drawing yields nothing. This base class yields nothing.
  virtual bool exportDrawing(OdDbDatabase* pDb, const OdDbObjectId& layoutId, OdPdf3dContent& content);
};
typedef OdSmartPtr<OdPrcContextForPdfExport> OdPrcContextForPdfExportPtr;

// One triangle of a drawing entity, as the capture device gives it, with the
// colour it shows: its material's diffuse colour where the material gives
// one of its own, else the entity's.
struct OdPrcCapturedTriangle
{
  OdGePoint3d points[3];
  OdGeVector3d normals[3];
  OdUInt8 red = 255, green = 255, blue = 255;
  // The picture file of its material's diffuse map, if it has one, and the
  // corners' texture coordinates: the drawn ones, else the map's box mapping.
  OdString texture;
  double uv[3][2] = {{0, 0}, {0, 0}, {0, 0}};
};

// The triangles of one model-space entity and the colour it shows.
struct OdPrcCapturedEntity
{
  OdDbObjectId id;
  OdString className;
  OdString handle;
  OdUInt8 red = 255, green = 255, blue = 255, alpha = 255;
  std::vector<OdPrcCapturedTriangle> triangles;
};

// Model space drawn through the capture device: block references and their
// contents expanded, solids and meshes tessellated at the view's default
// deviation; one record per entity that yields triangles, in model-space
// order, coloured as the entity shows (ByLayer through its layer, ByBlock
// through the enclosing reference), a triangle whose material overrides the
// colour in that material's colour.
// The picture file a material's diffuse map stands for, as the program finds
// it (empty: none); without a finder, the map's file as it is named.
typedef std::function<OdString(const OdDbObjectId& material, const OdString& mapFile)> OdPrcTextureFinder;
// The diffuse colour the program gives a material where it gives one of its
// own (true), in place of the drawing material's.
typedef std::function<bool(const OdDbObjectId& material, OdCmEntityColor& colour)> OdPrcColourFinder;
std::vector<OdPrcCapturedEntity> odPrcCaptureModelSpace(OdDbDatabase* pDb,
                                                        const OdPrcTextureFinder& findTexture = OdPrcTextureFinder(),
                                                        const OdPrcColourFinder& findColour = OdPrcColourFinder());

// Whether a material of the drawing has a diffuse picture the finder finds:
// without one, no capture lays a picture on any face.
bool odPrcHasTexturedMaterial(OdDbDatabase* pDb, const OdPrcTextureFinder& findTexture);

// The capture device of one drawing, for entities one at a time.
class OdPrcEntityCapture
{
public:
  OdPrcEntityCapture(OdDbDatabase* pDb, const OdPrcTextureFinder& findTexture = OdPrcTextureFinder(),
                     const OdPrcColourFinder& findColour = OdPrcColourFinder());
  ~OdPrcEntityCapture();
  OdPrcEntityCapture(const OdPrcEntityCapture&) = delete;
  OdPrcEntityCapture& operator=(const OdPrcEntityCapture&) = delete;
  // The entity's triangles and colours as odPrcCaptureModelSpace gives
  // them; false (record untouched) when it draws none.
  bool capture(const OdDbEntity* pEntity, OdPrcCapturedEntity& record);

private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

// A picture file of a format other than PNG and JPEG as the bytes of a PNG
// file; false when it does not read.
typedef std::function<bool(const OdString& path, std::vector<OdUInt8>& png)> OdPrcPictureConverter;

// Line styles of picture files laid over white, for the faces of one
// structure: each file's picture (PNG or JPEG, its bytes as they are; another
// format as the converter gives it), texture and materials made once; none
// for a file the converter does not take, or that cannot be read (its
// triangles keep their colours).
class OdPrcTextureStyles
{
public:
  explicit OdPrcTextureStyles(OdPrcFileStructure& fs, const OdPrcPictureConverter& convert = OdPrcPictureConverter())
    : m_fs(fs), m_convert(convert)
  {
  }
  // The style of the picture file at the opacity; null for none.
  OdPrcObjectId styleOf(const OdString& path, OdUInt8 alpha);

private:
  OdUInt32 materialOf(const OdString& path);

  OdPrcFileStructure& m_fs;
  OdPrcPictureConverter m_convert;
  OdUInt32 m_white = kOdPrcNoIndex;
  std::map<OdString, OdUInt32> m_materials;
  std::map<std::pair<OdString, OdUInt8>, OdPrcObjectId> m_styles;
};

// The captured entity's triangles as a tessellation appended to the
// structure: corners in order, a face for each run of triangles of one
// colour (the context's line style of it and the entity's alpha) or of one
// picture (its texture style, each corner with its coordinates); points
// and normals merged. box takes the corners' box. The corners are written
// from origin (single precision from there), as the occurrence placed
// there holds them.
OdPrc3dTessPtr odPrcCapturedTessellation(OdPrcFileStructure& structure, const OdPrcCapturedEntity& entity,
                                         OdPrcExportContext& context, OdPrcTextureStyles& textures,
                                         OdGeExtents3d& box, const OdGePoint3d& origin = OdGePoint3d::kOrigin);

// All in a single view: one occurrence per model-space entity that yields
// triangles, named with its class name and handle, under one root
// occurrence named after the drawing, each with one tessellated body of the
// entity's colour; one orthographic view from the publication's default
// direction at the centre of the model's box, sized to hold it.
class OdPrcContextForPdfExport_AllInSingleView : public OdPrcContextForPdfExport
{
public:
  ODRX_DECLARE_MEMBERS(OdPrcContextForPdfExport_AllInSingleView);
  bool exportDrawing(OdDbDatabase* pDb, const OdDbObjectId& layoutId, OdPdf3dContent& content) override;
  // How the capture finds the materials' picture files.
  void setTextureFinder(const OdPrcTextureFinder& findTexture) { m_findTexture = findTexture; }
  // How the capture finds the colours the program gives materials.
  void setColourFinder(const OdPrcColourFinder& findColour) { m_findColour = findColour; }
  // How pictures of other formats than PNG and JPEG become PNG pictures.
  void setPictureConverter(const OdPrcPictureConverter& convert) { m_convert = convert; }

private:
  OdPrcTextureFinder m_findTexture;
  OdPrcColourFinder m_findColour;
  OdPrcPictureConverter m_convert;
};

// The single view's PRC file of captured entities, ready to write; null for
// none. Its unit: the millimetres of one drawing unit. A model lying past a
// kilometre from the origin has its root occurrence placed at its middle
// (in whole metres) and its triangles kept from there; extents are the
// drawing's.
OdPrcFilePtr odPrcSingleViewFile(const OdString& drawingName, const std::vector<OdPrcCapturedEntity>& entities,
                                 OdPrcExportContext& context, OdGeExtents3d& extents,
                                 double millimetresPerUnit = 1.0,
                                 const OdPrcPictureConverter& convert = OdPrcPictureConverter());

// Enters the creators of "OdPrcModule", "OdPrcBaseExport" and
// "OdDwg2PrcExport" in the built-in module table in place of the empty
// modules there; for a running platform.
void odPrcRegisterModules();

#endif
