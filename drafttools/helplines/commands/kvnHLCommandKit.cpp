/*
 * Supplies the shared steps of the help-line commands: setting up the command record, prompting,
 * previewing, picking and creating lists of entities. A pick runs through pickWithPreview, which
 * clears the view model's entity, asks for the point with a tracker attached and then reads back
 * what the tracker left there. The view model is therefore the channel between preview and
 * command. The list creators pass the caller's guard on, so a whole list falls into one undo
 * record.
 */
#include "kvnHLCommandKit.h"

#include "kvnDraftToolsTexts.h"
#include "kvnHLPanel.h"
#include "kvnHLShowHide.h"
#include "kvnHLViewModel.h"

#include "IkvnMessages.h"

#include <QCoreApplication>

namespace HL {

OdString hlText(const char* text) { return OdString::fromQString(QCoreApplication::translate("HL", text)); }

HelpLineCommand helpLineCommand(OdUInt32 kind, const OdString& name, bool guardErrors, bool otherInputDeleteAll)
{
  HelpLineCommand command;
  command.kind = kind;
  command.name = name;
  command.deleteAll = [](OdEdCommandContext* context) { deleteHelpEntities(context); };
  command.bindPanel = bindHelpLinePanel;
  command.guardErrors = guardErrors;
  command.otherInputDeleteAll = otherInputDeleteAll;
  return command;
}

// The order of the keywords is relied on elsewhere: placeArc reads entries 0 and 1, and
// placeCircleByRadius throws Restart with index 2. Append new keywords after these.
KeywordPrompt standardPrompt(const char* text, bool restart)
{
  KeywordPrompt prompt;
  prompt.prompt = hlText(text);
  prompt.keywords = {kvn::drafttools::keywordExit(), kvn::drafttools::keywordDeleteAll()};
  if (restart)
    prompt.keywords.push_back(kvn::drafttools::keywordRestart());
  prompt.defaultKeyword = kvn::drafttools::keywordExit();
  return prompt;
}

void warn(const char* title, const OdString& text)
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(QCoreApplication::translate("HL", title), text.toQString(), QString(), QString(),
                    QMessageBox::Warning, QMessageBox::Ok, 0);
}

void warn(const char* title, const char* text) { warn(title, hlText(text)); }

// A null or erased id is answered with null before any opening; an object that is not an entity
// gives null through the cast.
OdDbEntityPtr openEntity(const OdDbObjectId& id)
{
  if (id.isNull() || id.isErased())
    return OdDbEntityPtr();
  return OdDbEntity::cast(id.openObject(OdDb::kForRead));
}

OdGePoint3d askWithPreview(kvnIHLViewModel& vm, OdDbCommandContext* ctx, const char* text, bool restart, int options,
                           const OdGePoint3d* defaultPoint, int trackerKind, const ViewModelInfo* info)
{
  OdEdPointTrackerPtr tracker = vm.createTracker(trackerKind, info);
  return standardPrompt(text, restart).getPoint(ctx->dbUserIO(), options, defaultPoint, tracker);
}

OdDbEntityPtr pickedEntity(const kvnIHLViewModel& viewModel)
{
  // The entity may have been erased since the preview found it, so that is checked at the time of
  // reading.
  OdDbEntityPtr entity = OdDbEntity::cast(viewModel.pickedEntity());
  if (entity.isNull() || entity->isErased())
    return OdDbEntityPtr();
  return entity;
}

OdDbEntityPtr pickWithPreview(kvnIHLViewModel& vm, OdDbCommandContext* ctx, const char* text, bool restart, int options,
                              int trackerKind, const ViewModelInfo* info, OdGePoint3d* point)
{
  // Without this, a point over empty space could return the entity of an earlier prompt.
  vm.setPickedEntity(OdRxObjectPtr());
  const OdGePoint3d picked = askWithPreview(vm, ctx, text, restart, options, nullptr, trackerKind, info);
  if (point)
    *point = picked;
  return pickedEntity(vm);
}

OdDbEntityPtr pickFirstEntity(kvnIHLViewModel& vm, OdDbCommandContext* ctx, int trackerKind, OdGePoint3d& point)
{
  vm.setInputStep(0);
  return pickWithPreview(vm, ctx, "Select entity", false, kFirstPointOptions, trackerKind, nullptr, &point);
}

void createSegments(OdDbDatabase* db, const HLSegmentList& segments, DbStateGuard& guard)
{
  for (const HLSegmentData& segment : segments)
    createLinearHelpEntity(db, segment.first, segment.second, segment.lineMode, guard);
}

void createCircles(OdDbDatabase* db, const HLCircleList& circles, DbStateGuard& guard)
{
  for (const HLCircleData& circle : circles)
    createHelpCircle(db, circle.centre, circle.radius, circle.normal, guard);
}

} // namespace HL
