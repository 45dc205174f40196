// A filed record's bytes as a seed holds them.
#pragma once

#include "OdaCommon.h"

#include <QByteArray>

#include <vector>

inline QByteArray kvnFuzzBytes(const std::vector<OdUInt8>& record)
{
  return QByteArray(reinterpret_cast<const char*>(record.data()), int(record.size()));
}
