#ifndef KVN_IFC_STEP_TEXT_H
#define KVN_IFC_STEP_TEXT_H

// Small IFC models of STEP data lines for the reader tests.
#include "OdIfcGeometryFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace kvntest
{
inline std::string stepFile(const std::string& schema, const std::string& data)
{
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('t','',(''),(''),'','','');\n"
         "FILE_SCHEMA(('" + schema + "'));\nENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// Data lines: a global id of the number, and instances of the kinds the
// reader tests relate.
inline std::string g(int n)
{
  const std::string digits = std::to_string(n);
  return "'" + std::string(22 - digits.size(), '0') + digits + "'";
}

// A wall of the schema (eight attributes in IFC2X3, nine after).
inline std::string wall(int n, const std::string& schema)
{
  return "#" + std::to_string(n) + "=IFCWALL(" + g(n) + ",$,'Wall " + std::to_string(n) + "',$,$,$,$,$" +
         (schema == "IFC2X3" ? "" : ",$") + ");\n";
}

// A wall type with its property sets ("(#40,#42)").
inline std::string wallType(int n, const std::string& psets = "$")
{
  return "#" + std::to_string(n) + "=IFCWALLTYPE(" + g(n) + ",$,'Type " + std::to_string(n) + "',$,$," + psets +
         ",$,$,$,.NOTDEFINED.);\n";
}

inline std::string material(int n, const std::string& schema)
{
  return "#" + std::to_string(n) + "=IFCMATERIAL('Material " + std::to_string(n) + "'" +
         (schema == "IFC2X3" ? "" : ",$,$") + ");\n";
}

inline std::string rel(int n, const char* entity, const std::string& tail)
{
  return "#" + std::to_string(n) + "=" + entity + "(" + g(n) + ",$,$,$," + tail + ");\n";
}

inline std::string pset(int n)
{
  return "#" + std::to_string(n + 1) + "=IFCPROPERTYSINGLEVALUE('P',$,IFCLABEL('v'),$);\n#" + std::to_string(n) +
         "=IFCPROPERTYSET(" + g(n) + ",$,'Set " + std::to_string(n) + "',$,(#" + std::to_string(n + 1) + "));\n";
}

// A read model; the file keeps it alive.
struct StepModel
{
  OdIfcFilePtr file;
  OdDAI::ModelPtr model;
  StepModel(const std::string& schema, const std::string& data)
  {
    file = ifcfix::readText(stepFile(schema, data));
    EXPECT_FALSE(file.isNull());
    if (!file.isNull())
      model = file->getModel(OdDAI::Model::kReadOnly);
    EXPECT_FALSE(model.isNull());
  }
  OdDAIObjectId id(int number) const { return model->getInstance(std::uint64_t(number)); }
  OdDAI::ApplicationInstancePtr open(int number) const { return id(number).openObject(); }
};
} // namespace kvntest

#endif
