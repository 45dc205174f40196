// The select-by and unselect-by commands: a select command counts the
// values of one property over the visible model-space entities, lets the
// user tick values in a grid dialog and adds every visible model-space
// entity with a ticked value to the selection; an unselect command counts
// over the selection and takes the ticked values out of it. The text
// variants ask for a search instead. Every command works on its own
// drawing's selection and ends silently on any error.
#include "kvnSelectByDialogs.h"

#include "kvnDraftToolsCommands.h"
#include "kvnSelectionCommandFrame.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "kvnSelectionAlgos.h"
#include "kvnSelectionHandOver.h"
#include "kvnTraversals.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QDialogButtonBox>
#include <QObject>

namespace kvn {
namespace selection {

using namespace kvn::utils::db;

namespace {

const int kOkCancel = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;

// Appends with the algorithm over the drawing's model space and hands the
// set back; a walk that stops early still has the console told.
void appendAndCommit(const CommandScope& scope, OdDbSelectionSet* set, ITraverseAlgo& select)
{
  if (traverseModelSpace(scope.db.get(), &select, OdDb::kForRead))
    commitSelection(set, scope.console, true, scope.db.get());
  else
    scope.console->refreshSelection(scope.db.get());
}

// Info, Dialog and Select must agree on the key: Info's result fills the dialog, and the keys
// ticked there are handed to Select, which runs in a second walk over model space. If the two
// algorithms read the property differently, a ticked value would miss entities that were counted
// under it.
template <class Info, class Dialog, class Select>
void selectBy(const CommandScope& scope, const char* title)
{
  Info info;
  // A walk that stops early ends the command before the dialog, so incomplete counts are not
  // offered.
  if (!traverseModelSpace(scope.db.get(), &info, OdDb::kForRead))
    return;
  Dialog dialog(info.result());
  // Accepting with nothing ticked ends the command just like Cancel, before the working set is
  // even asked for, so the selection stays as it was.
  if (!dialog.show(tr(title), kOkCancel) || dialog.data().isEmpty())
    return;
  OdDbSelectionSetPtr set = scope.workingSet();
  Select select(set.get(), dialog.data());
  appendAndCommit(scope, set.get(), select);
  dialog.close();
}

// Counts over the members of the selection and builds a separate set of those to keep. Reader has
// to yield the same keys that Info counted, because the ticked keys come from Info's result. With
// members on layers A, A, B, B, B and A ticked, the three on B are kept and committed.
template <class Reader, class Info, class Dialog>
void unselectBy(const CommandScope& scope, const char* warningTitle, const char* title)
{
  OdDbSelectionSetPtr set = scope.console->workingSelectionSet(scope.db.get());
  // An empty selection leaves the command here through the OdEdCancel thrown after the warning, so
  // the user does not get a grid without rows.
  requireSelection(tr(warningTitle), set.get(), scope.db.get());
  Info info;
  if (!traverseSelectedEntities(set.get(), &info, OdDb::kForRead))
    return;
  Dialog dialog(info.result());
  if (!dialog.show(tr(title), kOkCancel) || dialog.data().isEmpty())
    return;
  OdDbSelectionSetPtr kept = keepMembersWithoutKeys<Reader>(set.get(), dialog.data());
  showSelectionChange(false);
  // When every member had a ticked value nothing is kept, and the console is told to clear the
  // selection instead of being handed an empty set.
  if (kept->numEntities() > 0)
    commitSelection(kept.get(), scope.console, true, scope.db.get());
  else
    scope.console->clearSelection(scope.db.get());
  dialog.close();
}

// The accepted search, or none when the dialog was cancelled or the search
// is empty (which the console is told).
bool askSearch(const CommandScope& scope, SearchTextDialog& dialog)
{
  if (!dialog.show(tr("Search Options"), kOkCancel))
    return false;
  // The data is a pair: first is the text, second the option flags. Only the text is checked, so
  // ticked options without a text do not start a search.
  if (dialog.data().first.isEmpty())
  {
    scope.say(tr("No search text given: nothing was searched for."));
    return false;
  }
  return true;
}

// There is no counting walk here, as there are no values to offer: the dialog comes first, and
// model space is walked once with the text and the options.
void selectByText(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    SearchTextDialog dialog;
    if (!askSearch(scope, dialog))
      return;
    // The set is fetched after the search was accepted, and the algorithm fills that same set,
    // which is then committed.
    OdDbSelectionSetPtr set = scope.workingSet();
    SelectByTextAlgo select(set.get(), dialog.data().first, dialog.data().second);
    appendAndCommit(scope, set.get(), select);
    dialog.close();
  });
}

void unselectByText(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    OdDbSelectionSetPtr set = scope.console->workingSelectionSet(scope.db.get());
    requireSelection(tr("Unselect by text"), set.get(), scope.db.get());
    SearchTextDialog dialog;
    // requireSelection lets a null set pass, so null is caught here, before the set is walked.
    if (!askSearch(scope, dialog) || set.isNull())
      return;
    showSelectionChange(false);
    UnselectByTextAlgo unselect(set.get(), dialog.data().first, dialog.data().second);
    const bool walked = traverseSelectedEntities(set.get(), &unselect, OdDb::kForRead);
    // Runs after the walk over the same set has returned and before the commit, which hands over
    // that very set. It also runs when the walk stopped early, but only a complete walk is
    // committed.
    unselect.apply();
    if (walked)
      commitSelection(set.get(), scope.console, true, scope.db.get());
    dialog.close();
  });
}

} // namespace
} // namespace selection
} // namespace kvn

using namespace kvn::selection;

// Like the other property commands, this one only names its types and its title; the order of
// steps and the early exits are in selectBy. A further property needs a counting algorithm, a
// dialog and a selecting algorithm that share one key type.
void _select_by_color_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    selectBy<CreateColorInfoForSelectionAlgo, SelectByColorDialog, SelectByColorAlgo>(scope, "Select by color");
  });
}

void _select_by_hyperlink_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    selectBy<CreateHyperlinkInfoForSelectionAlgo, SelectByHyperlinkDialog, SelectByHyperlinkAlgo>(
        scope, "Select by hyperlink");
  });
}

void _select_by_layer_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    selectBy<CreateLayerInfoForSelectionAlgo, SelectByLayerDialog, SelectByLayerAlgo>(scope, "Select by layer");
  });
}

void _select_by_linetype_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    selectBy<CreateLinetypeInfoForSelectionAlgo, SelectByLinetypeDialog, SelectByLinetypeAlgo>(scope,
                                                                                              "Select by linetype");
  });
}

void _select_by_lineweight_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    selectBy<CreateLineWeightInfoForSelectionAlgo, SelectByLineWeightDialog, SelectByLineWeightAlgo>(
        scope, "Select by lineWeight");
  });
}

void _select_by_type_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    selectBy<CreateTypeInfoForSelectionAlgo, SelectByTypeDialog, SelectByTypesAlgo>(scope, "Select by types");
  });
}

void _select_by_text_func(OdEdCommandContext* pCmdCtx) { selectByText(pCmdCtx); }

// The unselect commands reuse the counting algorithm and the dialog of their select counterparts.
// In place of a selecting algorithm they give a key reader, which tells for each member whether
// its value was ticked.
void _unselect_by_color_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    unselectBy<ColorKeyReader, CreateColorInfoForSelectionAlgo, SelectByColorDialog>(scope, "Unselect by color",
                                                                                       "Unselect by color");
  });
}

void _unselect_by_hyperlink_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    unselectBy<HyperlinkKeyReader, CreateHyperlinkInfoForSelectionAlgo, SelectByHyperlinkDialog>(
        scope, "Unselect by hyperlink", "Unselect by hyperlink");
  });
}

void _unselect_by_layer_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    unselectBy<LayerKeyReader, CreateLayerInfoForSelectionAlgo, SelectByLayerDialog>(scope, "Unselect by layer",
                                                                                       "Unselect by layer");
  });
}

void _unselect_by_linetype_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    unselectBy<LinetypeKeyReader, CreateLinetypeInfoForSelectionAlgo, SelectByLinetypeDialog>(
        scope, "Unselect by linetype", "Unselect by linetype");
  });
}

// The first title heads the warning about an empty selection, the second the grid dialog. They are
// separate strings, here differing in the case of one letter, so a change of wording has to be
// made in both.
void _unselect_by_lineweight_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    unselectBy<LineWeightKeyReader, CreateLineWeightInfoForSelectionAlgo, SelectByLineWeightDialog>(
        scope, "Unselect by lineweight", "Unselect by lineWeight");
  });
}

void _unselect_by_type_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    unselectBy<TypeKeyReader, CreateTypeInfoForSelectionAlgo, SelectByTypeDialog>(scope, "Unselect by type",
                                                                                    "Unselect by types");
  });
}

void _unselect_by_text_func(OdEdCommandContext* pCmdCtx) { unselectByText(pCmdCtx); }
