#ifndef KVN_HL_COMMAND_KIT_H
#define KVN_HL_COMMAND_KIT_H

// What the help-line command bodies share on top of the command skeleton:
// the record of a looping command with the help-line panel and the
// delete-all body, the standard prompts, the warning box and the entity a
// hover preview found.
#include "kvnHLCommandSkeleton.h"
#include "kvnHLCreators.h"
#include "kvnHLPrompt.h"
#include "kvnHLRecords.h"

#include "OdDbEntity.h"

namespace HL {

// The options of a first point prompt and of the later ones.
constexpr int kFirstPointOptions = int(0xC0000000u);
constexpr int kNextPointOptions = int(0xC0000004u);

// A looping command with the help-line panel; "DeleteAll" as a keyword (and
// as other input where asked) deletes every help entity.
HelpLineCommand helpLineCommand(OdUInt32 kind, const OdString& name, bool guardErrors, bool otherInputDeleteAll);

// A prompt with the keywords "Exit" and "DeleteAll" (and "Restart" when
// asked), "Exit" the default.
KeywordPrompt standardPrompt(const char* text, bool restart = false);

// A warning through the application's message box (logged and answered
// without a display); nothing without an application.
void warn(const char* title, const char* text);
// The same with a text translated already.
void warn(const char* title, const OdString& text);

// A point asked with the standard prompt while the view model's tracker of
// the kind previews it; the tracker goes with the answer.
OdGePoint3d askWithPreview(kvnIHLViewModel& vm, OdDbCommandContext* ctx, const char* text, bool restart, int options,
                           const OdGePoint3d* defaultPoint, int trackerKind, const ViewModelInfo* info);

// The entity the hover preview left in the view model; null when there is
// none or it was erased.
OdDbEntityPtr pickedEntity(const kvnIHLViewModel& viewModel);
// The same for a point asked with the preview (no default point), the
// picked entity cleared first; the point answered when asked for.
OdDbEntityPtr pickWithPreview(kvnIHLViewModel& vm, OdDbCommandContext* ctx, const char* text, bool restart, int options,
                              int trackerKind, const ViewModelInfo* info, OdGePoint3d* point = nullptr);
// The entity a command starts from: the input step back at 0, the entity
// picked with the tracker's preview at "Select entity", and the point.
OdDbEntityPtr pickFirstEntity(kvnIHLViewModel& vm, OdDbCommandContext* ctx, int trackerKind, OdGePoint3d& point);
OdDbEntityPtr openEntity(const OdDbObjectId& id);

// Straight help entities, one record each, in the guard's change.
void createSegments(OdDbDatabase* db, const HLSegmentList& segments, DbStateGuard& guard);
void createCircles(OdDbDatabase* db, const HLCircleList& circles, DbStateGuard& guard);

// Translated through the help-line context.
OdString hlText(const char* text);

} // namespace HL

#endif
