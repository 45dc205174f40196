/*
 * Implements the commands that hide entities of a drawing and show them again, by selection, by
 * its reverse or by level. Each command runs inside runQuietly, finds its drawing and the blank
 * manager, and stops without effect when one is missing. Commands that work on the whole model
 * space collect entity ids with a traversal first and hand the finished list to the manager
 * afterwards. The unblank command instead lets the user choose a level in a dialog, whose runner
 * can be exchanged.
 */
#include "kvnBlankCommands.h"

#include "kvnDraftToolsCommands.h"

#include "kvnBlankManager.h"
#include "ConfigurablePropSimpleDialog.h"
#include "kvnIBaseCadModule.h"
#include "IkvnPicking.h"
#include "IkvnConsole.h"
#include "OdPropContext.h"

#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdRxObjectImpl.h"

#include <QCoreApplication>
#include <QtDebug>

#include <algorithm>
#include <functional>

namespace kvn {
namespace blanking {

bool TraverseBlockTableForBlankAllVisibleAlgo::process(OdDbEntity* entity)
{
  // Hidden entities are left out, so the list holds only those that blanking would change.
  if (entity->visibility() == OdDb::kVisible)
    result.append(entity->objectId());
  return true;
}

// Keeps a sorted copy of the selected ids for isSelected(). A null pointer leaves the copy empty,
// and then no entity counts as selected.
TraverseBlockTableForBlankUnselectedAlgo::TraverseBlockTableForBlankUnselectedAlgo(const OdDbObjectIdArray* selected)
  : m_selected(selected)
{
  if (!m_selected)
    return;
  m_sorted.reserve(m_selected->size());
  // Null ids are skipped, as they can't match an entity of the drawing.
  for (const OdDbObjectId& id : *m_selected)
    if (id.stub())
      m_sorted.push_back(id.stub());
  // std::less gives a total order even for pointers into unrelated memory, which the plain <
  // operator doesn't promise. The search must use the same order.
  std::sort(m_sorted.begin(), m_sorted.end(), std::less<OdDbStub*>());
}

// A block hands out its entities mostly in the order their ids were made, so
// the cursor mostly moves forward a step at a time; a step back searches.
bool TraverseBlockTableForBlankUnselectedAlgo::isSelected(OdDbStub* stub)
{
  const std::less<OdDbStub*> less;
  // Entries before the cursor must all be less than the id asked for. Take {10, 20, 30}: asking 20
  // moves the cursor to index 1, a hit; 25 moves it to 2, where 30 is no match. Asking 15 next
  // finds 20 before the cursor, not less than 15, so the binary search sets it back to 1 and the
  // answer is no.
  if (m_cursor > 0 && !less(m_sorted[m_cursor - 1], stub))
    m_cursor = std::size_t(std::lower_bound(m_sorted.begin(), m_sorted.end(), stub, less) - m_sorted.begin());
  // The cursor may run to the end of the list, which means that the id is larger than all selected
  // ones; the return line checks this before it reads.
  while (m_cursor < m_sorted.size() && less(m_sorted[m_cursor], stub))
    ++m_cursor;
  return m_cursor < m_sorted.size() && m_sorted[m_cursor] == stub;
}

bool TraverseBlockTableForBlankUnselectedAlgo::process(OdDbEntity* entity)
{
  // The visibility test comes first, so hidden entities cost no lookup.
  if (entity->visibility() == OdDb::kVisible && !isSelected(entity->objectId().stub()))
    result.append(entity->objectId());
  return true;
}

bool TraverseForReverseBlockTableAlgo::process(OdDbEntity* entity)
{
  // This is the list of what the reverse command will hide, so it must be complete before the
  // hidden entities are shown again.
  if (entity->visibility() == OdDb::kVisible)
    result.append(entity->objectId());
  return true;
}

bool runUnblankDialogOfPropServices(ConfigurablePropBase* source, const OdString& title,
                                    QDialogButtonBox::StandardButtons buttons)
{
  kvn::utils::db::SourceDialogForm form;
  form.buttons = buttons;
  return kvn::utils::db::runSourceDialog(source, title, form);
}

// The runner is returned by reference, so a caller can put another one in its place for all later
// unblank commands, for instance to answer without a window.
UnblankDialogRunner& unblankDialogRunner()
{
  static UnblankDialogRunner s_runner = &runUnblankDialogOfPropServices;
  return s_runner;
}

// Builds the dialog's property source from three callbacks: one describes the rows, one takes a
// changed value, one lists the choices. The source keeps a reference to chosenLevel, so that
// variable must outlive it; levelCount is copied.
ConfigurablePropBasePtr createUnblankSource(unsigned& chosenLevel, bool hasLevels,
                                            std::function<std::size_t()> levelCount)
{
  ConfigurablePropBasePtr source = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  source->setCallbacks(
      [&chosenLevel, hasLevels](OdPropContext& root) {
        root.addProperty(OD_T("level"), OdString().format(OD_T("%u"), chosenLevel), OD_T("combo"))
            .attr(OD_T("VisibleName"), OdString::fromQString(QCoreApplication::translate("kvnBlankCommands", "Till level")))
            .setEnabled(hasLevels);
        // With nothing to unblank the level row stays visible but disabled, and this label says
        // why.
        if (!hasLevels)
          root.addProperty(OD_T("message"),
                           OdString::fromQString(
                               QCoreApplication::translate("kvnBlankCommands", "No blanked entities available")),
                           OD_T("label"));
        return true;
      },
      [&chosenLevel](const OdString& path, const OdString& value, OdPropSource::Action_t&) {
        if (path == OD_T("level"))
        {
          bool ok = false;
          const uint level = value.toQString().toUInt(&ok, 10);
          // Text that isn't a plain number gives level 0: "2" sets 2, "abc" sets 0.
          chosenLevel = ok ? level : 0;
        }
        return true;
      },
      [levelCount](const OdString& path, OdStringArray& values, OdStringArray&) {
        if (path == OD_T("level"))
        {
          // The count is asked each time the list is filled, not once at the start. Levels count
          // from 0, so a count of 3 offers "0", "1" and "2".
          const std::size_t count = levelCount();
          for (std::size_t i = 0; i < count; ++i)
            values.append(OdString().format(OD_T("%u"), unsigned(i)));
        }
        return true;
      });
  return source;
}

namespace {

kvnBlankManager* blankManager()
{
  kvnIBaseCadModule* module = getBaseCadModule();
  // The manager belongs to the module; without the module there is none, and the callers must
  // check for null.
  return module ? &module->getBlankManager() : nullptr;
}

OdDbDatabase* drawingOf(OdEdCommandContext* pCmdCtx)
{
  // A missing context and a base database of another class both end as null here. The pointer
  // returned doesn't keep the drawing alive.
  OdDbDatabasePtr pDb = OdDbDatabase::cast(pCmdCtx ? pCmdCtx->baseDatabase() : nullptr);
  return pDb.get();
}

// The drawing, the manager, the console and the drawing's working selection
// (null when there is none) of a command that hides by the selection.
struct SelectionRun
{
  OdDbDatabase* pDb = nullptr;
  kvnBlankManager* manager = nullptr;
  IkvnConsole* console = nullptr;
  OdDbSelectionSetPtr selection;
};

// False when the drawing, the manager or the console is missing.
bool startSelectionRun(OdEdCommandContext* pCmdCtx, SelectionRun& run)
{
  run.pDb = drawingOf(pCmdCtx);
  run.manager = blankManager();
  run.console = getConsole();
  if (!run.pDb || !run.manager || !run.console)
    return false;
  // Read only once the three pointers are known to be there. True therefore says nothing about the
  // selection, which can still be null or empty.
  run.selection = run.console->workingSelectionSet(run.pDb);
  return true;
}

// A selection of sub-entities is refused with its message.
void refuseSubEntitySelection(OdEdCommandContext* pCmdCtx)
{
  // Must be called inside runQuietly, which catches the cancel thrown below. Without the picking
  // service nothing is refused.
  const IkvnPicking* app = kvnFindService<IkvnPicking>();
  if (!app || !app->hasSubEntitySelection())
    return;
  if (pCmdCtx->userIO())
    pCmdCtx->userIO()->putString(
        OdString::fromQString(QCoreApplication::translate("kvnBlankCommands", "Canceled: Selection has subents!")));
  // Thrown even if there was no user input object to print the message.
  throw OdEdCancel();
}

// A keyword or a cancel ends the command quietly; other errors leave a line in the log.
template <class Body>
void runQuietly(const char* name, Body body)
{
  // Cancel and keyword are caught before OdError, so that they don't end up in the log as errors.
  // Exceptions of other types pass on to the caller.
  try
  {
    body();
  }
  catch (const OdEdCancel&)
  {
  }
  catch (const OdEdKeyword&)
  {
  }
  catch (const OdError& e)
  {
    qWarning("%s: %s", name, qPrintable(e.description().toQString()));
  }
}

} // namespace

} // namespace blanking
} // namespace kvn

using namespace kvn::blanking;

void _blank_selected_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly("blank_selected", [pCmdCtx]() {
    SelectionRun run;
    if (!startSelectionRun(pCmdCtx, run) || run.selection.isNull() || run.selection->numEntities() == 0)
      return;
    // The ids are copied before the selection is cleared, because they are read from that very
    // selection.
    const OdDbObjectIdArray ids = kvn::utils::db::entityIdsOf(run.selection);
    run.console->clearSelection(run.pDb);
    if (!ids.isEmpty())
      run.manager->blank(run.pDb, ids);
  });
}

void _blank_unselected_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly("blank_unselected", [pCmdCtx]() {
    // Comes before anything is looked up or hidden, so a refused command leaves the drawing as it
    // was.
    refuseSubEntitySelection(pCmdCtx);
    SelectionRun run;
    if (!startSelectionRun(pCmdCtx, run))
      return;
    if (!run.selection.isNull() && run.selection->numEntities() > 0)
    {
      const OdDbObjectIdArray selected = kvn::utils::db::entityIdsOf(run.selection);
      // A selection that has entities but yields no ids ends the command here. Going on would
      // treat everything as unselected and hide the whole model space.
      if (selected.isEmpty())
        return;
      // The traversal object is given the address of selected, which lives until the end of this
      // block and so longer than the object.
      TraverseBlockTableForBlankUnselectedAlgo algo(&selected);
      if (kvn::utils::db::traverseModelSpace(run.pDb, &algo, OdDb::kForRead) && !algo.result.isEmpty())
        run.manager->blank(run.pDb, algo.result);
      return;
    }
    // With nothing selected, all entities are unselected, so everything visible is hidden.
    TraverseBlockTableForBlankAllVisibleAlgo algo;
    if (kvn::utils::db::traverseModelSpace(run.pDb, &algo, OdDb::kForRead) && !algo.result.isEmpty())
      run.manager->blank(run.pDb, algo.result);
  });
}

void _blank_reverse_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly("blank_reverse", [pCmdCtx]() {
    refuseSubEntitySelection(pCmdCtx);
    OdDbDatabase* pDb = drawingOf(pCmdCtx);
    kvnBlankManager* manager = blankManager();
    if (!pDb || !manager)
      return;
    // The manager meets the drawing first, so groups kept in its file count.
    manager->blankedGroupCount(pDb);
    // With nothing hidden there is nothing to swap; going on would only hide all that is visible.
    if (manager->isEmpty())
      return;
    TraverseForReverseBlockTableAlgo algo(pDb);
    // The visible entities are collected before anything changes. With A visible and B hidden the
    // list is {A}; then B is shown and A hidden. Collected after unblankAll, the list would hold
    // both and both would vanish. A failed traversal leaves the drawing untouched.
    if (!kvn::utils::db::traverseModelSpace(pDb, &algo, OdDb::kForRead))
      return;
    manager->unblankAll(pDb);
    // If everything was hidden the list is empty, and the command just shows it all.
    if (!algo.result.isEmpty())
      manager->blank(pDb, algo.result);
  });
}

void _blank_unblank_all_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly("blank_unblank_all", [pCmdCtx]() {
    OdDbDatabase* pDb = drawingOf(pCmdCtx);
    kvnBlankManager* manager = blankManager();
    if (pDb && manager)
      manager->unblankAll(pDb);
  });
}

void _blank_unblank_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly("blank_unblank", [pCmdCtx]() {
    OdDbDatabase* pDb = drawingOf(pCmdCtx);
    kvnBlankManager* manager = blankManager();
    if (!pDb || !manager)
      return;
    const std::size_t count = manager->levelCount(pDb);
    const bool hasLevels = count > 0;
    // The dialog starts at the highest level: 2 for a count of 3. The zero case is handled apart,
    // because 0 - 1 would wrap around to a huge number.
    unsigned chosen = hasLevels ? unsigned(count - 1) : 0u;
    // The source writes the user's choice into chosen while the dialog runs. It is declared after
    // chosen and so is destroyed first.
    ConfigurablePropBasePtr source =
        createUnblankSource(chosen, hasLevels, [manager, pDb]() { return manager->levelCount(pDb); });
    // Without levels there is nothing to decide, so the dialog only informs and has no Cancel.
    const QDialogButtonBox::StandardButtons buttons =
        hasLevels ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok);
    const OdString title = OdString::fromQString(QCoreApplication::translate("kvnBlankCommands", "Unblank"));
    // The runner can have been set to an empty one; then no dialog appears and the command counts
    // as not accepted.
    const bool accepted = unblankDialogRunner() && unblankDialogRunner()(source.get(), title, buttons);
    // The OK of the dialog that only informs must not reach the manager, hence the second
    // condition.
    if (accepted && hasLevels)
      manager->unblankTill(pDb, chosen);
  });
}
