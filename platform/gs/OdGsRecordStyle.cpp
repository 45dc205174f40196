/*
 * Resolves what a device paints for a recorded entity: its colour, pixel width and visibility, and
 * for a text the loops to draw. A resolver settles visibility through layer() first, then colour
 * and width, which return to layer() for ByLayer values and climb the enclosing drawables for
 * ByBlock ones. Looked-up layers stay in m_layers for the resolver's life. The render mode answers
 * and the light direction depend on their arguments and the mode alone. Text outlines all pass
 * through one helper, which picks a coarser glyph level only when it is given a device transform.
 */
#include "OdGsRecordStyle.h"

#include "OdGsDatabaseLink.h"
#include "OdGsDevice.h"
#include "OdGsModelImpl.h"
#include "OdGsTextGlyphs.h"
#include "OdGsViewImpl.h"


#include <algorithm>
#include <cmath>

// Record styles ---------------------------------------------------------------------------

OdGsRecordStyleResolver::OdGsRecordStyleResolver(const OdGsViewImpl& view, const OdGsDevice* pDevice) : m_view(view)
{
  if (pDevice)
    m_pPalette = pDevice->getLogicalPalette(m_numColors);
  m_lwScale = view.lineweightToDcScale();
  const OdGiContext* pContext = view.userGiContext();
  // With neither a view scale nor lineweight display the scale stays at or below zero, which
  // lineWidth() reads as one pixel for every record.
  if (m_lwScale <= 0.0 && pContext && pContext->isLineWeightDisplay())
    m_lwScale = 96.0 / 2540.0;  // a hundredth of a millimetre at 96 pixels per inch
  if (pContext && pContext->isPlotGeneration() && pContext->plotStyleType() == OdGiContext::kPsByColor)
    m_pPlotStyles = pContext;
  m_whiteAsBlack = pContext && pContext->isPlotGeneration() && odcmIsLightBackground(pContext->paletteBackground());
}

QRgb OdGsRecordStyleResolver::ink(QRgb c) const
{
  // Only exact white changes; 254, 255, 255 stays as it is. Alpha is carried over, so
  // half-transparent white becomes half-transparent black.
  return m_whiteAsBlack && qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255 ? qRgba(0, 0, 0, qAlpha(c)) : c;
}

OdGsRecordStyle OdGsRecordStyleResolver::style(const OdGsNode& node, const OdGiTraitsData& traits,
                                               const OdGiRecord& record)
{
  OdGsRecordStyle s;
  s.filled = traits.fillType == kOdGiFillAlways || record.filled || (record.mesh && !record.mesh->faceFillins.isEmpty());
  // layer() stands first in the condition, so the record's layer reaches the layer log even when
  // the draw flags hide the record.
  s.visible = layer(traits.layer).visible && (traits.drawFlags & OdGiSubEntityTraits::kDrawIsInvisible) == 0;
  if (!s.visible)
    return s;
  // White strokes and texts plot black; fills keep it (a wipeout masks in the paper's colour).
  s.color = s.filled ? color(node, traits, record) : ink(color(node, traits, record));
  s.width = lineWidth(node, traits, record);
  return s;
}

const OdGsLayerStyle& OdGsRecordStyleResolver::layer(OdDbStub* layerId)
{
  // Logged ahead of the cache lookup; after it, a layer already in m_layers would never reach the
  // log.
  if (m_pLayerLog)
    m_pLayerLog->push_back(layerId);
  auto it = m_layers.find(layerId);
  if (it != m_layers.end())
    return it->second;
  // These defaults also serve a null id and a layer whose traits can't be read, and they are
  // cached like any other answer, so the drawing is not asked again.
  OdGsLayerStyle info;
  info.color.setColorIndex(7);
  if (layerId)
  {
    info.visible = m_view.isLayerVisible(layerId);
    OdGsLayerTraits traits;
    if (odgsDatabaseLink().layerTraits(layerId, traits))
    {
      info.color = traits.color;
      info.lineWeight = traits.lineWeight;
      info.visible = info.visible && traits.shown;
    }
  }
  // References into an unordered_map survive rehashing, so a returned style stays valid while
  // further layers are added.
  return m_layers.emplace(layerId, info).first->second;
}

QRgb OdGsRecordStyleResolver::paletteColor(int index, OdUInt8 alpha) const
{
  if (m_pPalette && index >= 0 && index < m_numColors)
    return odgsToQRgb(m_pPalette[index], alpha);
  // An index the device palette lacks shows as its entry 7, which takes a palette of at least
  // eight colours; a shorter one falls through to the default palette.
  if (m_pPalette && m_numColors > 7)
    return odgsToQRgb(m_pPalette[7], alpha);
  // The mask keeps the lookup within 256 entries: 300 reads entry 44.
  return odgsToQRgb(odcmAcadPalette(ODRGB(255, 255, 255))[index & 0xFF], alpha);
}

QRgb OdGsRecordStyleResolver::plainColor(const OdCmEntityColor& c, OdUInt8 alpha) const
{
  switch (c.colorMethod())
  {
  case OdCmEntityColor::kByColor:
    return qRgba(c.red(), c.green(), c.blue(), alpha);
  case OdCmEntityColor::kByACI:
  case OdCmEntityColor::kByDgnIndex:
  {
    const OdInt16 index = c.colorIndex();
    // Only 1 to 255 name a colour of their own; 0, 256 and negative indexes show as 7.
    const int shown = index > 0 && index < 256 ? index : 7;
    ODCOLORREF plotted = 0;
    int screening = 100;
    if (!m_pPlotStyles || !m_pPlotStyles->plotStyleColor(shown, plotted, screening))
      return paletteColor(shown, alpha);
    // The style's colour (or the object's), screened towards white.
    const QRgb full = plotted == 0xFF000000u ? paletteColor(shown, alpha) : odgsToQRgb(plotted, alpha);
    // 100 leaves a channel alone and 0 gives white. At 50, a channel of 55 becomes 255 - 200 * 50
    // / 100 = 155.
    const auto screen = [screening](int channel) { return 255 - (255 - channel) * screening / 100; };
    return qRgba(screen(qRed(full)), screen(qGreen(full)), screen(qBlue(full)), alpha);
  }
  // A layer or enclosing drawable whose own colour is neither direct nor indexed ends here as 7
  // instead of being resolved further.
  default:
    return paletteColor(7, alpha);
  }
}

// Hands the traits of each drawable that drawable drawableIndex of node is
// nested in, innermost first, to take until it returns true; false where the
// walk runs out or meets a drawable without traits.
template <class Take>
static bool takeEnclosingTraits(const OdGsNode& node, OdInt32 drawableIndex, Take take)
{
  const OdGiRecordedGeometry& rec = node.recording();
  // Starts at the parent, because the drawable itself has already answered ByBlock. A negative
  // index, or a drawable without a parent, ends the walk before take is called.
  for (OdInt32 d = drawableIndex >= 0 ? rec.drawables()[size_t(drawableIndex)].parent : -1; d >= 0;
       d = rec.drawables()[size_t(d)].parent)
  {
    // The id list may be shorter than the list of drawables; a missing id ends the walk like a
    // null one.
    OdDbStub* id = size_t(d) < node.drawableIds().size() ? node.drawableIds()[size_t(d)] : nullptr;
    OdGsEntityTraits ent;
    if (!id || !odgsDatabaseLink().entityTraits(id, ent))
      return false;
    if (take(ent))
      return true;
  }
  return false;
}

// The colour a ByBlock drawable shows: that of the drawable it is nested in.
QRgb OdGsRecordStyleResolver::blockColor(const OdGsNode& node, OdInt32 drawableIndex, OdUInt8 alpha)
{
  QRgb shown = 0;
  const bool found = takeEnclosingTraits(node, drawableIndex, [&](const OdGsEntityTraits& ent) {
    const OdCmEntityColor c = ent.color;
    if (c.isByBlock())
      return false;
    // ByLayer here means the layer of the enclosing drawable, not the record's: a ByBlock line
    // inside a ByLayer insert on a red layer shows red.
    shown = plainColor(c.isByLayer() ? layer(ent.layer).color : c, alpha);
    return true;
  });
  return found ? shown : paletteColor(7, alpha);
}

// The lineweight a ByBlock drawable shows: that of the first drawable it is
// nested in, however deep, that is not ByBlock itself.
OdDb::LineWeight OdGsRecordStyleResolver::blockLineWeight(const OdGsNode& node, OdInt32 drawableIndex)
{
  // Stays when nothing encloses the record or the walk fails. It is a negative value, which
  // lineWidth() turns into 0.25 mm.
  OdDb::LineWeight shown = OdDb::kLnWtByLwDefault;
  takeEnclosingTraits(node, drawableIndex, [&](const OdGsEntityTraits& ent) {
    const OdDb::LineWeight lw = ent.lineWeight;
    if (lw == OdDb::kLnWtByBlock)
      return false;
    shown = lw == OdDb::kLnWtByLayer ? layer(ent.layer).lineWeight : lw;
    return true;
  });
  return shown;
}

QRgb OdGsRecordStyleResolver::color(const OdGsNode& node, const OdGiTraitsData& traits, const OdGiRecord& record)
{
  const OdUInt8 alpha = traits.transparency.isByAlpha() ? traits.transparency.alpha() : OdUInt8(255);
  const OdCmEntityColor& c = traits.trueColor;
  if (c.isByLayer())
    return plainColor(layer(traits.layer).color, alpha);
  if (c.isByBlock())
    return blockColor(node, record.drawableIndex, alpha);
  return plainColor(c, alpha);
}

double OdGsRecordStyleResolver::lineWidth(const OdGsNode& node, const OdGiTraitsData& traits, const OdGiRecord& record)
{
  if (m_lwScale <= 0.0 || (traits.drawFlags & OdGiSubEntityTraits::kDrawNoLineWeight))
    return 1.0;
  OdDb::LineWeight lw = traits.lineWeight;
  if (lw == OdDb::kLnWtByLayer)
    lw = layer(traits.layer).lineWeight;
  else if (lw == OdDb::kLnWtByBlock)
    lw = blockLineWeight(node, record.drawableIndex);
  // Runs after ByLayer and ByBlock are resolved, so it catches the special negative values that a
  // layer or enclosing drawable may itself hold.
  if (lw < 0)
    lw = OdDb::kLnWt025;
  // Lineweights count hundredths of a millimetre. At 96 / 2540 pixels each, 100 gives about 3.78
  // pixels, while 25 gives 0.94 and is raised to 1.
  return std::max(1.0, double(lw) * m_lwScale);
}

// Render modes ----------------------------------------------------------------------------

OdGsModeStyle::OdGsModeStyle(OdGsView::RenderMode renderMode)
    : mode(renderMode), shaded(renderMode >= OdGsView::kFlatShaded),
      gouraud(renderMode == OdGsView::kGouraudShaded || renderMode == OdGsView::kGouraudShadedWithWireframe),
      hidden(renderMode == OdGsView::kHiddenLine)
{
}

bool OdGsModeStyle::shellEdges(bool filled) const
{
  // Filled shells show no edges in any mode. Unfilled ones lose them only in the shaded modes
  // without wireframe, where the lit faces carry the shape.
  return !filled &&
         (!shaded || mode == OdGsView::kFlatShadedWithWireframe || mode == OdGsView::kGouraudShadedWithWireframe);
}

OdGsModeStyle::FaceLook OdGsModeStyle::faceLook(bool filled) const
{
  // The order matters: a filled face in hidden line mode keeps its own colour and must not reach
  // the background case. An unfilled face in a wireframe mode ends at kLit, but shellFaces()
  // answers false for it, so ask that first.
  if (filled && !shaded)
    return kPlain;
  if (hidden && !filled)
    return kBackground;
  return kLit;
}

OdGeVector3d odgsViewLight(const OdGsView& view)
{
  const OdGeMatrix3d eyeToWorld = view.viewingMatrix().inverse();
  // In world terms Z points at the viewer, X right and Y up. The sum is longer than one, hence the
  // normalising on return.
  const OdGeVector3d light = eyeToWorld.getCsZAxis() + eyeToWorld.getCsXAxis() * 0.3 + eyeToWorld.getCsYAxis() * 0.5;
  return light.normal();
}

// Texts -----------------------------------------------------------------------------------

namespace
{
// The loops of a text at a glyph level (-1: by the size under *pToDevice).
void forEachTextOutline(const OdGiRecord& record, const OdGeMatrix3d* pToDevice,
                        const std::function<void(std::vector<OdGePoint3d>&)>& visit)
{
  if (!record.text)
    return;
  const OdGiRecordedText& t = *record.text;
  std::vector<OdGsPlacedGlyph> glyphs;
  std::vector<OdGePoint3d> loop;
  // A text a pixel high is the stroke of its glyphs: its box's baseline, without placing them.
  if (pToDevice && record.points.size() >= 2 && (*pToDevice * (t.upVector * t.height)).length() <= 1.0)
  {
    // Only the first two points are used, as an open baseline; this runs before any glyph lookup,
    // so it works without fonts too.
    loop.assign({record.points[0], record.points[1]});
    visit(loop);
    return;
  }
  if (!t.text.isEmpty() && odgsTextGlyphs(t, glyphs) && !glyphs.empty())
  {
    int level = 0;
    if (pToDevice)
    {
      const OdGsPlacedGlyph& first = glyphs.front();
      // The longer of the two axes decides, so a text squeezed in one direction keeps the detail
      // the other still shows.
      level = odgsGlyphLevel(std::max((*pToDevice * first.u).length(), (*pToDevice * first.v).length()));
      // At the coarsest level the whole text becomes one placed stroke. That shared outline has
      // the same points at every level, so indexing it with level below still works.
      if (level == OdGsGlyphOutline::kLevels - 1)
        glyphs = {odgsTextStroke(glyphs)};
    }
    for (const OdGsPlacedGlyph& g : glyphs)
    {
      const OdGsGlyphOutline::Level& outline = g.pGlyph->levels[level];
      // loopEnds holds exclusive ends into one point list: ends 4 and 7 mean points 0 to 3 and 4
      // to 6.
      std::uint32_t from = 0;
      for (std::uint32_t end : outline.loopEnds)
      {
        // One buffer serves all loops. The visitor may have changed it or moved it away, and
        // clearing makes it usable again either way.
        loop.clear();
        loop.reserve(end - from);
        for (std::uint32_t i = from; i < end; ++i)
          loop.push_back(g.origin + g.u * outline.points[i].x + g.v * outline.points[i].y);
        visit(loop);
        from = end;
      }
    }
    return;
  }
  // Reached when there is no application, no usable face or no visible glyph; the recorded points
  // then stand for the text.
  if (record.points.size() >= 2)
  {
    loop.assign(record.points.begin(), record.points.end());
    visit(loop);
  }
}
} // namespace

void odgsTextOutlines(const OdGiRecord& record, std::vector<std::vector<OdGePoint3d>>& loops)
{
  // Without a transform the finest level is used. Moving the loop out is allowed because the
  // helper refills its buffer before each visit.
  forEachTextOutline(record, nullptr, [&](std::vector<OdGePoint3d>& loop) { loops.push_back(std::move(loop)); });
}

void odgsForEachTextOutline(const OdGiRecord& record, const OdGeMatrix3d& toDevice,
                            const std::function<void(std::vector<OdGePoint3d>& loop)>& visit)
{
  forEachTextOutline(record, &toDevice, visit);
}
