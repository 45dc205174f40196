// "StretchVec" (one displacement, window after window), "StretchVecInd" (one
// displacement, objects picked after each window) and "Stretch" (a window,
// then its displacement with a live preview). Only the points inside a
// window move; an object wholly inside moves whole. Each window's stretch
// (each picked set) is one transaction and one undo step. Panels of keyword
// buttons answer the prompts by mouse; only "Exit" or Esc ends a command.
#include "kvnDraftToolsCommands.h"

#include "kvnEditTrackers.h"
#include "kvnStretchKeywords.h"
#include "kvnStretchTracker.h"
#include "kvnStretchWindow.h"

#include "kvnDrawingHelpers.h"

#include "IkvnPicking.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdGsView.h"

#include <QObject>

using namespace kvn::drafttools;
using namespace kvn::drafttools::stretch;

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

const int kPointOptions = int(0x80000000u);

enum Mode
{
  kByVector = 1,
  kBySelection = 2,
  kWithPreview = 3
};

OdStringArray keywords(std::initializer_list<const OdChar*> words)
{
  OdStringArray list;
  for (const OdChar* word : words)
    list.append(OdString(word));
  return list;
}

// The displacement from a base point to a second point; with a selector the
// second prompt previews its records.
OdGeVector3d askDisplacement(OdDbUserIO* io, Selector* selector)
{
  // A typed keyword does not come back as a point: it leaves here as an OdEdKeyword exception, and
  // so does Exit at the second prompt. stretchCommand catches both and decides whether to end.
  const OdGePoint3d base = io->getPoint(tr("Move point [Exit]"), kPointOptions, nullptr, OD_T("Exit"));
  // The preview copies must exist before the second prompt, since the tracker moves them by the
  // distance from this base point.
  if (selector)
    selector->startPreview(base, selectionPreviewLimit());
  io->setLastPoint(base);
  kvnStretchTracker tracker(selector);
  // Ends the preview on every way out, also when the second prompt throws for a keyword or Esc, so
  // the selector keeps no copies after the prompt.
  struct PreviewEnd
  {
    Selector* selector;
    ~PreviewEnd()
    {
      if (selector)
        selector->endPreview();
    }
  } end{selector};
  const OdGePoint3d to = io->getPoint(tr("To point [Exit]"), kPointOptions | 0x4, &base, OD_T("Exit"),
                                      selector ? &tracker : nullptr);
  return to - base;
}

// One stretch of the drawing, undone on its own.
template <class Body>
void stretchStep(OdDbDatabase* pDb, bool& stretched, Body body)
{
  // From the second stretch on, a new undo record is started before the transaction. After two
  // windows, one undo therefore takes back the second and leaves the first.
  if (stretched)
    pDb->startUndoRecord();
  kvn::utils::DatabaseTransactionScope step(pDb, true);
  // If the body throws, commit() is passed over and the scope's end rolls the step back; the flag
  // then keeps its value, as no stretch was added.
  body();
  step.commit();
  stretched = true;
  if (IkvnConsole* console = getConsole())
    console->refreshDisplay(pDb);
}

void selectInWindow(OdGsView* view, const StretchWindow& window, Selector& selector)
{
  // These corners are whole pixels, so the view may report entities just outside the typed window.
  // Selector::add() sorts those out with the unrounded edges.
  OdGsDCPoint corners[2] = {window.min, window.max};
  // The program's own selection when it runs; the view's otherwise.
  if (IkvnPicking* app = kvnFindService<IkvnPicking>())
    app->selectInView(view, corners, 2, &selector, OdGsView::kCrossing);
  else
    view->select(corners, 2, &selector, OdGsView::kCrossing);
}

void stretchCommand(OdEdCommandContext* pCmdCtx, int mode)
{
  OdDbCommandContextPtr context = OdDbCommandContext::cast(pCmdCtx);
  if (context.isNull())
    throw OdEdCancel();
  OdDbDatabasePtr db = context->database();
  OdDbUserIO* io = context->dbUserIO();
  IkvnCommandContext* console = IkvnCommandContext::from(pCmdCtx);
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views && !db.isNull() ? views->viewOfDatabase(db.get(), 0, 0, false) : nullptr;
  OdGsView* gsView = view ? view->graphicsView() : nullptr;
  // Without a graphics view or a user interface the command cancels before its first prompt and
  // before any panel is shown.
  if (!gsView || !io)
    throw OdEdCancel();

  StretchWindow window;
  window.view = gsView;
  bool stretched = false;
  // This panel stays for the whole command, while the Back/Exit panel below lives for one pass of
  // the outer loop. Both are therefore on the console during the window prompts.
  Keywords exitPanel(keywords({OD_T("Exit")}), console, db.get());
  exitPanel.show();
  for (;;)
  {
    OdGeVector3d displacement;
    if (mode != kWithPreview)
    {
      // Only the keyword is caught here. Esc passes through as an exception and ends the command.
      try
      {
        displacement = askDisplacement(io, nullptr);
      }
      catch (const OdEdKeyword& keyword)
      {
        if (keyword.keyword() == OD_T("Exit"))
          return;
        continue;
      }
    }
    Keywords windowPanel(keywords({OD_T("Back"), OD_T("Exit")}), console, db.get());
    windowPanel.show();
    // One displacement serves window after window until Back. With the live preview no
    // displacement is kept, so Back merely starts the window prompts again.
    for (bool back = false; !back;)
    {
      try
      {
        const OdGePoint3d c1 =
          io->getPoint(tr("First point of window [Back/Exit]"), kPointOptions, nullptr, OD_T("Back Exit"));
        const OdGePoint3d c2 =
          io->getPoint(tr("Opposite point of frame [Back/Exit]"), kPointOptions | 0x8, &c1, OD_T("Back Exit"));
        window.setCorners(c1, c2);
        if (mode == kBySelection)
        {
          // Picking goes on until Esc, an empty answer or an empty set. Esc ends just the picking
          // here: the command returns to the window prompt with the same displacement.
          for (;;)
          {
            OdDbSelectionSetPtr picked;
            try
            {
              picked = io->select(tr("Select Entity:"), 8);
            }
            catch (const OdEdCancel&)
            {
              break;
            }
            catch (const OdEdEmptyInput&)
            {
              break;
            }
            if (picked.isNull() || picked->numEntities() == 0)
              break;
            stretchStep(db.get(), stretched, [&]() {
              // Each picked set gets a new selector, so the points are read where the previous set
              // left them. An entity picked twice moves twice if its points are still in the
              // window.
              Selector selector(window);
              for (const OdDbObjectId& id : picked->objectIdArray())
                selector.add(id);
              kvn::utils::db::sayLockedLeftOut(io, selector.lockedOut());
              selector.applyAll(displacement);
            });
          }
          continue;
        }
        stretchStep(db.get(), stretched, [&]() {
          Selector selector(window);
          selectInWindow(gsView, window, selector);
          kvn::utils::db::sayLockedLeftOut(io, selector.lockedOut());
          // The points are recorded before this prompt, which runs inside the transaction. Exit,
          // Back or Esc given here thus leaves the step uncommitted.
          const OdGeVector3d by = mode == kWithPreview ? askDisplacement(io, &selector) : displacement;
          selector.applyAll(by);
        });
      }
      catch (const OdEdKeyword& keyword)
      {
        if (keyword.keyword() == OD_T("Exit"))
          return;
        back = keyword.keyword() == OD_T("Back");
      }
    }
  }
}

} // namespace

void _StretchVec_func(OdEdCommandContext* pCmdCtx) { stretchCommand(pCmdCtx, kByVector); }
void _StretchVecInd_func(OdEdCommandContext* pCmdCtx) { stretchCommand(pCmdCtx, kBySelection); }
void _Stretch_func(OdEdCommandContext* pCmdCtx) { stretchCommand(pCmdCtx, kWithPreview); }
