#ifndef KVN_DIM_TYPED_PANEL_H
#define KVN_DIM_TYPED_PANEL_H

// The panel of a dimension command with a choice of dimension types: the
// shared dimension options over the remembered choices, then the type rows
// of TypeProperties. A type chosen while a prompt waits ends that prompt
// with DimTypeOptChangedEx (each panel class its own).
#include "kvnDimensionApplyPanel.h"

#include "ConfigurableMagicPanel.h"
#include "kvnDimOptionProperties.h"

namespace kvn {
namespace drafttools {
namespace dimensions {

template <class TypeProperties>
class DimTypedPanel : public utils::db::ConfigurableMagicPanel
{
public:
  struct DimTypeOptChangedEx
  {
  };

  DimTypedPanel(OdDbDatabase* pDb, RememberedDimOptions& state)
    : ConfigurableMagicPanel(pDb), m_options(dimOptionsProperties(pDb, state)), m_type(&state.dimType)
  {
  }

  bool getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values, OdArray<OdString>&) const override
  {
    return const_cast<utils::dim::DimOptionsProperties&>(m_options).getPropertyPossibleValues(path, values);
  }
  const OdString& overridesEntry() const { return m_options.overridesEntry(); }

protected:
  // The options' rows, then the type's.
  bool optionAndTypeValues(OdPropContext& root) const
  {
    return const_cast<utils::dim::DimOptionsProperties&>(m_options).getPropertyValues(root) &&
           const_cast<TypeProperties&>(m_type).getPropertyValues(root);
  }

  utils::dim::DimOptionsProperties m_options;
  TypeProperties m_type;
};

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
