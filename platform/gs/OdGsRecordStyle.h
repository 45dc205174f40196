#ifndef OD_GS_RECORD_STYLE_H
#define OD_GS_RECORD_STYLE_H

// How the devices here show a recording: the colour, width in pixels and
// visibility of each record (ByLayer and ByBlock resolved through the
// drawing, index colours through the device's logical palette, lineweights
// in pixels, a plot's colour-dependent plot style table applied to index
// colours, white strokes and texts plotted black on a light page), what each render mode does with faces and edges, the light of
// shaded modes, and the outlines of texts. The bitmap device and the OpenGL
// views share it, so that both show a drawing alike.
#include "OdCmEntityColor.h"
#include "OdDbTraitEnums.h"
#include "OdGiRecorder.h"
#include "OdGsView.h"

#include <QRgb>

#include <functional>
#include <unordered_map>
#include <vector>

class OdGiContext;
class OdGsDevice;
class OdGsNode;
class OdGsViewImpl;

inline QRgb odgsToQRgb(ODCOLORREF c, OdUInt8 alpha = 255)
{
  return qRgba(ODGETRED(c), ODGETGREEN(c), ODGETBLUE(c), alpha);
}

struct OdGsRecordStyle
{
  QRgb color = 0;       // with the record's transparency as alpha
  double width = 1.0;   // pixels, at least one
  bool visible = true;  // false: on a hidden layer, or drawn invisible
  bool filled = false;  // faces filled: fill traits, filled polygons, meshes with face fill-ins
};

// A layer as records on it show.
struct OdGsLayerStyle
{
  OdCmEntityColor color;
  OdDb::LineWeight lineWeight = OdDb::kLnWt025;
  bool visible = true;  // on, thawed and visible in the view
};

// Resolves the styles of records for one frame of a view: layers are looked
// up once, so the resolver should not outlive changes to the drawing.
class OdGsRecordStyleResolver
{
public:
  // pDevice gives the palette (null: the default palette on white).
  OdGsRecordStyleResolver(const OdGsViewImpl& view, const OdGsDevice* pDevice);

  // The style of a record of the node; colour and width only when visible.
  OdGsRecordStyle style(const OdGsNode& node, const OdGiTraitsData& traits, const OdGiRecord& record);
  // Pixels per hundredth of a millimetre of lineweight; 0 when lineweights are not shown.
  double lineweightScale() const { return m_lwScale; }
  const OdGsLayerStyle& layer(OdDbStub* layerId);
  // Each layer looked up from now on is appended (repeats included); null: none.
  void setLayerLog(std::vector<OdDbStub*>* pLog) { m_pLayerLog = pLog; }

private:
  QRgb paletteColor(int index, OdUInt8 alpha) const;
  // White as a plot on a light page shows a stroke or text of it: black.
  QRgb ink(QRgb color) const;
  QRgb plainColor(const OdCmEntityColor& c, OdUInt8 alpha) const;
  QRgb blockColor(const OdGsNode& node, OdInt32 drawableIndex, OdUInt8 alpha);
  OdDb::LineWeight blockLineWeight(const OdGsNode& node, OdInt32 drawableIndex);
  QRgb color(const OdGsNode& node, const OdGiTraitsData& traits, const OdGiRecord& record);
  double lineWidth(const OdGsNode& node, const OdGiTraitsData& traits, const OdGiRecord& record);

  const OdGsViewImpl& m_view;
  const OdGiContext* m_pPlotStyles = nullptr;  // a plot's colour-dependent plot style table
  const ODCOLORREF* m_pPalette = nullptr;
  int m_numColors = 0;
  double m_lwScale = 0.0;
  bool m_whiteAsBlack = false;  // a plot on a light page
  std::unordered_map<OdDbStub*, OdGsLayerStyle> m_layers;
  std::vector<OdDbStub*>* m_pLayerLog = nullptr;
};

// What a render mode does with the records drawn in it.
struct OdGsModeStyle
{
  explicit OdGsModeStyle(OdGsView::RenderMode renderMode = OdGsView::k2DOptimized);

  OdGsView::RenderMode mode;
  bool shaded;   // faces lit by the light
  bool gouraud;  // lit at each vertex where the vertices have normals
  bool hidden;   // unfilled faces in the background colour hide what is behind them

  bool depthTest() const { return shaded || hidden; }
  // What a shell or mesh shows in this mode.
  bool shellFaces(bool filled) const { return filled || shaded || hidden; }
  bool shellEdges(bool filled) const;
  // How a face shows: in its own colour, in the background colour, or lit.
  enum FaceLook
  {
    kPlain,
    kBackground,
    kLit
  };
  FaceLook faceLook(bool filled) const;
};

// The direction of the light of shaded modes: from over the viewer's right shoulder.
OdGeVector3d odgsViewLight(const OdGsView& view);

// The outlines of a text in the face the devices draw texts with, as world
// points per loop (each drawn closed); without fonts (no GUI application)
// or glyphs, the text's box. Nothing for a record without text.
void odgsTextOutlines(const OdGiRecord& record, std::vector<std::vector<OdGePoint3d>>& loops);
// The same loops given to visit one at a time (the loop is the visitor's to
// change), at the level of detail their size under toDevice (drawing to
// device pixels) asks for: a text whose glyphs are a pixel or two is one
// stroke along its baseline, so a text of millions of characters costs its
// placement and not its outlines.
void odgsForEachTextOutline(const OdGiRecord& record, const OdGeMatrix3d& toDevice,
                            const std::function<void(std::vector<OdGePoint3d>& loop)>& visit);

#endif
