/*
 * Builds the panel from two callbacks: one lists the text's present colour, layer and
 * transparency, the other applies a changed value straight to the open entity. Both do nothing and
 * return false when the entity is not open. A request for a new point ends the waiting prompt with
 * a keyword exception, which the command's loop catches to choose its next prompt. That branch
 * also puts the last picked points back into the text and brings the drawing's text style and size
 * in line.
 */
#include "kvnTextStylePanel.h"

#include "kvnStringTracker.h"
#include "kvnTextCommands.h"

#include "IkvnConsole.h"
#include "OdPropServices.h"

#include "OdDbDatabase.h"
#include "OdEdException.h"

#include <QObject>

#include <exception>

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// An empty adapter counts as not open, so the callbacks can call this before touching the entity.
bool isOpen(const TextEntityAdapter& text)
{
  OdDbEntityPtr entity = text.entity();
  return !entity.isNull() && entity->isReadEnabled();
}

// Each branch that changes the entity calls this first, since the entity may be open for read
// only.
void writeEnable(OdDbEntity* entity)
{
  if (!entity->isWriteEnabled())
    entity->upgradeOpen();
}

} // namespace

ConfigurablePropBasePtr kvnCreateTextStylePanel(TextEntityAdapter& text, StringTracker& tracker, OdDbDatabase* db,
                                                const OdDbObjectId& startStyle)
{
  ConfigurablePropBasePtr panel = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  auto values = [&text](OdPropContext& root) {
    if (!isOpen(text))
      return false;
    OdDbEntityPtr entity = text.entity();
    OdPropServices* services = getPropServices();
    // The names join into the paths that the set callback compares, for example
    // "TextEntityStyleToolbar/TextColor", so both places must change together.
    OdPropContext bar = root.addProperty(OD_T("TextEntityStyleToolbar"), OdString(), OD_T("toolbar"));
    bar.setImageSize(16).setAlignment(Qt::AlignRight);
    OdString value;
    if (services)
      services->formatColor(value, entity->color());
    bar.addProperty(OD_T("TextColor"), value, OD_T("odcolor"))
      .setVisibleName(OdString())
      .attr(OD_T("Comment"), tr("Color"));
    bar.addProperty(OD_T("TextLayer"), entity->layer(), OD_T("layer"))
      .setVisibleName(OdString())
      .attr(OD_T("Comment"), tr("Layer"));
    // The same string held the colour, and nothing of it may remain in the transparency.
    value.empty();
    if (services)
      services->formatTransparency(value, entity->database(), entity->transparency());
    bar.addProperty(OD_T("TextTransparency"), value, OD_T("transparency"))
      .setVisibleName(OdString())
      .attr(OD_T("Comment"), tr("Transparency"));
    return true;
  };

  // Undoes what tracking did to the two points and returns the current text style to the one at
  // the command's start. The text's height becomes the drawing's text size: with a height of 2.5
  // and a size of 0.2, the size becomes 2.5, which the next text command starts from.
  auto commonTail = [&text, db, startStyle]() {
    text.setPosition(lastTextBasePoint);
    text.setAlignmentPoint(lastTextAlignmentPoint);
    if (db->getTEXTSTYLE() != startStyle)
      db->setTEXTSTYLE(startStyle);
    if (text.height() != db->getTEXTSIZE())
      db->setTEXTSIZE(text.height());
  };

  // Returns true when the name was handled, false for an unknown name or an entity that is not
  // open.
  auto setValue = [&text, &tracker, db, commonTail](const OdString& name, const OdString& value,
                                                     OdPropSource::Action_t& action) {
    if (!isOpen(text))
      return false;
    OdDbEntityPtr entity = text.entity();
    OdPropServices* services = getPropServices();
    IkvnConsole* console = getConsole();
    if (name == OD_T("TextEntityStyleToolbar/TextSetPosition") ||
        name == OD_T("TextEntityStyleToolbar/TextSetAlignment"))
    {
      const bool alignment = name == OD_T("TextEntityStyleToolbar/TextSetAlignment");
      tracker.alignmentMode = alignment;
      const OdString keyword = alignment ? OD_T("Alignment") : OD_T("Position");
      // The exception is carried to the waiting prompt and leaves it like a typed keyword. The
      // index follows the prompt's keyword list "Position Alignment": 0 for Position, 1 for
      // Alignment.
      if (console)
        console->endWaitingPrompt(db, std::make_exception_ptr(OdEdKeyword(alignment ? 1 : 0, keyword)));
      writeEnable(entity);
      commonTail();
      action = 12;
      return true;
    }
    if (name == OD_T("TextEntityStyleToolbar/TextColor"))
    {
      writeEnable(entity);
      // Starts from the present colour, so without the property services the same colour is set
      // again.
      OdCmColor color = entity->color();
      if (services)
        services->parseColor(nullptr, value, color);
      entity->setColor(color, true);
      return true;
    }
    if (name == OD_T("TextEntityStyleToolbar/TextLineType"))
    {
      writeEnable(entity);
      entity->setLinetype(value, true);
      return true;
    }
    if (name == OD_T("TextEntityStyleToolbar/TextLayer"))
    {
      writeEnable(entity);
      entity->setLayer(value, true, false);
      return true;
    }
    if (name == OD_T("TextEntityStyleToolbar/TextLineWeight"))
    {
      writeEnable(entity);
      // Starts from the present weight for the same reason; a result of -100 is not applied.
      int weight = int(entity->lineWeight());
      if (services)
        services->parseLineweight(entity->database(), value, weight);
      if (weight != -100)
        entity->setLineWeight(OdDb::LineWeight(weight), true);
      return true;
    }
    if (name == OD_T("TextEntityStyleToolbar/TextTransparency"))
    {
      writeEnable(entity);
      OdCmTransparency transparency = entity->transparency();
      if (services)
        services->parseTransparency(entity->database(), value, transparency);
      // An invalid result leaves the entity's transparency alone.
      if (!transparency.isInvalid())
        entity->setTransparency(transparency, true);
      return true;
    }
    return false;
  };

  panel->setCallbacks(values, setValue, nullptr);
  return panel;
}
