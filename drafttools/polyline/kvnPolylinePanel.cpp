/*
 * Turns the view model's state into a tree of categories, toolbars and fields, and routes an edit
 * of that tree back by its path. The names written while building are the strings compared when an
 * edit arrives, so a rename has to be made on both sides. Attributes, widths, the insert mode and
 * the snap and closing choices go straight to view-model setters, while segment modes and polyline
 * actions are posted as input. The panel keeps no copy of the values; each build reads them
 * afresh.
 */
#include "kvnPolylinePanel.h"

#include "kvnPolylineAttributeTexts.h"

#include "IkvnConsole.h"

#include <QObject>

#include <cstdio>

namespace PL {

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }
OdString boolText(bool value) { return value ? OdString(OD_T("true")) : OdString(OD_T("false")); }
OdString gText(double value)
{
  // %g keeps six significant digits and may switch to exponents: 1000000.0 becomes 1e+06, while
  // 0.001 stays 0.001. Its longest text is far below 64 characters, so nothing is cut.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return OdString(buffer);
}

// A button is a property whose value is given as false and carries no state; setPropertyValue
// recognises a press by the name alone. The comment goes through tr, so callers mark the literal
// with QT_TRANSLATE_NOOP to have it collected for translation.
void button(OdPropContext& toolbar, const char* name, bool enabled, const char* image, const char* comment)
{
  toolbar.addProperty(OdString(name), OD_T("false"), OD_T("button"))
      .setVisibleName(OdString())
      .setEnabled(enabled)
      .attr(OD_T("Image"), OdString(image))
      .attr(OD_T("Comment"), tr(comment));
}

OdPropContext category(OdPropContext& root, const char* name, const char* visibleName)
{
  OdPropContext group = root.addCategory(OdString(name));
  group.setVisibleName(tr(visibleName)).setExpandable(false);
  return group;
}

void distance(OdPropContext& group, OdDbDatabase* db, const char* name, double value, double minimum,
              const char* visibleName)
{
  group.addProperty(OdString(name), distanceText(db, value), OD_T("distance"))
      .attr(OD_T("Min"), gText(minimum))
      .attr(OD_T("Max"), gText(1000000.0))
      .attr(OD_T("decimals"), OdInt64(3))
      .attr(OD_T("step"), gText(0.001))
      .setVisibleName(tr(visibleName));
}

// One segment-mode button. The name is also the last part of the path in setPropertyValue; the bit
// decides whether the button is shown, the kind whether it is enabled and which keyword a press
// posts.
struct ModeButton
{
  const char* name;
  OdUInt32 bit;
  int kind;
  const char* image;
  const char* comment;
};

// The order here is the order on the toolbar. Comments are only marked here and translated when a
// button is built, because a static table can be filled before a translator is installed.
const ModeButton kModeButtons[] = {
    {"LineActivity", PlLineMode, LineActivity, ":/data/images/command_toolbars/PL_LINE_A.png",
     QT_TRANSLATE_NOOP("QObject", "Add line segment")},
    {"Arc23Activity", PlArc23Mode, Arc23Activity, ":/data/images/command_toolbars/PL_ARC23_A.png",
     QT_TRANSLATE_NOOP("QObject", "Add arc segment by middle and end points")},
    {"Arc32Activity", PlArc32Mode, Arc32Activity, ":/data/images/command_toolbars/PL_ARC32_A.png",
     QT_TRANSLATE_NOOP("QObject", "Add arc segment by end and middle points")},
    {"ArcCAActivity", PlArcCenterAngleMode, ArcCenterAngleActivity, ":/data/images/command_toolbars/PL_ARC_C_A_A.png",
     QT_TRANSLATE_NOOP("QObject", "Add arc segment by center and angle")},
    {"ArcTanActivity", PlArcTangentMode, ArcTangentActivity, ":/data/images/command_toolbars/PL_ARC_TAN_A.png",
     QT_TRANSLATE_NOOP("QObject", "Add arc segment tangent to last segment and by end point")},
    {"ArcTan2SegActivity", PlArcTangentToSegmentMode, ArcTangentToSegmentActivity,
     ":/data/images/command_toolbars/PL_ARC_TANSEG_A.png",
     QT_TRANSLATE_NOOP("QObject", "Add arc segment tangent to some segment")},
};

} // namespace

CMagicPanel::CMagicPanel(kvnIPolyLineViewModel* viewModel, IkvnCommandContext* context, OdDbDatabasePtr db)
  : m_viewModel(viewModel), m_context(context), m_db(db)
{
  // The callbacks capture this, so the panel must stay alive for as long as the source can still
  // call them. A copied panel would share a source still bound to the first one, hence the deleted
  // copy operations.
  m_source = ConfigurablePropBase::create(
      OdString(), [this](OdPropContext& root) { return getPropertyValues(root); },
      [this](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
        return setPropertyValue(path, value, action);
      },
      [this](const OdString& path, OdStringArray& values, OdStringArray& displayValues) {
        return getPropertyPossibleValues(path, values, displayValues);
      },
      OdString());
  m_source->setDatabase(m_db.get());
}

// A category appears when at least one of its option bits is set, so each literal mask has to
// cover the bits tested inside it; a bit left out would hide its item whenever no other bit of the
// group is set. For example, 0x7E0 joins the six bits from PlInsertMode (0x20) to PlExitButton
// (0x400).
bool CMagicPanel::getPropertyValues(OdPropContext& root) const
{
  kvnIPolyLineViewModel& vm = *m_viewModel;
  kvnIPolylineWrapper& wrapper = vm.wrapper();
  const bool hasPolyline = wrapper.hasPolyline();
  const int n = hasPolyline ? wrapper.numVerts() : 0;
  OdDbDatabase* db = m_db.get();

  if (vm.hasAnyOption(0x1F))
  {
    OdPropContext traits = category(root, "TraitsOptions", QT_TRANSLATE_NOOP("QObject", "2D CAD"));
    OdPropContext toolbar = traits.addToolbar(OD_T("EntityStyleToolbar"));
    toolbar.setImageSize(16).setAlignment(8);
    auto field = [&](OdUInt32 bit, const char* name, const char* type, const OdString& value, const char* comment) {
      if (!vm.hasOption(bit))
        return;
      OdPropContext item = toolbar.addProperty(OdString(name), value, OdString(type));
      item.setVisibleName(OdString()).setEnabled(hasPolyline).attr(OD_T("Comment"), tr(comment));
      if (bit == PlLineWeight)
        item.setImageWidth(50).setImageHeight(16);
    };
    field(PlColor, "Color", "odcolor", colorText(vm.color()), QT_TRANSLATE_NOOP("QObject", "Color"));
    field(PlLinetype, "LineType", "linetype", vm.linetype(), QT_TRANSLATE_NOOP("QObject", "Line Type"));
    field(PlLineWeight, "LineWeight", "lineweight", lineweightText(vm.lineWeight()),
          QT_TRANSLATE_NOOP("QObject", "Line Weight"));
    field(PlLayer, "Layer", "layer", vm.layer(), QT_TRANSLATE_NOOP("QObject", "Layer"));
    field(PlTransparency, "Transparency", "transparency", transparencyText(db, vm.transparency()),
          QT_TRANSLATE_NOOP("QObject", "Transparency"));
  }

  if (vm.hasAnyOption(0x7E0))
  {
    OdPropContext edit = category(root, "PLEditOptions", QT_TRANSLATE_NOOP("QObject", "Edit Options"));
    OdPropContext toolbar = edit.addToolbar(OD_T("PLEditToolbar"));
    toolbar.setImageSize(32);
    if (vm.hasOption(PlInsertMode))
    {
      // The button shows the mode in force and a press switches to the other: at mode 0
      // SingleInsert is shown, and setPropertyValue answers its press with mode 1. Any other mode
      // value shows no button.
      if (vm.insertMode() == 0)
        button(toolbar, "SingleInsert", true, ":/data/images/command_toolbars/single-insert.png",
               QT_TRANSLATE_NOOP("QObject", "Single insert"));
      else if (vm.insertMode() == 1)
        button(toolbar, "MultiInsert", true, ":/data/images/command_toolbars/multi-insert.png",
               QT_TRANSLATE_NOOP("QObject", "Multi insert"));
    }
    // The enabling counts match the keyword table: Undo posts the DeleteLast keyword, offered from
    // 1 vertex, and Reverse the Invert keyword, offered from 2. Close has no row there and is
    // enabled from 3.
    if (vm.hasOption(PlUndoButton))
      button(toolbar, "Undo", hasPolyline && n > 0, ":/data/images/command_toolbars/Undo_last_point.png",
             QT_TRANSLATE_NOOP("QObject", "Undo last added point"));
    if (vm.hasOption(PlCloseButton))
      button(toolbar, "Close", hasPolyline && n > 2, ":/data/images/command_toolbars/Close.png",
             QT_TRANSLATE_NOOP("QObject", "Close the curve and finish input"));
    if (vm.hasOption(PlReverseButton))
      button(toolbar, "Reverse", hasPolyline && n > 1, ":/data/images/command_toolbars/Reverse.png",
             QT_TRANSLATE_NOOP("QObject", "Reverse curve direction"));
    if (vm.hasOption(PlFinishButton))
      button(toolbar, "Finish", hasPolyline && n > 0, ":/data/images/command_toolbars/Finish.png",
             QT_TRANSLATE_NOOP("QObject", "Finish Input"));
    if (vm.hasOption(PlExitButton))
      button(toolbar, "Exit", true, ":/data/images/command_toolbars/Exit.png",
             QT_TRANSLATE_NOOP("QObject", "Cancel Command"));
  }

  if (vm.hasAnyOption(0x1F800))
  {
    OdPropContext modes = category(root, "PLOptions", QT_TRANSLATE_NOOP("QObject", "Options"));
    OdPropContext toolbar = modes.addToolbar(OD_T("PLOptionsToolbar"));
    toolbar.setImageSize(32);
    for (const ModeButton& mode : kModeButtons)
      if (vm.hasOption(mode.bit))
        button(toolbar, mode.name, vm.isModeAvailable(mode.kind), mode.image, mode.comment);
  }

  if (vm.hasAnyOption(PlSegmentWidths))
  {
    OdPropContext edge = category(root, "PLCurrentEdge", QT_TRANSLATE_NOOP("QObject", "Current edge"));
    distance(edge, db, "StartWidth", vm.startWidth(), -1000000.0, QT_TRANSLATE_NOOP("QObject", "Start segment width:"));
    distance(edge, db, "EndWidth", vm.endWidth(), -1000000.0, QT_TRANSLATE_NOOP("QObject", "End segment width:"));
  }

  if (vm.hasAnyOption(PlThickness))
  {
    OdPropContext global = category(root, "PLGlobal", QT_TRANSLATE_NOOP("QObject", "Global"));
    distance(global, db, "Thickness", vm.thickness(), 0.0, QT_TRANSLATE_NOOP("QObject", "Thickness:"));
  }

  // A pair of radios shows one number: the first is selected at 0, the second at anything else, so
  // exactly one is on. setPropertyValue goes by the name pressed and ignores the value text.
  auto radio = [](OdPropContext& group, const char* name, bool selected, const char* visibleName, const char* comment) {
    group.addProperty(OdString(name), boolText(selected), OD_T("radio"))
        .setEnabled(true)
        .setVisibleName(OdString(visibleName))
        .attr(OD_T("Comment"), tr(comment));
  };
  if (vm.hasAnyOption(PlSnap))
  {
    OdPropContext snap = category(root, "PLSnap", QT_TRANSLATE_NOOP("QObject", "Snap"));
    radio(snap, "ToUCS", vm.snapMode() == 0, "To UCS", QT_TRANSLATE_NOOP("QObject", "take points from current work plane"));
    radio(snap, "EdgesAndSurfaces", vm.snapMode() != 0, "Edges and Surfaces",
          QT_TRANSLATE_NOOP("QObject", "take points from surfaces"));
  }
  if (vm.hasAnyOption(PlClosing))
  {
    OdPropContext closing = category(root, "PLClosing", QT_TRANSLATE_NOOP("QObject", "Closing"));
    radio(closing, "2dPolyline", vm.closingKind() == 0, "2D Polyline", QT_TRANSLATE_NOOP("QObject", "create 2d polyline"));
    radio(closing, "3dPolyline", vm.closingKind() != 0, "3D Polyline", QT_TRANSLATE_NOOP("QObject", "create 3d polyline"));
  }
  return true;
}

void CMagicPanel::post(const OdString& text)
{
  // A button whose keyword is not offered posts nothing.
  if (!text.isEmpty() && m_context)
    m_context->postInput(text);
}

// Exit ends the command at every prompt, also where it is no keyword.
void CMagicPanel::cancelCommand()
{
  if (IkvnConsole* console = getConsole())
    console->cancelRunningCommand(m_db.get());
}

// Toolbar items have three path parts: PLOptions/PLOptionsToolbar/LineActivity gives a =
// PLOptions, b = PLOptionsToolbar and c = LineActivity. Items placed directly in a category have
// their name in b. The result is no success flag: a colour returns true even if its text was
// refused, while widths, thickness, snap and closing return false even after the value was stored.
bool CMagicPanel::setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  action = 0;
  OdString a, rest, b, c;
  OdPropBase::splitAtFirstSlash(path, a, rest);
  OdPropBase::splitAtFirstSlash(rest, b, c);
  kvnIPolyLineViewModel& vm = *m_viewModel;
  OdDbDatabase* db = m_db.get();

  if (a == OD_T("TraitsOptions") && b == OD_T("EntityStyleToolbar"))
  {
    // A text the conversions cannot read is refused.
    if (c == OD_T("Color"))
    {
      // The conversion starts from the held polyline's colour, or a default one without a
      // polyline, and the result is stored only if the text could be read. Lineweight and
      // transparency work the same way; linetype and layer names are passed on as they come.
      OdCmColor color = vm.wrapper().color();
      if (readColor(db, value, color))
        vm.setColor(color);
      return true;
    }
    if (c == OD_T("LineType"))
    {
      vm.setLinetype(value);
      return true;
    }
    if (c == OD_T("LineWeight"))
    {
      OdDb::LineWeight weight = vm.wrapper().lineWeight();
      if (readLineweight(db, value, weight))
        vm.setLineWeight(weight);
      return true;
    }
    if (c == OD_T("Layer"))
    {
      vm.setLayer(value);
      return true;
    }
    if (c == OD_T("Transparency"))
    {
      OdCmTransparency transparency = vm.wrapper().transparency();
      if (readTransparency(db, value, transparency))
        vm.setTransparency(transparency);
      return true;
    }
    return false;
  }
  if (a == OD_T("PLEditOptions") && b == OD_T("PLEditToolbar"))
  {
    if (c == OD_T("SingleInsert") || c == OD_T("MultiInsert"))
    {
      vm.setInsertMode(c == OD_T("SingleInsert") ? 1 : 0);
      action = 12;
      return true;
    }
    // Undo and Reverse go through availableKeyword, so at too low a vertex count there is nothing
    // to post. Close and Finish have no row in the keyword table; the button's own name is posted
    // instead.
    if (c == OD_T("Undo"))
      post(vm.availableKeyword(DeleteLastActivity));
    else if (c == OD_T("Reverse"))
      post(vm.availableKeyword(InvertActivity));
    else if (c == OD_T("Close") || c == OD_T("Finish"))
      post(c);
    else if (c == OD_T("Exit"))
      cancelCommand();
    else
      return false;
    return true;
  }
  if (a == OD_T("PLOptions") && b == OD_T("PLOptionsToolbar"))
  {
    for (const ModeButton& mode : kModeButtons)
      if (c == OdString(mode.name))
      {
        post(vm.availableKeyword(mode.kind));
        return true;
      }
    return false;
  }
  if (a == OD_T("PLCurrentEdge"))
  {
    double width = 0.0;
    // readDistance runs only for the matching name, and a text it cannot read leaves the width as
    // it was.
    if (b == OD_T("StartWidth") && readDistance(db, value, width))
      vm.setStartWidth(width);
    else if (b == OD_T("EndWidth") && readDistance(db, value, width))
      vm.setEndWidth(width);
    return false;
  }
  if (a == OD_T("PLGlobal"))
  {
    double thickness = 0.0;
    if (b == OD_T("Thickness") && readDistance(db, value, thickness))
      vm.setThickness(thickness);
    return false;
  }
  if (a == OD_T("PLSnap"))
  {
    if (b == OD_T("ToUCS"))
      vm.setSnapMode(0);
    else if (b == OD_T("EdgesAndSurfaces"))
      vm.setSnapMode(1);
    return false;
  }
  if (a == OD_T("PLClosing"))
  {
    if (b == OD_T("2dPolyline"))
      vm.setClosingKind(0);
    else if (b == OD_T("3dPolyline"))
      vm.setClosingKind(1);
    return false;
  }
  return false;
}

bool CMagicPanel::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const { return false; }

} // namespace PL
