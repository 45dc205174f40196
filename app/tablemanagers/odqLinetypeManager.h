#ifndef ODQ_LINETYPE_MANAGER_H
#define ODQ_LINETYPE_MANAGER_H

// The "Line Types" page of the drawing's linetypes: a toolbar (Activate,
// Delete, Import), a grid of the linetypes with the current layer's marked,
// and the selected linetype's name, description and scale-to-fit flag.
// Every edit goes to the drawing at once.
//
//   auto state = std::make_shared<LinetypeManagerState>();
//   initLinetypeManagerState(*state, pDb);
//   ConfigurablePropBasePtr page = createLinetypeManagerPage(state);
//   ... run the page's dialog; state->selected is the chosen linetype.
//
// Delete refuses the fixed linetypes, the current layer's, CELTYPE and any
// linetype something in the drawing refers to; renames refuse fixed,
// empty, duplicate and ill-formed names. A refusal says why in a box.
#include "ConfigurablePropBase.h"

#include "OdDbDatabase.h"
#include "OdDbLinetypeTableRecord.h"

#include <QString>

#include <memory>

struct LinetypeManagerState
{
  OdDbDatabasePtr database;
  OdDbObjectId tableId;
  OdArray<OdString> names;
  int count = 0;
  // The row whose details the "Properties" category shows.
  OdDbLinetypeTableRecordPtr selected;
  // The current layer's linetype.
  OdDbObjectId currentLinetypeId;
};

// Fills the state for the drawing: names, the current layer's linetype, no selection.
void initLinetypeManagerState(LinetypeManagerState& state, OdDbDatabase* pDb);
// The names of the linetype records in table order, erased ones skipped.
void refreshLinetypeNames(LinetypeManagerState& state);
bool fillLinetypeManagerPage(LinetypeManagerState& state, OdPropContext& root);
// True for the page's own paths; never throws.
bool setLinetypeManagerValue(LinetypeManagerState& state, const OdString& path, const OdString& value,
                             OdPropSource::Action_t& action);
ConfigurablePropBasePtr createLinetypeManagerPage(const std::shared_ptr<LinetypeManagerState>& state);

// Why the linetype may not be erased: empty when it may.
QString linetypeDeleteRefusal(OdDbDatabase* pDb, const OdDbObjectId& linetypeId);
// Why the linetype may not take the name: empty when it may, "-" for its own name.
QString linetypeRenameRefusal(OdDbDatabase* pDb, const OdDbObjectId& linetypeId, const QString& name);

#endif
