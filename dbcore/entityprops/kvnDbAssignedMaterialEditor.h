#ifndef KVN_DB_ASSIGNED_MATERIAL_EDITOR_H
#define KVN_DB_ASSIGNED_MATERIAL_EDITOR_H
// The base of the editors of materials assigned to objects: on its own it
// shows and changes nothing, and it is not made by itself.
#include "OdPropBase.h"

namespace kvn {
namespace utils {
namespace prop {

class kvnDbAssignedMaterialEditor : public OdPropBase
{
public:
  kvnDbAssignedMaterialEditor() = default;
  // Null: only derived editors are made.
  static OdSmartPtr<OdPropBase> create() { return OdSmartPtr<OdPropBase>(); }

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override
  {
    (void)path; (void)value; (void)action;
    return false;
  }
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override
  {
    (void)path; (void)values; (void)icons;
    return false;
  }
  bool getPropertyValues(OdPropContext& root) const override
  {
    (void)root;
    return false;
  }
};

} // namespace prop
} // namespace utils
} // namespace kvn

#endif
