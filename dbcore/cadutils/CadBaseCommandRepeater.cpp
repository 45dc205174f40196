/*
 * Builds a small property panel for a repeating insert command and applies the edits made in it.
 * getPropertyValues describes an optional toolbar of entity traits and a toolbar of command
 * buttons, reading the current values through pointers handed to the constructor. setPropertyValue
 * takes the path of one of those items, finds the option it matches and writes the new value back
 * through the same pointers, so the caller sees the change directly. The option table supplies the
 * paths for both directions, which keeps what is shown and what is accepted in step.
 */
#include "CadBaseCommandRepeater.h"

#include "OdPropContext.h"
#include "kvnOptionTables.h"

#include "IkvnConsole.h"
#include "OdPropServices.h"

namespace kvn {
namespace utils {
namespace prop {

namespace {

// Returns what attr() returns, so that width and image setters can be chained onto the call.
OdPropContext& withComment(OdPropContext& element, const OptionItem& item)
{
  return element.attr(OD_T("Comment"), item.comment.odText());
}

} // namespace

// The pointers are kept, not the values behind them, so the variables must outlive this object. A
// null trait pointer gives an empty field and makes edits of that trait return false.
CadBaseCommandRepeater::CadBaseCommandRepeater(OdRxObject* pDb, OdCmColor* color, OdString* layer,
                                               OdString* linetype, OdInt32* lineweight, OdInt32* transparency,
                                               bool showTraits, bool* multiInsert)
  : m_multiInsert(multiInsert), m_pDb(pDb), m_showTraits(showTraits), m_color(color), m_layer(layer),
    m_linetype(linetype), m_lineweight(lineweight), m_transparency(transparency)
{
}

bool CadBaseCommandRepeater::getPropertyValues(OdPropContext& parent) const
{
  const CommandRepeaterOptions& o = commandRepeaterOptions();
  OdPropServices* services = getPropServices();
  if (m_showTraits)
  {
    OdPropContext traits = parent.addCategory(o.kTraitsOptions.path);
    traits.setVisibleName(o.kTraitsOptions.label.odText()).setExpandable(false);
    OdPropContext bar = traits.addToolbar(o.kEntityStyleToolbar.path);
    bar.setImageSize(15).attr(OD_T("alignment"), OD_T("fill"));

    OdString text;
    // Without the services or a colour the text stays empty, and the field is still added.
    if (services && m_color)
      services->formatColor(text, *m_color);
    OdPropContext color = bar.addProperty(o.kColorTrait.path, text, OD_T("odcolor"));
    color.setVisibleName(OdString()).setMinWidth(70).setMaxWidth(70);
    withComment(color, o.kColorTrait);

    OdPropContext linetype = bar.addProperty(o.kLinetype.path, m_linetype ? *m_linetype : OdString(), OD_T("linetype"));
    withComment(linetype.setVisibleName(OdString()), o.kLinetype).setMinWidth(80).setMaxWidth(80);

    // The string is shared by several fields; without clearing it, a lineweight that can't be
    // formatted would show the colour's text.
    text.empty();
    if (services && m_lineweight)
      services->formatLineweight(text, *m_lineweight, false);
    OdPropContext weight = bar.addProperty(o.kLineWeightTrait.path, text, OD_T("lineweight"));
    withComment(weight.setVisibleName(OdString()), o.kLineWeightTrait)
        .setImageWidth(50)
        .setImageHeight(16)
        .setMinWidth(90)
        .setMaxWidth(90);

    OdPropContext layer = bar.addProperty(o.kLayerTrait.path, m_layer ? *m_layer : OdString(), OD_T("layer"));
    withComment(layer.setVisibleName(OdString()), o.kLayerTrait).setMinWidth(80).setMaxWidth(80);

    text.empty();
    if (services && m_transparency)
    {
      // The caller holds transparency as a serialized integer, so it is unpacked here for
      // formatting and packed again in setPropertyValue.
      OdCmTransparency transparency;
      transparency.serializeIn(OdUInt32(*m_transparency));
      services->formatTransparency(text, m_pDb, transparency);
    }
    OdPropContext clear = bar.addProperty(o.kTransparencyTrait.path, text, OD_T("transparency"));
    withComment(clear.setVisibleName(OdString()), o.kTransparencyTrait).setMinWidth(70).setMaxWidth(70);
  }

  OdPropContext edit = parent.addCategory(o.kEditOptions.path);
  edit.setVisibleName(o.kEditOptions.label.odText()).setExpandable(false);
  OdPropContext bar = edit.addToolbar(o.kToolbar.path);
  bar.setImageSize(32);
  // One mode button is shown at a time, the one for the current mode; a null m_multiInsert counts
  // as single.
  for (const OptionItem* item : {m_multiInsert && *m_multiInsert ? &o.kMultiInsert : &o.kSingleInsert, &o.kCancel})
  {
    OdPropContext button = bar.addButton(item->path, item->label.odText());
    button.attr(OD_T("Image"), item->image);
    withComment(button, *item);
  }
  return true;
}

bool CadBaseCommandRepeater::setPropertyValue(const OdString& path, const OdString& value,
                                              OdPropSource::Action_t& action)
{
  const CommandRepeaterOptions& o = commandRepeaterOptions();
  const ParsedKey key = parsePropertyKey(o.scopeKey, path);
  OdPropServices* services = getPropServices();
  if (o.kColorTrait.matches(key))
  {
    if (!services || !m_color)
      return false;
    // Parsing works on a copy, so a rejected text leaves the caller's colour as it was.
    OdCmColor color = *m_color;
    if (!services->parseColor(m_pDb, value, color))
      return false;
    *m_color = color;
    return true;
  }
  if (o.kLinetype.matches(key))
  {
    // The name is stored as given, without a lookup in m_pDb.
    if (m_linetype)
      *m_linetype = value;
    return m_linetype != nullptr;
  }
  if (o.kLineWeightTrait.matches(key))
  {
    int weight = m_lineweight ? *m_lineweight : 0;
    // The services answer -100 for a text that names no lineweight.
    if (!services || !m_lineweight || !services->parseLineweight(m_pDb, value, weight) || weight == -100)
      return false;
    *m_lineweight = weight;
    return true;
  }
  if (o.kLayerTrait.matches(key))
  {
    if (m_layer)
      *m_layer = value;
    return m_layer != nullptr;
  }
  if (o.kTransparencyTrait.matches(key))
  {
    if (!services || !m_transparency)
      return false;
    OdCmTransparency transparency;
    transparency.serializeIn(OdUInt32(*m_transparency));
    if (!services->parseTransparency(m_pDb, value, transparency) || transparency.isInvalid())
      return false;
    *m_transparency = OdInt32(transparency.serializeOut());
    return true;
  }
  if (o.kSingleInsert.matches(key) || o.kMultiInsert.matches(key))
  {
    // The button shown names the current mode, so pressing it switches to the other: with
    // *m_multiInsert false the single button is shown, its key matches kSingleInsert and the flag
    // becomes true. The panel must then be described again to swap the button.
    if (!m_multiInsert)
      return false;
    *m_multiInsert = o.kSingleInsert.matches(key);
    action = kDescribeAgain;
    return true;
  }
  if (o.kCancel.matches(key))
  {
    // The key counts as handled even when there is no console to cancel through.
    if (IkvnConsole* console = getConsole())
      console->cancelRunningCommand(m_pDb);
    return true;
  }
  return false;
}

} // namespace prop
} // namespace utils
} // namespace kvn
