// A typed IFC value from a type name and a text (the bytes before and after
// the first zero byte): the typed value must hold what the text says or
// nothing, and the model form, written by the data model as a property's
// nominal value, must read back with its type.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnIfcServices.h"
#include "kvnIfcValues.h"

#include "OdDAIModel.h"
#include "OdIfcFile.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const char* const kProject = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                             "FILE_NAME('t','',(''),(''),'','','');\nFILE_SCHEMA(('IFC4X3_ADD2'));\nENDSEC;\nDATA;\n"
                             "#1=IFCPROJECT('0000000000000000000001',$,'P',$,$,$,$,$,$);\nENDSEC;\nEND-ISO-10303-21;\n";
}

// The input splits at its first zero byte: "IfcReal", a zero and "1.5" give type IfcReal and text
// 1.5. Without a zero byte the whole input is the type and the text is empty. The plain typed
// value is checked first, then the model's select goes through a write and a second read.
int kvnFuzzIfcTypedValue(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  const char* p = reinterpret_cast<const char*>(data);
  const char* end = p + size;
  const char* split = std::find(p, end, '\0');
  const OdString type = OdString::fromQString(QString::fromUtf8(p, int(split - p)));
  const OdString text =
      OdString::fromQString(split == end ? QString() : QString::fromUtf8(split + 1, int(end - split - 1)));

  const OdDAI::AttributeDataBlock typed = kvn::ifc::getValue(type, text);
  if (typed.path().empty() != typed.value().isEmpty())
    kvnFuzzFail("a typed value without its path or a path without its value");
  if (const double* d = typed.value().get<double>())
  {
    bool ok = false;
    const double read = text.toQString().toDouble(&ok);
    if (!std::isfinite(*d) || (type.toQString() != QLatin1String("IfcComplexNumber") && (!ok || read != *d)))
      kvnFuzzFail("a real that is not the text's number");
  }
  // The text is parsed in 64 bits, so 4294967297 cannot pass for an int 1. Testing ok catches a 0
  // made from text that is no number.
  if (const int* i = typed.value().get<int>())
  {
    bool ok = false;
    if (text.toQString().toLongLong(&ok) != *i || !ok)
      kvnFuzzFail("an integer that is not the text's number");
  }

  // Built on the first input and shared by later ones, so it must come after kvnFuzzPlatform.
  static kvn::ifc::ServicesManager services;
  OdIfcFilePtr file = services->createDatabase(OdIfcHostAppServices::kNoSchema);
  if (file->readBuffer(kProject, std::strlen(kProject)) != eOk)
    kvnFuzzFail("the project does not read");
  OdDAI::ModelPtr model = file->getModel(OdDAI::Model::kReadWrite);
  const OdRxValue value = kvn::ifc::getValue(model.get(), type, text);
  if (value.isEmpty())
    return 0;
  // The check runs one way: a select requires a typed value, but a typed value without a select
  // has already returned above.
  if (typed.path().empty())
    kvnFuzzFail("a select of a text the type does not take");
  OdDAI::ApplicationInstancePtr single = model->createEntityInstance("ifcpropertysinglevalue");
  single->putAttr("name", OdRxValue(OdString("P")));
  if (!single->putAttr("nominalvalue", value))
    kvnFuzzFail("the model refuses the select it made");
  // The instance must be in the model before writeText, and its handle finds it again in the
  // second file.
  const OdDAIObjectId id = model->appendEntityInstance(single.get());
  const std::string written = file->writeText(false);
  OdIfcFilePtr again = services->createDatabase(OdIfcHostAppServices::kNoSchema);
  if (again->readBuffer(written.data(), written.size()) != eOk)
    kvnFuzzFail("the written file does not read");
  // A missing instance becomes an empty value, which gives a null select and fails in the same
  // check as a wrong type.
  OdDAI::ApplicationInstancePtr back = again->getModel()->getInstance(id.getHandle()).openObject();
  const OdRxValue nominal = back.isNull() ? OdRxValue() : back->getAttr("nominalvalue");
  const OdDAI::Select* select = nominal.get<OdDAI::Select>();
  // The type name is compared in upper case, so IfcLabel must come back as IFCLABEL.
  if (!select || QString::fromLatin1(select->underlyingTypeName()) != type.toQString().toUpper())
    kvnFuzzFail("the nominal value reads back with another type");
  return 0;
}
