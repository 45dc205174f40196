/*
 * Presents a patio as property pages and turns edits of those pages back into changes of the
 * entity. Writing chooses the tab by page id; editing takes the path apart and tries the BoM
 * switch, the parameters, the edges and finally the material tab. Both directions walk the same
 * parameter table and the same edge rows, so a name that is written is also the name that is
 * recognised. Edge values travel as lengths along the outline in both directions, and kvnDbPatio
 * converts them to and from what it stores.
 */
#include "OdDbXmlPropPatio.h"

#include "CBillOfMaterials.h"
#include "kvnDbPatio.h"
#include "kvnPatioRecords.h"
#include "kvnSitePropSupport.h"

#include <cmath>

using namespace kvnSiteProp;

namespace {

using Params = kvnDbPatio::Params;

// The edge's lengths: the range on every edge, the rest on Terrain edges only.
const LengthRow<patioEdge> kEdgeRows[] = {
  {"StartParam", QT_TRANSLATE_NOOP("QObject", "Start"), &patioEdge::StartParam},
  {"EndParam", QT_TRANSLATE_NOOP("QObject", "End"), &patioEdge::EndParam},
  {"toLinearIn", QT_TRANSLATE_NOOP("QObject", "Linear In"), &patioEdge::toLinearIn},
  {"toLinearOut", QT_TRANSLATE_NOOP("QObject", "Linear Out"), &patioEdge::toLinearOut},
  {"toTransactionIn", QT_TRANSLATE_NOOP("QObject", "Transaction In"), &patioEdge::toTransactionIn},
  {"toTransactionOut", QT_TRANSLATE_NOOP("QObject", "Transaction Out"), &patioEdge::toTransactionOut},
  {"toOffsetZ", QT_TRANSLATE_NOOP("QObject", "Offset Vert"), &patioEdge::toOffsetZ},
  {"toOffsetP", QT_TRANSLATE_NOOP("QObject", "Offset Hor"), &patioEdge::toOffsetP},
};

Params paramsOf(const kvnDbPatio* patio)
{
  Params p;
  patio->getParams(p.elevation, p.aboveGround, p.horizontalOffset, p.thickness, p.bottomThickness, p.constrained);
  return p;
}

// Goes through setParams because that also moves the control points to the elevation and marks the
// patio for rebuilding.
void store(kvnDbPatio* patio, const Params& p)
{
  patio->setParams(p.elevation, p.aboveGround, p.horizontalOffset, p.thickness, p.bottomThickness, p.constrained,
                   true);
}

// The label arrives as untranslated source text, marked for translation by the caller, and is
// translated here each time the button is written.
OdPropContext addImageButton(const OdPropBase* source, OdPropContext& parent, const OdString& name, const char* label,
                             const char* image)
{
  OdPropContext b =
    parent.addProperty(name, OdPropContext::valueToString(source, OdVariant(true), OD_T("button")), OD_T("button"));
  b.setVisibleName(tr(label));
  b.attr(OD_T("ButtonText"), OdString());
  b.attr(OD_T("Image"), latin(image));
  return b;
}

} // namespace

OdString OdDbXmlPropPatio::EdgeType2String(int type)
{
  return type == patioEdge::kTerrain ? tr("Terrain") : tr("nodef");
}

int OdDbXmlPropPatio::String2EdgeType(const OdString&)
{
  return patioEdge::kTerrain;
}

// Returns true when the path was recognised and the edit handled, false when the value or the edge
// was refused. The order matters at the end: the material tab gets whatever no earlier branch has
// claimed.
bool OdDbXmlPropPatio::setEntityValue(kvnDbPatioPtr& patio, const OdString& path, const OdString& value, Action_t&)
{
  OdDbDatabase* db = patio->database();
  const kvnPageKeyParts key = kvnCutPageKey(path);
  int index = 0;
  // Only an ASCII digit counts as the start of an edge number, since isDigit also accepts digits
  // of other scripts. The bound of 1e9 keeps the conversion to int within range, and NaN fails it
  // too.
  if (!key.second.isEmpty() && key.second.at(0).isDigit() && key.second.at(0).unicode() < 128)
  {
    double number = 0.0;
    if (kvnReadDrawingLength(db, OdString::fromQString(key.second), number) && std::fabs(number) < 1e9)
      index = int(number);
  }
  if (!patio->isWriteEnabled())
    patio->upgradeOpen();
  Params params = paramsOf(patio);
  OdArray<patioEdge> edges;
  // The edges are read as lengths, so each setEdge below has to pass true for fromLengths. Mixing
  // the two forms would store lengths as curve parameters.
  patio->getEdge(edges, true);

  if (editBomShown(*patio, OD_T("PATIO_BOM_SHOW"), path, value))
    return true;
  const OdString paramsPrefix = OD_T("Patio Params/");
  bool taken = false;
  // The return value says that the path belongs to the parameter page, and taken says that the
  // value was accepted. A refused value ends here with false and the patio's parameters are not
  // stored.
  if (kvnEditParameterPage(db, paramsPrefix, path, value, params, kvnDbPatio::parameters(), taken))
  {
    if (taken)
      store(patio, params);
    return taken;
  }
  const QString prefix = m_prefix.toQString();
  // The unsigned index conversions below rely on this check.
  const bool known = index >= 0 && index < int(edges.size());
  if (key.rest == prefix + QLatin1String("RemoveEdge"))
  {
    if (known)
    {
      edges.removeAt(unsigned(index));
      patio->setEdge(edges, true, false);
    }
    return true;
  }
  if (key.rest == prefix + QLatin1String("AddEdge"))
  {
    edges.append(patioEdge(db));
    patio->setEdge(edges, true, false);
    return true;
  }
  // An edge that is not there takes no edit.
  if (key.rest == prefix + QLatin1String("EdgeType"))
  {
    if (!known)
      return false;
    edges[unsigned(index)].EdgeType = String2EdgeType(value);
    patio->setEdge(edges, true, false);
    return true;
  }
  for (const LengthRow<patioEdge>& r : kEdgeRows)
    if (key.rest == prefix + QLatin1String(r.key))
    {
      double number = 0.0;
      // The index is checked before the text is parsed, so an edge that is not there or a text
      // that is no length leaves the edges as they were.
      if (!known || !kvnReadDrawingLength(db, value, number))
        return false;
      edges[unsigned(index)].*(r.field) = number;
      return patio->setEdge(edges, true, false);
    }
  return editMaterialTab(*patio, db, path, value);
}

bool OdDbXmlPropPatio::entityPossibleValues(kvnDbPatioPtr&, const OdString& path, OdStringArray& values,
                                            OdStringArray&) const
{
  const QString key = path.toQString();
  // The literal repeats the value of m_prefix plus the row name written by writeEntityPage, and
  // has to change together with them.
  if (key.contains(QLatin1String("Edges/")) && key.contains(QLatin1String("PPP_EdgeType")))
  {
    values.append(EdgeType2String(patioEdge::kTerrain));
    return true;
  }
  return false;
}

bool OdDbXmlPropPatio::writeEntityPage(kvnDbPatioPtr& patio, OdPropContext& root) const
{
  OdDbDatabase* db = patio->database();
  switch (getPageId())
  {
  case 0:
  {
    const Params params = paramsOf(patio);
    OdPropContext c = root.addCategory(OD_T("Patio Params"));
    c.setVisibleName(tr("Patio Params"));
    kvnWriteParameterPage(c, params, kvnDbPatio::parameters(), false);

    OdPropContext e = root.addCategory(OD_T("Edges"));
    e.setVisibleName(tr("Edges"));
    addImageButton(this, e, m_prefix + OD_T("AddEdge"), QT_TRANSLATE_NOOP("QObject", "Add New Edge"),
                   ":/data/images/command_toolbars/add-element.png");
    OdArray<patioEdge> edges;
    patio->getEdge(edges, true);
    for (unsigned i = 0; i < edges.size(); ++i)
    {
      // The category is named by the zero-based index, which setEntityValue reads back as the
      // second part of the path, while the visible name counts from one: i = 0 gives the category
      // "0" shown as "Edge 1".
      OdPropContext edge = e.addCategory(OdString::fromQString(QString::number(i)));
      edge.setVisibleName(OdString::fromQString(QObject::tr("Edge %1").arg(i + 1)));
      addImageButton(this, edge, m_prefix + OD_T("RemoveEdge"), QT_TRANSLATE_NOOP("QObject", "Remove Edge"),
                     ":/data/images/command_toolbars/remove-element.png");
      edge.addProperty(m_prefix + OD_T("EdgeType"), EdgeType2String(edges[i].EdgeType), OD_T("combo"))
        .setVisibleName(tr("Edge Type"));
      const bool terrain = edges[i].EdgeType == patioEdge::kTerrain;
      // Rows are told apart by their member pointer, so an edge of another type gets two of the
      // eight rows, the start and the end.
      for (const LengthRow<patioEdge>& r : kEdgeRows)
        if (terrain || r.field == &patioEdge::StartParam || r.field == &patioEdge::EndParam)
          addDistance(this, edge, m_prefix + latin(r.key), r.label, edges[i].*(r.field));
    }
    return true;
  }
  case 1:
    writeMaterialTab(*patio, root);
    return true;
  case 2:
  {
    kvnWriteBomPage(this, root, patio->getBOMForRead(), db, OD_T("PATIO_BOM_ID"), OD_T("PATIO_BOM_SHOW"),
                    OD_T("Patio"));
    return true;
  }
  default:
    return true;
  }
}
