#ifndef KVN_MESH_REDUCTION_PANEL_H
#define KVN_MESH_REDUCTION_PANEL_H

// The reduce-selection panel: the reducer's options for the selected
// entities, a preview reduction in place ("Execute Preview"), its undoing
// ("Reset to Original") and the reducer's report. Each preview is one undo
// step of the drawing, so Reset and Cancel bring back what the previews
// changed with its class and handle; the in-memory backups serve a drawing
// that records no undo.
#include "MeshReductionParams.h"

#include "OdDbDatabase.h"
#include "OdDbObject.h"
#include "OdPropSource.h"

#include <QString>

class OdPropContext;

struct ReductionState
{
  MeshReductionParams params;
  OdArray<OdDbObjectId> ids;
  OdArray<OdDbObjectPtr> backups;
  QString report;
  bool reductionPending = true;
  bool previewApplied = false;
  OdDbDatabase* database = nullptr;
  // Previews made as undo steps, taken back by restoreOriginals.
  int previewSteps = 0;
};

class kvnMeshReductionPanel
{
public:
  explicit kvnMeshReductionPanel(ReductionState& state) : m_state(state) {}

  bool values(OdPropContext& root) const;
  bool set(const OdString& path, const OdString& value, OdPropSource::Action_t& action);
  void takeBackups();
  void restoreOriginals();
  // One reduction of the selection with the current options, as an undo step.
  void reduce();

  // A value written so that it reads back as itself (C locale).
  static QString plainNumber(double value);

private:
  QString lengthText(double value) const;
  bool parseNumber(const QString& name, const QString& text, bool length, double& value);
  ReductionState& m_state;
};

#endif
