#include "kvnDraftToolsTexts.h"

#include "kvnSelectSmartData.h"

#include <QObject>

namespace kvn {
namespace drafttools {

namespace {
OdString translated(const char* text) { return OdString::fromQString(QObject::tr(text)); }
} // namespace

const OdString& keywordContinue()
{
  static const OdString s = translated("Continue");
  return s;
}
const OdString& keywordDeleteAll()
{
  static const OdString s = translated("DeleteAll");
  return s;
}
const OdString& keywordExit()
{
  static const OdString s = translated("Exit");
  return s;
}
const OdString& keywordReset()
{
  static const OdString s = translated("Reset");
  return s;
}
const OdString& keywordRestart()
{
  static const OdString s = translated("Restart");
  return s;
}

const OdString& keywordSeparator()
{
  static const OdString s(OD_T(" "));
  return s;
}

const OdString& linetypeContinuous()
{
  static const OdString s(OD_T("Continuous"));
  return s;
}
const OdString& linetypeDashed()
{
  static const OdString s(OD_T("DASHED"));
  return s;
}

const QString& selectSmartSettingsGroup()
{
  static const QString s = QStringLiteral("SelectSmartDialog");
  return s;
}

namespace {

template <class Name>
OdArray<OdString> names(Name name, std::initializer_list<OdInt32> values)
{
  OdArray<OdString> out;
  for (OdInt32 value : values)
    out.append(name(value));
  return out;
}

} // namespace

using namespace kvn::selection::smart;

const OdArray<OdString>& selectionMethodNames()
{
  static const OdArray<OdString> s = names(selectionMethodName, {kPropertiesOnly, kDrawPolygon, kSelectCurve, kFence,
                                                                 kEntityTypeSample});
  return s;
}

const OdArray<OdString>& subSelectionMethodNamesAdd()
{
  static const OdArray<OdString> s = names(
      subSelectionMethodName, {kInside, kInsideAndIntersection, kOutside, kOutsideAndIntersection, kIntersectionOnly});
  return s;
}

const OdArray<OdString>& subSelectionMethodNamesRemove()
{
  static const OdArray<OdString> s =
      names(subSelectionMethodName, {kInside, kInsideAndIntersection, kIntersectionOnly});
  return s;
}

const OdArray<OdString>& propertyFilterNames()
{
  static const OdArray<OdString> s =
      names(propertyFilterName, {kFilterColor, kFilterHyperlink, kFilterLayer, kFilterLinetype, kFilterLineWeight,
                                 kFilterEntityType, kFilterText});
  return s;
}

} // namespace drafttools
} // namespace kvn
