#ifndef KVN_MESH_REDUCER_DIALOG_H
#define KVN_MESH_REDUCER_DIALOG_H

// The option source of the reduction dialog: its sixteen rows and what an
// edit does. Numbers that are not lengths read and write as plain numbers;
// the creasing angle goes through the drawing's angle format and is kept in
// degrees, refused outside 0 to 180.
#include "MeshReductionParams.h"

#include "OdDbDatabase.h"
#include "OdPropSource.h"

#include <QString>

#include <functional>

class OdPropContext;

class kvnMeshReductionOptions
{
public:
  kvnMeshReductionOptions(OdDbDatabase* pDb, MeshReductionParams& params);

  bool values(OdPropContext& root) const;
  // Answers whether the name is one of the rows.
  bool set(const QString& name, const QString& text, OdPropSource::Action_t& action);
  QString valueText(const QString& name) const;
  const MeshReductionParams& entryValues() const { return m_entry; }

  // Runs the preview ("Execute Preview").
  std::function<void()> execute;
  // The last preview's report; the last refusal.
  QString report;
  QString message;

private:
  OdDbDatabase* m_pDb;
  MeshReductionParams& m_params;
  MeshReductionParams m_entry;
};

#endif
