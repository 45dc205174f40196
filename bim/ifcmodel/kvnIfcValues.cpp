/*
 * Turns a type name and a text into a typed IFC value, and copies single attributes between
 * instances. The text is parsed by its type name into a data block that holds the name as path and
 * the result as value; a refused text leaves both empty. The variant that takes a model builds on
 * this block and wraps it in the schema's value select, reading an empty path or value as failure.
 */
#include "kvnIfcValues.h"

#include "OdDAISchema.h"
#include "kvnIfcAttribTrees.h"
#include "kvnIfcSpatialAdders.h"

#include <QString>

#include <cmath>
#include <limits>

namespace
{
bool startsWith(const QString& s, const char* start) { return s.startsWith(QLatin1String(start)); }

bool oneOf(const QString& s, std::initializer_list<const char*> names)
{
  for (const char* name : names)
    if (s == QLatin1String(name))
      return true;
  return false;
}

// Stored as UTF-8 bytes, the same encoding the unit code assumes when it reads such a string back.
OdRxValue utf8(const QString& text) { return OdRxValue(OdAnsiString(text.toUtf8().constData())); }

// A C-locale number, finite; false for any other text.
bool real(const QString& text, double& out)
{
  // The number parser accepts words such as inf and nan, which the finite test turns away. A text
  // like 1,5 fails because the C locale wants a point. The output is overwritten even on failure.
  bool ok = false;
  out = text.toDouble(&ok);
  return ok && std::isfinite(out);
}
} // namespace

OdDAI::AttributeDataBlock kvn::ifc::getValue(const OdString& typeName, const OdString& text)
{
  const QString type = typeName.toQString();
  const QString value = text.toQString();
  OdDAI::AttributeDataBlock block;
  block.putPath(type.toUtf8().constData());
  // The path is set before the text is parsed, so a refusal has to clear it again together with
  // the value.
  const auto refuse = [&block] {
    block.putPath("");
    block.setValue(OdRxValue());
  };
  double d = 0.0;
  if (startsWith(type, "PEnum"))
    block.setValue(utf8(value));
  else if (type == QLatin1String("IfcBoolean"))
  {
    // Case does not count: true and TRUE both pass, while 1 or yes is refused.
    const QString upper = value.toUpper();
    if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE"))
      block.setValue(OdRxValue(upper == QLatin1String("TRUE")));
    else
      refuse();
  }
  else if (type == QLatin1String("IfcReal"))
  {
    if (real(value, d))
      block.setValue(OdRxValue(d));
    else
      refuse();
  }
  else if (type == QLatin1String("IfcInteger"))
  {
    bool ok = false;
    // Parsed as 64 bits so that a number beyond int is noticed and not cut: 2147483647 passes,
    // 2147483648 is refused.
    const qlonglong i = value.toLongLong(&ok, 10);
    if (ok && i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
      block.setValue(OdRxValue(int(i)));
    else
      refuse();
  }
  else if (type.endsWith(QLatin1String("Measure")))
  {
    // The suffix covers a whole family of types, so IfcLengthMeasure with 2.5 gives the double
    // 2.5.
    if (real(value, d))
      block.setValue(OdRxValue(d));
    else
      refuse();
  }
  else if (type == QLatin1String("IfcComplexNumber"))
    block.setValue(OdRxValue(0.0));
  else if (oneOf(type, {"IfcLogical", "IfcLabel", "IfcIdentifier", "IfcText", "IfcURIReference",
                        "IfcExternalReference", "IfcDocumentReference", "IfcDuration", "IfcDate", "IfcDateTime",
                        "IfcTime"}))
    block.setValue(utf8(value));
  else if (oneOf(type, {"IfcMaterialDefinition", "IfcPerson", "IfcCostValue", "IfcTimeSeries"}))
    block.setValue(OdRxValue(OdDAIObjectId()));
  else
    refuse();
  return block;
}

OdRxValue kvn::ifc::getValue(OdDAI::Model* model, const OdString& typeName, const OdString& text)
{
  const OdDAI::Schema* schema = model ? model->schema() : nullptr;
  const OdDAI::NamedType* select = schema ? schema->find("ifcvalue") : nullptr;
  // The cast to a select type further down depends on this check.
  if (!select || select->namedKind() != OdDAI::NamedType::kSelect)
    return OdRxValue();
  const OdDAI::AttributeDataBlock typed = getValue(typeName, text);
  if (typed.path().empty() || typed.value().isEmpty())
    return OdRxValue();
  const OdDAI::Select value =
      OdDAI::Select::make(static_cast<const OdDAI::SelectType*>(select), typed.path().c_str(), typed.value());
  // A select that ends up without a type is given back as an empty value.
  return value.selectType() ? OdRxValue(value) : OdRxValue();
}

OdRxValue kvn::ifc::selectToValue(const OdDAI::Select& select, bool& converted)
{
  return getSelectValue(select, converted);
}

bool kvn::ifc::copyAttribIfSet(const char* name, OdDAI::ApplicationInstancePtr& source,
                               OdSmartPtr<OdIfc::OdIfcInstance>& target)
{
  OdDAI::ApplicationInstancePtr to(reinterpret_cast<OdDAI::ApplicationInstance*>(target.get()));
  // A null source or an unset attribute counts as success, so false means only that a set
  // attribute was not written.
  const bool set = !source.isNull() && source->testAttr(name);
  const bool written = !set || copyAttribute(source, to, name);
  // These are the caller's own pointers: both are null afterwards, whatever the result, and must
  // be set again before the next attribute.
  source.release();
  target.release();
  return written;
}
