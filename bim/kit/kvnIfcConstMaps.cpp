#include "kvnIfcConstMaps.h"

#include <QCoreApplication>

#include <atomic>

namespace kvn {
namespace ifc {
namespace v4_3_TC1 {

namespace {

std::atomic<int> g_builds{0};

struct EnumRow
{
  const wchar_t* name;
  std::vector<const char*> values;
};

struct ClassRow
{
  const wchar_t* key;
  std::vector<const wchar_t*> sets;
};

// The enumerations whose complete lists are at hand.
const std::vector<EnumRow>& enumRows()
{
  static const std::vector<EnumRow> rows = {
    {L"PEnum_ElementStatus",
     {QT_TRANSLATE_NOOP("QObject", "DEMOLISH"), QT_TRANSLATE_NOOP("QObject", "EXISTING"),
      QT_TRANSLATE_NOOP("QObject", "NEW"), QT_TRANSLATE_NOOP("QObject", "TEMPORARY"),
      QT_TRANSLATE_NOOP("QObject", "OTHER"), QT_TRANSLATE_NOOP("QObject", "NOTKNOWN"),
      QT_TRANSLATE_NOOP("QObject", "UNSET")}},
  };
  return rows;
}

// The applicability rows at hand: the garden wall's classes and the parapet.
const std::vector<ClassRow>& classRows()
{
  static const std::vector<ClassRow> rows = {
    {L"ifcwall",
     {L"Pset_ConcreteElementGeneral", L"Pset_PrecastConcreteElementFabrication", L"Pset_PrecastConcreteElementGeneral",
      L"Pset_ReinforcementBarPitchOfWall", L"Pset_WallCommon"}},
    {L"ifcwall/parapet", {L"Pset_RoadGuardElement"}},
    {L"ifccovering", {L"Pset_CoveringCommon", L"Pset_Tiling"}},
    {L"ifcelement",
     {L"Pset_Condition", L"Pset_ConstructionAdministration", L"Pset_ConstructionOccurence", L"Pset_ElementKinematics",
      L"Pset_EnvironmentalCondition", L"Pset_EnvironmentalImpactIndicators", L"Pset_EnvironmentalImpactValues",
      L"Pset_InstallationOccurrence", L"Pset_MaintenanceStrategy", L"Pset_MaintenanceTriggerCondition",
      L"Pset_MaintenanceTriggerDuration", L"Pset_MaintenanceTriggerPerformance", L"Pset_ManufacturerOccurrence",
      L"Pset_ManufacturerTypeInformation", L"Pset_RepairOccurrence", L"Pset_ServiceLife", L"Pset_Warranty"}},
    {L"ifcproduct", {L"Pset_Risk", L"Pset_Tolerance", L"Pset_Uncertainty"}},
  };
  return rows;
}

} // namespace

ConstMaps::ConstMaps()
{
  ++g_builds;
  for (const EnumRow& row : enumRows())
  {
    EnumValues& values = enumTypes[row.name];
    for (const char* value : row.values)
      values.emplace_back(QString::fromLatin1(value).toStdWString(), QCoreApplication::translate("QObject", value));
  }
  for (const ClassRow& row : classRows())
  {
    std::vector<std::wstring>& sets = applicableClasses[row.key];
    for (const wchar_t* set : row.sets)
      sets.emplace_back(set);
  }
}

const ConstMaps& ConstMaps::getInstance()
{
  static const ConstMaps instance;
  return instance;
}

int ConstMaps::buildCount()
{
  return g_builds.load();
}

} // namespace v4_3_TC1
} // namespace ifc
} // namespace kvn
