#ifndef KVN_XBLOCK_DEFINITION_PANELS_H
#define KVN_XBLOCK_DEFINITION_PANELS_H

// The two panels of the "xBlock Definition" dialog: the define panel over
// the files, units and scales of a new block, and the modify panel over a
// block's descriptor. Each works only on the state its command lends it.
#include "ConfigurablePropBase.h"

#include "OdDb.h"
#include "OdGUID.h"
#include "OdString.h"

#include <QStringList>

#include <functional>

class OdDbDatabase;
class OdPropContext;

struct NewBlockDefinition
{
  NewBlockDefinition();
  OdString name;
  OdString files[5];
  OdDb::UnitsValue units[5];
  double scales[5];
  OdDbDatabase* database = nullptr;
};

struct BlockDescriptorEdit
{
  BlockDescriptorEdit();
  OdString name;
  OdGUID creatorId;
  OdGUID collectionId;
  OdString files[5];
  OdDb::UnitsValue units[5];
  double scales[5];
  OdDbDatabase* database = nullptr;
};

namespace kvnXBlockDefinition {

// The labels of the representation rows, in representation order.
QStringList representationLabels();

bool defineValues(const NewBlockDefinition& data, OdPropContext& root);
bool defineSet(NewBlockDefinition& data, const OdString& path, const OdString& value);
bool modifyValues(const BlockDescriptorEdit& data, OdPropContext& root);
bool modifySet(BlockDescriptorEdit& data, const OdString& path, const OdString& value);
// The eight unit names for a unit property; false for every other path.
bool unitPossibleValues(const OdString& path, OdStringArray& values);

ConfigurablePropBasePtr makeDefinePanel(NewBlockDefinition& data);
ConfigurablePropBasePtr makeModifyPanel(BlockDescriptorEdit& data);

// Shows the panel in the modal "xBlock Definition" dialog; true when the
// user accepted. Tests replace the runner (an empty one restores the dialog).
using DialogRunner = std::function<bool(ConfigurablePropBase* panel)>;
void setDialogRunner(DialogRunner runner);
bool runDialog(ConfigurablePropBase* panel);

} // namespace kvnXBlockDefinition

#endif
