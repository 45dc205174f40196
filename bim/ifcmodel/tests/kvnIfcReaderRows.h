#ifndef KVN_IFC_READER_ROWS_H
#define KVN_IFC_READER_ROWS_H

// What the reader tests share: the reader building read as a model, and
// display rows as "label=value" texts.
#include "kvnIfcAttribReaders.h"

#include "kvnIfcReaderBuilding.h"
#include "kvnIfcStepText.h"

#include <string>
#include <vector>

namespace kvntest
{
struct ReaderBuildingModel : StepModel
{
  ReaderBuildingModel() : StepModel("IFC4X3", readerBuilding()) {}
};

inline std::vector<std::string> texts(const kvn::ifc::DisplayRows& rows)
{
  std::vector<std::string> out;
  for (const auto& r : rows)
    out.push_back((r.first + "=" + r.second).toStdString());
  return out;
}
} // namespace kvntest

#endif
